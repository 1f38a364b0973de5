// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/Clock.h"
#include "output/helios/FrameBytes.h"
#include "output/helios/HeliosProtocol.h"
#include "output/helios/UsbTransfers.h"

namespace qln::output::helios::test {

using namespace std::chrono_literals;

// Where the model's output goes, point by point as it shows them.
class PointSink {
 public:
  virtual ~PointSink() = default;
  virtual void Show(const HeliosPoint &point, Clock::TimePoint at) noexcept = 0;
  // The colours went dark with no point after them: the device stopped,
  // ran out of frames or lost its power.
  virtual void Blank(Clock::TimePoint at) noexcept = 0;
};

// How long the model's transfers take at USB's full speed: an interrupt
// transfer waits for its turn in a 1 ms USB frame, a bulk transfer moves
// about a megabyte a second.
struct ModelTimings {
  Clock::Duration interrupt = 500us;
  Clock::Duration perFrameByte = 1us;
};

// What the device does wrong from `ModelSettings::faultAt` on.
enum class Fault : std::uint8_t {
  None,
  Unplugged,       // every transfer fails at once, and the output goes dark
  FallsSilent,     // takes no transfer and answers nothing; the output plays out what it holds
  AnswersGarbage,  // its replies begin 0x42, a code the protocol does not know
  RepliesLate,     // each reply comes 200 ms after its request
};

struct ModelSettings {
  std::string name = "Helios 1";
  std::uint32_t firmware = 6;
  // How fast the device's clock runs against the host's: 1.02 plays 2% fast.
  double clockRate = 1.0;
  ModelTimings timings = {};
  Fault fault = Fault::None;
  Clock::TimePoint faultAt{};
  // Replies to an earlier program that it never read, waiting to be read.
  int oldReplies = 0;
};

struct ReceivedCommand {
  std::uint8_t code;
  std::uint8_t value;
  Clock::TimePoint at;
};

struct ReceivedFrame {
  std::uint32_t points;
  std::uint16_t pointsPerSecond;
  std::uint8_t flags;
  Clock::TimePoint at;
};

// A Helios DAC's firmware as its maker's SDK describes it: it holds the
// frame it plays and one more, takes a frame while that place is free and
// says it is ready then; a frame sent while it is busy is not taken until
// the place frees (the bulk transfer waits for it). A frame plays its
// points at its own rate, the next one held right after it; a frame played
// once with none after it leaves the output dark, one without that flag
// plays again. The stop blanks at once, drops what it holds and takes no
// frame for 100 ms. Its time is the clock's, moved by the host's sleeps and
// by the model's own transfers, each of which takes its time.
class HeliosModel {
 public:
  HeliosModel(Clock &clock, PointSink &sink, ModelSettings settings);

  // The endpoints, as a ModelDevice passes its transfers on.
  UsbOutcome Command(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                     const std::atomic<bool> *stop) noexcept;
  UsbOutcome Reply(std::span<std::uint8_t> bytes, std::size_t &received, std::chrono::milliseconds timeout,
                   const std::atomic<bool> *stop) noexcept;
  UsbOutcome Frame(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                   const std::atomic<bool> *stop) noexcept;
  // One host at a time holds its interface.
  bool Claim() noexcept { return !claimed_.exchange(true); }
  void Release() noexcept { claimed_ = false; }
  bool Claimed() const noexcept { return claimed_; }

  // Plays on to the clock's time, as the device does whether or not it is
  // asked anything.
  void CatchUp() noexcept;

  const std::vector<ReceivedCommand> &Commands() const { return commands_; }
  const std::vector<ReceivedFrame> &Frames() const { return frames_; }
  // Frames sent while it had no room, frames it could not take (sent in the
  // 100 ms after a stop, ending on a whole USB packet, or not frames at all),
  // commands it does not know.
  std::uint32_t FramesWhileBusy() const { return framesWhileBusy_; }
  std::uint32_t FramesDropped() const { return framesDropped_; }
  std::uint32_t UnknownCommands() const { return unknownCommands_; }
  // Times it ran out of frames and got one later, and the longest of those
  // gaps.
  std::uint32_t Underruns() const { return underruns_; }
  Clock::Duration LongestGap() const { return longestGap_; }
  // The longest it held frames to show, from the moment it took one: what
  // a host that dies then leaves lit.
  Clock::Duration LongestHeld() const { return longestHeld_; }
  bool ShutterOpen() const { return shutterOpen_; }
  // When the shutter last opened and closed.
  std::optional<Clock::TimePoint> ShutterOpenedAt() const { return shutterOpenedAt_; }
  std::optional<Clock::TimePoint> ShutterClosedAt() const { return shutterClosedAt_; }
  bool Playing() const { return playing_.has_value(); }

