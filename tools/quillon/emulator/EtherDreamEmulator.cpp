// SPDX-License-Identifier: MIT
#include "emulator/EtherDreamEmulator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "common/ByteCursor.h"
#include "common/FailureText.h"
#include "emulator/Recording.h"
#include "emulator/ShownFrames.h"
#include "emulator/ViolationLog.h"
#include "output/etherdream/DacBroadcast.h"
#include "output/etherdream/DacModel.h"
#include "output/net/DacAddress.h"
#include "output/net/Sockets.h"

namespace qln::tool {
namespace {

using output::Clock;
using namespace std::chrono_literals;
namespace etherdream = output::etherdream;
namespace net = output::net;

// The points shown, into frames for the recording.
class RecordingSink final : public etherdream::PointSink {
 public:
  explicit RecordingSink(ShownFrames &frames) noexcept : frames_(frames) {}
  void Show(const etherdream::DacPoint &point, Clock::TimePoint at) noexcept override {
    try {
      frames_.Show(point.Output(), at);
    } catch (...) {
      // A recording without memory loses points, never the emulator.
    }
  }
  void Blank(Clock::TimePoint at) noexcept override {
    try {
      frames_.Blank(at);
    } catch (...) {
      // As for a point.
    }
  }

 private:
  ShownFrames &frames_;
};

// The host's mistakes, each written as the DAC meets it.
class LoggedViolations final : public etherdream::ViolationSink {
 public:
  explicit LoggedViolations(ViolationLog &log) noexcept : log_(log) {}
  void Violation(Clock::TimePoint at, std::string_view command, std::string_view what) noexcept override {
    log_.Note(at, command, what);
  }

 private:
  ViolationLog &log_;
};

void Broadcast(net::DatagramSocket &socket, const EmulatorOptions &options, const etherdream::DacModel &model) {
  etherdream::DacBroadcast broadcast;
  broadcast.macAddress = {0x02, 'Q', 'L', 'N', 0, 1};
  broadcast.bufferCapacity = model.Capacity();
  broadcast.maxPointRate = 100000;
  broadcast.status = model.Status();
  std::array<std::uint8_t, etherdream::DacBroadcast::kSize> bytes{};
  ByteWriter writer(bytes);
  if (broadcast.Write(writer)) {
    static_cast<void>(socket.SendTo({options.broadcast, etherdream::DacBroadcast::kPort}, bytes));
  }
}

// The most command bytes read ahead of the model. The model takes no more
// commands while its replies wait for the host, so what comes beyond this
// stays in the host's socket: a host that sends without reading the replies
// is held back by TCP itself, as a real DAC holds it, rather than held in
// the emulator's memory.
constexpr std::size_t kMostUnread = 64 * 1024;

// Sends the model's replies: false when the host has gone, or has read so
// few of them for so long that the connection holds no more (said in the
// log, as the DAC drops a host that floods it).
bool SendReplies(output::Connection &host, etherdream::DacModel &model, ViolationLog &violations, Clock &clock) {
  const std::span<const std::uint8_t> replies = model.Replies();
  if (replies.empty()) {
    return true;
  }
  if (const Status sent = host.Send(replies); !sent) {
    if (sent.error() == Cause::TimedOut) {
      violations.Note(clock.Now(), "the host",
                      "it sends commands but reads none of the replies, so the DAC closed its connection");
    }
    return false;
  }
  model.TakeReplies(replies.size());
  return true;
}

// One host, from its connection until it goes or the emulator is stopped.
void Serve(output::Connection &host, etherdream::DacModel &model, net::DatagramSocket &broadcasts,
           const EmulatorOptions &options, TimingLog &log, ViolationLog &violations, const std::atomic<bool> &stop,
           Clock &clock, Clock::TimePoint start, Clock::TimePoint &nextBroadcast) {
  model.Connect();
  std::array<std::uint8_t, kMostUnread> unread{};
  std::size_t held = 0;
  while (!stop && SendReplies(host, model, violations, clock)) {
    // With its replies sent, the model takes at least the next whole
    // command from a full buffer, so there is room again next time round.
    if (held < unread.size()) {
      const Expected<std::size_t> got =
          host.ReceiveSome(std::span<std::uint8_t>(unread).subspan(held), clock.Now() + 2ms);
      if (!got && got.error() != Cause::TimedOut) {
        break;
      }
      held += got ? *got : 0;
    }
    const std::size_t taken = model.Receive(std::span<const std::uint8_t>(unread).first(held));
    std::copy(unread.begin() + static_cast<std::ptrdiff_t>(taken), unread.begin() + static_cast<std::ptrdiff_t>(held),
              unread.begin());
    held -= taken;
    model.CatchUp();
    const etherdream::DacStatus status = model.Status();
    log.Line(std::chrono::duration<double>(clock.Now() - start).count(),
             std::uint64_t{status.pointCount} + status.bufferFullness, status.bufferFullness, status.pointRate);
    if (clock.Now() >= nextBroadcast) {
      Broadcast(broadcasts, options, model);
      nextBroadcast += 1s;
    }
  }
  model.Disconnect();
}

}  // namespace

int RunEtherDreamEmulator(const EmulatorOptions &options, const std::atomic<bool> &stop) {
  output::SteadyClock clock;
  const std::uint16_t port = options.port.value_or(net::kEtherDreamPort);
  Expected<std::unique_ptr<net::Listener>> listener = net::ListenTcp({options.bind, port});
  Expected<std::unique_ptr<net::DatagramSocket>> broadcasts = net::OpenUdp({options.bind, 0});
  TimingLog log;
  Recording recording(options.record, stderr);
  if (!listener || !broadcasts || !log.Open(options.log) || !recording.Open()) {
    std::fprintf(stderr, "quillon: the emulator cannot start: %s\n", HasFailureText() ? FailureText() : "no log file");
    return 1;
  }
  std::fprintf(stderr, "quillon: an Ether Dream on TCP port %u\n", static_cast<unsigned>((*listener)->Port()));
  const Clock::TimePoint start = clock.Now();
  ShownFrames frames(recording);
  RecordingSink sink(frames);
  ViolationLog violationLog(stderr, start);
  LoggedViolations violations(violationLog);
  etherdream::DacModel model(clock, sink, {}, &violations);
  Clock::TimePoint nextBroadcast = start;
  bool served = false;
  while (!stop && !(options.once && served)) {
    if (clock.Now() >= nextBroadcast) {
      Broadcast(**broadcasts, options, model);
      nextBroadcast += 1s;
    }
    Expected<std::unique_ptr<output::Connection>> host = (*listener)->Accept(clock.Now() + 100ms);
    if (host) {
      Serve(**host, model, **broadcasts, options, log, violationLog, stop, clock, start, nextBroadcast);
      served = true;
    }
  }
  frames.Flush();
  std::fprintf(stderr, "quillon: %zu frames shown, %u underruns, %u invalid commands\n", recording.Frames(),
               model.Underruns(), model.InvalidCommands());
  if (!recording.Finish()) {
    std::fprintf(stderr, "quillon: %s: %s\n", options.record.c_str(), FailureText());
    return 1;
  }
  return 0;
}

}  // namespace qln::tool
