// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln {

// The load a reader serves, as the reader sees it. Every format's reader
// reports its progress and asks whether to go on through this, so that
// watching a load, stopping it and the reading priority's pauses work alike
// whatever the format.
class LoadSteering {
 public:
  // Asked before each step of the read (an ILDA section, a ZPM frame):
  // pauses the thread when the reading priority says so. False ends the read
  // before the step.
  virtual bool BeforeStep() noexcept = 0;

  // The share read so far, in percent; a value outside 0..100 is not taken.
  virtual void Progress(std::int32_t percent) noexcept = 0;

 protected:
  ~LoadSteering() = default;
};

}  // namespace qln
