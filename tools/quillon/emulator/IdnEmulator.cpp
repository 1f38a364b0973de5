// SPDX-License-Identifier: MIT
#include "emulator/IdnEmulator.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>

#include "common/FailureText.h"
#include "emulator/Recording.h"
#include "emulator/ShownFrames.h"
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

// Each frame the unit takes goes to the recording; a stream's close ends
// what it showed.
class RecordingSink final : public idn::FrameSink {
 public:
  RecordingSink(Recording &recording, TimingLog &log, Clock::TimePoint start) noexcept
      : recording_(recording), log_(log), start_(start) {}

  void TakeFrame(const idn::ShownFrame &frame) noexcept override {
    try {
      recording_.AddFrame(frame.points);
      received_ += frame.points.size();
      const double seconds = std::chrono::duration<double>(frame.arrived - start_).count();
      const auto rate =
          frame.duration > 0 ? static_cast<std::uint32_t>(frame.points.size() * 1'000'000 / frame.duration) : 0;
      log_.Line(seconds, received_, 0, rate);
    } catch (...) {
      // A recording without memory loses frames, never the emulator.
    }
  }
  void ChannelClosed(std::uint8_t, Clock::TimePoint) noexcept override { closed_ = true; }

  bool Closed() const noexcept { return closed_; }

 private:
  Recording &recording_;
  TimingLog &log_;
  Clock::TimePoint start_;
  std::uint64_t received_ = 0;
  bool closed_ = false;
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
  if (!socket || !log.Open(options.log)) {
    std::fprintf(stderr, "quillon: the emulator cannot start: %s\n", HasFailureText() ? FailureText() : "no log file");
    return 1;
  }
  std::fprintf(stderr, "quillon: an IDN unit on UDP port %u\n", static_cast<unsigned>((*socket)->Port()));
  Recording recording;
  RecordingSink sink(recording, log, clock.Now());
  idn::ServiceModel model(Unit(), Services(), sink);
  std::array<std::uint8_t, 65536> datagram{};
  std::array<std::uint8_t, idn::kMaxDatagram> reply{};
  while (!stop && !(options.once && sink.Closed())) {
    const Expected<output::Datagrams::Received> got = (*socket)->ReceiveFrom(datagram, clock.Now() + 100ms);
    if (!got) {
      continue;
    }
    const std::size_t answer =
        model.Receive(std::span<const std::uint8_t>(datagram).first(got->length), clock.Now(), reply);
    if (answer > 0) {
      static_cast<void>((*socket)->SendTo(got->from, std::span<const std::uint8_t>(reply).first(answer)));
    }
  }
  const idn::ServiceCounts &counts = model.Counts();
  std::fprintf(stderr, "quillon: %zu frames shown, %llu malformed and %llu ignored messages\n", recording.Frames(),
               static_cast<unsigned long long>(counts.malformed), static_cast<unsigned long long>(counts.ignored));
  if (!options.record.empty() && !recording.Write(options.record)) {
    std::fprintf(stderr, "quillon: %s: %s\n", options.record.c_str(), FailureText());
    return 1;
  }
  return 0;
}

}  // namespace qln::tool
