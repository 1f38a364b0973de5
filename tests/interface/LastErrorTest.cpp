// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using LastError = LibraryTest;

// Each failing call, with the code callers test and the words people read.
TEST_F(LastError, EachFailureSaysItsCauseBesideTheUnchangedCode) {
  const auto ilda = IldaMovieOf({2});
  const std::string movie = Write("movie.ild", ilda.Bytes());
  const std::string zpm = Write("movie.zpm", ZpmMovieOf({2}).Bytes());
  const std::string empty = Write("empty.ild", {});
  std::filesystem::create_directory(dir.File("folder.ild"));
  ASSERT_EQ(::mkfifo(dir.File("fifo.ild").c_str(), 0600), 0);

  struct Case {
    const char *what;
    std::function<int32_t()> call;
    int32_t expected;
    const char *words;
  };
  const Case cases[] = {
      {"missing file", [&] { return q.Readmovie(dir.File("nowhere.ild").c_str()); }, QLN_FAILED, "no such file"},
      {"empty file", [&] { return q.Readmovie(empty.c_str()); }, QLN_FAILED, "empty file"},
      {"a directory", [&] { return q.Readmovie(dir.File("folder.ild").c_str()); }, QLN_FAILED, "is a directory"},
      // Refused at once: opened for reading, a FIFO would wait for a writer for ever.
      {"a FIFO", [&] { return q.Readmovie(dir.File("fifo.ild").c_str()); }, QLN_FAILED,
       "not a regular file (a FIFO, socket or device cannot be read whole)"},
      {"no path", [&] { return q.Readmovie(nullptr); }, QLN_FAILED, "no file name"},
      {"ZPM preview", [&] { return q.Previewmovie(zpm.c_str()); }, QLN_FAILED, "this kind of movie has no preview"},
      {"palette of an empty slot", [&] { return q.ReadPalette(3, movie.c_str()); }, QLN_BAD_SLOT,
       "the slot holds no movie"},
      {"save of an empty slot", [&] { return q.SaveAsZPM(3, dir.File("x.zpm").c_str()); }, QLN_FAILED,
       "the slot holds no movie"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
    EXPECT_STREQ(q.GetLastError(), c.words);
  }
}

TEST_F(LastError, EmptyAfterACleanCallAndNotTouchedByOtherExports) {
  EXPECT_EQ(q.Readmovie(dir.File("nowhere.ild").c_str()), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "no such file");
  EXPECT_EQ(q.GetNumOfMovieFrames(0), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "no such file") << "only loads, previews, palette reads and saves account";

  const int32_t slot = Load("movie.ild", IldaMovieOf({2}).Bytes());
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(q.GetLastError(), "");
}

TEST_F(LastError, EachThreadKeepsItsOwn) {
  EXPECT_EQ(q.Readmovie(dir.File("nowhere.ild").c_str()), QLN_FAILED);
  std::string otherThreadSaw;
  std::thread other([&] {
    otherThreadSaw = q.GetLastError();
    EXPECT_EQ(q.Previewmovie(Write("movie.zpm", ZpmMovieOf({1}).Bytes()).c_str()), QLN_FAILED);
  });
  other.join();
  EXPECT_EQ(otherThreadSaw, "") << "a thread that made no call has nothing to account for";
  EXPECT_STREQ(q.GetLastError(), "no such file") << "another thread's failure stays its own";
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// What each reader found, at the place that knows it; the codes stay as
// they were.
TEST_F(LastError, EachReaderSaysWhatItFound) {
  IldaBuilder negative;
  negative.Frame3D({.frameNumber = 0, .totalFrames = 4}, DistinctPoints(1, 0));
  negative.SectionStart(0).Header({.numberOfPoints = -1, .frameNumber = 3, .totalFrames = 4});
  IldaBuilder tables;
  for (int t = 0; t < 255; ++t) {
    tables.Palette({});
  }
  IldaBuilder beyond;
  beyond.Frame3D({.frameNumber = 0, .totalFrames = 2}, DistinctPoints(1, 0));
  beyond.Frame3D({.frameNumber = 5, .totalFrames = 2}, DistinctPoints(1, 5)).EndHeader();
  IldaBuilder unknown;
  unknown.Frame3D({.frameNumber = 0, .totalFrames = 2}, DistinctPoints(1, 0)).SectionStart(7).Raw({1, 2, 3, 4});
  IldaBuilder cut;
  cut.Frame3D({.frameNumber = 0, .totalFrames = 2}, DistinctPoints(1, 0));
  cut.Frame3D({.frameNumber = 1, .totalFrames = 2}, DistinctPoints(3, 1));
  const auto cutBytes = cut.BytesWithout(3);
  auto zpmCut = ZpmMovieOf({2, 2});
  zpmCut.Bytes().resize(zpmCut.Bytes().size() - 1);

  struct Case {
    const char *name;
    std::vector<std::uint8_t> bytes;
    int32_t options;
    int32_t expected;
    const char *words;
  };
  const Case cases[] = {
      {"xml.ild", Bytes("<?xml version"), 0, QLN_FAILED, "not an ILDA file (starts with 3C 3F 78 6D)"},
      {"negative.ild",
       {negative.Bytes().begin(), negative.Bytes().end()},
       0,
       QLN_NO_MEMORY,
       "frame 3 declares -1 points"},
      {"tables.ild", {tables.Bytes().begin(), tables.Bytes().end()}, 0, QLN_NO_MEMORY, "255 colour tables already"},
      {"beyond.ild",
       {beyond.Bytes().begin(), beyond.Bytes().end()},
       0,
       0,
       "frame numbers beyond the header's total of 2"},
      {"unknown.ild",
       {unknown.Bytes().begin(), unknown.Bytes().end()},
       QLN_READ_TRUE_COLOR,
       0,
       "a section of format 7 at byte 40 cannot be read"},
      {"cut.ild", {cutBytes.begin(), cutBytes.end()}, 0, 0, "the file ends inside frame 1 of 2"},
      {"text.zpm", Bytes("ILDA" + std::string(200, ' ')), 0, QLN_FAILED, "not a ZPM file (starts with 49 4C)"},
      {"cut.zpm", zpmCut.Bytes(), 0, 0, "frame 1 of 2 is cut short or damaged"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(q.SetReadOptions(c.options), 0);
    const int32_t result = Load(c.name, c.bytes);
    EXPECT_EQ(result < 0 ? result : 0, c.expected);
    EXPECT_STREQ(q.GetLastError(), c.words);
    ASSERT_EQ(q.DeleteAllmovies(), QLN_OK);
  }

  const int32_t slot = Load("movie.ild", IldaMovieOf({2}).Bytes());
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(q.ReadPalette(slot, Write("gap.txt", Bytes("0 1 2 3\n2 4 5 6\n")).c_str()), QLN_PALETTE_OUT_OF_SEQUENCE);
  EXPECT_STREQ(q.GetLastError(), "colour line 2 of the palette is not numbered 1");
  std::string many;
  for (int entry = 0; entry <= 256; ++entry) {
    many += std::to_string(entry) + " 1 2 3\n";
  }
  EXPECT_EQ(q.ReadPalette(slot, Write("many.txt", Bytes(many)).c_str()), QLN_PALETTE_TOO_MANY_ENTRIES);
  EXPECT_STREQ(q.GetLastError(), "more than 256 palette lines");
}

// A point record numbers its frame in 16 bits: the frames beyond are not
// counted, and the count says why.
TEST_F(LastError, ZpmFramesBeyondWhatIsServedAreNotCounted) {
  ZpmBuilder movie;
  movie.Movie(40000);
  for (int f = 0; f < 40000; ++f) {
    movie.Frame(0);
  }
  const std::string path = Write("long.zpm", movie.Image());
  const int32_t slot = q.Readmovie(path.c_str());
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(q.GetNumOfMovieFrames(slot), 32768);
  EXPECT_STREQ(q.GetLastError(), "ZPM frames from 32768 on cannot be served (file has 40000)");
  EXPECT_EQ(q.GetPointsOfFrame(slot, 32767), 0);
  EXPECT_EQ(q.GetPointsOfFrame(slot, 32768), -1);
}

}  // namespace
}  // namespace qln::test
