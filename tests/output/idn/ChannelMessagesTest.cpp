// SPDX-License-Identifier: MIT
// The IDN-Stream parts of a channel message against byte arrays laid out
// as the protocol documents them, read and written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WrittenBytes.h"
#include "output/idn/ChannelClose.h"
#include "output/idn/ChannelConfiguration.h"
#include "output/idn/ChannelMessageHeader.h"
#include "output/idn/FrameChunkHeader.h"
#include "output/idn/KeepAlive.h"
#include "output/idn/SampleLayout.h"

namespace qln::output::idn {
namespace {

using test::Written;
using Bytes = std::vector<std::uint8_t>;

TEST(ChannelMessageHeader, ReadsAndWritesSizeContentIdAndTimestamp) {
  // Content ID 0xC502: a channel message, with configuration, channel 5,
  // a whole frame.
  const Bytes bytes = {0x00, 0x10, 0xC5, 0x02, 0x00, 0x01, 0x86, 0xA0};
  const ChannelMessageHeader header{.totalSize = 16,
                                    .channelId = 5,
                                    .configurationOrLast = true,
                                    .chunkType = chunk_type::kFrame,
                                    .timestamp = 100000};
  ByteReader reader(bytes);
  const auto parsed = ParseChannelMessageHeader(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, header);
  EXPECT_EQ(Written([&](ByteWriter &w) { return WriteChannelMessageHeader(w, header); }), bytes);
}

TEST(ChannelMessageHeader, ASequelWithoutTheLastFlag) {
  const Bytes bytes = {0x05, 0xA2, 0xBF, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF};
  ByteReader reader(bytes);
  const auto parsed = ParseChannelMessageHeader(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->totalSize, 0x05A2);
  EXPECT_EQ(parsed->channelId, 63);
  EXPECT_FALSE(parsed->configurationOrLast);
  EXPECT_EQ(parsed->chunkType, chunk_type::kFrameSequel);
  EXPECT_EQ(parsed->timestamp, 0xFFFFFFFFu);
}

TEST(ChannelMessageHeader, RefusesWhatCannotBeOne) {
  const struct {
    const char *why;
    Bytes bytes;
  } cases[] = {
      {"no channel message bit", {0x00, 0x08, 0x45, 0x02, 0, 0, 0, 0}},
      {"total size shorter than the header", {0x00, 0x07, 0x80, 0x02, 0, 0, 0, 0}},
      {"cut inside the timestamp", {0x00, 0x08, 0x80, 0x02, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    ByteReader reader(c.bytes);
    EXPECT_FALSE(ParseChannelMessageHeader(reader)) << c.why;
  }
  EXPECT_TRUE(Written([](ByteWriter &w) { return WriteChannelMessageHeader(w, {.channelId = 64}); }).empty());
}

// Four words: X and Y at 16 bits, red 638 nm, green 532 nm, blue 460 nm,
// a void tag to fill the last word.
const Bytes kPointConfigurationBytes = {0x04, 0x01, 0x07, 0x02, 0x42, 0x00, 0x40, 0x10, 0x42, 0x10,
                                        0x40, 0x10, 0x52, 0x7E, 0x52, 0x14, 0x51, 0xCC, 0x00, 0x00};

ChannelConfiguration PointConfiguration(bool withIntensity) {
  ChannelConfiguration configuration;
  configuration.serviceId = 7;
  for (std::uint16_t t : PointTags(withIntensity)) {
    configuration.tags[configuration.tagCount++] = t;
  }
  return configuration;
}

TEST(ChannelConfiguration, ReadsAndWritesFlagsServiceModeAndTags) {
  const ChannelConfiguration configuration = PointConfiguration(false);
  EXPECT_EQ(configuration.WireSize(), kPointConfigurationBytes.size());
  EXPECT_EQ(Written([&](ByteWriter &w) { return WriteChannelConfiguration(w, configuration); }),
            kPointConfigurationBytes);

  ByteReader reader(kPointConfigurationBytes);
  const auto parsed = ParseChannelConfiguration(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->flags, configuration_flags::kRouting);
  EXPECT_EQ(parsed->serviceId, 7);
  EXPECT_EQ(parsed->serviceMode, service_mode::kGraphicDiscrete);
  const Bytes::size_type tags = 8;
  ASSERT_EQ(parsed->Tags().size(), tags);
  EXPECT_EQ(parsed->Tags()[6], tag::kBlue);
  EXPECT_EQ(parsed->Tags()[7], tag::kVoid);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ChannelConfiguration, WithIntensityTheWordsAreFull) {
  const Bytes written = Written([&](ByteWriter &w) { return WriteChannelConfiguration(w, PointConfiguration(true)); });
  ASSERT_EQ(written.size(), kPointConfigurationBytes.size());
  EXPECT_EQ(written[18], 0x5C);
  EXPECT_EQ(written[19], 0x10);
}

TEST(ChannelConfiguration, RefusesTagsCutShort) {
  Bytes cut = kPointConfigurationBytes;
  cut.pop_back();
  for (const Bytes &bytes : {cut, Bytes{0x00, 0x01, 0x00}}) {
    ByteReader reader(bytes);
    EXPECT_FALSE(ParseChannelConfiguration(reader));
  }
}

TEST(FrameChunkHeader, ReadsAndWritesFlagsAndDuration) {
  const Bytes bytes = {0x01, 0x00, 0x4E, 0x20};
  const FrameChunkHeader header{.flags = frame_flags::kOnce, .duration = 20000};
  ByteReader reader(bytes);
  const auto parsed = ParseFrameChunkHeader(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, header);
  EXPECT_EQ(Written([&](ByteWriter &w) { return WriteFrameChunkHeader(w, header); }), bytes);
  const Bytes shortHeader = {0x00, 0x00, 0x01};
  ByteReader shortReader(shortHeader);
  EXPECT_FALSE(ParseFrameChunkHeader(shortReader));
  EXPECT_TRUE(Written([](ByteWriter &w) { return WriteFrameChunkHeader(w, {.duration = 0x1000000}); }).empty());
}

TEST(ChannelClose, IsAVoidMessageWithAnEmptyClosingConfiguration) {
  const Bytes bytes = {0x00, 0x0C, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x02, 0x00, 0x00};
  EXPECT_EQ(Written([](ByteWriter &w) { return WriteChannelClose(w, 3, 42); }), bytes);
}

TEST(KeepAlive, IsAVoidMessageWithNothingAfterItsHeader) {
  const Bytes bytes = {0x00, 0x08, 0x85, 0x00, 0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(Written([](ByteWriter &w) { return WriteKeepAlive(w, 5, 0x01020304); }), bytes);
}

TEST(SampleLayout, ThePointTagsMakeSevenBytesAPoint) {
  const auto layout = SampleLayout::FromTags(PointTags(false));
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->SampleSize(), 7u);
  const OutputPoint point{.x = 0x1234, .y = -2, .r = 0xAB00, .g = 0xCDFF, .b = 0xEF12, .intensity = 0x7777};
  const Bytes bytes = {0x12, 0x34, 0xFF, 0xFE, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(Written([&](ByteWriter &w) { return layout->Write(w, point); }), bytes);
  ByteReader reader(bytes);
  // Eight bits of colour stand for the full scale.
  EXPECT_EQ(layout->Read(reader), (OutputPoint{.x = 0x1234, .y = -2, .r = 0xABAB, .g = 0xCDCD, .b = 0xEFEF}));
  EXPECT_TRUE(reader.AtEnd());
}

TEST(SampleLayout, IntensityWhenAskedFor) {
  const auto layout = SampleLayout::FromTags(PointTags(true));
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->SampleSize(), 8u);
  const Bytes bytes = {0x80, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0xFF};
  ByteReader reader(bytes);
  EXPECT_EQ(layout->Read(reader), (OutputPoint{.x = -32768, .y = 32767, .intensity = 0xFFFF}));
}

TEST(SampleLayout, SixteenBitColoursAndEightBitPositionsOfAnotherSender) {
  const std::uint16_t tags[] = {tag::kX,     tag::kY,         tag::kRed,  tag::kPrecision,
                                tag::kGreen, tag::kPrecision, tag::kBlue, tag::kPrecision};
  const auto layout = SampleLayout::FromTags(tags);
  ASSERT_TRUE(layout);
  const Bytes bytes = {0x12, 0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  ByteReader reader(bytes);
  EXPECT_EQ(layout->Read(reader), (OutputPoint{.x = 0x1200, .y = -4096, .r = 0x0102, .g = 0x0304, .b = 0x0506}));
}

TEST(SampleLayout, TagsTakeTheBytesTheySay) {
  const struct {
    const char *why;
    std::vector<std::uint16_t> tags;
    std::size_t sampleSize;  // 0: refused
  } cases[] = {
      {"void tags take no byte", {tag::kVoid, tag::kX, tag::kVoid}, 1},
      {"a void tag of 2 hides the two after it", {0x0002, 0x4200, 0x4210, tag::kRed}, 1},
      {"modifiers take no byte", {0x1000, 0x11FF, tag::kX}, 1},
      {"an unknown tag takes a byte the point does not use", {0x4220, tag::kX}, 2},
      {"another wavelength takes a byte", {tag::kColour | 577, tag::kRed}, 2},
      {"precision with nothing before it", {tag::kPrecision, tag::kX}, 0},
      {"precision beyond 16 bits", {tag::kX, tag::kPrecision, tag::kPrecision}, 0},
      {"no byte at all", {tag::kVoid, 0x1000}, 0},
      {"no tags", {}, 0},
  };
  for (const auto &c : cases) {
    const auto layout = SampleLayout::FromTags(c.tags);
    EXPECT_EQ(layout ? layout->SampleSize() : 0, c.sampleSize) << c.why;
  }
}

TEST(SampleLayout, AColourOfAnyWavelengthIsAColourIntensityIsNot) {
  const struct {
    const char *why;
    std::vector<std::uint16_t> tags;
    bool colour;
  } cases[] = {
      {"the point tags", {PointTags(false).begin(), PointTags(false).end()}, true},
      {"positions alone", {tag::kX, tag::kPrecision, tag::kY, tag::kPrecision}, false},
      {"intensity alone", {tag::kX, tag::kY, tag::kIntensity}, false},
      {"another wavelength", {tag::kX, tag::kColour | 577}, true},
      {"the longest wavelength", {tag::kX, tag::kLastColour}, true},
      {"a colour hidden by a void tag", {0x0001, tag::kRed, tag::kX}, false},
  };
  for (const auto &c : cases) {
    const auto layout = SampleLayout::FromTags(c.tags);
    ASSERT_TRUE(layout) << c.why;
    EXPECT_EQ(layout->HasColour(), c.colour) << c.why;
  }
}

TEST(SampleLayout, AnUnusedByteIsWrittenZeroAndSkippedOnReading) {
  const std::uint16_t tags[] = {0x4220, tag::kX};
  const auto layout = SampleLayout::FromTags(tags);
  ASSERT_TRUE(layout);
  EXPECT_EQ(Written([&](ByteWriter &w) { return layout->Write(w, {.x = 0x5500}); }), (Bytes{0x00, 0x55}));
  const Bytes bytes = {0x99, 0x55};
  ByteReader reader(bytes);
  EXPECT_EQ(layout->Read(reader), (OutputPoint{.x = 0x5500}));
}

}  // namespace
}  // namespace qln::output::idn
