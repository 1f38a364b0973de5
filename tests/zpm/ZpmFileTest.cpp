// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ZpmTesting.h"
#include "fixtures/ZpmBuilder.h"
#include "zpm/ZpmMovie.h"
#include "zpm/ZpmMovieBuilder.h"

namespace qln {
namespace {

using test::CopyOf;
using test::ExpectPoint;
using test::Point;
using test::Write;
using test::ZpmBuilder;

constexpr std::size_t kMovieHeader = 154;
constexpr std::size_t kFrameHeader = 88;

TEST(ZpmWriter, EmptyMovieIsTheHeaderAlone) {
  std::vector<std::uint8_t> expected(kMovieHeader, 0);
  std::memcpy(expected.data(), "MC", 2);
  std::memcpy(expected.data() + 4, "Movie name is empty", 19);
  EXPECT_EQ(Write(ZpmMovieBuilder()), expected);
}

TEST(ZpmWriter, OneFrameOfTwoPointsByteForByte) {
  ZpmMovieBuilder movie;
  movie.SetName(std::string(45, 'x').append("Show!+").c_str());  // cut after "Show!"
  ASSERT_TRUE(movie.SetPoint(0, 0, Point(-2, 0x1234, -32768, 1, 0x80, 255, 0)));
  ASSERT_TRUE(movie.SetPoint(0, 1, Point(32767, -1, 0, 0, 0, 0, 7)));
  const std::vector<std::uint8_t> image = Write(movie);
  ASSERT_EQ(image.size(), 262u);

  std::vector<std::uint8_t> expected(262, 0);
  const auto put = [&expected](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(0, {'M', 'C', 1, 0});
  std::memset(expected.data() + 4, 'x', 45);
  put(49, {'S', 'h', 'o', 'w', '!'});
  put(154, {'F', 'C', 2, 0, 0, 0, 0, 0});
  std::memcpy(expected.data() + 162, "Frame name is empty", 19);
  put(242, {0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80, 1, 0x80, 0xFF, 0});
  put(252, {0xFF, 0x7F, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(image, expected);

  ZpmBuilder built;
  built.Movie(1, std::string(45, 'x') + "Show!")
      .Frame(2, "Frame name is empty")
      .Point(-2, 0x1234, -32768, 1, 0x80, 255, 0)
      .Point(32767, -1, 0, 0, 0, 0, 1);
  EXPECT_EQ(built.Bytes(), expected) << "the test builder disagrees with the writer";
}

TEST(ZpmWriter, NameAreaIsZeroFilledBehindAShorterName) {
  ZpmMovieBuilder movie;
  movie.SetName(std::string(60, 'q').c_str());
  movie.SetName("ab");
  EXPECT_EQ(Write(movie), ZpmBuilder().Movie(0, "ab").Bytes());
}

TEST(ZpmWriter, UnsetPointsGoOutAsNewPoints) {
  ZpmMovieBuilder movie;
  ASSERT_TRUE(movie.SetPoint(0, 2, Point(5, 6, 7, 8, 9, 10, 0)));
  ZpmBuilder expected;
  expected.Movie(1, "Movie name is empty")
      .Frame(3, "Frame name is empty")
      .Point(0, 0, 0, 0, 0, 0, 1)
      .Point(0, 0, 0, 0, 0, 0, 1)
      .Point(5, 6, 7, 8, 9, 10, 0);
  EXPECT_EQ(Write(movie), expected.Bytes());

  test::SteeredMovie back;
  ASSERT_TRUE(test::Read(back, expected.Image()));
  ExpectPoint(back.Record(0, 0), 0, 0, 0, 0, 0, 0, 1);
  ExpectPoint(back.Record(0, 1), 0, 0, 0, 0, 0, 0, 1);
}

TEST(ZpmWriter, RefusesAFrameItsCountCannotCarry) {
  ZpmMovieBuilder movie;
  ASSERT_TRUE(movie.SetPoint(0, 32766, Point(1, 1, 1, 1, 1, 1, 0)));
  const std::vector<std::uint8_t> image = Write(movie);
  test::SteeredMovie back;
  ASSERT_TRUE(test::Read(back, image));
  EXPECT_EQ(back.GetPointsOfFrame(0), 32767);

  ASSERT_TRUE(movie.SetPoint(0, 32767, Point(1, 1, 1, 1, 1, 1, 0)));
  const Expected<ByteImage> refused = movie.TakeImage();
  ASSERT_FALSE(refused) << "32768 points would read back as a negative count";
  EXPECT_EQ(refused.error(), Cause::TooLarge);
}

TEST(ZpmRoundTrip, BuiltMovieReadsBackWithEveryPointSet) {
  ZpmMovieBuilder movie;
  movie.SetName("Round trip");
  ASSERT_TRUE(movie.SetPoint(0, 0, Point(-100, 200, -300, 10, 20, 30, 0)));
  ASSERT_TRUE(movie.SetPoint(0, 1, Point(400, -500, 600, 40, 50, 60, 5)));
  ASSERT_TRUE(movie.SetPoint(2, 3, Point(-32768, 32767, -1, 255, 254, 253, 1)));
  const std::vector<std::uint8_t> image = Write(movie);
  ASSERT_EQ(image.size(), kMovieHeader + (kFrameHeader + 20) + kFrameHeader + (kFrameHeader + 40));

  test::SteeredMovie back;
  ASSERT_TRUE(test::Read(back, image));
  EXPECT_EQ(back.load.Percent(), 100);
  EXPECT_STREQ(back.GetName(), "Round trip");
  ASSERT_EQ(back.GetNumOfFrames(), 3);
  EXPECT_EQ(back.GetPointsOfFrame(0), 2);
  EXPECT_EQ(back.GetPointsOfFrame(1), 0);
  EXPECT_EQ(back.GetPointsOfFrame(2), 4);
  EXPECT_STREQ(back.GetFrameName(1), "Frame name is empty");
  ExpectPoint(back.Record(0, 0), -100, 200, -300, 10, 20, 30, 0);
  ExpectPoint(back.Record(0, 1), 400, -500, 600, 40, 50, 60, 1);
  ExpectPoint(back.Record(2, 1), 0, 0, 0, 0, 0, 0, 1);
  ExpectPoint(back.Record(2, 3), -32768, 32767, -1, 255, 254, 253, 1);
  EXPECT_EQ(Write(CopyOf(back)), image) << "a copy of what was read writes the same file";
}

TEST(ZpmRoundTrip, NamesAreReadWhateverTheirBytesAndTheFrameWords) {
  const std::string fullName(50, 'N');
  ZpmBuilder file;
  file.Movie(2, std::string("ab\0cd", 5))
      .Frame(1, fullName, 7, 9)
      .Point(1, 2, 3, 4, 5, 6, 0)
      .Frame(0, std::string("x\0\x7f\xff", 4), 0xFFFF, 0x8000);
  test::SteeredMovie movie;
  ASSERT_TRUE(test::Read(movie, file.Image()));
  EXPECT_STREQ(movie.GetName(), "ab");
  EXPECT_EQ(std::string(movie.GetFrameName(0)), fullName) << "a full name is handed out terminated";
  EXPECT_STREQ(movie.GetFrameName(1), "x");
  ExpectPoint(movie.Record(0, 0), 1, 2, 3, 4, 5, 6, 0);
}

TEST(ZpmReader, IgnoresReservedBytesAndFlagBitsAboveBit0) {
  struct Flags {
    std::uint8_t flags;
    std::uint8_t blanked;
  };
  constexpr Flags kRows[] = {{0xFE, 0}, {0x03, 1}, {0x00, 0}, {0x01, 1}, {0xFF, 1}, {0x80, 0}};
  ZpmBuilder file;
  ZpmBuilder clean;
  file.Movie(1).Frame(std::size(kRows));
  clean.Movie(1).Frame(std::size(kRows), "Frame name is empty");  // a copy's frames are named so
  for (const Flags &row : kRows) {
    file.Point(1, 2, 3, 4, 5, 6, row.flags);
    clean.Point(1, 2, 3, 4, 5, 6, row.blanked);
  }
  std::fill(file.Bytes().begin() + 54, file.Bytes().begin() + kMovieHeader, 0xAA);
  std::fill(file.Bytes().begin() + kMovieHeader + 58, file.Bytes().begin() + kMovieHeader + kFrameHeader, 0x55);

  test::SteeredMovie movie;
  ASSERT_TRUE(test::Read(movie, file.Image()));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE(testing::Message() << "flags " << int{kRows[i].flags});
    ExpectPoint(movie.Record(0, static_cast<std::int32_t>(i)), 1, 2, 3, 4, 5, 6, kRows[i].blanked);
  }
  EXPECT_EQ(Write(CopyOf(movie)), clean.Bytes());
}

TEST(ZpmReader, RejectedHeadersLeaveTheMovieAsConstructed) {
  const std::vector<std::uint8_t> header = ZpmBuilder().Movie(0, "Taken").Bytes();
  std::vector<std::vector<std::uint8_t>> images = {{},     {'M'},  {header.begin(), header.end() - 1},
                                                   header, header, header};
  images[3][0] = 'm';
  images[4][1] = 'D';
  std::swap(images[5][0], images[5][1]);
  for (const auto &image : images) {
    SCOPED_TRACE(testing::Message() << image.size() << " bytes");
    test::SteeredMovie movie;
    EXPECT_FALSE(test::Read(movie, image));
    EXPECT_EQ(movie.GetNumOfFrames(), 0);
    EXPECT_STREQ(movie.GetName(), "Movie name is empty");
    EXPECT_EQ(movie.load.Percent(), 0);
  }
}

TEST(ZpmReader, MovieOfNoFramesIsComplete) {
  test::SteeredMovie movie;
  ASSERT_TRUE(test::Read(movie, ZpmBuilder().Movie(0, "Laser").Image()));
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  EXPECT_STREQ(movie.GetName(), "Laser");
  EXPECT_EQ(movie.load.Percent(), 100);
}

// Four frames of one point each; the second header is damaged.
TEST(ZpmReader, BadSecondFrameHeaderStopsAfterTheFirstFrame) {
  struct Damage {
    std::size_t offset;  // in the frame header
    std::uint8_t value;
  };
  constexpr Damage kRows[] = {{0, 'X'}, {1, 'F'}, {3, 0x80}, {3, 0xFF}};
  for (const Damage &row : kRows) {
    SCOPED_TRACE(testing::Message() << "offset " << row.offset);
    ZpmBuilder file;
    file.Movie(4, "Four");
    for (std::int16_t frame = 0; frame < 4; ++frame) {
      file.Frame(1, "Named " + std::to_string(frame), 3, 4).Point(frame, 1, 1, 1, 1, 1, 0);
    }
    file.Bytes()[kMovieHeader + kFrameHeader + 10 + row.offset] = row.value;

    test::SteeredMovie movie;
    EXPECT_FALSE(test::Read(movie, file.Image()));
    ASSERT_EQ(movie.GetNumOfFrames(), 4);
    EXPECT_EQ(movie.load.Percent(), 25);
    EXPECT_STREQ(movie.GetFrameName(0), "Named 0");
    ExpectPoint(movie.Record(0, 0), 0, 1, 1, 1, 1, 1, 0);
    for (std::int32_t frame = 1; frame < 4; ++frame) {
      EXPECT_EQ(movie.GetPointsOfFrame(frame), 0);
      EXPECT_STREQ(movie.GetFrameName(frame), "Frame name is empty");
    }
  }
}

TEST(ZpmReader, LoadStatusIsTheDoubleQuotientTruncated) {
  ZpmBuilder file;
  file.Movie(50);
  for (int frame = 0; frame < 50; ++frame) {
    file.Frame(0);
  }
  file.Bytes()[kMovieHeader + 29 * kFrameHeader] = 'X';
  test::SteeredMovie movie;
  EXPECT_FALSE(test::Read(movie, file.Image()));
  EXPECT_EQ(movie.load.Percent(), 57) << "29 / 50 * 100 is just below 58 in double precision";
}

TEST(ZpmReader, ImageEndingInsideAFrameHeaderKeepsTheFramesBefore) {
  ZpmBuilder file;
  file.Movie(3).Frame(1, "First").Point(1, 1, 1, 1, 1, 1, 0).Frame(0, "Second");
  file.Bytes().pop_back();
  test::SteeredMovie movie;
  EXPECT_FALSE(test::Read(movie, file.Image()));
  ASSERT_EQ(movie.GetNumOfFrames(), 3);
  EXPECT_EQ(movie.load.Percent(), 33);
  EXPECT_STREQ(movie.GetFrameName(0), "First");
  EXPECT_STREQ(movie.GetFrameName(1), "Frame name is empty");
}

// Every bit of every field lands in its own field, whichever byte of the
// record holds it.
TEST(ZpmReader, FieldsReadBackAtTheirExtremes) {
  struct Row {
    std::int16_t x, y, z;
    std::uint8_t r, g, b, flags, blanked;
  };
  constexpr Row kRows[] = {{-32768, 32767, -1, 255, 0, 255, 0xFF, 1},
                           {32767, -32768, 0, 0, 255, 0, 0xFE, 0},
                           {-1, -1, -32768, 255, 255, 255, 0x01, 1},
                           {0x1234, 0x5678, 0x7ABC, 0x9A, 0xBC, 0xDE, 0x00, 0}};
  ZpmBuilder file;
  file.Movie(1).Frame(std::size(kRows));
  for (const Row &row : kRows) {
    file.Point(row.x, row.y, row.z, row.r, row.g, row.b, row.flags);
  }
  test::SteeredMovie movie;
  ASSERT_TRUE(test::Read(movie, file.Image()));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    const Row &row = kRows[i];
    ExpectPoint(movie.Record(0, static_cast<std::int32_t>(i)), row.x, row.y, row.z, row.r, row.g, row.b, row.blanked);
  }
}

TEST(ZpmReader, ImageEndingInsideAPointKeepsTheCompletePoints) {
  ZpmBuilder file;
  file.Movie(2).Frame(0).Frame(3, "Cut").Point(1, 2, 3, 4, 5, 6, 0).Point(7, 8, 9, 10, 11, 12, 0);
  file.Bytes().insert(file.Bytes().end(), 9, 0x11);
  test::SteeredMovie movie;
  EXPECT_FALSE(test::Read(movie, file.Image()));
  ASSERT_EQ(movie.GetNumOfFrames(), 2);
  EXPECT_EQ(movie.load.Percent(), 50);
  EXPECT_STREQ(movie.GetFrameName(1), "Cut");
  EXPECT_EQ(movie.GetPointsOfFrame(1), 3);
  ExpectPoint(movie.Record(1, 1), 7, 8, 9, 10, 11, 12, 0);
  EXPECT_EQ(movie.Record(1, 2), nullptr);
}

std::vector<std::uint8_t> SmallFile() {
  ZpmBuilder file;
  file.Movie(3, "Small")
      .Frame(2, "A", 7, 9)
      .Point(1, 2, 3, 4, 5, 6, 0)
      .Point(-1, -2, -3, 7, 8, 9, 1)
      .Frame(0, "B")
      .Frame(3, "C")
      .Point(10, 20, 30, 40, 50, 60, 0)
      .Point(11, 21, 31, 41, 51, 61, 1)
      .Point(12, 22, 32, 42, 52, 62, 0);
  return file.Bytes();
}

bool SamePoint(const std::uint8_t *a, const std::uint8_t *b) {
  const PointRecord first = zpm::PointOf(a, 0);
  const PointRecord second = zpm::PointOf(b, 0);
  return std::memcmp(&first, &second, sizeof first) == 0;
}

// Each prefix is copied into a block of its own size, so that any read past
// its end is caught.
TEST(ZpmReader, EveryTruncationFailsSafelyAndKeepsOnlyTrueValues) {
  const std::vector<std::uint8_t> whole = SmallFile();
  test::SteeredMovie full;
  ASSERT_TRUE(test::Read(full, whole));
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(testing::Message() << length << " bytes");
    const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    test::SteeredMovie movie;
    ASSERT_EQ(static_cast<bool>(test::Read(movie, prefix)), length == whole.size());
    ASSERT_EQ(movie.GetNumOfFrames(), length < kMovieHeader ? 0 : 3);
    for (std::int32_t frame = 0; frame < movie.GetNumOfFrames(); ++frame) {
      ASSERT_LE(movie.GetPointsOfFrame(frame), full.GetPointsOfFrame(frame));
      for (std::int32_t point = 0; point < movie.GetPointsOfFrame(frame); ++point) {
        const std::uint8_t *read = movie.Record(frame, point);
        ASSERT_TRUE(read == nullptr || SamePoint(read, full.Record(frame, point)));
      }
    }
  }
}

TEST(ZpmReader, DamageAtAnyByteNeitherCrashesNorMakesAMovieThatCannotBeWritten) {
  const std::vector<std::uint8_t> whole = SmallFile();
  for (std::size_t offset = 0; offset < whole.size(); ++offset) {
    for (const std::uint8_t value : std::initializer_list<std::uint8_t>{0x00, 0x7F, 0x80, 0xFF}) {
      std::vector<std::uint8_t> damaged = whole;
      damaged[offset] = value;
      test::SteeredMovie movie;
      static_cast<void>(test::Read(movie, damaged));
      ASSERT_TRUE(CopyOf(movie).TakeImage()) << "offset " << offset << " value " << int{value};
    }
  }
}

}  // namespace
}  // namespace qln
