// SPDX-License-Identifier: MIT
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using SaveAsIlda = LibraryTest;

constexpr int32_t kKeeping = -1;

std::vector<std::uint8_t> Bytes(const std::string &text) { return {text.begin(), text.end()}; }

// Two slots answer alike through every export that describes a movie; frame
// 0 is compared only when the source has points there.
void ExpectSameMovie(const Quillon &q, int32_t source, int32_t back) {
  const int32_t frames = q.GetNumOfMovieFrames(source);
  ASSERT_EQ(q.GetNumOfMovieFrames(back), frames);
  EXPECT_EQ(q.GetMovieNumOfScannerHeads(back), q.GetMovieNumOfScannerHeads(source));
  EXPECT_STREQ(q.GetFrameName(back), q.GetFrameName(source));
  for (int32_t frame = 0; frame < frames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const int32_t points = q.GetPointsOfFrame(source, frame);
    if (frame == 0 && points == 0) {
      continue;
    }
    ASSERT_EQ(q.GetPointsOfFrame(back, frame), points);
    EXPECT_EQ(q.GetNumOfDimensions(back, frame), q.GetNumOfDimensions(source, frame));
    for (int32_t point = 0; point < points; ++point) {
      EXPECT_TRUE(SamePoint(q.GetPoint(back, frame, point), q.GetPoint(source, frame, point))) << "point " << point;
    }
  }
}

