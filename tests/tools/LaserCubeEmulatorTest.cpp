// SPDX-License-Identifier: MIT
// The LaserCube emulator as its own process over loopback, played to by the
// library's player and by a sender that speaks the protocol byte by byte.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorProcess.h"
#include "common/ByteOrder.h"
#include "common/FailureText.h"
#include "output/lasercube/LaserCubeStream.h"
#include "output/lasercube/Ports.h"
#include "output/lasercube/Sample.h"
#include "output/lasercube/ScanForLaserCubes.h"
#include "output/net/Sockets.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

using namespace std::chrono_literals;
using output::Endpoint;
using output::OutputPoint;
namespace lasercube = output::lasercube;
namespace net = output::net;

constexpr std::uint32_t kLoopback = 0x7F000001;

// Lit points, no two of 2000 in a row alike in the device's 12 bits.
OutputPoint PointNumber(int n) {
  n %= 2000;
  return {.x = static_cast<std::int16_t>(n * 16 - 20000),
          .y = static_cast<std::int16_t>(12000 - n * 8),
          .r = static_cast<std::uint16_t>((n % 200) << 8),
          .g = 0xFFFF,
          .b = 0x0100};
}

// `frames` frames of `points` numbered points, or endless.
class NumberedFrames final : public output::FrameSource {
 public:
  NumberedFrames(int frames, int points) : frames_(frames), points_(points) {}
  bool NextFrame(std::vector<OutputPoint> &frame) noexcept override {
    if (frames_ == 0) {
      return false;
    }
    frames_ = frames_ > 0 ? frames_ - 1 : frames_;
    frame.clear();
    for (int i = 0; i < points_; ++i) {
      frame.push_back(PointNumber(next_++));
    }
    return true;
  }

 private:
  int frames_;
  int points_;
  int next_ = 0;
};

// The recording's points, each as the device showed it.
std::vector<OutputPoint> RecordedPoints(const std::string &csv) {
  std::vector<OutputPoint> points;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    unsigned long frame = 0, point = 0;
    int x = 0, y = 0;
    unsigned r = 0, g = 0, b = 0, intensity = 0;
    if (std::sscanf(line.c_str(), "%lu,%lu,%d,%d,%u,%u,%u,%u", &frame, &point, &x, &y, &r, &g, &b, &intensity) == 8) {
      points.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(r),
                        static_cast<std::uint16_t>(g), static_cast<std::uint16_t>(b)});
    }
  }
  return points;
}

// What the device shows of `point`: its 12 bits.
OutputPoint AsShown(const OutputPoint &point) { return lasercube::Sample::From(point).Output(); }

// The text's last line, without its line end.
std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  const std::size_t start = text.rfind('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

class LaserCubeEmulator : public testing::Test {
 protected:
  void SetUp() override {
    emulator = std::make_unique<EmulatorProcess>(
        "lasercube", std::vector<std::string>{"--once", "--record", dir.File("shown.csv"), "--log", Timing()},
        dir.File("emulator.txt"));
    ASSERT_FALSE(emulator->Port().empty()) << Contents(emulator->Log());
    device = {kLoopback, static_cast<std::uint16_t>(std::stoul(emulator->Port()))};
  }
  std::string Timing() const { return dir.File("timing.csv"); }
  // Its exit status once its stream has ended, and its last words.
  std::string Ended() {
    EXPECT_EQ(emulator->Process().Wait(10s), 0) << Contents(emulator->Log());
    return LastLine(Contents(emulator->Log()));
  }

  TempDir dir;
  std::unique_ptr<EmulatorProcess> emulator;
  Endpoint device;
};

TEST_F(LaserCubeEmulator, IsFoundOnceByItsInfo) {
  auto socket = net::OpenUdp({0, 0});
  ASSERT_TRUE(socket.has_value()) << FailureText();
  output::SteadyClock clock;
  const Endpoint targets[] = {device, device};
  const auto found = lasercube::ScanForLaserCubes(**socket, targets, clock, 500ms);
  ASSERT_TRUE(found.has_value()) << FailureText();
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].commandPort, device);
  EXPECT_EQ((*found)[0].name, "Quillon LaserCube 02:51:4c:4e:00:03");
  EXPECT_EQ((*found)[0].maxRate, 30000u);
  EXPECT_EQ((*found)[0].bufferSize, 6000u);
  emulator->Process().Signal(SIGINT);
  EXPECT_EQ(Ended(), "quillon: 0 frames shown, 0 underruns, 0 violations");
}

// The show arrives point for point in the device's 12 bits, then dark
// where it ended; the device saw no mistake and never ran dry.
TEST_F(LaserCubeEmulator, ShowsThePlayersPointsInOrderAndEndsDark) {
  NumberedFrames show(20, 150);
  std::atomic<bool> stop{false};
  output::PlayStatus status;
  EXPECT_EQ(lasercube::PlayLaserCubeAt(device, show, {.pointsPerSecond = 30000}, stop, status), kOk) << FailureText();
  EXPECT_EQ(status.pointsSent.load(), 3000u);
  EXPECT_EQ(status.underruns.load(), 0u);
  const std::string last = Ended();
  EXPECT_NE(last.find(" frames shown, 0 underruns, 0 violations"), std::string::npos) << last;

  const std::vector<OutputPoint> shown = RecordedPoints(Contents(dir.File("shown.csv")));
  ASSERT_GT(shown.size(), 3000u);
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(shown[static_cast<std::size_t>(i)], AsShown(PointNumber(i))) << "point " << i;
  }
  for (std::size_t i = 3000; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i], AsShown({.x = PointNumber(2999).x, .y = PointNumber(2999).y})) << "point " << i;
  }
  EXPECT_EQ(Contents(Timing()).rfind("time_s,points_received,buffer_fullness,point_rate\n", 0), 0u);
}

