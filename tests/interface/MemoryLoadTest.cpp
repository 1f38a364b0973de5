// SPDX-License-Identifier: MIT
// QLN_ReadmovieFromMemory against QLN_Readmovie of a file holding the same
// bytes: everything an export says of the two loads must be the same.
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"
#include "support/CaseName.h"

namespace qln::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The file a movie's bytes are read from: named as the format its first
// bytes choose, so that the file's load reads them as the memory load does.
std::string FileNameFor(const Bytes &bytes) {
  return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'C' ? "movie.zpm" : "movie.ild";
}

class MemoryLoadTest : public LibraryTest {
 protected:
  // All that the exports say of a load and of the movie it gave, as text,
  // so that a difference shows where it is.
  std::string Transcript(int32_t result, const std::string &name) {
    std::string text = "result " + std::to_string(result) + "\nerror " + q.GetLastError() + "\n";
    for (const ScriptedMessages::Message &m : messages.Messages()) {
      text += "message " + m.caption + " | " + m.text + " | " + std::to_string(m.kind) + "\n";
    }
    messages.Forget();
    if (result < 0) {
      return text;
    }
    const char *movieName = q.GetMovieName(result);
    text += std::string("name ") + (movieName != nullptr ? movieName : "(none)") + "\n";
    text += "status " + std::to_string(q.GetLoadStatus(name.c_str())) + "\n";
    text += "frames " + std::to_string(q.GetNumOfMovieFrames(result)) + " tables " +
            std::to_string(q.GetNumOfColorTables(result)) + " heads " +
            std::to_string(q.GetMovieNumOfScannerHeads(result)) + " frame name " + q.GetFrameName(result) + "\n";
    for (int32_t f = 0; f < q.GetNumOfMovieFrames(result); ++f) {
      const int32_t points = q.GetPointsOfFrame(result, f);
      text += "frame " + std::to_string(f) + ": " + std::to_string(points) + " points, " +
              std::to_string(q.GetNumOfDimensions(result, f)) + "D, format " +
              std::to_string(q.GetFrameFormat(result, f)) + "\n";
      for (int32_t p = 0; p < points; ++p) {
        text += Shown(q.GetPoint(result, f, p));
      }
    }
    // ZPM movies share one cursor, which the loads and fetches before have
    // moved: only an ILDA movie's own cursor starts where its load puts it.
    if (q.GetFrameFormat(result, 0) != QLN_FRAME_ZPM) {
      text += "fetched " + Shown(q.FetchNextMoviePoint(result));
    }
    return text;
  }

  static std::string Shown(const MoviePoint &p) {
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d\n", p.X, p.Y, p.Z, p.Blanking, p.R, p.G, p.B, p.FrameNr);
    return line;
  }

  // Each load starts from an empty table, so that both get the same slot.
  std::string FromFile(const Bytes &bytes, int32_t options) {
    EXPECT_GE(q.SetReadOptions(options), 0);
    const std::string path = Write(FileNameFor(bytes), bytes);
    const std::string text = Transcript(q.Readmovie(path.c_str()), path);
    EXPECT_EQ(q.DeleteAllmovies(), QLN_OK);
    return text;
  }

  // Named as the file was, from a copy that is gone before the movie is asked.
  std::string FromMemory(const Bytes &bytes, int32_t options) {
    EXPECT_GE(q.SetReadOptions(options), 0);
    const std::string path = dir.File(FileNameFor(bytes));
    auto copy = std::make_unique<Bytes>(bytes);
    const int32_t result = q.ReadmovieFromMemory(copy->data(), static_cast<int32_t>(copy->size()), path.c_str());
    copy.reset();
    const std::string text = Transcript(result, path);
    EXPECT_EQ(q.DeleteAllmovies(), QLN_OK);
    return text;
  }

  void ExpectAsFromFile(const Bytes &bytes) {
    for (const int32_t options : {0, QLN_READ_TRUE_COLOR | QLN_READ_FULL_COUNTS}) {
      SCOPED_TRACE("options " + std::to_string(options));
      const std::string file = FromFile(bytes, options);
      EXPECT_EQ(FromMemory(bytes, options), file);
    }
  }
};

Bytes IldaWithHoles() {
  std::vector<IldaBuilder::Point> points = DistinctPoints(5, 0, 0x40);
  points[2] = {};
  IldaBuilder movie;
  movie.Frame3D({.name = "First", .totalFrames = 3}, points)
      .Palette({{1, 2, 3}, {4, 5, 6}})
      .Frame2D({.frameNumber = 2, .totalFrames = 3, .scannerHead = 2}, DistinctPoints(3, 2))
      .EndHeader();
  return BytesOf(movie.Bytes());
}

