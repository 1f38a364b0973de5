// SPDX-License-Identifier: MIT
// The LaserCube's datagrams both ways against bytes written out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/lasercube/CommandReply.h"
#include "output/lasercube/FreeSamples.h"
#include "output/lasercube/FullInfo.h"
#include "output/lasercube/Sample.h"
#include "output/lasercube/SampleHeader.h"
#include "support/CaseName.h"

namespace qln::output::lasercube {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A LaserCube's info as it sends it: every field a different value, so
// that a field read from the wrong place shows.
Bytes InfoBytes() {
  // Numbers of more than one byte go low byte first: 0x30, 0x75 is 0x7530, or 30000. The rows up
  // to the model number fill bytes 0 to 37, so the name starts at byte 38; the tests that change
  // single bytes count on these places.
  Bytes bytes = {
      0x77, 0x00,                          // the info request answered, done
      0x00,                                // the layout's version
      0x01, 0x0D,                          // firmware 1.13
      0x01,                                // the output on
      0x00, 0x00, 0x00, 0x00,              // reserved
      0x30, 0x75, 0x00, 0x00,              // rate 30000
      0x40, 0x9C, 0x00, 0x00,              // fastest 40000
      0x00,                                // reserved
      0x70, 0x17,                          // 6000 free
      0x08, 0x18,                          // of 6152
      0x5A,                                // 90 % battery
      0xFB,                                // -5 degrees
      0x03,                                // Wi-Fi
      0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F,  // serial
      0xC0, 0xA8, 0x01, 0x1E,              // 192.168.1.30
      0x00,                                // reserved
      0x07,                                // model number
  };
  const std::string name = "LaserCube 2W";
  bytes.insert(bytes.end(), name.begin(), name.end());
  // The 12 letters of the name end at byte 49, and the zeros added here both end the name and
  // bring the answer to its full size.
  bytes.resize(FullInfo::kSize, 0);
  return bytes;
}

// The same device as InfoBytes(), set field by field and not parsed, so that the two are
// independent statements of one answer. A value changed in one has to be changed in the other.
FullInfo ExpectedInfo() {
  FullInfo info;
  info.firmwareMajor = 1;
  info.firmwareMinor = 13;
  info.outputOn = true;
  info.rate = 30000;
  info.maxRate = 40000;
  info.bufferFree = 6000;
  info.bufferSize = 6152;
  info.batteryPercent = 90;
  // The byte 0xFB read as signed: 251 - 256 = -5. Read as unsigned it would be 251 degrees.
  info.temperature = -5;
  info.connectionType = 3;
  info.serial = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F};
  // Unlike the rate and the buffer counts, the address has its first byte highest: C0 A8 01 1E is
  // 0xC0A8011E.
  info.address = 0xC0A8011E;
  info.modelNumber = 7;
  info.SetModelName("LaserCube 2W");
  return info;
}

TEST(LaserCubeInfo, ReadsEveryFieldFromItsPlaceAndWritesTheSameBytes) {
  const Bytes bytes = InfoBytes();
  ByteReader reader(bytes);
  const Expected<FullInfo> info = FullInfo::Parse(reader);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(*info, ExpectedInfo());
  EXPECT_EQ(info->ModelName(), "LaserCube 2W");
  // Parse has to take the whole answer, the zeros after the name included, and not stop where the
  // text ends.
  EXPECT_TRUE(reader.AtEnd());

  Bytes written(FullInfo::kSize);
  ByteWriter writer(written);
  ASSERT_TRUE(info->Write(writer));
  // Comparing whole buffers covers what ExpectedInfo() cannot: the command, the result, the
  // version and the reserved bytes have to be written too.
  EXPECT_EQ(written, bytes);
}

