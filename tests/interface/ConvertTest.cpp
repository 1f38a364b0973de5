#include <filesystem>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using Conversion = LibraryTest;

constexpr const char *kDefaultFrameName = "Frame name is empty";

std::vector<std::uint8_t> Bytes(const std::string &text) { return {text.begin(), text.end()}; }

TEST_F(Conversion, AnIldaMovieIsWrittenWithItsResolvedColours) {
  IldaBuilder movie;
  movie.Frame3D({.name = "First", .totalFrames = 2}, {{1, 2, 3, 0x40, 16}})
      .Frame2D({.frameNumber = 1, .totalFrames = 2}, {{-4, 5, 0, 0, 40}, {6, 7, 0, 0, 56}})
      .EndHeader();
  ASSERT_EQ(Load("source.ild", movie.Bytes()), 0);
  const std::string target = dir.File("out.zpm");
  ASSERT_EQ(q.SaveAsZPM(0, target.c_str()), QLN_OK);

  ZpmBuilder expected;
  expected.Movie(2, "First")
      .Frame(1, kDefaultFrameName)
      .Point(1, 2, 3, 255, 255, 0, 1)
      .Frame(2, kDefaultFrameName)
      .Point(-4, 5, 32767, 0, 0, 255, 0)
      .Point(6, 7, 32767, 255, 255, 255, 0);
  EXPECT_EQ(Bytes(ReadBytes(target)), expected.Bytes());
}

TEST_F(Conversion, TheCopyEndsAtTheFirstAbsentFrameAndPoint) {
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 3}, {{1, 1, 1, 0, 0}, {0, 0, 0, 0, 0}, {2, 2, 2, 0, 0}})
      .Frame3D({.frameNumber = 2, .totalFrames = 3}, {{3, 3, 3, 0, 0}})
      .EndHeader();
  ASSERT_EQ(Load("holes.ild", movie.Bytes()), 0);
  const std::string target = dir.File("holes.zpm");
  ASSERT_EQ(q.SaveAsZPM(0, target.c_str()), QLN_OK);
  ZpmBuilder expected;
  expected.Movie(1, "frame").Frame(1, kDefaultFrameName).Point(1, 1, 1, 255, 0, 0, 0);
  EXPECT_EQ(Bytes(ReadBytes(target)), expected.Bytes());
}

TEST_F(Conversion, AZpmMovieRoundTripsWithDefaultFrameNames) {
  ASSERT_EQ(Load("source.zpm", ZpmMovieOf({2, 0, 3}).Image()), 0);
  const std::string target = dir.File("copy.zpm");
  ASSERT_EQ(q.SaveAsZPM(0, target.c_str()), QLN_OK);
  const int32_t copy = q.Readmovie(target.c_str());
  ASSERT_EQ(copy, 1) << "the conversion's temporary slot was dropped";
  EXPECT_STREQ(q.GetMovieName(copy), "frame 0") << "named after the source's frame 0";
  EXPECT_STREQ(q.GetFrameName(copy), kDefaultFrameName);
  EXPECT_EQ(q.GetNumOfMovieFrames(copy), 3);
  EXPECT_EQ(q.GetPointsOfFrame(copy, 1), 0);
  EXPECT_EQ(q.GetPoint(copy, 2, 1).Blanking, 255);
  EXPECT_EQ(q.GetPoint(copy, 2, 2).Z, 4);
}

TEST_F(Conversion, FailuresAreReportedAndLeaveNoFile) {
  const std::string target = dir.File("never.zpm");
  EXPECT_EQ(q.SaveAsZPM(3, target.c_str()), QLN_FAILED) << "empty slot";
  EXPECT_EQ(q.SaveAsZPM(-1, target.c_str()), QLN_FAILED);

  const auto movie = IldaMovieOf({2});
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(LoadNumbered(i, movie.Bytes()), i);
  }
  EXPECT_EQ(q.SaveAsZPM(0, target.c_str()), QLN_FAILED) << "no slot is free for the copy";
  EXPECT_FALSE(std::filesystem::exists(target));

  ASSERT_EQ(q.DeleteMovie(4), QLN_OK);
  EXPECT_EQ(q.SaveAsZPM(0, dir.File("no/such/folder/x.zpm").c_str()), QLN_WRITE_FAILED);
  EXPECT_EQ(q.SaveAsZPM(0, nullptr), QLN_WRITE_FAILED);
  EXPECT_EQ(Load("m4.ild", movie.Bytes()), 4) << "the temporary slot is gone after a failure too";
}

TEST_F(Conversion, AFailedWriteKeepsTheFileThatWasThere) {
  ASSERT_EQ(Load("m.ild", IldaMovieOf({2}).Bytes()), 0);
  const std::string folder = dir.File("taken.zpm");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(q.SaveAsZPM(0, folder.c_str()), QLN_WRITE_FAILED) << "a folder stands at the path";
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "no temporary file is left";
}

}  // namespace
}  // namespace qln::test
