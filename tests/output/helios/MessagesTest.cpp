// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/helios/FrameBytes.h"
#include "output/helios/Replies.h"

namespace qln::output::helios {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two 12-bit positions share three bytes: x = 0xABC gives 0xAB and the high half of 0xC1, y =
// 0x123 gives its low half and 0x23. The rate and the count go least significant byte first, so
// 30000, which is 0x7530, is sent as 0x30, 0x75. Two points of 7 bytes and the 5 bytes after them
// make 19.
TEST(HeliosFrame, PacksTwelveBitPositionsAndEightBitColoursThenRateCountAndFlags) {
  FrameBytes frame;
  ASSERT_TRUE(frame.Reserve());
  frame.Append({.x = 0xABC, .y = 0x123, .r = 1, .g = 2, .b = 3, .i = 4});
  frame.Append({.x = 0xFFF, .y = 0x000, .r = 255, .g = 0, .b = 0, .i = 255});
  const std::span<const std::uint8_t> bytes = frame.Finish(30000, kPlayOnce);
  const Bytes expected{0xAB, 0xC1, 0x23, 1,    2,   3, 4,    // first point
                       0xFF, 0xF0, 0x00, 255,  0,   0, 255,  // second point
                       0x30, 0x75, 0x02, 0x00, 0x02};        // 30000, 2 points, played once
  // A span has no equality operator, so its bytes are copied into a vector, which googletest can
  // also print when they differ.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

  const std::optional<ParsedFrame> parsed = ParseFrame(bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->pointsPerSecond, 30000);
  EXPECT_EQ(parsed->flags, kPlayOnce);
  // Fatal when it fails, because the next line indexes the points.
  ASSERT_EQ(parsed->points.size(), 2u);
  EXPECT_EQ(parsed->points[0], (HeliosPoint{.x = 0xABC, .y = 0x123, .r = 1, .g = 2, .b = 3, .i = 4}));
}

TEST(HeliosFrame, IsNoFrameWhenItsCountDisagreesWithItsPoints) {
  // The first two are too short for the 5 bytes that end a frame. The third holds one point's 7
  // bytes but counts 2; the fourth counts 1 but holds 6 bytes, one short of a point.
  for (const Bytes &bytes : {Bytes{}, Bytes{0x30, 0x75, 0x00, 0x00}, Bytes{1, 2, 3, 4, 5, 6, 7, 0x30, 0x75, 2, 0, 2},
                             Bytes{1, 2, 3, 4, 5, 6, 0x30, 0x75, 1, 0, 2}}) {
    // The four sizes, 0, 4, 12 and 11, differ, so the size alone tells which row failed.
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(ParseFrame(bytes).has_value());
  }
}

// Fields a row leaves out keep their types' defaults, so each row names just the values it is
// about.
struct PointCase {
  std::string name;
  OutputPoint point;
  HeliosPoint expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the type
// it prints; without it a failing row shows as raw bytes.
void PrintTo(const PointCase &row, std::ostream *out) { *out << row.name; }

class PointConversion : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointConversion, CutsToTheFirmwaresBits) { EXPECT_EQ(ToHeliosPoint(GetParam().point), GetParam().expected); }

// The expected positions are the input plus 32768 with the low four bits cut: 15 becomes 32783 and
// then 2048, while -1 becomes 32767 and then 2047. Colours keep their high byte, so 255 goes to 0,
// and 128 * 257 = 32896 comes back as 128.
INSTANTIATE_TEST_SUITE_P(
    Points, PointConversion,
    ::testing::Values(PointCase{"LowestCorner", {.x = -32768, .y = -32768}, {.x = 0, .y = 0}},
                      PointCase{"HighestCorner", {.x = 32767, .y = 32767}, {.x = 4095, .y = 4095}},
                      PointCase{"Centre", {.x = 0, .y = 0}, {.x = 2048, .y = 2048}},
                      PointCase{"RightOfCentreByLessThanAStep", {.x = 15, .y = -1}, {.x = 2048, .y = 2047}},
                      PointCase{"FullColours",
                                {.r = 65535, .g = 65535, .b = 65535, .intensity = 65535},
                                {.x = 2048, .y = 2048, .r = 255, .g = 255, .b = 255, .i = 255}},
                      PointCase{"ColoursBelowOneStepGoDark", {.r = 255, .g = 200, .b = 1}, {.x = 2048, .y = 2048}},
                      PointCase{"WidenedMovieColoursComeBack",
                                {.r = 128 * 257, .g = 1 * 257, .b = 254 * 257, .intensity = 254 * 257},
                                {.x = 2048, .y = 2048, .r = 128, .g = 1, .b = 254, .i = 254}}),
    [](const ::testing::TestParamInfo<PointCase> &row) { return row.param.name; });

TEST(HeliosFrame, EndsOnAShortPacketUnlessItsBytesFillWholePackets) {
  // 45 points and 5 bytes after them are 320 bytes, five whole packets.
  for (const std::uint32_t points : {45u, 109u, 173u, 4077u}) {
    // A point is 7 bytes, so whole packets of 64 come round again every 64 points: 45, 109, 173
    // and, 63 rounds after the first, 4077.
    EXPECT_FALSE(EndsInShortPacket(points)) << points;
  }
  // 44 and 46 sit on either side of a whole fit: 313 and 327 bytes leave 57 and 7 in the last
  // packet.
  for (const std::uint32_t points : {1u, 44u, 46u, 600u, 4095u}) {
    EXPECT_TRUE(EndsInShortPacket(points)) << points;
  }
}

// Each row's bytes go to all four parsers, and an empty optional means that parser must refuse
// them. `name` labels the row, while `name_` is the text expected from the reply.
struct ReplyCase {
  std::string name;
  Bytes bytes;
  std::optional<CommandCode> answers;
  std::optional<bool> ready;
  std::optional<std::uint32_t> firmware;
  std::optional<std::string> name_;
};

void PrintTo(const ReplyCase &row, std::ostream *out) { *out << row.name; }

class Reply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Reply, ReadsAsTheReplyItIsAndNoOther) {
  const ReplyCase &c = GetParam();
  EXPECT_EQ(RepliedCommand(c.bytes), c.answers);
  EXPECT_EQ(ParseStatusReply(c.bytes), c.ready);
  EXPECT_EQ(ParseFirmwareReply(c.bytes), c.firmware);
  const std::optional<DeviceName> name = ParseNameReply(c.bytes);
  EXPECT_EQ(name.has_value(), c.name_.has_value());
  // A mismatch in presence is already reported above without ending the test, so the texts are
  // compared just when both exist.
  if (name && c.name_) {
    // The string is built from a bare pointer, so the parsed text must end in a zero even when the
    // reply had none.
    EXPECT_EQ(std::string(name->text.data()), *c.name_);
  }
}

