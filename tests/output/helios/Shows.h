// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "HeliosModel.h"
#include "output/Clock.h"
#include "output/NumberedShow.h"
#include "output/Stream.h"
#include "output/helios/FrameBytes.h"

namespace qln::output::helios::test {

// The n-th point of every test show as the DAC shows it: lit, and no two
// of the first 2^24 alike, so a point lost, doubled or out of order shows.
inline HeliosPoint NumberedPoint(std::uint64_t n) {
  return {.x = static_cast<std::uint16_t>(n & 0xFFF),
          .y = static_cast<std::uint16_t>((n >> 12) & 0xFFF),
          .r = static_cast<std::uint8_t>(1 + n % 255),
          .g = static_cast<std::uint8_t>(n % 7),
          .b = 9,
          .i = 255};
}

// The n-th point as the pipeline hands it over: exactly the numbered point
// once cut to the DAC's bits.
inline OutputPoint NumberedOutputPoint(std::uint64_t n) {
  const HeliosPoint point = NumberedPoint(n);
  const auto position = [](std::uint16_t value) { return static_cast<std::int16_t>((value << 4) - 32768); };
  const auto colour = [](std::uint8_t value) { return static_cast<std::uint16_t>(value * 257); };
  return {.x = position(point.x),
          .y = position(point.y),
          .r = colour(point.r),
          .g = colour(point.g),
          .b = colour(point.b),
          .intensity = colour(point.i)};
}

using NumberedShow = output::test::NumberedShowOf<NumberedOutputPoint>;

// Checks as the model shows them that the lit points are the show's
// numbered points in order, counts the dark ones apart, and keeps what the
// output was last.
class CheckingSink final : public PointSink {
 public:
  void Show(const HeliosPoint &point, Clock::TimePoint at) noexcept override {
    last_ = point;
    blanked_ = false;
    if (point.IsDark()) {
      ++dark_;
      return;
    }
    if (point != NumberedPoint(shown_) && !firstWrong_) {
      firstWrong_ = shown_;
    }
    if (shown_ == 0) {
      first_ = at;
    }
    lastLit_ = point;
    lastLitAt_ = at;
    ++shown_;
  }
  void Blank(Clock::TimePoint at) noexcept override {
    blanked_ = true;
    blankAt_ = at;
  }

  std::uint64_t Shown() const { return shown_; }
  std::optional<std::uint64_t> FirstWrong() const { return firstWrong_; }
  std::uint64_t DarkShown() const { return dark_; }
  Clock::TimePoint First() const { return first_; }
  Clock::TimePoint Last() const { return lastLitAt_; }
  std::optional<HeliosPoint> LastPoint() const { return last_; }
  std::optional<HeliosPoint> LastLit() const { return lastLit_; }
  // Whether the output went dark after its last point, and when.
  bool Blanked() const { return blanked_; }
  Clock::TimePoint BlankAt() const { return blankAt_; }

 private:
  std::uint64_t shown_ = 0;
  std::uint64_t dark_ = 0;
  std::optional<std::uint64_t> firstWrong_;
  Clock::TimePoint first_{};
  std::optional<HeliosPoint> last_;
  std::optional<HeliosPoint> lastLit_;
  Clock::TimePoint lastLitAt_{};
  bool blanked_ = false;
  Clock::TimePoint blankAt_{};
};

// The stream's clock, which sets `stop` once the time it is asked for has
// passed `stopAt`, as a user's stop from another thread is seen when the
// stream next looks.
class StoppingClock final : public Clock {
 public:
  StoppingClock(Clock &clock, Clock::TimePoint stopAt, std::atomic<bool> &stop)
      : clock_(clock), stopAt_(stopAt), stop_(stop) {}
  TimePoint Now() const noexcept override {
    const TimePoint now = clock_.Now();
    if (now >= stopAt_) {
      stop_ = true;
    }
    return now;
  }
  void SleepUntil(TimePoint deadline) noexcept override { clock_.SleepUntil(deadline); }
  TimePoint StopAt() const { return stopAt_; }

 private:
  Clock &clock_;
  TimePoint stopAt_;
  std::atomic<bool> &stop_;
};

}  // namespace qln::output::helios::test
