// SPDX-License-Identifier: MIT
// The LaserCube model on its own, fed datagrams built here on a fake clock.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ShownSamples.h"
#include "common/ByteOrder.h"
#include "output/FakeClock.h"
#include "output/lasercube/DeviceModel.h"
#include "output/lasercube/FullInfo.h"
#include "output/lasercube/Sample.h"
#include "support/CaseName.h"

namespace qln::output::lasercube {
namespace {

using namespace std::chrono_literals;
using output::test::FakeClock;
using test::NumberedPoint;
using test::ShownSamples;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kBuffer = 300;
constexpr std::uint32_t kFastest = 30000;

FullInfo Identity() {
  FullInfo info;
  info.firmwareMajor = 1;
  info.firmwareMinor = 2;
  info.rate = kFastest;
  info.maxRate = kFastest;
  info.bufferSize = kBuffer;
  info.serial = {2, 'Q', 'L', 'N', 0, 2};
  info.SetModelName("LaserCube 2W");
  return info;
}

// A sample packet of `count` of the show's numbered points from `first` on.
Bytes Packet(std::uint8_t message, std::size_t count, std::uint64_t first = 0) {
  Bytes bytes = {0xA9, 0x00, message, 0x00};
  for (std::size_t i = 0; i < count; ++i) {
    std::array<std::uint8_t, Sample::kSize> sample{};
    ByteWriter writer(sample);
    (void)Sample::From(NumberedPoint(first + i)).Write(writer);
    bytes.insert(bytes.end(), sample.begin(), sample.end());
  }
  return bytes;
}

Bytes Rate(std::uint32_t rate) {
  Bytes bytes(5, 0x82);
  StoreLE32(bytes, 1, rate);
  return bytes;
}

const Bytes kOutputOn = {0x80, 0x01};
const Bytes kOutputOff = {0x80, 0x00};

Clock::Duration TimeOf(std::uint64_t samples, std::uint32_t rate) {
  return Clock::Duration(static_cast<Clock::Duration::rep>(samples * 1'000'000'000 / rate));
}

class LaserCubeModelTest : public testing::Test {
 protected:
  LaserCubeModelTest() { clock.Advance(3s); }
  Bytes Send(DevicePort port, const Bytes &datagram) {
    std::array<std::uint8_t, DeviceModel::kMostReply> reply{};
    const std::size_t length = model.Receive(port, datagram, reply);
    return Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(length));
  }
  Bytes Command(const Bytes &datagram) { return Send(DevicePort::Command, datagram); }
  Bytes Data(const Bytes &datagram) { return Send(DevicePort::Data, datagram); }

  FakeClock clock;
  ShownSamples sink;
  DeviceModel model{clock, sink, Identity()};
};

struct Step {
  DevicePort port;
  Bytes bytes;
  // Time that passes after it.
  Clock::Duration then{};
};

struct MistakeCase {
  std::string name;
  std::vector<Step> steps;
  // What the last step is answered.
  Bytes reply;
  std::vector<std::string> violations;
};

void PrintTo(const MistakeCase &row, std::ostream *out) { *out << row.name; }

class LaserCubeModelMistakes : public LaserCubeModelTest, public testing::WithParamInterface<MistakeCase> {};

// Each mistake is told as it happens, in words, and answered as the device
// answers it; what is no mistake is not told.
TEST_P(LaserCubeModelMistakes, AreToldAsTheyHappen) {
  Bytes reply;
  for (const Step &step : GetParam().steps) {
    reply = Send(step.port, step.bytes);
    clock.Advance(step.then);
  }
  model.CatchUp();
  EXPECT_EQ(reply, GetParam().reply);
  EXPECT_EQ(sink.violations, GetParam().violations);
  EXPECT_EQ(model.Violations(), GetParam().violations.size());
}

// A packet of one sample whose x is 4096, one beyond 12 bits.
Bytes Wide() { return {0xA9, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x08, 0, 0, 0, 0, 0, 0}; }

const MistakeCase kMistakes[] = {
    {"SamplePacketOutOfSequence",
     {{DevicePort::Command, kOutputOn}, {DevicePort::Data, Packet(0, 10)}, {DevicePort::Data, Packet(2, 10, 10)}},
     {},
     {"the sample data: message 2 came where 1 was due"}},
    {"MessageNumbersCountRoundFrom255",
     {{DevicePort::Command, kOutputOn}, {DevicePort::Data, Packet(255, 1)}, {DevicePort::Data, Packet(0, 1, 1)}},
     {},
     {}},
    {"OutputTurnedOnWhileOn",
     {{DevicePort::Command, kOutputOn}, {DevicePort::Data, Packet(0, 10)}, {DevicePort::Command, kOutputOn}},
     {0x80, 0x00},
     {"the output command: the output turned on while it was already on"}},
    {"OutputCommandRepeatedAgainstLossIsOne",
     {{DevicePort::Command, kOutputOn}, {DevicePort::Command, kOutputOn}},
     {0x80, 0x00},
     {}},
    {"RateBeyondItsFastest",
     {{DevicePort::Command, Rate(40000)}},
     {0x82, 0x01},
     {"the rate command: a rate of 40000 points a second is outside 1 to 30000"}},
    {"RateOfNothing",
     {{DevicePort::Command, Rate(0)}},
     {0x82, 0x01},
     {"the rate command: a rate of 0 points a second is outside 1 to 30000"}},
    {"MoreSamplesThanItsBufferHolds",
     {{DevicePort::Data, Packet(0, 140)}, {DevicePort::Data, Packet(1, 140)}, {DevicePort::Data, Packet(2, 140)}},
     {},
     {"the sample data: 140 samples overflow the buffer (279 of 300 held)"}},
    {"MoreSamplesThanAPacketHolds",
     {{DevicePort::Data, Packet(0, 141)}},
     {},
     {"the sample data: 141 samples in one packet, more than the 140 a packet holds"}},
    {"ASampleBeyondTwelveBits",
     {{DevicePort::Data, Wide()}},
     {},
     {"the sample data: sample 0 of the packet is beyond 12 bits (4096, 2048, 0, 0, 0)"}},
    {"NoSamplePacket",
     {{DevicePort::Data, {0xA9, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03}}},
     {},
     {"the sample data: 7 bytes that are no sample packet"}},
    {"UnknownCommand", {{DevicePort::Command, {0x42}}}, {0x42, 0x01}, {"a command: 0x42 is none the device knows"}},
    {"CommandOfTheWrongSize",
     {{DevicePort::Command, {0x80}}},
     {0x80, 0x01},
     {"the output command: 1 byte, where it takes 2"}},
    {"SwitchNeitherOnNorOff",
     {{DevicePort::Command, {0x78, 0x02}}},
     {0x78, 0x01},
     {"the buffer reply command: an argument of 2, where it takes 0 or 1"}},
    {"EmptyCommand", {{DevicePort::Command, {}}}, {}, {"a command: an empty datagram"}},
    {"CommandToTheAlivePort",
     {{DevicePort::Alive, {0x77}}},
     {},
     {"the alive port: 1 byte, not the alive request, the only one it takes"}},
    {"RunDryWithTheOutputOn",
     {{DevicePort::Command, kOutputOn}, {DevicePort::Data, Packet(0, 30), 2ms}},
     {},
     {"the playback: the buffer ran dry after 30 samples with the output on: an underrun"}},
    {"RunDryWithTheOutputOffIsNoUnderrun", {{DevicePort::Data, Packet(0, 30), 2ms}}, {}, {}},
    {"SenderGoneSilentWithTheOutputOn",
     {{DevicePort::Command, kOutputOn, 1s}},
     {0x80, 0x00},
     {"the sender: nothing came for 1000 ms with the output left on"}},
    {"SenderGoneSilentAfterTurningItOff",
     {{DevicePort::Command, kOutputOn}, {DevicePort::Command, kOutputOff, 1s}},
     {0x80, 0x00},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, LaserCubeModelMistakes, testing::ValuesIn(kMistakes), qln::test::CaseName());

TEST_F(LaserCubeModelTest, ShowsItsSamplesByTheClockAtItsRateWithoutAGap) {
  const Clock::TimePoint start = clock.Now();
  Command(kOutputOn);
  Data(Packet(0, 100));
  clock.Advance(1ms);
  Data(Packet(1, 100, 100));
  clock.Advance(1s);
  model.CatchUp();
  EXPECT_EQ(sink.Lit(), 200u);
  EXPECT_FALSE(sink.FirstWrong().has_value()) << *sink.FirstWrong();
  EXPECT_EQ(sink.FirstLitAt(), start);
  EXPECT_EQ(sink.LastLitAt(), start + TimeOf(199, kFastest));
  EXPECT_EQ(model.Underruns(), 1u);
  EXPECT_EQ(sink.BlankedAt(), start + TimeOf(200, kFastest));
}

TEST_F(LaserCubeModelTest, ANewRateSpacesTheSamplesFromTheLastOneShown) {
  const Clock::TimePoint start = clock.Now();
  Command(kOutputOn);
  Data(Packet(0, 100));
  clock.Advance(TimeOf(10, kFastest) + 1ns);
  EXPECT_EQ(Command(Rate(10000)), (Bytes{0x82, 0x00}));
  clock.Advance(10ms);
  model.CatchUp();
  EXPECT_EQ(sink.Lit(), 100u);
  EXPECT_EQ(sink.LastLitAt(), start + TimeOf(10, kFastest) + TimeOf(89, 10000));
}

TEST_F(LaserCubeModelTest, AnswersItsInfoAsItStandsAndTheAliveRequest) {
  Command(kOutputOn);
  Command(Rate(20000));
  Data(Packet(0, 120));
  const Bytes answer = Command({0x77});
  ASSERT_EQ(answer.size(), FullInfo::kSize);
  ByteReader reader(answer);
  FullInfo expected = Identity();
  expected.outputOn = true;
  expected.rate = 20000;
  // The first sample shows the moment it comes.
  expected.bufferFree = kBuffer - 120 + 1;
  EXPECT_EQ(*FullInfo::Parse(reader), expected);
  EXPECT_EQ(Send(DevicePort::Alive, {0x27}), (Bytes{0x27, 0x00}));
  EXPECT_EQ(Command({0x27}), (Bytes{0x27, 0x00}));
  EXPECT_TRUE(sink.violations.empty());
}

TEST_F(LaserCubeModelTest, AnswersEachPacketWithItsFreeBufferOnlyOnceAskedTo) {
  EXPECT_EQ(Data(Packet(0, 10)), Bytes{});
  EXPECT_EQ(Command({0x78, 0x01}), (Bytes{0x78, 0x00}));
  // 271 free: the first sample showed the moment it came.
  EXPECT_EQ(Data(Packet(1, 20)), (Bytes{0x8A, 0x00, 0x0F, 0x01}));
  EXPECT_EQ(Command({0x8A}), (Bytes{0x8A, 0x00, 0x0F, 0x01}));
  EXPECT_EQ(Command({0x78, 0x00}), (Bytes{0x78, 0x00}));
  EXPECT_EQ(Data(Packet(2, 1)), Bytes{});
  EXPECT_TRUE(sink.violations.empty());
}

// The samples play on, unlit, once the output is off; the lasers go off
// the moment it turns off or the buffer is cleared, wherever the beam is.
TEST_F(LaserCubeModelTest, GoesDarkAtOnceWhenTheOutputTurnsOffOrTheBufferIsCleared) {
  Command(kOutputOn);
  Data(Packet(0, 100));
  clock.Advance(TimeOf(30, kFastest) - 1ns);
  EXPECT_EQ(Command(kOutputOff), (Bytes{0x80, 0x00}));
  EXPECT_EQ(sink.BlankedAt(), clock.Now());
  clock.Advance(10ms);
  model.CatchUp();
  EXPECT_EQ(sink.Lit(), 30u);
  EXPECT_EQ(model.Held(), 0u);
  EXPECT_EQ(model.Underruns(), 0u);

  Command(kOutputOn);
  Data(Packet(1, 100, 30));
  clock.Advance(1ms);
  EXPECT_EQ(Command({0x8D}), (Bytes{0x8D, 0x00}));
  EXPECT_EQ(sink.BlankedAt(), clock.Now());
  EXPECT_EQ(model.Held(), 0u);
  clock.Advance(10ms);
  model.CatchUp();
  EXPECT_EQ(sink.Lit(), 30u + 31u);
  EXPECT_EQ(model.Underruns(), 0u);
  EXPECT_TRUE(sink.violations.empty()) << sink.violations.front();
}

TEST_F(LaserCubeModelTest, AStreamBeginsWithWhatChangesTheDeviceAndEndsWithASecondOfSilence) {
  Command({0x77});
  clock.Advance(2s);
  model.CatchUp();
  EXPECT_FALSE(model.Streaming());
  Command(Rate(1000));
  const Clock::TimePoint last = clock.Now() + 500ms;
  clock.Advance(500ms);
  Command({0x8A});
  EXPECT_TRUE(model.Streaming());
  clock.Advance(999ms);
  model.CatchUp();
  EXPECT_EQ(model.StreamsEnded(), 0u);
  clock.Advance(1ms);
  model.CatchUp();
  EXPECT_EQ(model.StreamsEnded(), 1u);
  EXPECT_EQ(sink.streamEnds, std::vector<Clock::TimePoint>{last + 1s});
}

}  // namespace
}  // namespace qln::output::lasercube
