// SPDX-License-Identifier: MIT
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

struct CopyCase {
  const char *name;
  const char *file;
  std::vector<std::uint8_t> source;
  std::vector<std::uint8_t> expected;
};

std::vector<std::uint8_t> Image(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

constexpr IldaBuilder::Point kAbsent{0, 0, 0, 0, 0};

// A point the source does not serve is written as the writer writes a point
// never set: at the origin, black, blanked.
ZpmBuilder &Unset(ZpmBuilder &b) { return b.Point(0, 0, 0, 0, 0, 0, 1); }

std::vector<CopyCase> CopyCases() {
  std::vector<CopyCase> cases;
  {
    IldaBuilder source;
    source.Frame3D({.totalFrames = 4}, {{1, 1, 1, 0, 0}})
        .Frame3D({.frameNumber = 2, .totalFrames = 4}, {{3, 3, 3, 0, 0}})
        .EndHeader();
    ZpmBuilder expected;
    expected.Movie(4, "frame").Frame(1, kDefaultFrameName).Point(1, 1, 1, 255, 0, 0, 0);
    expected.Frame(0, kDefaultFrameName).Frame(1, kDefaultFrameName).Point(3, 3, 3, 255, 0, 0, 0);
    expected.Frame(0, kDefaultFrameName);
    cases.push_back(
        {"frames without points between and after others", "frames.ild", Image(source.Bytes()), expected.Bytes()});
  }
  {
    IldaBuilder source;
    source.Frame3D({}, {kAbsent, {1, 1, 1, 0, 0}, kAbsent, {2, 2, 2, 0x40, 0}, kAbsent}).EndHeader();
    ZpmBuilder expected;
    expected.Movie(1, "frame").Frame(5, kDefaultFrameName);
    Unset(Unset(Unset(expected).Point(1, 1, 1, 255, 0, 0, 0)).Point(2, 2, 2, 255, 0, 0, 1));
    cases.push_back({"absent points at the start, in the middle and at the end", "holes.ild", Image(source.Bytes()),
                     expected.Bytes()});
  }
  {
    ZpmBuilder source;
    source.Movie(0, "no frames");
    ZpmBuilder expected;
    expected.Movie(0, "Movie name is empty");
    cases.push_back({"no frame 0: the default movie name", "none.zpm", source.Bytes(), expected.Bytes()});
  }
  {
    ZpmBuilder source;
    source.Movie(3, "zpm").Frame(1, "first").Point(7, 8, 9, 1, 2, 3, 0).Frame(0, "middle").Frame(0, "last");
    ZpmBuilder expected;
    expected.Movie(3, "first").Frame(1, kDefaultFrameName).Point(7, 8, 9, 1, 2, 3, 0);
    expected.Frame(0, kDefaultFrameName).Frame(0, kDefaultFrameName);
    cases.push_back({"ZPM frames without points at the end", "trailing.zpm", source.Bytes(), expected.Bytes()});
  }
  return cases;
}

TEST_F(Conversion, EveryFrameAndEveryPointPositionIsKept) {
  for (const CopyCase &row : CopyCases()) {
    SCOPED_TRACE(row.name);
    const int32_t slot = Load(row.file, row.source);
    ASSERT_GE(slot, 0);
    const std::string target = dir.File("copy.zpm");
    ASSERT_EQ(q.SaveAsZPM(slot, target.c_str()), QLN_OK);
    EXPECT_EQ(Bytes(ReadBytes(target)), row.expected);
    ASSERT_EQ(q.DeleteMovie(slot), QLN_OK);
  }
}

TEST_F(Conversion, AMovieCanBeWrittenOverTheFileItWasReadFrom) {
  const std::string path = Write("same.zpm", ZpmMovieOf({2, 0, 3}).Image());
  ASSERT_EQ(q.Readmovie(path.c_str()), 0);
  ASSERT_EQ(q.SaveAsZPM(0, path.c_str()), QLN_OK);
  const int32_t again = q.Readmovie(path.c_str());
  ASSERT_EQ(again, 1);
  EXPECT_EQ(q.GetNumOfMovieFrames(again), 3);
  EXPECT_EQ(q.GetPoint(again, 2, 2).Z, 4);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";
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