TEST(LaserCubeInfo, ANameThatFillsItsBytesIsReadWholeAndACutOneAtItsZero) {
  Bytes bytes = InfoBytes();
  // Letters from byte 38 to the last leave no zero behind the name: byte 38 is 'A' and the 26th
  // letter, 'Z', falls on byte 63. The name's end must then come from the field's length.
  for (std::size_t i = 38; i < FullInfo::kSize; ++i) {
    bytes[i] = static_cast<std::uint8_t>('A' + i - 38);
  }
  ByteReader whole(bytes);
  EXPECT_EQ(FullInfo::Parse(whole)->ModelName(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The zero lands on the third letter, with D to Z still behind it, so only 'A' and 'B' at bytes
  // 38 and 39 may be read. The second reader starts at the first byte again.
  bytes[40] = 0;
  ByteReader cut(bytes);
  EXPECT_EQ(FullInfo::Parse(cut)->ModelName(), "AB");
}

// One way to spoil a good answer. Each row has a single defect, so a refusal can be put down to
// that defect alone.
struct BadInfo {
  std::string name;
  std::size_t at;  // the byte changed; past the end: the bytes cut there
  std::uint8_t value;
};

// GoogleTest finds this overload through the row's namespace and prints the row's name in a
// failure, in place of the struct's raw bytes.
void PrintTo(const BadInfo &row, std::ostream *out) { *out << row.name; }

class LaserCubeInfoRefuses : public testing::TestWithParam<BadInfo> {};

TEST_P(LaserCubeInfoRefuses, AnAnswerThatIsNoInfoOfItsVersion) {
  Bytes bytes = InfoBytes();
  // The index doubles as a switch: a place inside the answer is overwritten, while kSize, one past
  // the last byte, selects the cut to kSize - 1 and leaves the row's value unused.
  if (GetParam().at < bytes.size()) {
    bytes[GetParam().at] = GetParam().value;
  } else {
    bytes.resize(FullInfo::kSize - 1);
  }
  ByteReader reader(bytes);
  EXPECT_FALSE(FullInfo::Parse(reader).has_value());
}

// After the short answer, the rows spoil bytes 0, 1 and 2 in turn: a command other than 0x77, a
// result other than 0, and a version other than 0.
INSTANTIATE_TEST_SUITE_P(Rows, LaserCubeInfoRefuses,
                         testing::Values(BadInfo{"OneByteShort", FullInfo::kSize, 0},
                                         BadInfo{"AnotherCommandsAnswer", 0, 0x8A}, BadInfo{"AFailedAnswer", 1, 0x01},
                                         BadInfo{"AnotherVersion", 2, 0x01}),
                         test::CaseName());

TEST(LaserCubeCommandReply, IsTheCommandAndItsResult) {
  const Bytes bytes = {0x80, 0x01, 0xEE};
  ByteReader reader(bytes);
  const Expected<CommandReply> reply = CommandReply::Parse(reader);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, (CommandReply{.command = 0x80, .result = 0x01}));
  EXPECT_FALSE(reply->Done());
  // A reply takes two bytes and leaves what follows in the reader, here the 0xEE, so longer data
  // is not an error.
  EXPECT_EQ(reader.Remaining(), 1u);
  const Bytes one = {0x80};
  ByteReader shortReader(one);
  EXPECT_FALSE(CommandReply::Parse(shortReader).has_value());
}

// A row without a count is an answer that must be refused. That differs from a count of 0, which
// is a good answer from a device with a full buffer.
struct FreeCase {
  std::string name;
  Bytes bytes;
  std::optional<std::uint16_t> free;
};

void PrintTo(const FreeCase &row, std::ostream *out) { *out << row.name; }

class LaserCubeFreeSamples : public testing::TestWithParam<FreeCase> {};

TEST_P(LaserCubeFreeSamples, ReadsTheCountOfAnAnswerThatIsOne) {
  ByteReader reader(GetParam().bytes);
  const Expected<FreeSamples> free = FreeSamples::Parse(reader);
  // This has to stop the test on a mismatch: the block below reads the row's count, which is there
  // only if both sides agree.
  ASSERT_EQ(free.has_value(), GetParam().free.has_value());
  if (free) {
    EXPECT_EQ(free->free, *GetParam().free);
    Bytes written(FreeSamples::kSize);
    ByteWriter writer(written);
    ASSERT_TRUE(free->Write(writer));
    EXPECT_EQ(written, Bytes(GetParam().bytes.begin(), GetParam().bytes.begin() + FreeSamples::kSize));
  }
}

// The count is low byte first, so 0x34, 0x12 is 0x1234. The last two rows keep that count readable
// and spoil the command or the result, which shows that those bytes are checked too.
INSTANTIATE_TEST_SUITE_P(Rows, LaserCubeFreeSamples,
                         testing::Values(FreeCase{"SomeFree", {0x8A, 0x00, 0x34, 0x12}, 0x1234},
                                         FreeCase{"NoneFree", {0x8A, 0x00, 0x00, 0x00}, 0},
                                         FreeCase{"ThreeBytes", {0x8A, 0x00, 0x34}, std::nullopt},
                                         FreeCase{"AnotherCommand", {0x80, 0x00, 0x34, 0x12}, std::nullopt},
                                         FreeCase{"AFailedAnswer", {0x8A, 0x01, 0x34, 0x12}, std::nullopt}),
                         test::CaseName());

TEST(LaserCubeSampleHeader, OpensASamplePacket) {
  const Bytes bytes = {0xA9, 0x00, 0xFE, 0x07};
  ByteReader reader(bytes);
  const Expected<SampleHeader> header = SampleHeader::Parse(reader);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(*header, (SampleHeader{.message = 0xFE, .frame = 7}));
  Bytes written(SampleHeader::kSize);
  ByteWriter writer(written);
  ASSERT_TRUE(header->Write(writer));
  EXPECT_EQ(written, bytes);
  // Refused in turn: a header one byte short, one with another first byte, and one whose second
  // byte is not 0.
  for (const Bytes &bad : {Bytes{0xA9, 0x00, 0x01}, Bytes{0x9A, 0x00, 0x01, 0x02}, Bytes{0xA9, 0x01, 0x01, 0x02}}) {
    ByteReader badReader(bad);
    EXPECT_FALSE(SampleHeader::Parse(badReader).has_value());
  }
}

struct SampleCase {
  std::string name;
  OutputPoint point;
  Bytes bytes;
};

void PrintTo(const SampleCase &row, std::ostream *out) { *out << row.name; }

class LaserCubeSampleOfPoint : public testing::TestWithParam<SampleCase> {};

// The position's full range onto 0 to 4095 with its centre at 2048, each
// colour's top 12 bits; and back, so that full is full and the centre the
// centre.
TEST_P(LaserCubeSampleOfPoint, TakesTheTopTwelveBitsLittleEndian) {
  const Sample sample = Sample::From(GetParam().point);
  Bytes written(Sample::kSize);
  ByteWriter writer(written);
  ASSERT_TRUE(sample.Write(writer));
  EXPECT_EQ(written, GetParam().bytes);
  ByteReader reader(GetParam().bytes);
  EXPECT_EQ(*Sample::Parse(reader), sample);
  // Going back to a point and forth again must lose nothing more: the 12 bits kept the first time
  // have to come out the same the second time.
  EXPECT_EQ(Sample::From(sample.Output()), sample);
}

// A position is moved up by 32768 and divided by 16: x = 16 gives 2049, or 0x0801, and y = -16
// gives 2047, or 0x07FF. A colour drops its low 4 bits, so 0x1230 gives 0x0123 and 0x000F gives 0.
// The ten bytes are five words, with none for the intensity.
INSTANTIATE_TEST_SUITE_P(
    Rows, LaserCubeSampleOfPoint,
    testing::Values(SampleCase{"Centre", {.x = 0, .y = 0}, {0x00, 0x08, 0x00, 0x08, 0, 0, 0, 0, 0, 0}},
                    SampleCase{"LowerLeftCorner", {.x = -32768, .y = -32768}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                    SampleCase{"UpperRightFullWhite",
                               {.x = 32767, .y = 32767, .r = 0xFFFF, .g = 0xFFFF, .b = 0xFFFF},
                               {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F}},
                    SampleCase{"ColoursApart",
                               {.x = 16, .y = -16, .r = 0x1230, .g = 0x000F, .b = 0x8000, .intensity = 0xFFFF},
                               {0x01, 0x08, 0xFF, 0x07, 0x23, 0x01, 0x00, 0x00, 0x00, 0x08}}),
    test::CaseName());

TEST(LaserCubeSample, FullColourComesBackFullAndWordsBeyondTwelveBitsAsTheMost) {
  // A colour shifted up by 4 bits alone would end at 0xFFF0. The expected values also have its top
  // 4 bits at the bottom: 0xFFF becomes 0xFFFF and 0x800 becomes 0x8008. A position is only
  // scaled: 4095 * 16 - 32768 = 32752.
  const OutputPoint full = Sample{.x = 0xFFF, .y = 0, .r = 0xFFF, .g = 0x800, .b = 0}.Output();
  EXPECT_EQ(full, (OutputPoint{.x = 32752, .y = -32768, .r = 0xFFFF, .g = 0x8008, .b = 0}));
  // Words too large for 12 bits have to be held at 0xFFF. Cut to their low bits instead, x =
  // 0x1000 would become 0 and throw the beam to the opposite edge.
  const Sample wide{.x = 0x1000, .y = 0xFFFF, .r = 0x1FFF, .g = 0, .b = 0};
  EXPECT_FALSE(wide.WithinTwelveBits());
  EXPECT_EQ(wide.Output(), (OutputPoint{.x = 32752, .y = 32752, .r = 0xFFFF}));
}

}  // namespace
}  // namespace qln::output::lasercube
