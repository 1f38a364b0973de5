// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/ZpmBuilder.h"
#include "support/CaseName.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"
#include "zpm/ZpmMovieView.h"

namespace qln {
namespace {

using test::ZpmBuilder;

class ZpmMovieViewTest : public testing::Test {
 protected:
  std::string Write(const std::string &name, const ZpmBuilder &file) { return dir.Write(name, file.Image()); }

  test::TempDir dir;
};

TEST_F(ZpmMovieViewTest, AllZpmMoviesShareOneCursor) {
  ZpmBuilder file;
  file.Movie(1).Frame(3).Point(10, 0, 0, 0, 0, 0, 0).Point(11, 0, 0, 0, 0, 0, 0).Point(12, 0, 0, 0, 0, 0, 1);
  const std::string path = Write("movie.zpm", file);
  ZpmMovieView first(path.c_str());
  ZpmMovieView second(path.c_str());
  ASSERT_EQ(first.Load(path.c_str(), {}, false), test::kOk);
  ASSERT_EQ(second.Load(path.c_str(), {}, false), test::kOk);

  first.MoveCursorBefore(0);
  EXPECT_EQ(first.FetchNext().x, 10);
  const PointRecord fetched = second.FetchNext();
  EXPECT_EQ(fetched.x, 11) << "the second movie goes on where the first left the cursor";
  EXPECT_EQ(first.FetchNext().blanking, 255);
  EXPECT_EQ(second.FetchNext().frameNr, -1);
}

TEST_F(ZpmMovieViewTest, EveryFrameExistsAndIsThreeDimensional) {
  ZpmBuilder file;
  file.Movie(2).Frame(0, "empty").Frame(1, "one").Point(1, 2, 3, 4, 5, 6, 0);
  const std::string path = Write("movie.zpm", file);
  ZpmMovieView view(path.c_str());
  ASSERT_EQ(view.Load(path.c_str(), {}, false), test::kOk);
  EXPECT_TRUE(view.FrameExists(0));
  EXPECT_EQ(view.Dimensions(0), 3);
  EXPECT_STREQ(view.FrameName(0), "empty");
  EXPECT_EQ(view.PointsOfFrame(0), 0);
  EXPECT_EQ(view.Dimensions(2), -1);
  EXPECT_EQ(view.PointsOfFrame(65536), -1) << "the whole frame number is checked, not its low 16 bits";
  EXPECT_EQ(view.ColorTableCount(), 0);
  EXPECT_EQ(view.ScannerHeadCount(), 1);
  EXPECT_EQ(view.PaletteReader(), nullptr) << "its points carry their own colours";
}

// The file ends after three of the second frame's five records: the batch
// and the cursor serve the points it holds whole and stop where it ends.
TEST_F(ZpmMovieViewTest, PointsAreServedUpToTheLastWholeRecord) {
  ZpmBuilder file;
  file.Movie(2).Frame(1).Point(9, 9, 9, 9, 9, 9, 0).Frame(5);
  for (std::int16_t point = 0; point < 3; ++point) {
    file.Point(point, 0, 0, 1, 2, 3, static_cast<std::uint8_t>(point == 1 ? 0xFF : 0));
  }
  const std::string path = Write("cut.zpm", file);
  ZpmMovieView view(path.c_str());
  ASSERT_EQ(view.Load(path.c_str(), {}, false), test::kOk);
  EXPECT_EQ(view.PointsOfFrame(1), 5);

  std::vector<PointRecord> batch(10);
  ASSERT_EQ(view.Points(1, 0, std::span(batch)), 3u);
  for (std::int16_t point = 0; point < 3; ++point) {
    EXPECT_EQ(batch[static_cast<std::size_t>(point)].x, point);
    EXPECT_EQ(batch[static_cast<std::size_t>(point)].frameNr, 1);
    EXPECT_EQ(batch[static_cast<std::size_t>(point)].blanking, point == 1 ? 255 : 0);
  }
  EXPECT_EQ(view.Points(1, 1, std::span(batch).first(1)), 1u) << "no more than the span holds";
  EXPECT_EQ(view.Points(1, 3, std::span(batch)), 0u);
  EXPECT_EQ(view.Points(1, -1, std::span(batch)), 0u);
  EXPECT_EQ(view.Points(2, 0, std::span(batch)), 0u);
  EXPECT_EQ(view.Point(1, 2).x, 2);
  EXPECT_EQ(view.Point(1, 3).frameNr, -1) << "counted, but its record is cut off";

  view.MoveCursorBefore(1);
  for (std::int16_t point = 0; point < 3; ++point) {
    EXPECT_EQ(view.FetchNext().x, point);
  }
  EXPECT_EQ(view.FetchNext().frameNr, -1) << "the cut ends the frame, and no frame follows";
}

// Any ZPM movie below 100 % answers for the load in progress, whatever the
// name; a ZPM load cannot be stopped, so a stop is granted, also once the
// movie is gone.
TEST_F(ZpmMovieViewTest, BelowCompleteItAnswersEveryLoadQuestion) {
  ZpmMovieView copy("out.zpm");
  EXPECT_EQ(copy.LoadStatusFor("anything"), 0);
  EXPECT_EQ(copy.LoadStatusFor(nullptr), 0);
  EXPECT_TRUE(copy.Stop());
  EXPECT_TRUE(copy.StopGrantedOnceGone());

  ZpmBuilder broken;
  broken.Movie(4).Frame(1).Point(1, 1, 1, 1, 1, 1, 0).Frame(0).Frame(0).Frame(0);
  broken.Bytes()[154 + 88 + 10] = 'X';  // the second frame's magic
  const std::string path = Write("broken.zpm", broken);
  ZpmMovieView read(path.c_str());
  EXPECT_EQ(read.Load(path.c_str(), {}, false), test::kOk) << "a file that breaks off keeps what was read";
  EXPECT_EQ(read.FrameCount(), 4);
  EXPECT_EQ(read.LoadStatusFor("anything"), 25);
}

TEST_F(ZpmMovieViewTest, AFileRejectedBeforeItsFirstFrameYieldsNoMovie) {
  const std::vector<std::uint8_t> notZpm = {'Z', 'P', 'M', 0};
  ZpmMovieView view("");
  EXPECT_EQ(view.Load(dir.Write("not.zpm", notZpm).c_str(), {}, false), test::Failed(Cause::NothingRead));
  ZpmMovieView missing("");
  EXPECT_EQ(missing.Load(dir.File("missing.zpm").c_str(), {}, false), test::Failed(Cause::NothingRead));
}

TEST_F(ZpmMovieViewTest, ACopyIsBuiltFromRecordsAndWrittenAsAFile) {
  ZpmMovieView copy("out.zpm");
  copy.SetName("Copied");
  const PointRecord second{5, 6, 7, 255, 1, 2, 3, 0};
  const PointRecord first{1, 2, 3, 0, 4, 5, 6, 0};
  ASSERT_EQ(copy.SetPoints(0, 1, {&second, 1}), test::kOk);
  ASSERT_EQ(copy.SetPoints(0, 0, {&first, 1}), test::kOk);
  const Expected<ByteImage> image = copy.Image();
  ASSERT_TRUE(image);

  ZpmBuilder expected;
  expected.Movie(1, "Copied").Frame(2, "Frame name is empty").Point(1, 2, 3, 4, 5, 6, 0).Point(5, 6, 7, 1, 2, 3, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(image->Bytes().begin(), image->Bytes().end()), expected.Bytes());
}

// A copy is made only as far as a reload serves it whole: frames 0..32767
// of up to 32767 points.
struct CopyLimitRow {
  const char *name;
  std::int32_t frame;
  std::int32_t points;
  bool made;
};

void PrintTo(const CopyLimitRow &row, std::ostream *out) { *out << row.name; }

class ZpmCopyLimits : public testing::TestWithParam<CopyLimitRow> {};

TEST_P(ZpmCopyLimits, AFrameIsMadeOnlyWhereItReadsBack) {
  const CopyLimitRow &row = GetParam();
  ZpmMovieView copy("out.zpm");
  EXPECT_EQ(copy.MakeFrame(row.frame, row.points), row.made ? test::kOk : test::Failed(Cause::TooLarge));
  if (!row.made) {
    return;
  }
  const Expected<ByteImage> image = copy.Image();
  ASSERT_TRUE(image);
  ZpmMovieView back("");
  ASSERT_EQ(back.Load(ImageSource::InMemory(image->Bytes()), {}, false), test::kOk);
  ASSERT_EQ(back.FrameCount(), row.frame + 1);
  EXPECT_EQ(back.PointsOfFrame(row.frame), row.points);
}

INSTANTIATE_TEST_SUITE_P(Frames, ZpmCopyLimits,
                         testing::Values(CopyLimitRow{"LastFrameOfMostPoints", 32767, 32767, true},
                                         CopyLimitRow{"FrameBeyond16SignedBits", 32768, 0, false},
                                         CopyLimitRow{"PointsBeyondASignedCount", 0, 32768, false}),
                         test::CaseName());

}  // namespace
}  // namespace qln
