// SPDX-License-Identifier: MIT
#include "emulator/LaserCubeEmulator.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "common/FailureText.h"
#include "emulator/Recording.h"
#include "emulator/ShownFrames.h"
#include "emulator/ViolationLog.h"
#include "output/lasercube/DeviceModel.h"
#include "output/lasercube/Ports.h"
#include "output/net/Sockets.h"

namespace qln::tool {
namespace {

using output::Clock;
using namespace std::chrono_literals;
namespace lasercube = output::lasercube;
namespace net = output::net;

// The longest the device waits for a sample packet before it looks at its
// other ports and lets its time pass: its commands are taken this late at
// the most.
constexpr auto kTick = 1ms;
// Datagrams taken from one port before the others are looked at.
constexpr int kDatagramsAtOnce = 64;
// Tries at three free ports side by side when the system is to choose.
constexpr int kPortTries = 64;

lasercube::FullInfo Identity(std::uint32_t address) {
  lasercube::FullInfo info;
  info.firmwareMajor = 1;
  info.rate = 30000;
  info.maxRate = 30000;
  info.bufferSize = 6000;
  info.bufferFree = info.bufferSize;
  info.batteryPercent = 100;
  info.temperature = 25;
  info.connectionType = 2;
  info.serial = {0x02, 'Q', 'L', 'N', 0, 3};
  info.address = address;
  info.SetModelName("Quillon LaserCube");
  return info;
}

// The samples shown, into frames of 1/30 s for the recording; each mistake
// written as the device meets it.
class EmulatorSink final : public lasercube::DeviceSink {
 public:
  EmulatorSink(ShownFrames &frames, ViolationLog &violations) noexcept : frames_(frames), violations_(violations) {}
  void Show(const output::OutputPoint &point, Clock::TimePoint at) noexcept override {
    try {
      frames_.Show(point, at);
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
  void Violation(Clock::TimePoint at, std::string_view part, std::string_view what) noexcept override {
    violations_.Note(at, part, what);
  }

 private:
  ShownFrames &frames_;
  ViolationLog &violations_;
};

struct DevicePorts {
  std::unique_ptr<net::DatagramSocket> alive;
  std::unique_ptr<net::DatagramSocket> command;
  std::unique_ptr<net::DatagramSocket> data;
};

// The three ports around `command`; false, with words, when one is taken.
bool OpenAround(std::uint32_t bind, std::uint16_t command, DevicePorts &ports) {
  if (command == 0 || command == 0xFFFF) {
    NoteFailure("port %u has no port on each side for the alive and data ports", unsigned{command});
    return false;
  }
  auto alive = net::OpenUdp({bind, lasercube::AlivePortOf(command)});
  auto commands = net::OpenUdp({bind, command});
  auto data = net::OpenUdp({bind, lasercube::DataPortOf(command)});
  if (!alive || !commands || !data) {
    return false;
  }
  ports = {std::move(*alive), std::move(*commands), std::move(*data)};
  return true;
}

// The device's ports: around the one asked for, or, for port 0, around one
// the system chooses, as often as it takes to find its neighbours free.
bool OpenPorts(const EmulatorOptions &options, DevicePorts &ports) {
  const std::uint16_t asked = options.port.value_or(lasercube::kCommandPort);
  if (asked != 0) {
    return OpenAround(options.bind, asked, ports);
  }
  for (int tries = 0; tries < kPortTries; ++tries) {
    std::uint16_t chosen = 0;
    if (auto probe = net::OpenUdp({options.bind, 0})) {
      chosen = (*probe)->Port();
    }
    if (chosen != 0 && OpenAround(options.bind, chosen, ports)) {
      ClearFailureText();
      return true;
    }
  }
  NoteFailure("no three ports side by side were free in %d tries", kPortTries);
  return false;
}

// Answers what came to one port, waiting for it until `deadline`.
void Serve(net::DatagramSocket &socket, lasercube::DevicePort port, lasercube::DeviceModel &model,
           Clock::TimePoint deadline, TimingLog &log, Clock &clock, Clock::TimePoint start) {
  std::array<std::uint8_t, 65536> datagram{};
  std::array<std::uint8_t, lasercube::DeviceModel::kMostReply> reply{};
  for (int taken = 0; taken < kDatagramsAtOnce; ++taken) {
    const auto got = socket.ReceiveFrom(datagram, taken == 0 ? deadline : clock.Now());
    if (!got) {
      return;
    }
    const std::size_t answer = model.Receive(port, std::span<const std::uint8_t>(datagram).first(got->length), reply);
    if (answer > 0) {
      static_cast<void>(socket.SendTo(got->from, std::span<const std::uint8_t>(reply).first(answer)));
    }
    if (port == lasercube::DevicePort::Data) {
      log.Line(std::chrono::duration<double>(clock.Now() - start).count(), model.SamplesReceived(), model.Held(),
               model.Rate());
    }
  }
}

}  // namespace

int RunLaserCubeEmulator(const EmulatorOptions &options, const std::atomic<bool> &stop) {
  output::SteadyClock clock;
  DevicePorts ports;
  TimingLog log;
  Recording recording(options.record, stderr);
  if (!OpenPorts(options, ports) || !log.Open(options.log) || !recording.Open()) {
    std::fprintf(stderr, "quillon: the emulator cannot start: %s\n", HasFailureText() ? FailureText() : "no log file");
    return 1;
  }
  std::fprintf(stderr, "quillon: a LaserCube on UDP port %u\n", static_cast<unsigned>(ports.command->Port()));
  const Clock::TimePoint start = clock.Now();
  ShownFrames frames(recording);
  ViolationLog violations(stderr, start);
  EmulatorSink sink(frames, violations);
  lasercube::DeviceModel model(clock, sink, Identity(options.bind));
  while (!stop && !(options.once && model.StreamsEnded() > 0)) {
    Serve(*ports.alive, lasercube::DevicePort::Alive, model, clock.Now(), log, clock, start);
    Serve(*ports.command, lasercube::DevicePort::Command, model, clock.Now(), log, clock, start);
    Serve(*ports.data, lasercube::DevicePort::Data, model, clock.Now() + kTick, log, clock, start);
    model.CatchUp();
  }
  frames.Flush();
  std::fprintf(stderr, "quillon: %zu frames shown, %u underruns, %llu violations\n", recording.Frames(),
               model.Underruns(), static_cast<unsigned long long>(violations.Count()));
  if (!recording.Finish()) {
    std::fprintf(stderr, "quillon: %s: %s\n", options.record.c_str(), FailureText());
    return 1;
  }
  return 0;
}

}  // namespace qln::tool
