// SPDX-License-Identifier: MIT
#include "HeliosModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/ByteOrder.h"
#include "common/FailureText.h"

namespace qln::output::helios::test {
namespace {

// The firmware's buffer, and how long it refuses frames after a stop.
constexpr std::size_t kMostFrameBytes = 4096 * kPointBytes + kTrailerBytes;
constexpr Clock::Duration kStopHold = 100ms;
// How finely the model's waits look at the stop.
constexpr Clock::Duration kStopLook = 250us;
// Differs from 0x83, 0x84 and 0x85, the codes the model's own replies begin with, so a garbled
// reply cannot pass for one of them.
constexpr std::uint8_t kUnknownReplyCode = 0x42;
constexpr Clock::Duration kLateReply = 200ms;

// Puts one HeliosModel behind the USB interface: it checks the claim and the endpoint, then hands
// the transfer on. It refers to the model without owning it, so the model must outlive it.
class ModelDevice final : public UsbDevice {
 public:
  explicit ModelDevice(HeliosModel &model) : model_(model) {}
  ModelDevice(const ModelDevice &) = delete;
  ModelDevice &operator=(const ModelDevice &) = delete;
  ~ModelDevice() override {
    if (claimed_) {
      model_.Release();
    }
  }

  UsbOutcome Claim(std::uint8_t interfaceNumber, std::uint8_t alternateSetting) noexcept override {
    if (interfaceNumber != kInterface || alternateSetting != kAlternateSetting) {
      NoteFailure("the model has no interface %u with alternate setting %u", unsigned{interfaceNumber},
                  unsigned{alternateSetting});
      return UsbOutcome::Failed;
    }
    if (!model_.Claim()) {
      return UsbOutcome::InUse;
    }
    // Set only once the model has granted the claim, so that the destructor gives back no claim
    // but its own.
    claimed_ = true;
    return UsbOutcome::Done;
  }

  UsbOutcome Send(UsbEndpoint endpoint, std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                  const std::atomic<bool> *stop) noexcept override {
    if (!claimed_) {
      NoteFailure("the model's interface is not claimed");
      return UsbOutcome::Failed;
    }
    if (endpoint.address == kCommandEndpoint.address && endpoint.type == kCommandEndpoint.type) {
      return model_.Command(bytes, timeout, stop);
    }
    if (endpoint.address == kFrameEndpoint.address && endpoint.type == kFrameEndpoint.type) {
      return model_.Frame(bytes, timeout, stop);
    }
    NoteFailure("the model has no OUT endpoint 0x%02X", endpoint.address);
    return UsbOutcome::Failed;
  }

  UsbOutcome Receive(UsbEndpoint endpoint, std::span<std::uint8_t> bytes, std::size_t &received,
                     std::chrono::milliseconds timeout, const std::atomic<bool> *stop) noexcept override {
    received = 0;
    if (!claimed_ || endpoint.address != kReplyEndpoint.address || endpoint.type != kReplyEndpoint.type) {
      NoteFailure("the model has no IN endpoint 0x%02X that may be read", endpoint.address);
      return UsbOutcome::Failed;
    }
    return model_.Reply(bytes, received, timeout, stop);
  }

