// SPDX-License-Identifier: MIT
// Every movie of the fuzzers' seed corpus, the sample movies and the movies
// that once made the writers fail, read with every reading option off and
// with all of them on, saved in every format the library writes and read
// back: the copy serves what the source serves, as far as its format keeps
// it, or the save is refused in words and leaves no file. A save never
// succeeds with a copy that reads back different.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "interface/LibraryTest.h"
#include "robustness/WriterLimitMovies.h"

namespace qln::test {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kAllOptions =
    QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_MENDED_RULES | QLN_READ_FULL_COUNTS;
constexpr int32_t kKeeping = -1;
constexpr uint8_t kBlanked = 255;
constexpr int16_t k2DDepth = 32767;

struct Output {
  const char *name;
  bool zpm;
  int32_t ildaFormat;  // for ILDA: -1 keeps each frame in its own kind
};

const Output kOutputs[] = {
    {"Zpm", true, 0},          {"IldaKeepingEachFrame", false, kKeeping},
    {"IldaFormat0", false, 0}, {"IldaFormat1", false, 1},
    {"IldaFormat4", false, 4}, {"IldaFormat5", false, 5},
};

// The most frames and points a save of each format writes so that the
// copy reads back whole: ILDA's counts are read signed by default, and a
// ZPM point numbers its frame in 16 signed bits.
constexpr int32_t kIldaFrames = 32767;
constexpr int32_t kZpmFrames = 32768;
constexpr int32_t kFramePoints = 32767;

struct Movie {
  std::string name;
  std::vector<std::uint8_t> bytes;
  // Built here to be saved: read with every option, it must load.
  bool loadsWithEveryOption = false;
};

std::vector<std::uint8_t> Image(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::uint8_t> FileBytes(const fs::path &path) {
  const std::string text = ReadBytes(path.string());
  return {text.begin(), text.end()};
}

// Each file of the folder, in the order of its names, but those already
// taken under another name.
void AddFolder(const fs::path &folder, std::vector<Movie> &movies) {
  if (!fs::is_directory(folder)) {
    return;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path &file : files) {
    std::vector<std::uint8_t> bytes = FileBytes(file);
    const bool known = std::any_of(movies.begin(), movies.end(), [&](const Movie &m) { return m.bytes == bytes; });
    if (!known) {
      movies.push_back({file.filename().string(), std::move(bytes), false});
    }
  }
}

IldaBuilder::FrameHeader Numbered(int frame, int total) {
  return {.name = "frame",
          .frameNumber = static_cast<std::int16_t>(frame),
          .totalFrames = static_cast<std::int16_t>(total)};
}

// Indexed frames of the default palette between true-colour ones.
IldaBuilder IndexedBetweenTrueColour(int frames) {
  IldaBuilder movie;
  for (int f = 0; f < frames; ++f) {
    const auto x = static_cast<std::int16_t>(f + 1);
    if (f % 2 == 0) {
      movie.Frame3D(Numbered(f, frames), {{x, 1, 1, 0, 3}, {x, 2, 2, 0x40, 40}});
    } else {
      movie.Frame2DTrueColour(Numbered(f, frames), {{x, 3, 0, 0, 250, 10, 20}, {x, 4, 0, 0, 5, 6, 7}});
    }
  }
  movie.EndHeader();
  return movie;
}

std::vector<Movie> Movies() {
  std::vector<Movie> movies;
  for (const char *folder : {"library", "ilda", "zpm"}) {
    AddFolder(fs::path(QLN_FUZZ_CORPUS) / folder, movies);
  }
#ifdef QLN_SAMPLE_MOVIES
  AddFolder(QLN_SAMPLE_MOVIES, movies);
#endif
  {
    IldaBuilder tables;
    tables.TrueColourTable({{1, 2, 3}, {4, 5, 6}})
        .Frame3D(Numbered(0, 2), {{1, 1, 1, 0, 1}, {2, 2, 2, 0x40, 2}, {3, 3, 3, 0, 3}})
        .ProposedTrueColourTable({{7, 8, 9}})
        .Frame2D(Numbered(1, 2), {{4, 4, 0, 0, 4}, {0, 0, 0, 0, 0}})
        .EndHeader();
    movies.push_back({"true-colour-tables-in-both-layouts.ild", Image(tables.Bytes()), true});
  }
  {
    // Lit and blanked at the origin, black and not: none of them is absent.
    ZpmBuilder origin;
    origin.Movie(1, "origin").Frame(4).Point(0, 0, 0, 0, 0, 0, 0).Point(0, 0, 0, 255, 0, 0, 0);
    origin.Point(0, 0, 0, 0, 0, 0, 1).Point(0, 0, 0, 0, 0, 9, 0);
    movies.push_back({"lit-at-the-origin.zpm", origin.Bytes(), true});
  }
  movies.push_back({"two-tables-in-turn-255.ild", Image(TablesInTurn(255, 3).Bytes()), true});
  movies.push_back({"indexed-between-true-colour-300.ild", Image(IndexedBetweenTrueColour(300).Bytes()), true});
  movies.push_back({"32769-frames-empty-from-1.ild", Image(ManyFrames(32769).Bytes()), true});
  movies.push_back({"point-in-frame-32768.ild", Image(ManyFrames(32769, true).Bytes()), true});
  movies.push_back({"65535-frames.ild", Image(ManyFrames(65535).Bytes()), true});
  movies.push_back({"frame-of-40000-points.ild", Image(ManyPoints(40000).Bytes()), true});
  return movies;
}

const std::vector<Movie> &AllMovies() {
  static const std::vector<Movie> movies = Movies();
  return movies;
}

bool Indexed(int32_t frameFormat) { return frameFormat == QLN_FRAME_ILDA_3D || frameFormat == QLN_FRAME_ILDA_2D; }

std::uint32_t Packed(const MoviePoint &p) { return std::uint32_t{p.R} << 16 | std::uint32_t{p.G} << 8 | p.B; }

// How the save writes one frame of the source.
struct Written {
  bool zpm = false;
  int32_t dimensions = 3;
  bool indexed = false;
  // Its colours go through the one palette that the movie's points with
  // colours of their own share, written indexed.
  bool quantised = false;
};

class SavedCopy {
 public:
  SavedCopy(const Quillon &q, int32_t source, const Output &output) : q_(q), source_(source), output_(output) {
    std::set<std::uint32_t> colours;
    for (int32_t frame = 0; frame < q.GetNumOfMovieFrames(source); ++frame) {
      if (!WrittenAs(frame).quantised) {
        continue;
      }
      for (int32_t point = 0; point < q.GetPointsOfFrame(source, frame); ++point) {
        const MoviePoint p = q.GetPoint(source, frame, point);
        if (!IsNoPoint(p)) {
          colours.insert(Packed(p));
        }
      }
    }
    // More colours than a palette holds change; fewer come back as they are.
    quantisedExactly_ = colours.size() <= 256;
  }

  // Whether the counts of the format carry the whole movie.
  bool Fits() const {
    const int32_t frames = q_.GetNumOfMovieFrames(source_);
    if (frames > (output_.zpm ? kZpmFrames : kIldaFrames)) {
      return false;
    }
    for (int32_t frame = 0; frame < frames; ++frame) {
      if (q_.GetPointsOfFrame(source_, frame) > kFramePoints) {
        return false;
      }
    }
    return true;
  }

  void ExpectReadBack(int32_t back) const {
    const int32_t frames = q_.GetNumOfMovieFrames(source_);
    // ILDA needs a frame 0 with a point: a blanked one at the origin stands
    // where the source has none.
    ASSERT_EQ(q_.GetNumOfMovieFrames(back), output_.zpm ? frames : std::max(frames, 1));
    std::set<std::uint32_t> quantised;
    for (int32_t frame = 0; frame < q_.GetNumOfMovieFrames(back); ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const int32_t points = frame < frames ? std::max(q_.GetPointsOfFrame(source_, frame), 0) : 0;
      if (points == 0) {
        ASSERT_EQ(q_.GetPointsOfFrame(back, frame), !output_.zpm && frame == 0 ? 1 : 0);
        continue;
      }
      ASSERT_EQ(q_.GetPointsOfFrame(back, frame), points);
      const Written written = WrittenAs(frame);
      ASSERT_EQ(q_.GetNumOfDimensions(back, frame), written.dimensions);
      for (int32_t point = 0; point < points; ++point) {
        SCOPED_TRACE("point " + std::to_string(point));
        const MoviePoint copied = q_.GetPoint(back, frame, point);
        ExpectPoint(q_.GetPoint(source_, frame, point), copied, written, frame);
        if (written.quantised && !IsNoPoint(copied)) {
          quantised.insert(Packed(copied));
        }
      }
    }
    EXPECT_LE(quantised.size(), 256u) << "the points with their own colours share one palette";
  }

 private:
  Written WrittenAs(int32_t frame) const {
    const int32_t dimensions = q_.GetNumOfDimensions(source_, frame);
    const bool indexedSource = Indexed(q_.GetFrameFormat(source_, frame));
    if (output_.zpm) {
      return {.zpm = true};
    }
    if (output_.ildaFormat == kKeeping) {
      return {.dimensions = dimensions, .indexed = indexedSource};
    }
    const bool indexed = output_.ildaFormat == 0 || output_.ildaFormat == 1;
    return {.dimensions = output_.ildaFormat == 0 || output_.ildaFormat == 4 ? 3 : 2,
            .indexed = indexed,
            .quantised = indexed && !indexedSource};
  }

  // A black point lit at the origin has in 3D true colour the all-zero
  // record of no point: it reads back absent, and shows nothing either way.
  static bool LikeNoPoint(const MoviePoint &source, const Written &written) {
    return !written.zpm && !written.indexed && written.dimensions == 3 && source.X == 0 && source.Y == 0 &&
           source.Z == 0 && source.Blanking == 0 && Packed(source) == 0;
  }

  void ExpectPoint(const MoviePoint &source, const MoviePoint &copied, const Written &written, int32_t frame) const {
    if (IsNoPoint(source) || LikeNoPoint(source, written)) {
      // In 3D ILDA the all-zero record reads back absent; ZPM and 2D ILDA
      // have no record that does, and a blanked point at the origin stands
      // in its place, black but where it indexes a palette's entry 0.
      if (!written.zpm && written.dimensions == 3) {
        EXPECT_TRUE(IsNoPoint(copied)) << PointText(copied) << " for an absent point";
        return;
      }
      MoviePoint expected{0, 0, written.zpm ? int16_t{0} : k2DDepth, kBlanked, 0, 0, 0, static_cast<int16_t>(frame)};
      if (written.indexed) {
        expected.R = copied.R;
        expected.G = copied.G;
        expected.B = copied.B;
      }
      EXPECT_TRUE(SamePoint(copied, expected)) << PointText(copied) << " for an absent point";
      return;
    }
    MoviePoint expected = source;
    if (written.dimensions == 2) {
      expected.Z = k2DDepth;
    }
    if (written.quantised && !quantisedExactly_) {
      expected.R = copied.R;
      expected.G = copied.G;
      expected.B = copied.B;
    }
    EXPECT_TRUE(SamePoint(copied, expected)) << PointText(copied) << " for " << PointText(source);
  }

  const Quillon &q_;
  int32_t source_;
  const Output &output_;
  bool quantisedExactly_ = true;
};

void PrintTo(const Output &output, std::ostream *out) { *out << output.name; }

class SavedCopies : public LibraryTest, public ::testing::WithParamInterface<std::tuple<Output, int32_t>> {
 protected:
  // One movie saved and read back; a failed assertion ends this movie's
  // check only.
  void SaveAndReadBack(const Movie &movie, const Output &output, int32_t options, const std::string &target) {
    const int32_t source = Load(movie.name, movie.bytes);
    if (source < 0) {
      EXPECT_FALSE(movie.loadsWithEveryOption && options == kAllOptions) << q.GetLastError();
      return;  // the reader refuses it: nothing to save
    }
    const int32_t saved =
        output.zpm ? q.SaveAsZPM(source, target.c_str()) : q.SaveAsIlda(source, target.c_str(), output.ildaFormat);
    const SavedCopy copy(q, source, output);
    if (!copy.Fits()) {
      EXPECT_EQ(saved, QLN_NO_MEMORY) << "a movie beyond the format's counts is refused";
      EXPECT_STRNE(q.GetLastError(), "");
      EXPECT_FALSE(fs::exists(target)) << "a refused save leaves no file";
      return;
    }
    ASSERT_EQ(saved, QLN_OK) << q.GetLastError();
    // The copy may hold true-colour sections, which only a reader with
    // true colour on takes.
    ASSERT_GE(q.SetReadOptions(options | QLN_READ_TRUE_COLOR), 0);
    const int32_t back = q.Readmovie(target.c_str());
    ASSERT_GE(q.SetReadOptions(options), 0);
    ASSERT_GE(back, 0) << q.GetLastError();
    copy.ExpectReadBack(back);
  }
};

TEST_P(SavedCopies, ReadBackAsTheSourceOrAreRefusedInWords) {
  const auto &[output, options] = GetParam();
  ASSERT_GE(q.SetReadOptions(options), 0);
  int index = 0;
  for (const Movie &movie : AllMovies()) {
    SCOPED_TRACE(movie.name);
    const std::string target = dir.File("copy" + std::to_string(index++) + (output.zpm ? ".zpm" : ".ild"));
    SaveAndReadBack(movie, output, options, target);
    ASSERT_EQ(q.DeleteAllmovies(), QLN_OK);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, SavedCopies,
                         ::testing::Combine(::testing::ValuesIn(kOutputs), ::testing::Values(0, kAllOptions)),
                         [](const ::testing::TestParamInfo<std::tuple<Output, int32_t>> &row) {
                           return std::string(std::get<0>(row.param).name) +
                                  (std::get<1>(row.param) == 0 ? "OptionsOff" : "EveryOption");
                         });

}  // namespace
}  // namespace qln::test
