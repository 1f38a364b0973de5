// SPDX-License-Identifier: MIT
// What a LaserCube answers, as the player parses it, over any bytes: the
// info, free buffer and command replies must write back what they parsed,
// and the player, its every datagram answered by the input's next piece,
// must end its play within its bounds with the output told to turn off
// whenever it was told to turn on, whatever the device says.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "output/Connection.h"
#include "output/Stream.h"
#include "output/lasercube/CommandReply.h"
#include "output/lasercube/FreeSamples.h"
#include "output/lasercube/FullInfo.h"
#include "output/lasercube/LaserCubeStream.h"
#include "output/lasercube/Ports.h"
#include "tests/output/FakeClock.h"

namespace {

using namespace std::chrono_literals;
using qln::ByteReader;
using qln::ByteWriter;
using qln::fuzz::Require;
using qln::output::Clock;
using qln::output::Datagrams;
using qln::output::Endpoint;
using qln::output::OutputPoint;
namespace lasercube = qln::output::lasercube;

constexpr Endpoint kDevice{0x0A000007, lasercube::kCommandPort};

// What parses writes, and what it writes parses back to the same.
template <typename T>
void RoundTrip(std::span<const std::uint8_t> input, bool byteForByte) {
  ByteReader reader{input};
  const qln::Expected<T> parsed = T::Parse(reader);
  if (!parsed) {
    return;
  }
  std::array<std::uint8_t, lasercube::FullInfo::kSize> written{};
  ByteWriter writer{std::span<std::uint8_t>(written)};
  Require(parsed->Write(writer), "what parses writes");
  const auto bytes = std::span<const std::uint8_t>(written).first(writer.Position());
  Require(bytes.size() == reader.Position(), "what parses writes as many bytes as it took");
  ByteReader again{bytes};
  const qln::Expected<T> reparsed = T::Parse(again);
  Require(reparsed.has_value() && *reparsed == *parsed, "what parses writes back to itself");
  if (byteForByte) {
    Require(std::ranges::equal(bytes, input.first(bytes.size())), "what parses writes back byte for byte");
  }
}

// The device's side: each datagram sent is answered, on the socket it came
// from, by the script's next piece (a byte of its length, a byte of the
// milliseconds that pass before it comes, its bytes) until the script ends.
class ScriptedDevice {
 public:
  ScriptedDevice(qln::output::test::FakeClock &clock, std::span<const std::uint8_t> script)
      : clock_(clock), script_(script) {}

  class Socket final : public Datagrams {
   public:
    explicit Socket(ScriptedDevice &device) : device_(device) {}
    qln::Status SendTo(const Endpoint &to, std::span<const std::uint8_t> datagram) noexcept override {
      device_.Answer(*this, to, datagram);
      return {};
    }
    qln::Expected<Received> ReceiveFrom(std::span<std::uint8_t> buffer, Clock::TimePoint deadline) noexcept override {
      if (inbox.empty()) {
        device_.clock_.SleepUntil(deadline);
        return qln::Unexpected{qln::Cause::TimedOut};
      }
      const std::vector<std::uint8_t> next = std::move(inbox.front());
      inbox.pop_front();
      const std::size_t length = std::min(buffer.size(), next.size());
      std::copy_n(next.begin(), length, buffer.begin());
      return Received{length, from};
    }
    std::deque<std::vector<std::uint8_t>> inbox;
    Endpoint from{};

   private:
    ScriptedDevice &device_;
  };

  // The output as the player last told it to be, and whether it ever told
  // it to turn on.
  bool toldOn = false;
  bool lastToldOn = false;

 private:
  void Answer(Socket &socket, const Endpoint &to, std::span<const std::uint8_t> datagram) {
    if (to.address == kDevice.address && to.port == kDevice.port && datagram.size() == 2 && datagram[0] == 0x80) {
      lastToldOn = datagram[1] != 0;
      toldOn = toldOn || lastToldOn;
    }
    ByteReader reader{script_};
    const auto head = reader.Take(2);
    if (head.empty()) {
      return;
    }
    clock_.Advance(std::chrono::milliseconds(head[1]));
    const auto answer = reader.Take(std::min<std::size_t>(head[0], reader.Remaining()));
    script_ = script_.subspan(reader.Position());
    socket.from = {kDevice.address, to.port};
    socket.inbox.emplace_back(answer.begin(), answer.end());
  }

  qln::output::test::FakeClock &clock_;
  std::span<const std::uint8_t> script_;
};

class FewFrames final : public qln::output::FrameSource {
 public:
  bool NextFrame(std::vector<OutputPoint> &frame) noexcept override {
    if (left_-- == 0) {
      return false;
    }
    frame.assign(40, OutputPoint{.x = 100, .y = -100, .g = 0xFFFF});
    return true;
  }

 private:
  int left_ = 3;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  RoundTrip<lasercube::FullInfo>(input, false);
  RoundTrip<lasercube::FreeSamples>(input, true);
  RoundTrip<lasercube::CommandReply>(input, true);

  qln::output::test::FakeClock clock;
  ScriptedDevice device(clock, input);
  ScriptedDevice::Socket commands(device);
  ScriptedDevice::Socket samples(device);
  FewFrames show;
  const std::atomic<bool> stop{false};
  qln::output::PlayStatus status;
  const qln::output::StreamSettings settings{.pointsPerSecond = 1000, .replyTimeout = 50ms};
  (void)lasercube::PlayLaserCube(show, commands, samples, kDevice, clock, settings, stop, status);
  Require(!device.toldOn || !device.lastToldOn, "a play that turned the output on leaves it told to turn off");
  Require(clock.Now() - Clock::TimePoint{} <= 255ms * (size / 2 + 1) + 60s, "the play ends within its bounds");
  return 0;
}
