// SPDX-License-Identifier: MIT
// The C++ face over the built library: a movie owns its slot, moves it,
// gives it back, reads with the command's options, serves its frames and
// points as ranges, outlives none of its frames' reads, and fails in words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"
#include "quillon.hpp"
#include "support/CaseName.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

static_assert(!std::is_copy_constructible_v<qln::Movie> && !std::is_copy_assignable_v<qln::Movie>);
static_assert(std::is_nothrow_move_constructible_v<qln::Movie> && std::is_nothrow_move_assignable_v<qln::Movie>);
static_assert(std::ranges::random_access_range<const qln::Movie> && std::ranges::sized_range<const qln::Movie>);
static_assert(std::ranges::random_access_range<const qln::Frame> && std::ranges::sized_range<const qln::Frame>);
static_assert(std::is_same_v<std::ranges::range_value_t<qln::Movie>, qln::Frame>);
static_assert(std::is_same_v<std::ranges::range_value_t<qln::Frame>, MoviePoint>);

constexpr const char *kClosedFrame = "the movie of this frame was closed";
constexpr const char *kClosedMovie = "the movie is closed";

// Frame 0: a lit point, an absent position, a blanked point; frame 1: one 2D point.
IldaBuilder TwoFrames() {
  IldaBuilder movie;
  movie.Frame3D({.frameNumber = 0, .totalFrames = 2}, {{1, 2, 3, 0, 1}, {0, 0, 0, 0, 0}, {4, 5, 6, 0x40, 2}});
  movie.Frame2D({.frameNumber = 1, .totalFrames = 2}, {{7, 8, 0, 0, 3}});
  movie.EndHeader();
  return movie;
}

// One frame of one point, told from TwoFrames by its count.
IldaBuilder OnePoint() {
  IldaBuilder movie;
  movie.Frame3D({.totalFrames = 1}, {{9, 9, 9, 0, 1}}).EndHeader();
  return movie;
}

std::vector<std::uint8_t> TrueColour() {
  IldaBuilder movie;
  movie.Frame2DTrueColour({.totalFrames = 1}, {{1, 2, 0, 0, 200, 100, 50}}).EndHeader();
  return {movie.Bytes().begin(), movie.Bytes().end()};
}

std::vector<std::uint8_t> Zpm() {
  ZpmBuilder movie;
  movie.Movie(1).Frame(1).Point(1, 2, 3, 4, 5, 6, 0);
  return movie.Bytes();
}

// 40001 frames, their total past the signed 16-bit numbers.
std::vector<std::uint8_t> LongCounts() {
  IldaBuilder movie;
  const auto number = [](int n) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(n)); };
  movie.Frame3D({.frameNumber = 0, .totalFrames = number(40001)}, {{1, 2, 3, 0, 1}});
  movie.Frame3D({.frameNumber = number(40000), .totalFrames = number(40001)}, {{4, 5, 6, 0, 1}});
  movie.EndHeader();
  return {movie.Bytes().begin(), movie.Bytes().end()};
}

bool Same(const MoviePoint &a, const MoviePoint &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class CppFace : public testing::Test {
 protected:
  void TearDown() override { QLN_DeleteAllmovies(); }
  std::string Write(const std::string &name, const IldaBuilder &movie) { return dir.Write(name, movie.Bytes()); }
  ScriptedMessages messages{QLN_SetMessageHandler};
  TempDir dir;
};

TEST_F(CppFace, AMovieServesItsFramesAsTheCInterfaceDoes) {
  const qln::Movie movie = qln::Movie::open(Write("two.ild", TwoFrames()));
  ASSERT_EQ(movie.size(), 2);
  EXPECT_EQ(movie.frame(1).dimensions(), 2);
  const std::vector<MoviePoint> points = movie.frame(0).points();
  ASSERT_EQ(points.size(), 3u);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Same(points[static_cast<std::size_t>(i)], QLN_GetPoint(movie.slot(), 0, i))) << "point " << i;
  }
  EXPECT_EQ(points[1].FrameNr, QLN_NO_POINT_FRAME) << "the absent position keeps its place";
  MoviePoint two[2];
  EXPECT_EQ(movie.frame(0).points(two, 2, 1), 2u);
  EXPECT_TRUE(Same(two[1], points[2]));
  try {
    static_cast<void>(movie.frame(2));
    FAIL() << "frame 2 of 2 given";
  } catch (const std::out_of_range &error) {
    EXPECT_STREQ(error.what(), "no frame 2 of the movie's 2");
  }
  EXPECT_THROW(static_cast<void>(movie.frame(-1)), std::out_of_range);
}

