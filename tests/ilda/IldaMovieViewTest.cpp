// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fixtures/IldaBuilder.h"
#include "ilda/IldaMovieView.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"

namespace qln {
namespace {

using test::IldaBuilder;

bool IsNoPoint(const PointRecord &p) {
  return p.frameNr == -1 && p.x == 0 && p.y == 0 && p.z == 0 && p.blanking == 0 && p.r == 0 && p.g == 0 && p.b == 0;
}

// Frame 0: a point, an all-zero point, a blanked point; frame 1 never
// comes in the file; frame 2: two points. Colour index 0 of the default
// palette is red.
class IldaMovieViewTest : public testing::Test {
 protected:
  void SetUp() override {
    IldaBuilder file;
    file.Frame3D({.name = "first", .frameNumber = 0, .totalFrames = 3},
                 {{1, 2, 3, 0, 0}, {0, 0, 0, 0, 0}, {-4, -5, -6, 0x40, 0}});
    file.Frame3D({.frameNumber = 2, .totalFrames = 3}, {{7, 8, 9, 0, 0}, {10, 11, 12, 0, 0}}).EndHeader();
    path = dir.Write("movie.ild", file.Bytes());
    ASSERT_EQ(view.Load(path.c_str(), {}, false), test::kOk);
  }

  test::TempDir dir;
  std::string path;
  IldaMovieView view{dir.File("movie.ild").c_str()};
};

TEST_F(IldaMovieViewTest, AFrameWithoutPointsAndAnAllZeroPointDoNotExist) {
  EXPECT_TRUE(view.FrameExists(0));
  EXPECT_FALSE(view.FrameExists(1));
  EXPECT_FALSE(view.FrameExists(3));
  EXPECT_EQ(view.PointsOfFrame(0), 3) << "the all-zero point is counted";
  EXPECT_EQ(view.PointsOfFrame(1), 0);
  EXPECT_EQ(view.PointsOfFrame(3), -1);
  EXPECT_EQ(view.Dimensions(0), 3);
  EXPECT_EQ(view.Dimensions(1), -1);
  EXPECT_STREQ(view.FrameName(0), "first");
  EXPECT_EQ(view.FrameName(1), nullptr);

  const PointRecord blanked = view.Point(0, 2);
  EXPECT_EQ(blanked.x, -4);
  EXPECT_EQ(blanked.blanking, 255);
  EXPECT_EQ(blanked.r, 255);
  EXPECT_EQ(blanked.frameNr, 0);
  EXPECT_TRUE(IsNoPoint(view.Point(0, 1)));
  EXPECT_TRUE(IsNoPoint(view.Point(1, 0)));
  EXPECT_TRUE(IsNoPoint(view.Point(0, -1)));

  std::array<PointRecord, 8> records{};
  EXPECT_EQ(view.Points(0, 0, records), 1u) << "the all-zero point ends the frame";
  EXPECT_EQ(view.Points(2, 0, records), 2u);
  EXPECT_EQ(records[1].x, 10);
  EXPECT_EQ(view.Points(2, 0, std::span(records).first(1)), 1u);
}

TEST_F(IldaMovieViewTest, EachMovieFetchesWithItsOwnCursor) {
  IldaMovieView other(path.c_str());
  ASSERT_EQ(other.Load(path.c_str(), {}, false), test::kOk);
  // From point 0 of frame 0, the first fetch delivers point 1: here the
  // all-zero point, which ends the frame, and frame 1 does not exist.
  EXPECT_TRUE(IsNoPoint(view.FetchNext()));
  EXPECT_EQ(view.FetchNext().x, 7) << "frame 2 from its point 0";
  EXPECT_EQ(view.FetchNext().x, 10);
  EXPECT_TRUE(IsNoPoint(view.FetchNext()));
  EXPECT_TRUE(IsNoPoint(other.FetchNext())) << "the other movie's cursor did not move";

  view.MoveCursorBefore(0);
  EXPECT_EQ(view.FetchNext().x, 1);
}

TEST_F(IldaMovieViewTest, ItsLoadIsWatchedByItsExactPathAndCanBeStopped) {
  EXPECT_EQ(view.LoadStatusFor(path.c_str()), 100);
  EXPECT_EQ(view.LoadStatusFor((path + "x").c_str()), std::nullopt);
  EXPECT_EQ(view.LoadStatusFor(nullptr), std::nullopt);
  EXPECT_TRUE(view.Stop());
  EXPECT_FALSE(view.StopGrantedOnceGone());
}

}  // namespace
}  // namespace qln
