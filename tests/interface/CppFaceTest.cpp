// SPDX-License-Identifier: MIT
// The C++ face over the built library, compiled as C++17 as its users may:
// a movie owns its slot, moves it, gives it back, and fails in words.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fixtures/IldaBuilder.h"
#include "quillon.hpp"
#include "support/TempDir.h"

namespace qln::test {
namespace {

static_assert(!std::is_copy_constructible_v<qln::Movie> && !std::is_copy_assignable_v<qln::Movie>);
static_assert(std::is_nothrow_move_constructible_v<qln::Movie> && std::is_nothrow_move_assignable_v<qln::Movie>);

IldaBuilder TwoFrames() {
  IldaBuilder movie;
  movie.Frame3D({.frameNumber = 0, .totalFrames = 2}, {{1, 2, 3, 0, 1}, {0, 0, 0, 0, 0}, {4, 5, 6, 0x40, 2}});
  movie.Frame2D({.frameNumber = 1, .totalFrames = 2}, {{7, 8, 0, 0, 3}});
  movie.EndHeader();
  return movie;
}

bool Same(const MoviePoint &a, const MoviePoint &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class CppFace : public testing::Test {
 protected:
  void TearDown() override { QLN_DeleteAllmovies(); }
  std::string Write(const std::string &name, const IldaBuilder &movie) { return dir.Write(name, movie.Bytes()); }
  TempDir dir;
};

TEST_F(CppFace, AMovieServesItsFramesAsTheCInterfaceDoes) {
  const qln::Movie movie = qln::Movie::Open(Write("two.ild", TwoFrames()));
  ASSERT_EQ(movie.frames(), 2);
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
  EXPECT_THROW(movie.frame(2), std::out_of_range);
}

TEST_F(CppFace, TheSlotMovesWithTheMovieAndIsGivenBackWithIt) {
  const std::string path = Write("two.ild", TwoFrames());
  std::int32_t slot = -1;
  {
    qln::Movie first = qln::Movie::Open(path);
    slot = first.slot();
    qln::Movie second = std::move(first);
    EXPECT_EQ(first.slot(), -1);
    EXPECT_EQ(second.slot(), slot);
    qln::Movie third = qln::Movie::Open(path);
    const std::int32_t replaced = third.slot();
    third = std::move(second);
    EXPECT_EQ(third.slot(), slot);
    EXPECT_EQ(QLN_GetNumOfMovieFrames(replaced), -1) << "the movie moved over is deleted";
  }
  EXPECT_EQ(QLN_GetNumOfMovieFrames(slot), -1) << "the last owner deleted it";
}

TEST_F(CppFace, FailuresCarryTheLibrarysWordsAndCode) {
  try {
    qln::Movie::Open(dir.File("missing.ild"));
    FAIL() << "a missing file opened";
  } catch (const qln::Error &error) {
    EXPECT_EQ(error.code(), QLN_FAILED);
    EXPECT_STREQ(error.what(), "no such file");
  }
  const qln::Movie movie = qln::Movie::Open(Write("two.ild", TwoFrames()));
  try {
    movie.save(dir.File("nowhere/copy.zpm"));
    FAIL() << "saved into a folder that does not exist";
  } catch (const qln::Error &error) {
    EXPECT_EQ(error.code(), QLN_WRITE_FAILED);
    EXPECT_STREQ(error.what(), "no such folder");
  }
}

TEST_F(CppFace, SavedAndReadFromMemoryTheMovieIsTheSame) {
  const qln::Movie movie = qln::Movie::Open(Write("two.ild", TwoFrames()));
  const std::string copy = dir.File("copy.ZPM");
  movie.save(copy);
  std::ifstream in(copy, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const qln::Movie back = qln::Movie::FromMemory(bytes.data(), bytes.size(), "copy");
  ASSERT_EQ(back.frames(), 2);
  EXPECT_EQ(back.frame(1).points().size(), 1u);
  EXPECT_EQ(back.frame(1).points()[0].X, 7);
  const std::string ilda = dir.File("copy.ild");
  movie.save(ilda, 0);
  EXPECT_EQ(qln::Movie::Open(ilda).frames(), 2);
}

}  // namespace
}  // namespace qln::test
