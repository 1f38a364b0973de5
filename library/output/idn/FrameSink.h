// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "output/Clock.h"
#include "output/OutputPoint.h"

namespace qln::output::idn {

// A frame, or a wave chunk, as a service took it, to be shown (or recorded).
struct ShownFrame {
  std::uint8_t channelId = 0;
  std::uint8_t serviceId = 0;
  // Valid for the call only.
  std::span<const OutputPoint> points{};
  // Microseconds the points take, once.
  std::uint32_t duration = 0;
  // When the sender wants it shown, in its microseconds.
  std::uint32_t timestamp = 0;
  // Shown once rather than until the next frame comes.
  bool once = false;
  // A piece of a wave: its points follow the last chunk's without a gap.
  bool wave = false;
  // When its last datagram came.
  Clock::TimePoint arrived{};
  // When the unit begins to show it: at its timestamp on the unit's clock
  // (the session's first message set the two clocks alike), once what it
  // showed before has played, and never before it came.
  Clock::TimePoint shownAt{};
};

// The mistakes of a sender that a strict unit notices.
enum class Fault : std::uint8_t {
  ShortFrame,          // a frame of fewer than two samples, dropped
  ZeroDuration,        // a frame or wave chunk that takes no time, dropped
  ShortWave,           // a wave chunk shorter than a unit takes, dropped
  NoColour,            // a configuration whose samples carry no colour
  SequenceGap,         // a packet whose sequence number is not the one due
  TimestampBackwards,  // a message stamped before what its channel had
  SilentSender,        // a session that went quiet without closing, ended
};

struct StreamFault {
  Fault kind = Fault::ShortFrame;
  // When the datagram came, or when the silent session ended.
  Clock::TimePoint at{};
  std::uint8_t channelId = 0;
  // What the mistake is measured by. ShortFrame and ZeroDuration: the
  // samples (got); ShortWave: its duration (got); SequenceGap: the
  // sequence due and the one that came; TimestampBackwards: the timestamp
  // the channel had reached and the one that came.
  std::uint32_t expected = 0;
  std::uint32_t got = 0;
};

// Where a service hands what it takes. Only frames and closes must be
// taken; the rest is for those who watch the sender closely.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void TakeFrame(const ShownFrame &frame) noexcept = 0;
  // From now on the channel's service shows nothing.
  virtual void ChannelClosed(std::uint8_t channelId, Clock::TimePoint at) noexcept = 0;
  // What the channel was last sent has played out, once, and nothing came
  // after it in time: its service shows nothing, the beam homed and dark,
  // until a frame comes.
  virtual void ChannelIdle(std::uint8_t, Clock::TimePoint) noexcept {}
  virtual void NoteFault(const StreamFault &) noexcept {}
  // The sender's session ended, by its close or its silence.
  virtual void SessionEnded(Clock::TimePoint) noexcept {}
};

}  // namespace qln::output::idn
