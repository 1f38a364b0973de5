// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "HeliosModel.h"
#include "output/Clock.h"
#include "output/NumberedShow.h"
#include "output/ShownPoints.h"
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
// numbered points in order.
class CheckingSink final : public PointSink, public output::test::ShownPoints<HeliosPoint, &NumberedPoint> {
 public:
  void Show(const HeliosPoint &point, Clock::TimePoint at) noexcept override { NoteShown(point, at); }
  void Blank(Clock::TimePoint at) noexcept override { NoteBlanked(at); }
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
