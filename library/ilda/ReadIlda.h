// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/Expected.h"
#include "common/ImageSource.h"
#include "common/LoadSteering.h"
#include "common/ReadSettings.h"
#include "ilda/IldaMovie.h"

namespace qln {

// Reads ILDA Image Data Transfer Format files into an IldaMovie. One object
// serves the whole library; each read keeps its working state to itself, so
// reads on several threads share only the parsing-problem flag.
class ReadIlda {
 public:
  virtual ~ReadIlda() = default;

  // The read with the default palette in colour table 0. Fails with
  // NothingRead when the file yields no byte or the movie no frame, and
  // with OutOfMemory or TooManyColorTables when the movie cannot hold what
  // the file asks for.
  // The settings say which formats are read and how a file cut short ends.
  Status ReadMovie(const ImageSource &source, IldaMovie &movie, LoadSteering &steering, bool previewOnly,
                   const ReadSettings &settings = {}) noexcept;

  // An empty `paletteFile` gives colour table 0 the default palette.
  Status ReadMovieFile(const ImageSource &source, const char *paletteFile, IldaMovie &movie, LoadSteering &steering,
                       bool previewOnly, const ReadSettings &settings = {}) noexcept;

  // The walk over the sections of a copy of a file image, which the movie
  // holds from then on; the movie already holds colour table 0 and no
  // image. For tests and fuzzers, whose bytes are not the movie's.
  Status ReadSections(std::span<const std::uint8_t> image, IldaMovie &movie, LoadSteering &steering, bool previewOnly,
                      const ReadSettings &settings = {}) noexcept;

 private:
  // The walk over the sections of the image the movie holds.
  Status WalkImage(IldaMovie &movie, LoadSteering &steering, bool previewOnly, const ReadSettings &settings) noexcept;

  std::atomic<bool> showErrors_{true};
};

}  // namespace qln