// 2D and 3D frames, absent points at the start, middle and end, frames
// without points between and after others, scanner heads, and colour
// tables: the default one, one of the file's own, and the default again.
IldaBuilder MixedIldaMovie() {
  IldaBuilder movie;
  const IldaBuilder::Point absent{};
  movie.Frame3D({.name = "first", .company = "acme", .totalFrames = 7, .scannerHead = 1},
                {absent, {1, 2, 3, 0, 5}, absent, {4, 5, 6, 0x40, 63}, absent});
  movie.Palette({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
  movie.Frame2D({.name = "flat", .frameNumber = 1, .totalFrames = 7}, {{-7, 8, 0, 0, 1}, {9, -10, 0, 0x40, 2}});
  movie.Frame3D({.frameNumber = 3, .totalFrames = 7, .scannerHead = 2}, DistinctPoints(300, 3));
  movie.Frame3D({.frameNumber = 4, .totalFrames = 7}, DistinctPoints(2000, 4, 0x40));
  movie.EndHeader(3);
  return movie;
}

TEST_F(SaveAsIlda, AnIldaMovieRoundTripsThroughEveryExport) {
  ASSERT_EQ(Load("mixed.ild", MixedIldaMovie().Bytes()), 0);
  const MoviePoint fetched = q.FetchNextMoviePoint(0);
  const std::string target = dir.File("back.ild");
  ASSERT_EQ(q.SaveAsIlda(0, target.c_str(), kKeeping), QLN_OK);
  EXPECT_TRUE(SamePoint(q.FetchNextMoviePoint(0), q.GetPoint(0, 1, 0))) << "the source's cursor did not move";
  EXPECT_EQ(fetched.X, 1);
  const int32_t back = q.Readmovie(target.c_str());
  ASSERT_EQ(back, 1);
  ExpectSameMovie(q, 0, back);
}

// True-colour frames, 3D and 2D, beside an indexed one, read with true
// colour on: each keeps its own format, or all take format 4.
TEST_F(SaveAsIlda, TrueColourFramesRoundTripInTheirFormatsAndAsFormat4) {
  IldaBuilder movie;
  const IldaBuilder::ColourPoint absent{};
  movie.Frame3DTrueColour({.name = "deep", .totalFrames = 3},
                          {{1, -2, 3, 0, 250, 5, 6}, absent, {-30000, 30000, -1, 0x40, 1, 2, 3}});
  movie.Frame2D({.frameNumber = 1, .totalFrames = 3}, {{-7, 8, 0, 0, 1}, {9, -10, 0, 0x40, 2}});
  movie.Frame2DTrueColour({.frameNumber = 2, .totalFrames = 3}, {{11, 12, 0, 0, 7, 8, 9}, absent});
  movie.EndHeader();
  ASSERT_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);
  ASSERT_EQ(Load("true-colour.ild", movie.Bytes()), 0);

  const std::string kept = dir.File("kept.ild");
  ASSERT_EQ(q.SaveAsIlda(0, kept.c_str(), kKeeping), QLN_OK);
  const int32_t back = q.Readmovie(kept.c_str());
  ASSERT_EQ(back, 1);
  ExpectSameMovie(q, 0, back);

  const std::string deep = dir.File("deep.ild");
  ASSERT_EQ(q.SaveAsIlda(0, deep.c_str(), 4), QLN_OK);
  const int32_t asFour = q.Readmovie(deep.c_str());
  ASSERT_EQ(asFour, 2);
  for (int32_t frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(q.GetNumOfDimensions(asFour, frame), 3);
    for (int32_t point = 0; point < q.GetPointsOfFrame(0, frame); ++point) {
      EXPECT_TRUE(SamePoint(q.GetPoint(asFour, frame, point), q.GetPoint(0, frame, point))) << "point " << point;
    }
  }
}

TEST_F(SaveAsIlda, APaletteLoadedIntoTheMovieIsWrittenWithIt) {
  ASSERT_EQ(Load("m.ild", IldaMovieOf({3, 2}).Bytes()), 0);
  ASSERT_EQ(q.ReadPalette(0, dir.WriteText("palette.txt", "0 1 2 3\n1 4 5 6\n2 7 8 9\n").c_str()), QLN_OK);
  const std::string target = dir.File("back.ild");
  ASSERT_EQ(q.SaveAsIlda(0, target.c_str(), kKeeping), QLN_OK);
  const int32_t back = q.Readmovie(target.c_str());
  ASSERT_EQ(back, 1);
  ExpectSameMovie(q, 0, back);
  EXPECT_EQ(q.GetPoint(back, 0, 1).B, 6);
}

// ZPM points carry their own colours; written indexed, a movie of at most
// 256 colours keeps them exactly. Its empty frame 0 is written as one
// blanked point at the origin, and its other empty frame is left out.
TEST_F(SaveAsIlda, AZpmMovieOfFewColoursRoundTripsIndexed) {
  ZpmBuilder zpm = ZpmMovieOf({0, 4, 0, 3});
  ASSERT_EQ(Load("source.zpm", zpm.Image()), 0);
  for (const int32_t format : {0, 1}) {
    SCOPED_TRACE("format " + std::to_string(format));
    const std::string target = dir.File("back" + std::to_string(format) + ".ild");
    ASSERT_EQ(q.SaveAsIlda(0, target.c_str(), format), QLN_OK);
    const int32_t back = q.Readmovie(target.c_str());
    ASSERT_EQ(back, 1);
    ASSERT_EQ(q.GetNumOfMovieFrames(back), 4);
    EXPECT_EQ(q.GetPointsOfFrame(back, 2), 0);
    const MoviePoint origin = q.GetPoint(back, 0, 0);
    EXPECT_EQ(origin.Blanking, 255);
    EXPECT_EQ(origin.X, 0);
    for (const int32_t frame : {1, 3}) {
      ASSERT_EQ(q.GetPointsOfFrame(back, frame), q.GetPointsOfFrame(0, frame));
      EXPECT_EQ(q.GetNumOfDimensions(back, frame), format == 0 ? 3 : 2);
      for (int32_t point = 0; point < q.GetPointsOfFrame(0, frame); ++point) {
        MoviePoint expected = q.GetPoint(0, frame, point);
        if (format == 1) {
          expected.Z = 32767;
        }
        EXPECT_TRUE(SamePoint(q.GetPoint(back, frame, point), expected)) << frame << "/" << point;
      }
    }
    ASSERT_EQ(q.DeleteMovie(back), QLN_OK);
  }
}

int Distance(const MoviePoint &a, const MoviePoint &b) {
  const int dr = a.R - b.R;
  const int dg = a.G - b.G;
  const int db = a.B - b.B;
  return dr * dr + dg * dg + db * db;
}

// 4096 colours on 4096 points: each comes back as the palette's entry
// nearest to it, from a palette that uses all 256 entries.
TEST_F(SaveAsIlda, MoreThan256ColoursAreReducedToTheNearestOfOnePalette) {
  ZpmBuilder zpm;
  zpm.Movie(1, "colourful").Frame(4096, "all");
  for (int i = 0; i < 4096; ++i) {
    zpm.Point(static_cast<std::int16_t>(i + 1), 0, 0, static_cast<std::uint8_t>((i & 15) * 17),
              static_cast<std::uint8_t>(((i >> 4) & 15) * 17), static_cast<std::uint8_t>((i >> 8) * 17), 0);
  }
  ASSERT_EQ(Load("colourful.zpm", zpm.Image()), 0);
  const std::string target = dir.File("reduced.ild");
  ASSERT_EQ(q.SaveAsIlda(0, target.c_str(), 0), QLN_OK);
  const int32_t back = q.Readmovie(target.c_str());
  ASSERT_EQ(back, 1);
  EXPECT_EQ(q.GetNumOfColorTables(back), 2) << "one palette section for the movie";

  std::vector<MoviePoint> entries;
  std::set<std::uint32_t> distinct;
  for (int32_t i = 0; i < 4096; ++i) {
    const MoviePoint p = q.GetPoint(back, 0, i);
    distinct.insert(std::uint32_t{p.R} << 16 | std::uint32_t{p.G} << 8 | p.B);
    entries.push_back(p);
  }
  EXPECT_EQ(distinct.size(), 256u) << "every entry of the palette serves";
  int worst = 0;
  for (int32_t i = 0; i < 4096; ++i) {
    const MoviePoint original = q.GetPoint(0, 0, i);
    int nearest = 1 << 30;
    for (const MoviePoint &entry : entries) {
      nearest = std::min(nearest, Distance(original, entry));
    }
    EXPECT_EQ(Distance(original, entries[static_cast<std::size_t>(i)]), nearest) << "point " << i;
    worst = std::max(worst, nearest);
  }
  EXPECT_LE(worst, 3 * 34 * 34) << "no colour lands further than two steps of the grid per channel";
}

// The true-colour formats, byte by byte: header, X Y [Z] status B G R, the
// last point marked, the end header.
TEST_F(SaveAsIlda, TrueColourFormatsAreWrittenAsTheFormatLaysThemOut) {
  ZpmBuilder zpm;
  zpm.Movie(1, "tc").Frame(2, "a long frame name").Point(1, -2, 3, 10, 20, 30, 0).Point(-4, 5, -6, 40, 50, 60, 1);
  ASSERT_EQ(Load("tc.zpm", zpm.Image()), 0);
  for (const int32_t format : {4, 5}) {
    SCOPED_TRACE("format " + std::to_string(format));
    IldaBuilder expected;
    expected.SectionStart(static_cast<std::uint8_t>(format))
        .Header({.name = "a long f", .company = "", .numberOfPoints = 2});
    if (format == 4) {
      expected.Raw({0, 1, 0xFF, 0xFE, 0, 3, 0x00, 30, 20, 10});
      expected.Raw({0xFF, 0xFC, 0, 5, 0xFF, 0xFA, 0xC0, 60, 50, 40});
    } else {
      expected.Raw({0, 1, 0xFF, 0xFE, 0x00, 30, 20, 10});
      expected.Raw({0xFF, 0xFC, 0, 5, 0xC0, 60, 50, 40});
    }
    expected.SectionStart(0).Header({.name = "", .company = "", .frameNumber = 1, .totalFrames = 1});
    const std::string target = dir.File("tc.ild");
    ASSERT_EQ(q.SaveAsIlda(0, target.c_str(), format), QLN_OK);
    const std::vector<std::uint8_t> want(expected.Bytes().begin(), expected.Bytes().end());
    EXPECT_EQ(Bytes(ReadBytes(target)), want);
  }
}

// A small reader of the true-colour formats 4 and 5, which the library reads
// as it reads no other: frame number to its points, as the exports give them.
std::map<int, std::vector<MoviePoint>> TrueColourFrames(const std::vector<std::uint8_t> &file) {
  std::map<int, std::vector<MoviePoint>> frames;
  auto big16 = [&](std::size_t at) { return static_cast<std::int16_t>(file[at] << 8 | file[at + 1]); };
  for (std::size_t at = 0; at + 32 <= file.size();) {
    const int format = file[at + 7];
    const auto count = static_cast<std::size_t>(static_cast<std::uint16_t>(big16(at + 24)));
    if (format == 2) {
      at += 32 + 3 * count;
      continue;
    }
    if (count == 0) {
      break;
    }
    const int frame = big16(at + 26);
    const std::size_t size = format == 4 ? 10 : 8;
    at += 32;
    for (std::size_t p = 0; p < count; ++p, at += size) {
      const std::size_t status = at + (format == 4 ? 6 : 4);
      const bool blanked = (file[status] & 0x40) != 0;
      frames[frame].push_back({big16(at), big16(at + 2), format == 4 ? big16(at + 4) : std::int16_t{32767},
                               static_cast<std::uint8_t>(blanked ? 255 : 0), file[status + 3], file[status + 2],
                               file[status + 1], static_cast<std::int16_t>(frame)});
    }
  }
  return frames;
}

// Every format from an indexed movie: 0 and 1 read back, 4 and 5 through
// the reader above, each point with its colour resolved; an absent point is
// written all zero in 3D, so that it is absent again, and blanked at the
// origin in 2D, where no record reads back absent.
TEST_F(SaveAsIlda, AnIndexedMovieInEveryFormat) {
  ASSERT_EQ(Load("mixed.ild", MixedIldaMovie().Bytes()), 0);
  for (const int32_t format : {0, 1, 4, 5}) {
    SCOPED_TRACE("format " + std::to_string(format));
    const std::string target = dir.File("every" + std::to_string(format) + ".ild");
    ASSERT_EQ(q.SaveAsIlda(0, target.c_str(), format), QLN_OK);
    const bool flat = format == 1 || format == 5;
    std::map<int, std::vector<MoviePoint>> frames;
    if (format == 4 || format == 5) {
      frames = TrueColourFrames(Bytes(ReadBytes(target)));
    } else {
      const int32_t back = q.Readmovie(target.c_str());
      ASSERT_EQ(back, 1);
      for (int32_t frame = 0; frame < q.GetNumOfMovieFrames(back); ++frame) {
        for (int32_t point = 0; point < q.GetPointsOfFrame(back, frame); ++point) {
          frames[frame].push_back(q.GetPoint(back, frame, point));
        }
      }
      ASSERT_EQ(q.DeleteMovie(back), QLN_OK);
    }
    for (int32_t frame = 0; frame < q.GetNumOfMovieFrames(0); ++frame) {
      const int32_t points = q.GetPointsOfFrame(0, frame);
      ASSERT_EQ(frames[frame].size(), static_cast<std::size_t>(points)) << "frame " << frame;
      for (int32_t point = 0; point < points; ++point) {
        MoviePoint expected = q.GetPoint(0, frame, point);
        MoviePoint got = frames[frame][static_cast<std::size_t>(point)];
        if (IsNoPoint(expected)) {
          // Read back from format 1, the blanked point takes entry 0's colour.
          const bool colourless = format == 1 || (got.R == 0 && got.G == 0 && got.B == 0);
          EXPECT_TRUE(got.X == 0 && got.Y == 0 && got.Blanking == (flat ? 255 : 0) && colourless)
              << frame << "/" << point << " stands for no point";
          continue;
        }
        if (flat) {
          expected.Z = 32767;
        }
        EXPECT_TRUE(SamePoint(got, expected)) << frame << "/" << point;
      }
    }
  }
}

TEST_F(SaveAsIlda, RefusesWhatItCannotWriteAndWritesNothing) {
  const std::string target = dir.File("never.ild");
  EXPECT_EQ(q.SaveAsIlda(0, target.c_str(), kKeeping), QLN_FAILED) << "empty slot";
  ASSERT_EQ(Load("m.ild", IldaMovieOf({2}).Bytes()), 0);
  for (const int32_t format : {2, 3, 6, -2}) {
    EXPECT_EQ(q.SaveAsIlda(0, target.c_str(), format), QLN_BAD_FORMAT) << format;
  }
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(q.SaveAsIlda(0, dir.File("no/folder/x.ild").c_str(), 0), QLN_WRITE_FAILED);
  EXPECT_STREQ(q.GetLastError(), "no such folder");
}

}  // namespace
}  // namespace qln::test
