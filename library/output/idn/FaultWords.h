// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

#include "output/idn/FrameSink.h"

// A sender's mistake in words, for whoever watches an emulated unit: the
// part of the protocol it is in, and what was wrong with it.
namespace qln::output::idn {

class FaultWords {
 public:
  explicit FaultWords(const StreamFault &fault) noexcept;

  // "frame", "wave", "chunk", "configuration", "packet", "channel message"
  // or "session".
  std::string_view Part() const noexcept { return part_; }
  std::string_view What() const noexcept { return {what_.data(), length_}; }

 private:
  std::string_view part_;
  std::array<char, 160> what_{};
  std::size_t length_ = 0;
};

}  // namespace qln::output::idn