TEST_F(CppFace, TheSlotMovesWithTheMovieAndIsGivenBackWithIt) {
  const std::string path = Write("two.ild", TwoFrames());
  std::int32_t slot = -1;
  {
    qln::Movie first = qln::Movie::open(path);
    slot = first.slot();
    qln::Movie second = std::move(first);
    EXPECT_EQ(first.slot(), -1);
    EXPECT_EQ(second.slot(), slot);
    qln::Movie third = qln::Movie::open(path);
    const std::int32_t replaced = third.slot();
    third = std::move(second);
    EXPECT_EQ(third.slot(), slot);
    EXPECT_EQ(QLN_GetNumOfMovieFrames(replaced), -1) << "the movie moved over is deleted";
  }
  EXPECT_EQ(QLN_GetNumOfMovieFrames(slot), -1) << "the last owner deleted it";
}

TEST_F(CppFace, FailuresCarryTheLibrarysWordsAndCode) {
  try {
    static_cast<void>(qln::Movie::open(dir.File("missing.ild")));
    FAIL() << "a missing file opened";
  } catch (const qln::Error &error) {
    EXPECT_EQ(error.code(), QLN_FAILED);
    EXPECT_STREQ(error.what(), "no such file");
  }
  const qln::Movie movie = qln::Movie::open(Write("two.ild", TwoFrames()));
  try {
    movie.save(dir.File("nowhere/copy.zpm"));
    FAIL() << "saved into a folder that does not exist";
  } catch (const qln::Error &error) {
    EXPECT_EQ(error.code(), QLN_WRITE_FAILED);
    EXPECT_STREQ(error.what(), "no such folder");
  }
}

TEST_F(CppFace, SavedAndReadFromMemoryTheMovieIsTheSame) {
  const qln::Movie movie = qln::Movie::open(Write("two.ild", TwoFrames()));
  const std::string copy = dir.File("copy.ZPM");
  movie.save(copy);
  const std::string bytes = ReadBytes(copy);
  const qln::Movie back = qln::Movie::from_memory(std::as_bytes(std::span(bytes)), "copy");
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back.frame(1).points().size(), 1u);
  EXPECT_EQ(back.frame(1).points()[0].X, 7);
  const std::string ilda = dir.File("copy.ild");
  movie.save(ilda, 0);
  EXPECT_EQ(qln::Movie::open(ilda).size(), 2);
}

// Each load reads with its own options, the command's unless told, and puts
// back the library's options it found, whether it loads or fails.
struct OptionsCase {
  const char *name;
  std::vector<std::uint8_t> (*file)();
  const char *fileName;
  bool fromMemory;
  qln::ReadOptions options;
  std::int32_t frames;  // -1: refused with `code` and `words`
  std::int32_t code;
  const char *words;
};
void PrintTo(const OptionsCase &row, std::ostream *out) { *out << row.name; }

class CppFaceOptions : public CppFace, public testing::WithParamInterface<OptionsCase> {};