 private:
  struct Held {
    std::vector<HeliosPoint> points;
    std::uint16_t pointsPerSecond;
    bool once;
  };
  struct PlayingFrame {
    Held frame;
    Clock::TimePoint start;
    std::size_t next = 0;
  };

  bool Faulty(Clock::TimePoint at) const noexcept { return settings_.fault != Fault::None && at >= settings_.faultAt; }
  // Lets `duration` pass; false, with the time passed up to the stop, when
  // the stop comes first.
  bool Pass(Clock::Duration duration, const std::atomic<bool> *stop) noexcept;
  // A transfer to a device that takes none: the whole timeout passes.
  UsbOutcome Silent(std::chrono::milliseconds timeout, const std::atomic<bool> *stop) noexcept;
  void PlayTo(Clock::TimePoint now) noexcept;
  Clock::TimePoint PointTime(const PlayingFrame &playing, std::size_t point) const noexcept;
  Clock::Duration PlayTime(const Held &frame) const noexcept;
  void Take(std::span<const std::uint8_t> bytes, Clock::TimePoint at) noexcept;
  void Obey(std::uint8_t code, std::uint8_t value, Clock::TimePoint at) noexcept;
  void Answer(std::vector<std::uint8_t> reply) noexcept;

  Clock &clock_;
  PointSink &sink_;
  ModelSettings settings_;
  std::atomic<bool> claimed_{false};

  std::optional<PlayingFrame> playing_;
  std::optional<Held> pending_;
  std::optional<Clock::TimePoint> idleSince_;
  Clock::TimePoint stoppedUntil_{};
  bool powerLost_ = false;
  // A frame that ended on a whole packet leaves the firmware waiting for
  // more: the next frame's bytes are taken as its rest, and both dropped.
  bool awaitingRest_ = false;
  // The reply waiting on the reply endpoint: the firmware holds one, and
  // drops a reply while one waits.
  std::optional<std::vector<std::uint8_t>> reply_;
  int oldReplies_;

  std::vector<ReceivedCommand> commands_;
  std::vector<ReceivedFrame> frames_;
  std::uint32_t framesWhileBusy_ = 0;
  std::uint32_t framesDropped_ = 0;
  std::uint32_t unknownCommands_ = 0;
  std::uint32_t underruns_ = 0;
  Clock::Duration longestGap_{};
  Clock::Duration longestHeld_{};
  Clock::TimePoint replyReadyAt_{};
  bool shutterOpen_ = false;
  std::optional<Clock::TimePoint> shutterOpenedAt_;
  std::optional<Clock::TimePoint> shutterClosedAt_;
};

// A model on the USB bus: the outcome of opening it, and of claiming it
// (InUse while another holds it).
struct ModelPlug {
  HeliosModel *model;
  UsbOutcome opens = UsbOutcome::Done;
};

// The USB bus the models hang from, in the order they were plugged in.
class ModelBus final : public UsbBus {
 public:
  explicit ModelBus(std::vector<ModelPlug> plugs) : plugs_(std::move(plugs)) {}

  UsbOutcome Count(std::uint16_t vendor, std::uint16_t product, std::uint32_t &count) noexcept override;
  UsbOutcome Open(std::uint16_t vendor, std::uint16_t product, std::uint32_t index,
                  std::unique_ptr<UsbDevice> &device) noexcept override;
  // Times any model was opened.
  std::uint32_t Opens() const;

 private:
  mutable std::mutex lock_;
  std::vector<ModelPlug> plugs_;
  std::uint32_t opens_ = 0;
};

}  // namespace qln::output::helios::test
