// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/Expected.h"
#include "output/OutputPoint.h"

namespace qln::tool {

// What an emulated DAC showed, frame by frame, written as a movie at the
// end: 2D frames of points with their own colours, a dark point blanked.
class Recording {
 public:
  void AddFrame(std::span<const output::OutputPoint> points);
  std::size_t Frames() const noexcept { return frames_.size(); }

  // As ZPM when the path ends in ".zpm" (any case), else as ILDA (format 5).
  Status Write(const std::string &path) const noexcept;

 private:
  std::vector<std::vector<output::OutputPoint>> frames_;
};

}  // namespace qln::tool