TEST_P(CppFaceOptions, ALoadReadsWithItsOwnOptionsAndPutsTheLibrarysBack) {
  const OptionsCase &row = GetParam();
  const std::vector<std::uint8_t> bytes = row.file();
  ASSERT_EQ(QLN_SetReadOptions(QLN_READ_MENDED_RULES), 0) << "a bit that changes nothing stands for a caller's";
  const auto load = [&] {
    return row.fromMemory ? qln::Movie::from_memory(bytes.data(), bytes.size(), row.fileName, row.options)
                          : qln::Movie::open(dir.Write(row.fileName, bytes), row.options);
  };
  if (row.frames >= 0) {
    const qln::Movie movie = load();
    EXPECT_EQ(movie.size(), row.frames);
  } else {
    try {
      static_cast<void>(load());
      FAIL() << "the movie was read";
    } catch (const qln::Error &error) {
      EXPECT_EQ(error.code(), row.code);
      EXPECT_STREQ(error.what(), row.words);
    }
  }
  EXPECT_EQ(QLN_SetReadOptions(0), QLN_READ_MENDED_RULES);
}

constexpr qln::ReadOptions kNoTrueColour{.true_color = false};
constexpr qln::ReadOptions kNoZpmSuffixAnyCase{.zpm_suffix_any_case = false};
constexpr qln::ReadOptions kNoFullCounts{.full_counts = false};

INSTANTIATE_TEST_SUITE_P(
    Rows, CppFaceOptions,
    testing::Values(OptionsCase{"TrueColourByDefault", TrueColour, "colour.ild", false, {}, 1, 0, ""},
                    OptionsCase{"TrueColourFromMemoryByDefault", TrueColour, "colour", true, {}, 1, 0, ""},
                    OptionsCase{"TrueColourRefusedWithOptionsOff", TrueColour, "colour.ild", false,
                                qln::ReadOptions::none(), -1, QLN_FAILED,
                                "a section of format 5 at byte 0 cannot be read (true colour is off)"},
                    OptionsCase{"TrueColourRefusedWithoutItsOption", TrueColour, "colour", true, kNoTrueColour, -1,
                                QLN_FAILED, "a section of format 5 at byte 0 cannot be read (true colour is off)"},
                    OptionsCase{"ZpmSuffixInCapitalsByDefault", Zpm, "STAR.ZPM", false, {}, 1, 0, ""},
                    OptionsCase{"ZpmSuffixInCapitalsReadAsIldaWithoutItsOption", Zpm, "STAR.ZPM", false,
                                kNoZpmSuffixAnyCase, -1, QLN_FAILED, "not an ILDA file (starts with 4D 43 01 00)"},
                    OptionsCase{"FullCountsByDefault", LongCounts, "long.ild", false, {}, 40001, 0, ""},
                    OptionsCase{"SignedCountsWithoutFullCounts", LongCounts, "long.ild", false, kNoFullCounts, -1,
                                QLN_NO_MEMORY, "the first frame header declares -25535 frames"}),
    CaseName());

// However its movie ends, a frame kept from it throws, also once another
// movie has taken the slot.
struct LifetimeCase {
  const char *name;
  void (*end)(std::optional<qln::Movie> &movie, const std::string &other);
};
void PrintTo(const LifetimeCase &row, std::ostream *out) { *out << row.name; }

class CppFaceLifetime : public CppFace, public testing::WithParamInterface<LifetimeCase> {};