// Lays a name out behind the reply code, cut to `size` bytes in all: "Helios 12" in 6 bytes leaves
// room for "Helio".
Bytes NameReply(const std::string &text, std::size_t size = 32) {
  Bytes reply(size, 0xEE);  // what the firmware leaves after the name's end
  reply[0] = 0x85;
  for (std::size_t i = 0; i < text.size() && i + 1 < size; ++i) {
    reply[i + 1] = static_cast<std::uint8_t>(text[i]);
  }
  // The closing zero is written when it fits. Forty letters in 32 bytes fill the 31 places after
  // the code and leave no zero, which is the case the parser must end by the reply's length.
  if (text.size() + 1 < size) {
    reply[text.size() + 1] = 0;
  }
  return reply;
}

// The first byte alone decides which command is answered, so a cut status or firmware reply still
// names its command while its value is refused. The firmware number takes four bytes after the
// code, here 6 + 1 * 256 = 262.
INSTANTIATE_TEST_SUITE_P(
    Replies, Reply,
    ::testing::Values(
        ReplyCase{"StatusReady", {0x83, 1}, CommandCode::Status, true, {}, {}},
        ReplyCase{"StatusBusy", {0x83, 0}, CommandCode::Status, false, {}, {}},
        ReplyCase{"StatusReadyByAnyNonZero", {0x83, 0x40, 0, 0}, CommandCode::Status, true, {}, {}},
        ReplyCase{"StatusCutShort", {0x83}, CommandCode::Status, {}, {}, {}},
        ReplyCase{"FirmwareLeastSignificantFirst", {0x84, 6, 1, 0, 0}, CommandCode::FirmwareVersion, {}, 262u, {}},
        ReplyCase{"FirmwareCutShort", {0x84, 6, 0, 0}, CommandCode::FirmwareVersion, {}, {}, {}},
        ReplyCase{"NameUpToItsZero", NameReply("Stage left"), CommandCode::Name, {}, {}, "Stage left"},
        ReplyCase{
            "NameFillingTheReply", NameReply(std::string(40, 'n')), CommandCode::Name, {}, {}, std::string(31, 'n')},
        ReplyCase{"NameOfAShortReply", NameReply("Helios 12", 6), CommandCode::Name, {}, {}, "Helio"},
        ReplyCase{"NameEmpty", NameReply(""), CommandCode::Name, {}, {}, ""},
        ReplyCase{"UnknownCode", {0x42, 1, 2, 3, 4}, {}, {}, {}, {}},
        ReplyCase{"TheCommandItselfEchoed", {0x03, 1}, {}, {}, {}, {}}, ReplyCase{"Empty", {}, {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<ReplyCase> &row) { return row.param.name; });

}  // namespace
}  // namespace qln::output::helios
