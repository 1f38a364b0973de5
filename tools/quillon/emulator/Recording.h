// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "common/Expected.h"
#include "output/OutputPoint.h"

namespace qln::tool {

// What an emulated DAC showed, frame by frame, kept no longer than its path
// asks: without a path only counted, so that an emulator left running for
// hours holds no more than when it started; to a ".csv" file (any case)
// written as it is shown, a line per point with all of its 16-bit values
// (frame, point, x, y, r, g, b, intensity, under a first line that names
// them), for a closer look than a movie allows; else as a movie written at
// the end, ZPM for ".zpm" and ILDA (format 5) otherwise, 2D frames of points
// with their own colours (the 8 bits a colour has in those formats), a dark
// point blanked, of which it keeps the first kMostFrames frames, up to
// kMostPoints points, and says so once on `notes` when it keeps no more.
class Recording {
 public:
  // Enough for minutes of show (some 4 at 30 000 points a second), in
  // about 100 MB; a frame number a movie of either format holds.
  static constexpr std::size_t kMostFrames = 32767;
  static constexpr std::size_t kMostPoints = std::size_t{8} << 20;

  Recording(std::string path, std::FILE *notes) noexcept;
  ~Recording();
  Recording(const Recording &) = delete;
  Recording &operator=(const Recording &) = delete;

  // Makes a CSV recording's file, before anything is shown: false, with
  // words, when it cannot be made. Nothing to do for the others.
  Status Open() noexcept;
  void AddFrame(std::span<const output::OutputPoint> points);
  // Frames shown, recorded or not.
  std::size_t Frames() const noexcept { return shown_; }
  // Points kept in memory for a movie written at the end.
  std::size_t PointsHeld() const noexcept { return heldPoints_; }

  // Writes the movie, or ends the CSV file: false, with words, when the
  // recording could not be written whole.
  Status Finish() noexcept;

 private:
  enum class Kind : std::uint8_t { None, Csv, Zpm, Ilda };

  void Keep(std::span<const output::OutputPoint> points);
  void WriteCsv(std::span<const output::OutputPoint> points) noexcept;

  std::string path_;
  std::FILE *notes_;
  Kind kind_;
  std::size_t shown_ = 0;
  std::FILE *csv_ = nullptr;
  std::vector<std::vector<output::OutputPoint>> frames_;
  std::size_t heldPoints_ = 0;
  bool full_ = false;
};

}  // namespace qln::tool