// A stop from another thread while it plays: dark at once, no mistake.
TEST_F(LaserCubeEmulator, AStopFromAnotherThreadTurnsTheOutputOff) {
  NumberedFrames show(-1, 150);
  std::atomic<bool> stop{false};
  output::PlayStatus status;
  std::thread stopper([&] {
    (void)Eventually([&] { return PointsArrived(Timing()); });
    stop = true;
  });
  EXPECT_EQ(lasercube::PlayLaserCubeAt(device, show, {.pointsPerSecond = 30000}, stop, status), kOk) << FailureText();
  stopper.join();
  EXPECT_GT(status.pointsSent.load(), 0u);
  const std::string last = Ended();
  EXPECT_NE(last.find(" frames shown, 0 underruns, 0 violations"), std::string::npos) << last;
  const std::vector<OutputPoint> shown = RecordedPoints(Contents(dir.File("shown.csv")));
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().IsDark());
}

// A sender of its own, as the protocol's other clients are written: every
// command twice against a lost datagram, samples in packets of 140, the
// output turned off while samples are still to show.
class RawSender {
 public:
  explicit RawSender(const Endpoint &device)
      : device_(device), data_{device.address, lasercube::DataPortOf(device.port)} {
    auto commands = net::OpenUdp({0, 0});
    auto data = net::OpenUdp({0, 0});
    if (commands && data) {
      commands_ = std::move(*commands);
      dataSocket_ = std::move(*data);
    }
  }
  bool Open() const { return commands_ && dataSocket_; }

  // Sends it twice; the answer's result, -1 when none came.
  int Command(std::vector<std::uint8_t> bytes) {
    (void)commands_->SendTo(device_, bytes);
    (void)commands_->SendTo(device_, bytes);
    int result = -1;
    for (int answers = 0; answers < 2; ++answers) {
      std::array<std::uint8_t, 64> reply{};
      const auto got = commands_->ReceiveFrom(reply, output::SteadyClock().Now() + 1s);
      if (got && got->length >= 2 && reply[0] == bytes[0]) {
        result = reply[1];
      }
    }
    return result;
  }
  // Free samples as the device last answered a packet; -1 when it did not.
  int Packet(std::uint8_t message, int first, int count) {
    std::vector<std::uint8_t> bytes = {0xA9, 0x00, message, 0x00};
    for (int i = first; i < first + count; ++i) {
      const lasercube::Sample sample = lasercube::Sample::From(PointNumber(i));
      for (std::uint16_t word : {sample.x, sample.y, sample.r, sample.g, sample.b}) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
      }
    }
    (void)dataSocket_->SendTo(data_, bytes);
    std::array<std::uint8_t, 8> reply{};
    const auto got = dataSocket_->ReceiveFrom(reply, output::SteadyClock().Now() + 1s);
    return got && got->length == 4 && reply[0] == 0x8A ? LoadLE16(reply, 2) : -1;
  }

 private:
  Endpoint device_;
  Endpoint data_;
  std::unique_ptr<net::DatagramSocket> commands_;
  std::unique_ptr<net::DatagramSocket> dataSocket_;
};

TEST_F(LaserCubeEmulator, AnotherClientOfTheProtocolPlaysIntoIt) {
  RawSender sender(device);
  ASSERT_TRUE(sender.Open()) << FailureText();
  std::vector<std::uint8_t> rate = {0x82, 0, 0, 0, 0};
  StoreLE32(rate, 1, 30000);
  EXPECT_EQ(sender.Command(rate), 0);
  EXPECT_EQ(sender.Command({0x78, 0x01}), 0);
  EXPECT_EQ(sender.Command({0x80, 0x01}), 0);
  // 200 ms of samples, the whole buffer: the output turns off with 150 ms
  // of them still to show, however late this side is woken.
  for (int packet = 0; packet < 42; ++packet) {
    ASSERT_GE(sender.Packet(static_cast<std::uint8_t>(packet), packet * 140, 140), 0) << "packet " << packet;
  }
  EXPECT_EQ(sender.Command({0x80, 0x00}), 0);
  EXPECT_EQ(sender.Command({0x78, 0x00}), 0);
  const std::string last = Ended();
  EXPECT_NE(last.find(" frames shown, 0 underruns, 0 violations"), std::string::npos) << last;
  const std::vector<OutputPoint> shown = RecordedPoints(Contents(dir.File("shown.csv")));
  ASSERT_FALSE(shown.empty());
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    ASSERT_EQ(shown[i], AsShown(PointNumber(static_cast<int>(i)))) << "point " << i;
  }
}

}  // namespace
}  // namespace qln::test
