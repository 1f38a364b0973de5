// SPDX-License-Identifier: MIT
// Every kind of movie written in every output format and read back through
// the exports: each point comes back as the source serves it, but for what
// the writers say they change, and no point comes back lit where the
// source has none.
#include <algorithm>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using WrittenMovies = LibraryTest;

struct SourceMovie {
  const char *name;
  const char *file;
  std::vector<std::uint8_t> bytes;
};

struct Output {
  const char *name;
  const char *file;
  bool zpm;
  int32_t ildaFormat;  // for ILDA output: -1 keeps each frame's own
};

const Output kOutputs[] = {
    {"ZPM", "out.zpm", true, 0},
    {"ILDA, each frame kept", "out.ild", false, -1},
    {"ILDA format 0", "out.ild", false, 0},
    {"ILDA format 1", "out.ild", false, 1},
    {"ILDA format 4", "out.ild", false, 4},
    {"ILDA format 5", "out.ild", false, 5},
};

std::vector<std::uint8_t> Image(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

constexpr IldaBuilder::Point kAbsent{};
constexpr IldaBuilder::ColourPoint kAbsentColour{};

// Points at the origin, lit or blanked, beside the absent ones: a writer
// that takes them for absent, or absent ones for them, shows here. None of
// the movies has a lit point at the origin in 3D that the indexed formats
// cannot tell from an absent one (see QLN_SaveAsIlda).
std::vector<SourceMovie> SourceMovies() {
  std::vector<SourceMovie> movies;
  {
    IldaBuilder ilda;
    ilda.Frame3D({.totalFrames = 2}, {kAbsent, {1, 2, 3, 0, 5}, kAbsent, {4, 5, 6, 0x40, 63}, kAbsent})
        .Frame3D({.frameNumber = 1, .totalFrames = 2}, {{-100, 200, -300, 0, 10}, {0, 0, 0, 0x40, 0}})
        .EndHeader();
    movies.push_back(
        {"3D indexed, absent points at the start, in the middle and at the end", "3d.ild", Image(ilda.Bytes())});
  }
  {
    IldaBuilder ilda;
    ilda.Palette({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}})
        .Frame3D({.totalFrames = 1}, {{1, 1, 1, 0, 1}, {2, 2, 2, 0, 2}, kAbsent, {3, 3, 3, 0x40, 0}})
        .EndHeader();
    movies.push_back({"3D indexed with a palette section", "3d-palette.ild", Image(ilda.Bytes())});
  }
  {
    IldaBuilder ilda;
    ilda.Frame2D({.totalFrames = 1}, {{0, 0, 0, 0, 0}, {7, -8, 0, 0, 12}, {0, 0, 0, 0x40, 0}}).EndHeader();
    movies.push_back({"2D indexed, lit and blanked at the origin", "2d.ild", Image(ilda.Bytes())});
  }
  {
    IldaBuilder ilda;
    ilda.Palette({{200, 0, 0}, {0, 200, 0}})
        .Frame2D({.totalFrames = 2}, {{5, 5, 0, 0, 1}, {-5, -5, 0, 0x40, 0}})
        .Frame3D({.frameNumber = 1, .totalFrames = 2}, {kAbsent, {9, 9, 9, 0, 1}})
        .EndHeader();
    movies.push_back({"2D and 3D indexed after a palette section", "2d-palette.ild", Image(ilda.Bytes())});
  }
  {
    IldaBuilder ilda;
    ilda.Frame3DTrueColour({.totalFrames = 1}, {kAbsentColour,
                                                {1, -2, 3, 0, 250, 5, 6},
                                                kAbsentColour,
                                                {0, 0, 0, 0x40, 0, 0, 0},
                                                {-30000, 30000, -1, 0, 1, 2, 3},
                                                kAbsentColour})
        .EndHeader();
    movies.push_back(
        {"3D true colour, absent points at the start, in the middle and at the end", "4.ild", Image(ilda.Bytes())});
  }
  {
    IldaBuilder ilda;
    ilda.Frame2DTrueColour({.totalFrames = 2},
                           {{11, 12, 0, 0, 7, 8, 9}, {0, 0, 0, 0, 0, 0, 0}, {-1, -1, 0, 0x40, 255, 255, 255}})
        .Frame3D({.frameNumber = 1, .totalFrames = 2}, {{1, 2, 3, 0, 1}})
        .EndHeader();
    movies.push_back(
        {"2D true colour, lit black at the origin, beside an indexed frame", "5.ild", Image(ilda.Bytes())});
  }
  {
    IldaBuilder ilda;
    ilda.Frame3D({.totalFrames = 4}, {{1, 1, 1, 0, 1}})
        .Frame3D({.frameNumber = 2, .totalFrames = 4}, {{2, 2, 2, 0, 2}})
        .EndHeader();
    movies.push_back({"ILDA frames without points in the middle and at the end", "gaps.ild", Image(ilda.Bytes())});
  }
  {
    ZpmBuilder zpm;
    zpm.Movie(4, "gaps").Frame(0, "none").Frame(2, "two").Point(1, 2, 3, 4, 5, 6, 0).Point(0, 0, 0, 0, 0, 0, 1);
    zpm.Frame(0, "none").Frame(1, "one").Point(-7, -8, -9, 255, 128, 0, 0);
    movies.push_back({"ZPM frames without points, frame 0 among them", "gaps.zpm", zpm.Bytes()});
  }
  {
    ZpmBuilder zpm;
    zpm.Movie(2, "cut").Frame(1, "whole").Point(3, 4, 5, 6, 7, 8, 0);
    zpm.Frame(4, "cut").Point(10, 20, 30, 40, 50, 60, 1).Point(-10, -20, -30, 70, 80, 90, 0);
    movies.push_back({"ZPM positions left unset where the file ends", "cut.zpm", zpm.Bytes()});
  }
  {
    ZpmBuilder zpm;
    zpm.Movie(0, "none");
    movies.push_back({"ZPM without frames", "none.zpm", zpm.Bytes()});
  }
  return movies;
}