TEST_P(CppFaceLifetime, AFrameOfAMovieGoneThrowsAndNeverReadsTheMovieInItsSlot) {
  const std::string other = Write("one.ild", OnePoint());
  std::optional<qln::Movie> movie = qln::Movie::open(Write("two.ild", TwoFrames()));
  const std::int32_t slot = movie->slot();
  const qln::Frame kept = movie->frame(0);
  ASSERT_EQ(kept.size(), 3);
  GetParam().end(movie, other);

  std::vector<qln::Movie> others;
  while (others.empty() || others.back().slot() != slot) {
    others.push_back(qln::Movie::open(other));
  }
  ASSERT_EQ(others.back().frame(0).size(), 1);
  MoviePoint buffer[4];
  const std::vector<std::function<void()>> reads = {
      [&] { static_cast<void>(kept.size()); },
      [&] { static_cast<void>(kept.dimensions()); },
      [&] { static_cast<void>(kept.points()); },
      [&] { static_cast<void>(kept.points(buffer, 4)); },
      [&] { static_cast<void>(*kept.begin()); },
      [&] { static_cast<void>(kept.end()); },
      [&] { static_cast<void>(kept.points(std::span(buffer))); },
  };
  for (std::size_t read = 0; read < reads.size(); ++read) {
    try {
      reads[read]();
      ADD_FAILURE() << "read " << read << " of a frame of a movie gone";
    } catch (const qln::Error &error) {
      EXPECT_EQ(error.code(), QLN_FAILED) << "read " << read;
      EXPECT_STREQ(error.what(), kClosedFrame) << "read " << read;
    }
  }
  EXPECT_EQ(kept.index(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CppFaceLifetime,
    testing::Values(
        LifetimeCase{"Closed", [](std::optional<qln::Movie> &movie, const std::string &) { movie->close(); }},
        LifetimeCase{"Destroyed", [](std::optional<qln::Movie> &movie, const std::string &) { movie.reset(); }},
        LifetimeCase{"MovedOver", [](std::optional<qln::Movie> &movie,
                                     const std::string &other) { *movie = qln::Movie::open(other); }},
        LifetimeCase{"EmptiedByAssignment",
                     [](std::optional<qln::Movie> &movie, const std::string &) { *movie = qln::Movie(); }}),
    CaseName());

TEST_F(CppFace, AFrameFollowsItsMovieWhenTheMovieMoves) {
  qln::Movie first = qln::Movie::open(Write("two.ild", TwoFrames()));
  const qln::Frame frame = first.frame(0);
  const qln::Movie second = std::move(first);
  EXPECT_EQ(frame.size(), 3);
  EXPECT_TRUE(Same(frame.points()[2], second.frame(0).points()[2]));
}

// A Movie that holds none answers as an empty one and refuses in words what
// needs a movie.
struct EmptyMovieCase {
  const char *name;
  qln::Movie (*make)(const std::string &path);
};
void PrintTo(const EmptyMovieCase &row, std::ostream *out) { *out << row.name; }

class CppFaceEmptyMovie : public CppFace, public testing::WithParamInterface<EmptyMovieCase> {};

TEST_P(CppFaceEmptyMovie, HoldsNoSlotHasNoFramesAndRefusesTheRestInWords) {
  const qln::Movie movie = GetParam().make(Write("two.ild", TwoFrames()));
  EXPECT_FALSE(movie.is_open());
  EXPECT_EQ(movie.slot(), -1);
  EXPECT_EQ(movie.size(), 0);
  EXPECT_TRUE(movie.empty());
  EXPECT_EQ(movie.begin(), movie.end());
  const std::vector<std::function<void()>> refused = {
      [&] { static_cast<void>(movie.frame(0)); },
      [&] { static_cast<void>(movie.name()); },
      [&] { movie.save(dir.File("copy.zpm")); },
  };
  for (std::size_t call = 0; call < refused.size(); ++call) {
    try {
      refused[call]();
      ADD_FAILURE() << "call " << call << " of a Movie that holds none";
    } catch (const qln::Error &error) {
      EXPECT_EQ(error.code(), QLN_FAILED) << "call " << call;
      EXPECT_STREQ(error.what(), kClosedMovie) << "call " << call;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("copy.zpm")));
}

INSTANTIATE_TEST_SUITE_P(Rows, CppFaceEmptyMovie,
                         testing::Values(EmptyMovieCase{"MovedFrom",
                                                        [](const std::string &path) {
                                                          qln::Movie movie = qln::Movie::open(path);
                                                          const qln::Movie taken = std::move(movie);
                                                          return movie;
                                                        }},
                                         EmptyMovieCase{"Closed",
                                                        [](const std::string &path) {
                                                          qln::Movie movie = qln::Movie::open(path);
                                                          movie.close();
                                                          return movie;
                                                        }},
                                         EmptyMovieCase{"DefaultMade",
                                                        [](const std::string &) { return qln::Movie(); }}),
                         CaseName());

TEST_F(CppFace, FramesAndPointsAreRanges) {
  const qln::Movie movie = qln::Movie::open(Write("two.ild", TwoFrames()));
  std::vector<std::int32_t> indices;
  std::vector<std::int32_t> sizes;
  for (const qln::Frame &frame : movie) {
    indices.push_back(frame.index());
    sizes.push_back(frame.size());
  }
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ((*std::ranges::rbegin(movie)).index(), 1);
  EXPECT_EQ(std::ranges::distance(movie), 2);

  const qln::Frame frame = movie.frame(0);
  const auto lit = [](const MoviePoint &p) { return p.FrameNr != QLN_NO_POINT_FRAME && p.Blanking == 0; };
  EXPECT_EQ(std::ranges::count_if(frame, lit), 1);
  EXPECT_TRUE(std::ranges::equal(frame, frame.points(), Same)) << "walked as fetched in one call";
  EXPECT_EQ(frame.begin()[2].X, 4);
  EXPECT_EQ((*(frame.end() - 1)).Blanking, 255);
  EXPECT_EQ(std::ranges::size(frame), 3);
}

TEST_F(CppFace, PointsGoIntoASpanAndTheWrittenPartComesBack) {
  const qln::Movie movie = qln::Movie::open(Write("two.ild", TwoFrames()));
  const qln::Frame frame = movie.frame(0);
  struct Row {
    std::int32_t first;
    std::size_t capacity;
    std::size_t written;
  };
  for (const Row row : {Row{0, 3, 3}, Row{1, 2, 2}, Row{2, 5, 1}, Row{3, 5, 0}, Row{0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "from " << row.first << " into " << row.capacity);
    std::vector<MoviePoint> buffer(row.capacity);
    const std::span<MoviePoint> written = frame.points(std::span(buffer), row.first);
    EXPECT_EQ(written.data(), buffer.data());
    ASSERT_EQ(written.size(), row.written);
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_TRUE(Same(written[i], QLN_GetPoint(movie.slot(), 0, row.first + static_cast<std::int32_t>(i))));
    }
  }
  EXPECT_THROW(static_cast<void>(qln::Movie::open(dir.File("missing.ild"))), qln::Error);
  MoviePoint one[1];
  try {
    static_cast<void>(frame.points(std::span(one), -1));
    FAIL() << "points from position -1 given";
  } catch (const qln::Error &error) {
    EXPECT_STREQ(error.what(), "no point position -1") << "its own words, never an earlier failure's";
  }
}

TEST_F(CppFace, PathsAreFilesystemPathsInUtf8) {
  const std::filesystem::path path = dir.Path() / u8"café ☆.ild";
  {
    std::ofstream out(path, std::ios::binary);
    const IldaBuilder movie = TwoFrames();
    const std::span<const std::uint8_t> bytes = movie.Bytes();
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const qln::Movie movie = qln::Movie::open(path);
  EXPECT_EQ(movie.name(), dir.File("café ☆.ild")) << "the load path, in UTF-8";
  const std::filesystem::path copy = dir.Path() / u8"ñandú.Zpm";
  movie.save(copy);
  const qln::Movie back = qln::Movie::open(copy);
  EXPECT_EQ(QLN_GetFrameFormat(back.slot(), 0), QLN_FRAME_ZPM) << "saved as ZPM, in any case of its suffix";

  try {
    static_cast<void>(qln::Movie::open(dir.Path() / std::string("two.ild\0.zpm", 12)));
    FAIL() << "a path with a NUL in it opened";
  } catch (const qln::Error &error) {
    EXPECT_EQ(error.code(), QLN_FAILED);
    EXPECT_STREQ(error.what(), "the path has a NUL character in it");
  }
}

}  // namespace
}  // namespace qln::test
