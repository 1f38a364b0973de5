// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "output/Clock.h"

namespace qln::output::test {

// What a DAC's model showed of a numbered show: the lit points checked
// against the show's numbered points in order, the dark ones counted apart,
// and what the output was last. Each DAC's tests note the points in the
// form that DAC shows them, numbered as `Numbered` does.
template <typename Point, Point (*Numbered)(std::uint64_t)>
class ShownPoints {
 public:
  void NoteShown(const Point &point, Clock::TimePoint at) noexcept {
    last_ = point;
    lastAt_ = at;
    blanked_ = false;
    if (point.IsDark()) {
      ++dark_;
      return;
    }
    if (point != Numbered(shown_) && !firstWrong_) {
      firstWrong_ = shown_;
    }
    if (shown_ == 0) {
      first_ = at;
    }
    lastLit_ = point;
    lastLitAt_ = at;
    ++shown_;
  }
  void NoteBlanked(Clock::TimePoint at) noexcept {
    blanked_ = true;
    blankAt_ = at;
  }

  // The lit points shown, and the first of them out of place.
  std::uint64_t Shown() const { return shown_; }
  std::optional<std::uint64_t> FirstWrong() const { return firstWrong_; }
  std::uint64_t DarkShown() const { return dark_; }
  Clock::TimePoint First() const { return first_; }
  Clock::TimePoint Last() const { return lastLitAt_; }
  // The last point shown, lit or dark.
  std::optional<Point> LastPoint() const { return last_; }
  Clock::TimePoint LastPointAt() const { return lastAt_; }
  std::optional<Point> LastLit() const { return lastLit_; }
  // Whether the output went dark after its last point, and when.
  bool Blanked() const { return blanked_; }
  Clock::TimePoint BlankAt() const { return blankAt_; }

 private:
  std::uint64_t shown_ = 0;
  std::uint64_t dark_ = 0;
  std::optional<std::uint64_t> firstWrong_;
  Clock::TimePoint first_{};
  std::optional<Point> last_;
  Clock::TimePoint lastAt_{};
  std::optional<Point> lastLit_;
  Clock::TimePoint lastLitAt_{};
  bool blanked_ = false;
  Clock::TimePoint blankAt_{};
};

}  // namespace qln::output::test
