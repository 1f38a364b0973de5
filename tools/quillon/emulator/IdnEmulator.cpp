// SPDX-License-Identifier: MIT
#include "emulator/IdnEmulator.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/FailureText.h"
#include "emulator/Recording.h"
#include "emulator/ShownFrames.h"
#include "emulator/ViolationLog.h"
#include "output/idn/FaultWords.h"
#include "output/idn/FrameSink.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/ServiceModel.h"
#include "output/net/Sockets.h"

namespace qln::tool {
namespace {

using output::Clock;
using namespace std::chrono_literals;
namespace idn = output::idn;
namespace net = output::net;

// How long the unit waits for a datagram before it lets time pass: what
// has played out goes dark, and a silent sender is timed out, this late at
// the most.
constexpr auto kTick = 10ms;

// Each frame the unit takes goes to the recording as it came, a wave's
// samples in frames of 1/30 s of output by the times they are shown, and
// the beam homed when the unit has nothing more to show; each mistake of
// the sender is written as it happens; a session's end ends what it
// showed.
class EmulatorSink final : public idn::FrameSink {
 public:
  EmulatorSink(Recording &recording, TimingLog &log, ViolationLog &violations, Clock::TimePoint start) noexcept
      : recording_(recording), waves_(recording), log_(log), violations_(violations), start_(start) {}

  void TakeFrame(const idn::ShownFrame &frame) noexcept override {
    try {
      if (frame.wave) {
        const auto samples = static_cast<std::int64_t>(frame.points.size());
        for (std::int64_t i = 0; i < samples; ++i) {
          const auto offset = std::chrono::nanoseconds(std::int64_t{frame.duration} * 1000 * i / samples);
          waves_.Show(frame.points[static_cast<std::size_t>(i)], frame.shownAt + offset);
        }
      } else {
        recording_.AddFrame(frame.points);
      }
      endsLit_ = !frame.points.empty() && !frame.points.back().IsDark();
      frameLit_ = endsLit_ && !frame.wave;
      received_ += frame.points.size();
      const double seconds = std::chrono::duration<double>(frame.arrived - start_).count();
      const auto rate =
          frame.duration > 0 ? static_cast<std::uint32_t>(frame.points.size() * 1'000'000 / frame.duration) : 0;
      log_.Line(seconds, received_, 0, rate);
    } catch (...) {
      // A recording without memory loses frames, never the emulator.
    }
  }
  void ChannelClosed(std::uint8_t, Clock::TimePoint at) noexcept override { Home(at); }
  // Frames that stop without a close while the beam is lit leave the unit
  // to put it out: the sender died, or let its stream run dry.
  void ChannelIdle(std::uint8_t, Clock::TimePoint at) noexcept override {
    if (endsLit_) {
      violations_.Note(at, "the channel", "no frame came after a lit one, so the unit homed the beam");
    }
    Home(at);
  }
  void NoteFault(const idn::StreamFault &fault) noexcept override {
    const idn::FaultWords words(fault);
    violations_.Note(fault.at, words.Part(), words.What());
  }
  void SessionEnded(Clock::TimePoint) noexcept override {
    Flush();
    ended_ = true;
  }

  // The wave shown so far goes to the recording.
  void Flush() noexcept {
    try {
      waves_.Flush();
    } catch (...) {
      // As for a frame: the recording loses it.
    }
  }
  bool Ended() const noexcept { return ended_; }

 private:
  // The unit homes a beam it has nothing more for: a recording that ended
  // lit ends with a dark point at the centre, as the beam did.
  void Home(Clock::TimePoint at) noexcept {
    try {
      waves_.Blank(at);
      if (frameLit_) {
        recording_.AddFrame(std::vector<output::OutputPoint>(1));
      }
    } catch (...) {
      // As for a frame: the recording loses it.
    }
    frameLit_ = false;
    endsLit_ = false;
  }

  Recording &recording_;
  ShownFrames waves_;
  TimingLog &log_;
  ViolationLog &violations_;
  Clock::TimePoint start_;
  std::uint64_t received_ = 0;
  // The last point shown was lit, by a frame or a wave; by a frame.
  bool endsLit_ = false;
  bool frameLit_ = false;
  bool ended_ = false;
};

idn::ScanResponse Unit() {
  idn::ScanResponse unit;
  unit.unitId = {7, 0x01, 0x02, 'Q', 'L', 'N', 0, 1};
  unit.name = idn::FixedName::Of("Quillon emulator");
  return unit;
}

idn::ServiceMapResponse Services() {
  idn::ServiceMapResponse services;
  services.AddService(
      {.serviceId = 1, .serviceType = idn::kLaserProjectorService, .name = idn::FixedName::Of("Laser")});
  return services;
}

}  // namespace

int RunIdnEmulator(const EmulatorOptions &options, const std::atomic<bool> &stop) {
  output::SteadyClock clock;
  const std::uint16_t port = options.port.value_or(idn::kHelloPort);
  Expected<std::unique_ptr<net::DatagramSocket>> socket = net::OpenUdp({options.bind, port});
  TimingLog log;
  Recording recording(options.record, stderr);
  if (!socket || !log.Open(options.log) || !recording.Open()) {
    std::fprintf(stderr, "quillon: the emulator cannot start: %s\n", HasFailureText() ? FailureText() : "no log file");
    return 1;
  }
  std::fprintf(stderr, "quillon: an IDN unit on UDP port %u\n", static_cast<unsigned>((*socket)->Port()));
  const Clock::TimePoint start = clock.Now();
  ViolationLog violations(stderr, start);
  EmulatorSink sink(recording, log, violations, start);
  idn::ServiceModel model(Unit(), Services(), sink);
  std::array<std::uint8_t, 65536> datagram{};
  std::array<std::uint8_t, idn::kMaxDatagram> reply{};
  while (!stop && !(options.once && sink.Ended())) {
    const Expected<output::Datagrams::Received> got = (*socket)->ReceiveFrom(datagram, clock.Now() + kTick);
    if (!got) {
      model.Advance(clock.Now());
      continue;
    }
    const std::size_t answer =
        model.Receive(std::span<const std::uint8_t>(datagram).first(got->length), clock.Now(), reply);
    if (answer > 0) {
      static_cast<void>((*socket)->SendTo(got->from, std::span<const std::uint8_t>(reply).first(answer)));
    }
  }
  sink.Flush();
  const idn::ServiceCounts &counts = model.Counts();
  std::fprintf(stderr, "quillon: %zu frames shown, %llu malformed and %llu ignored messages, %llu %s\n",
               recording.Frames(), static_cast<unsigned long long>(counts.malformed),
               static_cast<unsigned long long>(counts.ignored), static_cast<unsigned long long>(violations.Count()),
               violations.Count() == 1 ? "violation" : "violations");
  if (!recording.Finish()) {
    std::fprintf(stderr, "quillon: %s: %s\n", options.record.c_str(), FailureText());
    return 1;
  }
  return 0;
}

}  // namespace qln::tool