bool Lit(const MoviePoint &p) { return !IsNoPoint(p) && p.Blanking != 255; }

int32_t WrittenDimensions(const Output &output, int32_t source) {
  if (output.zpm || output.ildaFormat == 0 || output.ildaFormat == 4) {
    return 3;
  }
  return output.ildaFormat == -1 ? source : 2;
}

// The source's points are few and of few colours: written indexed, the
// palette they share holds their colours exactly. A 2D frame has no depth
// of its own to keep.
void ExpectWrittenPoint(const MoviePoint &source, const MoviePoint &back, const Output &output, int32_t frame,
                        int32_t dimensions) {
  if (!IsNoPoint(source)) {
    MoviePoint expected = source;
    if (dimensions == 2) {
      expected.Z = 32767;
    }
    EXPECT_TRUE(SamePoint(back, expected)) << PointText(back) << " for " << PointText(source);
    return;
  }
  if (!output.zpm && dimensions == 3) {
    EXPECT_TRUE(IsNoPoint(back)) << PointText(back) << " for an absent point";
    return;
  }
  // No record of ZPM or of a 2D format reads back absent: a blanked point
  // at the origin stands in its place, black but in format 1, where it
  // takes colour entry 0.
  MoviePoint expected{0, 0, static_cast<int16_t>(output.zpm ? 0 : 32767), 255, 0, 0, 0, static_cast<int16_t>(frame)};
  if (output.ildaFormat == 1) {
    expected.R = back.R;
    expected.G = back.G;
    expected.B = back.B;
  }
  EXPECT_TRUE(SamePoint(back, expected)) << PointText(back) << " for an absent point";
}

