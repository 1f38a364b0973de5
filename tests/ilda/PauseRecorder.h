// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <utility>

#include "platform/Pause.h"

namespace qln::test {

// Replaces the reading pause for its lifetime: counts the pauses and runs
// `onPause` (given the pause's number, from 1) in place of sleeping.
class PauseRecorder {
 public:
  explicit PauseRecorder(std::function<void(int)> onPause = {}) : onPause_(std::move(onPause)) {
    platform::SetPauseFunction(&PauseRecorder::Pause, this);
  }
  ~PauseRecorder() { platform::SetPauseFunction(nullptr, nullptr); }
  PauseRecorder(const PauseRecorder &) = delete;
  PauseRecorder &operator=(const PauseRecorder &) = delete;

  int Count() const { return count_; }

 private:
  static void Pause(void *context) {
    auto &self = *static_cast<PauseRecorder *>(context);
    ++self.count_;
    if (self.onPause_) {
      self.onPause_(self.count_);
    }
  }

  std::function<void(int)> onPause_;
  int count_ = 0;
};

}  // namespace qln::test
