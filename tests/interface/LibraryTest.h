// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"
#include "interface/LoadedLibrary.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

namespace qln::test {

// Every reading option at once.
inline constexpr int32_t kEveryReadOption =
    QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_MENDED_RULES | QLN_READ_FULL_COUNTS;

// Every test starts from an empty table, with the library's messages
// answered by script and a folder of its own for movie files.
class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() : q(Library()), messages(q.SetMessageHandler) {}

  void SetUp() override {
    ASSERT_EQ(q.DeleteAllmovies(), QLN_OK);
    ASSERT_TRUE(q.SetReadingPriority(0));
    ASSERT_GE(q.SetReadOptions(0), 0);
  }
  void TearDown() override {
    EXPECT_EQ(q.DeleteAllmovies(), QLN_OK) << "a load or conversion is still counted as busy";
  }

  std::string Write(const std::string &name, std::span<const std::uint8_t> bytes) const {
    return dir.Write(name, bytes);
  }
  int32_t Load(const std::string &name, std::span<const std::uint8_t> bytes) const {
    return q.Readmovie(Write(name, bytes).c_str());
  }
  // Loads the movie from a file named after `number`, for the tests that
  // fill several slots with one movie.
  int32_t LoadNumbered(int32_t number, std::span<const std::uint8_t> bytes) const {
    // Appended rather than "m" + to_string(): GCC 12 at -O3 warns falsely
    // (-Wrestrict) about operator+ on a temporary string.
    std::string name = "m";
    name.append(std::to_string(number)).append(".ild");
    return Load(name, bytes);
  }

  const Quillon &q;
  ScriptedMessages messages;
  TempDir dir;
};

// Points p0..p(n-1) of a frame, each distinct and never all zero.
std::vector<IldaBuilder::Point> DistinctPoints(int count, int frame, std::uint8_t status = 0);

// A 3D ILDA movie of frames with these point counts, numbered from 0, with
// its end header.
IldaBuilder IldaMovieOf(const std::vector<int> &pointsPerFrame);

// A ZPM movie of frames with these point counts; point p of frame f is at
// (f, p, f + p), coloured (p, f, 7), blanked when p is odd.
ZpmBuilder ZpmMovieOf(const std::vector<int> &pointsPerFrame, std::string_view name = "zpm movie");

bool IsNoPoint(const MoviePoint &p);
bool SamePoint(const MoviePoint &a, const MoviePoint &b);
// The record in words, for a failure message.
std::string PointText(const MoviePoint &p);
// The record in words, for a failure message.
std::string PointText(const MoviePoint &p);

}  // namespace qln::test