// The file holds every frame; ILDA needs a frame 0 with a point, and has
// one blanked at the origin where the source has none.
void ExpectReadBack(const Quillon &q, int32_t source, int32_t back, const Output &output) {
  const int32_t frames = q.GetNumOfMovieFrames(source);
  ASSERT_EQ(q.GetNumOfMovieFrames(back), output.zpm ? frames : std::max(frames, 1));
  for (int32_t frame = 0; frame < q.GetNumOfMovieFrames(back); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const int32_t points = frame < frames ? q.GetPointsOfFrame(source, frame) : 0;
    if (points == 0) {
      ASSERT_EQ(q.GetPointsOfFrame(back, frame), !output.zpm && frame == 0 ? 1 : 0);
      if (frame == 0 && !output.zpm) {
        const MoviePoint got = q.GetPoint(back, 0, 0);
        EXPECT_TRUE(got.X == 0 && got.Y == 0 && got.Blanking == 255) << PointText(got) << " stands for no point";
      }
      continue;
    }
    ASSERT_EQ(q.GetPointsOfFrame(back, frame), points);
    const int32_t dimensions = WrittenDimensions(output, q.GetNumOfDimensions(source, frame));
    EXPECT_EQ(q.GetNumOfDimensions(back, frame), dimensions);
    for (int32_t point = 0; point < points; ++point) {
      SCOPED_TRACE("point " + std::to_string(point));
      ExpectWrittenPoint(q.GetPoint(source, frame, point), q.GetPoint(back, frame, point), output, frame, dimensions);
    }
  }
}

// Said on its own, whatever else the file may change: a laser must not
// light up where the source has no point.
void ExpectNothingLitWhereTheSourceHasNoPoint(const Quillon &q, int32_t source, int32_t back) {
  for (int32_t frame = 0; frame < q.GetNumOfMovieFrames(back); ++frame) {
    const int32_t sourcePoints = std::max(q.GetPointsOfFrame(source, frame), 0);
    for (int32_t point = 0; point < q.GetPointsOfFrame(back, frame); ++point) {
      const bool none = point >= sourcePoints || IsNoPoint(q.GetPoint(source, frame, point));
      EXPECT_FALSE(none && Lit(q.GetPoint(back, frame, point))) << "lit at " << frame << "/" << point;
    }
  }
}

TEST_F(WrittenMovies, EveryMovieReadsBackFromEveryFormat) {
  ASSERT_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);
  for (const SourceMovie &movie : SourceMovies()) {
    SCOPED_TRACE(movie.name);
    const int32_t source = Load(movie.file, movie.bytes);
    ASSERT_EQ(source, 0);
    for (const Output &output : kOutputs) {
      SCOPED_TRACE(output.name);
      const std::string target = dir.File(output.file);
      ASSERT_EQ(
          output.zpm ? q.SaveAsZPM(source, target.c_str()) : q.SaveAsIlda(source, target.c_str(), output.ildaFormat),
          QLN_OK);
      const int32_t back = q.Readmovie(target.c_str());
      ASSERT_EQ(back, 1) << q.GetLastError();
      ExpectReadBack(q, source, back, output);
      ExpectNothingLitWhereTheSourceHasNoPoint(q, source, back);
      ASSERT_EQ(q.DeleteMovie(back), QLN_OK);
    }
    ASSERT_EQ(q.DeleteMovie(source), QLN_OK);
  }
}

// What stands in for frame 0 has no colour to keep: written indexed, it
// reads back with every reading option off too.
TEST_F(WrittenMovies, AMovieWithoutFramesReadsBackWithEveryOptionOff) {
  const int32_t source = Load("none.zpm", ZpmMovieOf({}).Image());
  ASSERT_EQ(source, 0);
  const std::string target = dir.File("none.ild");
  ASSERT_EQ(q.SaveAsIlda(source, target.c_str(), -1), QLN_OK);
  const int32_t back = q.Readmovie(target.c_str());
  ASSERT_EQ(back, 1) << q.GetLastError();
  EXPECT_EQ(q.GetFrameFormat(back, 0), QLN_FRAME_ILDA_3D);
  const MoviePoint point = q.GetPoint(back, 0, 0);
  EXPECT_TRUE(point.X == 0 && point.Y == 0 && point.Blanking == 255) << PointText(point);
}

}  // namespace
}  // namespace qln::test