Bytes TrueColour() {
  IldaBuilder movie;
  movie.TrueColourTable({{9, 8, 7}})
      .Frame3D({.totalFrames = 3}, DistinctPoints(2, 0))
      .Frame3DTrueColour({.frameNumber = 1, .totalFrames = 3}, {{1, 2, 3, 0, 4, 5, 6}, {}})
      .Frame2DTrueColour({.frameNumber = 2, .totalFrames = 3}, {{7, 8, 0, 0x40, 9, 9, 9}})
      .EndHeader();
  return BytesOf(movie.Bytes());
}

Bytes NegativeCounts() {
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = -2}, DistinctPoints(2, 0)).EndHeader();
  return BytesOf(movie.Bytes());
}

Bytes Zpm() { return BytesOf(ZpmMovieOf({2, 0, 3}, "zpm name").Image()); }

Bytes Junk() { return {'J', 'U', 'N', 'K', 0, 0, 0, 0}; }

struct Fixture {
  const char *name;
  std::function<Bytes()> build;
};

void PrintTo(const Fixture &fixture, std::ostream *out) { *out << fixture.name; }

class MemoryLoad : public MemoryLoadTest, public testing::WithParamInterface<Fixture> {};

TEST_P(MemoryLoad, SaysWhatTheLoadOfAFileOfTheSameBytesSays) { ExpectAsFromFile(GetParam().build()); }

const Fixture kFixtures[] = {
    {"IldaWithHoles", IldaWithHoles},
    {"TrueColour", TrueColour},
    {"NegativeCounts", NegativeCounts},
    {"Zpm", Zpm},
    {"Junk", Junk},
    {"Empty", [] { return Bytes{}; }},
};

INSTANTIATE_TEST_SUITE_P(Movies, MemoryLoad, testing::ValuesIn(kFixtures), CaseName{});

// Every cut: each byte at which a file can end, inside every record.
using MemoryLoadCut = MemoryLoadTest;

TEST_F(MemoryLoadCut, EveryCutOfASmallFileLoadsAsTheFileCutThere) {
  for (const auto &build : {IldaWithHoles, Zpm}) {
    const Bytes whole = build();
    for (std::size_t size = 0; size <= whole.size(); ++size) {
      SCOPED_TRACE("cut at " + std::to_string(size) + " of " + std::to_string(whole.size()));
      ExpectAsFromFile(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
      if (HasFailure()) {
        return;
      }
    }
  }
}

using MemoryLoadNames = LibraryTest;

TEST_F(MemoryLoadNames, TheNameIsTheMoviesAndItsLoadIsWatchedByIt) {
  const Bytes ilda = BytesOf(IldaMovieOf({1, 1, 1, 1}).Bytes());
  const int32_t slot = q.ReadmovieFromMemory(ilda.data(), static_cast<int32_t>(ilda.size()), "show from memory");
  ASSERT_EQ(slot, 0);
  EXPECT_STREQ(q.GetMovieName(slot), "show from memory");
  EXPECT_EQ(q.GetLoadStatus("show from memory"), 100);
  EXPECT_EQ(q.GetLoadStatus("another"), -1);
  const Bytes zpm = Zpm();
  ASSERT_EQ(q.ReadmovieFromMemory(zpm.data(), static_cast<int32_t>(zpm.size()), "ignored"), 1);
  EXPECT_STREQ(q.GetMovieName(1), "zpm name") << "a ZPM movie is named by its bytes";
}

TEST_F(MemoryLoadNames, NoNameNoBytesOrANegativeSizeLoadNothing) {
  const Bytes ilda = BytesOf(IldaMovieOf({2}).Bytes());
  struct Case {
    const char *what;
    const void *data;
    int32_t size;
    const char *name;
    const char *error;
  };
  for (const Case c : {
           Case{"no name", ilda.data(), static_cast<int32_t>(ilda.size()), nullptr, "no movie name"},
           Case{"null bytes", nullptr, 8, "x", "no bytes (a null pointer for 8 bytes)"},
           Case{"negative size", ilda.data(), -1, "x", "a negative size (-1 bytes)"},
           Case{"no bytes", nullptr, 0, "x", "empty file"},
       }) {
    EXPECT_EQ(q.ReadmovieFromMemory(c.data, c.size, c.name), QLN_FAILED) << c.what;
    EXPECT_STREQ(q.GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(q.GetNumOfMovieFrames(0), -1);
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
}  // namespace qln::test