 private:
  HeliosModel &model_;
  bool claimed_ = false;
};

}  // namespace

// Leftover replies are handed out one at a time: the first is laid ready here and Reply() lays out
// the next after each read. With oldReplies 3, one is ready and 2 are counted; the third read
// leaves none. The count is read from settings_, as the parameter has been moved from by then.
HeliosModel::HeliosModel(Clock &clock, PointSink &sink, ModelSettings settings)
    : clock_(clock), sink_(sink), settings_(std::move(settings)), oldReplies_(settings_.oldReplies) {
  if (oldReplies_ > 0) {
    --oldReplies_;
    reply_ = std::vector<std::uint8_t>{0x83, 1};
  }
}

// Lets the time pass and tells whether it did so without a stop. With a stop to watch it sleeps in
// slices, 1 ms in four of 250 us, and a stop seen at the very end still counts, as it does for a
// duration of 0.
bool HeliosModel::Pass(Clock::Duration duration, const std::atomic<bool> *stop) noexcept {
  const Clock::TimePoint until = clock_.Now() + duration;
  if (stop == nullptr) {
    clock_.SleepUntil(until);
    return true;
  }
  for (Clock::TimePoint now = clock_.Now(); now < until; now = clock_.Now()) {
    if (stop->load()) {
      return false;
    }
    clock_.SleepUntil(std::min(until, now + kStopLook));
  }
  return !stop->load();
}

UsbOutcome HeliosModel::Silent(std::chrono::milliseconds timeout, const std::atomic<bool> *stop) noexcept {
  return Pass(timeout, stop) ? UsbOutcome::TimedOut : UsbOutcome::Stopped;
}

UsbOutcome HeliosModel::Command(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                                const std::atomic<bool> *stop) noexcept {
  // Brings the playback up to now first, since that is also where an unplugging takes effect and
  // sets powerLost_.
  CatchUp();
  if (powerLost_) {
    return UsbOutcome::NoDevice;
  }
  if (Faulty(clock_.Now()) && settings_.fault == Fault::FallsSilent) {
    return Silent(timeout, stop);
  }
  // The command is obeyed only after its transfer time, so one stopped during the transfer leaves
  // no trace in the model.
  if (!Pass(settings_.timings.interrupt, stop)) {
    return UsbOutcome::Stopped;
  }
  Obey(bytes.empty() ? 0 : bytes[0], bytes.size() > 1 ? bytes[1] : 0, clock_.Now());
  return UsbOutcome::Done;
}

UsbOutcome HeliosModel::Reply(std::span<std::uint8_t> bytes, std::size_t &received, std::chrono::milliseconds timeout,
                              const std::atomic<bool> *stop) noexcept {
  CatchUp();
  if (powerLost_) {
    return UsbOutcome::NoDevice;
  }
  if (!reply_ || (Faulty(clock_.Now()) && settings_.fault == Fault::FallsSilent)) {
    // Replies answer commands, which this host has not sent while it waits.
    return Silent(timeout, stop);
  }
  if (clock_.Now() < replyReadyAt_) {
    const Clock::Duration late = replyReadyAt_ - clock_.Now();
    // A reply not ready within the timeout is kept for a later read. One 200 ms late times out a
    // read of 50 ms and is there for a read that can wait the remaining 150 ms.
    if (late > timeout) {
      return Silent(timeout, stop);
    }
    if (!Pass(late, stop)) {
      return UsbOutcome::Stopped;
    }
  }
  if (!Pass(settings_.timings.interrupt, stop)) {
    return UsbOutcome::Stopped;
  }
  // What does not fit the caller's buffer is lost, as the whole reply is discarded once read.
  received = std::min(bytes.size(), reply_->size());
  std::copy_n(reply_->begin(), received, bytes.begin());
  reply_.reset();
  if (oldReplies_ > 0) {
    --oldReplies_;
    reply_ = std::vector<std::uint8_t>{0x83, 1};
  }
  return UsbOutcome::Done;
}

UsbOutcome HeliosModel::Frame(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                              const std::atomic<bool> *stop) noexcept {
  CatchUp();
  if (powerLost_) {
    return UsbOutcome::NoDevice;
  }
  if (Faulty(clock_.Now()) && settings_.fault == Fault::FallsSilent) {
    return Silent(timeout, stop);
  }
  if (pending_) {
    // The endpoint waits until the place frees.
    ++framesWhileBusy_;
    const Clock::TimePoint giveUpAt = clock_.Now() + timeout;
    while (pending_) {
      if (clock_.Now() >= giveUpAt) {
        return UsbOutcome::TimedOut;
      }
      if (!Pass(kStopLook, stop)) {
        return UsbOutcome::Stopped;
      }
      // Only playing on moves the waiting frame into play, so without this the place would stay
      // taken until the timeout.
      CatchUp();
    }
  }
  // The frame arrives when its last byte does: a longer one reaches the model later, and one
  // stopped on the way is not taken at all.
  const auto transfer = settings_.timings.perFrameByte * static_cast<Clock::Duration::rep>(bytes.size());
  if (!Pass(transfer, stop)) {
    return UsbOutcome::Stopped;
  }
  Take(bytes, clock_.Now());
  return UsbOutcome::Done;
}

void HeliosModel::CatchUp() noexcept { PlayTo(clock_.Now()); }

// A clockRate above 1 plays faster than the frame asks: 300 points at 30000 a second take 10 ms at
// 1.0, and 8 ms at 1.25.
Clock::Duration HeliosModel::PlayTime(const Held &frame) const noexcept {
  const double seconds =
      static_cast<double>(frame.points.size()) / (static_cast<double>(frame.pointsPerSecond) * settings_.clockRate);
  return Clock::Duration(static_cast<Clock::Duration::rep>(std::llround(seconds * 1e9)));
}

// Counts from the frame's start instead of adding up steps, so rounding does not build up: at
// 30000 points a second point 1 is due after 33333 ns and point 3 after 100000 ns, not 99999. The
// index one past the last point gives the frame's end.
Clock::TimePoint HeliosModel::PointTime(const PlayingFrame &playing, std::size_t point) const noexcept {
  const double seconds =
      static_cast<double>(point) / (static_cast<double>(playing.frame.pointsPerSecond) * settings_.clockRate);
  return playing.start + Clock::Duration(static_cast<Clock::Duration::rep>(std::llround(seconds * 1e9)));
}

// Shows each point due by now, stamped with its due time and not the time of the call, so it does
// not matter how seldom it is called. A repeating frame of 300 points at 30000 a second, first
// looked at 25 ms after its start, is shown twice whole and then up to point 150.
void HeliosModel::PlayTo(Clock::TimePoint now) noexcept {
  if (powerLost_) {
    return;
  }
  const bool unplugs = Faulty(now) && settings_.fault == Fault::Unplugged;
  // Points due after the unplugging are not shown, even when the model is first asked later.
  const Clock::TimePoint until = unplugs ? settings_.faultAt : now;
  while (playing_) {
    PlayingFrame &playing = *playing_;
    const std::size_t size = playing.frame.points.size();
    for (; playing.next < size && PointTime(playing, playing.next) <= until; ++playing.next) {
      sink_.Show(playing.frame.points[playing.next], PointTime(playing, playing.next));
    }
    const Clock::TimePoint end = PointTime(playing, size);
    if (playing.next < size || end > until) {
      break;
    }
    if (pending_) {
      // The next frame starts where the last one ended, not at the time of the call, so a late
      // call makes no gap.
      playing_ = PlayingFrame{.frame = std::move(*pending_), .start = end};
      pending_.reset();
    } else if (!playing.frame.once) {
      playing.start = end;
      playing.next = 0;
    } else {
      sink_.Blank(end);
      playing_.reset();
      idleSince_ = end;
    }
  }
  if (unplugs) {
    if (playing_) {
      sink_.Blank(settings_.faultAt);
    }
    playing_.reset();
    pending_.reset();
    powerLost_ = true;
  }
}

// Takes a transfer that has fully arrived: drops it, starts it, or puts it in the waiting place
// behind the frame in play.
void HeliosModel::Take(std::span<const std::uint8_t> bytes, Clock::TimePoint at) noexcept {
  PlayTo(at);
  if (awaitingRest_) {
    awaitingRest_ = false;
    ++framesDropped_;
    return;
  }
  // A bulk transfer ends with a packet shorter than the full 64 bytes. One of 128 bytes has no
  // such end, so the next transfer is taken for its rest, and both are dropped.
  if (bytes.size() % 64 == 0) {
    awaitingRest_ = true;
    ++framesDropped_;
    return;
  }
  std::optional<ParsedFrame> frame;
  // This method is noexcept, so an exception let out would end the process; a frame that fails to
  // parse is dropped instead.
  try {
    frame = ParseFrame(bytes);
  } catch (...) {
    frame.reset();
  }
  // An empty frame must not get into play: set to repeat, it would end where it starts and
  // PlayTo() would loop forever. A frame arriving exactly at stoppedUntil_ is accepted.
  if (bytes.size() > kMostFrameBytes || !frame || frame->points.empty() || at < stoppedUntil_) {
    ++framesDropped_;
    return;
  }
  try {
    frames_.push_back({static_cast<std::uint32_t>(frame->points.size()), frame->pointsPerSecond, frame->flags, at});
  } catch (...) {
    return;
  }
  Held held{.points = std::move(frame->points),
            .pointsPerSecond = frame->pointsPerSecond,
            .once = (frame->flags & kPlayOnce) != 0};
  if (playing_) {
    // How long the output would stay lit with no further word: with 4 ms left of the frame in play
    // and 10 ms in the new one, 14 ms.
    longestHeld_ = std::max(longestHeld_, PointTime(*playing_, playing_->frame.points.size()) + PlayTime(held) - at);
    pending_ = std::move(held);
    return;
  }
  longestHeld_ = std::max(longestHeld_, PlayTime(held));
  // Set only when a play-once frame ended with nothing waiting, so neither the first frame nor the
  // first after a stop counts as an underrun.
  if (idleSince_) {
    ++underruns_;
    longestGap_ = std::max(longestGap_, at - *idleSince_);
    idleSince_.reset();
  }
  playing_ = PlayingFrame{.frame = std::move(held), .start = at};
  PlayTo(at);
}

void HeliosModel::Obey(std::uint8_t code, std::uint8_t value, Clock::TimePoint at) noexcept {
  // Points due before the command are shown before it takes effect; a stop would otherwise discard
  // them.
  PlayTo(at);
  try {
    commands_.push_back({code, value, at});
  } catch (...) {
    return;
  }
  switch (static_cast<CommandCode>(code)) {
    case CommandCode::Stop:
      if (playing_) {
        sink_.Blank(at);
      }
      playing_.reset();
      pending_.reset();
      idleSince_.reset();
      stoppedUntil_ = at + kStopHold;
      return;
    case CommandCode::Shutter:
      shutterOpen_ = value != 0;
      (shutterOpen_ ? shutterOpenedAt_ : shutterClosedAt_) = at;
      return;
    case CommandCode::Status:
      // 1 means the waiting place is free, even while a frame plays; 0 means a further frame would
      // have to wait.
      Answer({0x83, static_cast<std::uint8_t>(pending_ ? 0 : 1)});
      return;
    case CommandCode::FirmwareVersion: {
      std::vector<std::uint8_t> reply(5);
      reply[0] = 0x84;
      StoreLE32(reply, 1, settings_.firmware);
      Answer(std::move(reply));
      return;
    }
    case CommandCode::Name: {
      std::vector<std::uint8_t> reply(kLongestReply);
      reply[0] = 0x85;
      // A longer name is cut to leave room for the code byte, and then no zero follows it; a
      // shorter one is padded with zeros.
      std::copy_n(settings_.name.begin(), std::min(settings_.name.size(), reply.size() - 1), reply.begin() + 1);
      Answer(std::move(reply));
      return;
    }
  }
  // Reached only by codes the switch has no case for, as each case returns.
  ++unknownCommands_;
}

void HeliosModel::Answer(std::vector<std::uint8_t> reply) noexcept {
  if (Faulty(clock_.Now()) && settings_.fault == Fault::AnswersGarbage) {
    reply[0] = kUnknownReplyCode;
  }
  // There is one place for a reply: while one lies unread, leftover ones included, a new answer is
  // lost.
  if (!reply_) {
    reply_ = std::move(reply);
    if (Faulty(clock_.Now()) && settings_.fault == Fault::RepliesLate) {
      replyReadyAt_ = clock_.Now() + kLateReply;
    }
  }
}

UsbOutcome ModelBus::Count(std::uint16_t vendor, std::uint16_t product, std::uint32_t &count) noexcept {
  const std::lock_guard guard(lock_);
  count = vendor == kVendor && product == kProduct ? static_cast<std::uint32_t>(plugs_.size()) : 0;
  return UsbOutcome::Done;
}

UsbOutcome ModelBus::Open(std::uint16_t vendor, std::uint16_t product, std::uint32_t index,
                          std::unique_ptr<UsbDevice> &device) noexcept {
  const std::lock_guard guard(lock_);
  if (vendor != kVendor || product != kProduct || index >= plugs_.size()) {
    return UsbOutcome::NoDevice;
  }
  // Counts attempts on a plug that exists, those that then fail too, but not an index beyond the
  // last plug.
  ++opens_;
  const ModelPlug &plug = plugs_[index];
  if (plug.opens != UsbOutcome::Done) {
    if (plug.opens == UsbOutcome::Failed) {
      NoteFailure("opening the USB device failed: Input/Output Error");
    }
    return plug.opens;
  }
  try {
    // Opening a plug twice gives two devices on the same model; it is Claim() that tells them
    // apart.
    device = std::make_unique<ModelDevice>(*plug.model);
  } catch (...) {
    return UsbOutcome::Failed;
  }
  return UsbOutcome::Done;
}

std::uint32_t ModelBus::Opens() const {
  const std::lock_guard guard(lock_);
  return opens_;
}

}  // namespace qln::output::helios::test
