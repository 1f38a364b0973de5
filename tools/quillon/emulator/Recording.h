// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/Expected.h"
#include "output/OutputPoint.h"

namespace qln::tool {

// What an emulated DAC showed, frame by frame, written at the end: as a
// movie, 2D frames of points with their own colours (the 8 bits a colour
// has in those formats), a dark point blanked; or as every point with all
// of its 16-bit values, for a closer look than a movie allows.
class Recording {
 public:
  void AddFrame(std::span<const output::OutputPoint> points);
  std::size_t Frames() const noexcept { return frames_.size(); }

  // As ZPM when the path ends in ".zpm" (any case), as CSV when it ends in
  // ".csv" (a line per point: frame, point, x, y, r, g, b, intensity, under
  // a first line that names them), else as ILDA (format 5).
  Status Write(const std::string &path) const noexcept;

 private:
  std::vector<std::vector<output::OutputPoint>> frames_;
};

}  // namespace qln::tool
