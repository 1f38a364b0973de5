// SPDX-License-Identifier: MIT
#include "robustness/ServedMovie.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

constexpr int32_t kSlots = 5;
constexpr uint8_t kBlanked = 255;
constexpr int16_t k2DDepth = 32767;

void ExpectFramesAnswerSanely(const Quillon &q, int32_t slot) {
  const int32_t frames = q.GetNumOfMovieFrames(slot);
  ASSERT_GE(frames, 0);
  ASSERT_NE(q.GetMovieName(slot), nullptr);
  ASSERT_NE(q.GetFrameName(slot), nullptr);
  EXPECT_GE(q.GetNumOfColorTables(slot), 0);
  EXPECT_LE(q.GetNumOfColorTables(slot), 255);
  EXPECT_GE(q.GetMovieNumOfScannerHeads(slot), 0);
  for (int32_t frame = 0; frame < frames; ++frame) {
    const int32_t points = q.GetPointsOfFrame(slot, frame);
    const int32_t dimensions = q.GetNumOfDimensions(slot, frame);
    // Only a ZPM frame from 32768 on, whose index keeps its low 16 bits, counts -1.
    ASSERT_GE(points, -1) << "frame " << frame;
    ASSERT_LE(points, 32767) << "frame " << frame;
    ASSERT_TRUE(dimensions == -1 || dimensions == 2 || dimensions == 3) << "frame " << frame;
    for (int32_t point = 0; point < points; ++point) {
      const MoviePoint p = q.GetPoint(slot, frame, point);
      if (IsNoPoint(p)) {
        continue;
      }
      ASSERT_EQ(p.FrameNr, static_cast<int16_t>(frame)) << "frame " << frame << " point " << point;
      ASSERT_TRUE(p.Blanking == 0 || p.Blanking == kBlanked) << "frame " << frame << " point " << point;
      ASSERT_TRUE(dimensions == 3 || p.Z == k2DDepth) << "frame " << frame << " point " << point;
    }
    ASSERT_TRUE(IsNoPoint(q.GetPoint(slot, frame, std::max(points, 0)))) << "frame " << frame;
  }
  EXPECT_TRUE(IsNoPoint(q.GetPoint(slot, frames, 0)));
  EXPECT_TRUE(IsNoPoint(q.GetPoint(slot, -1, 0)));
}

// Each fetch moves to the next point or to the next frame, so after one
// fetch per point and one per frame the cursor is past the movie.
void ExpectCursorWalksAndStops(const Quillon &q, int32_t slot) {
  const int32_t frames = q.GetNumOfMovieFrames(slot);
  int64_t steps = 2;
  for (int32_t frame = 0; frame < frames; ++frame) {
    steps += std::max(q.GetPointsOfFrame(slot, frame), 0) + 1;
  }
  ASSERT_TRUE(q.RewindMovie(slot));
  for (int64_t step = 0; step < steps; ++step) {
    const MoviePoint p = q.FetchNextMoviePoint(slot);
    ASSERT_TRUE(IsNoPoint(p) || (p.FrameNr >= 0 && p.FrameNr < frames)) << "fetch " << step;
  }
  EXPECT_TRUE(IsNoPoint(q.FetchNextMoviePoint(slot))) << "the cursor runs on past the last frame";
}

}  // namespace

ServedMovie Served(const Quillon &q, int32_t slot) {
  ServedMovie movie;
  const int32_t frames = q.GetNumOfMovieFrames(slot);
  for (int32_t frame = 0; frame < frames; ++frame) {
    std::vector<MoviePoint> &points = movie.emplace_back();
    const int32_t count = q.GetPointsOfFrame(slot, frame);
    for (int32_t point = 0; point < count; ++point) {
      points.push_back(q.GetPoint(slot, frame, point));
    }
  }
  return movie;
}

bool SameFrame(const std::vector<MoviePoint> &a, const std::vector<MoviePoint> &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SamePoint);
}

void ExpectConsistentAfterLoad(const Quillon &q, int32_t result) {
  ASSERT_TRUE(result == 0 || result == QLN_FAILED || result == QLN_NO_MEMORY) << "load answered " << result;
  for (int32_t slot = 1; slot < kSlots; ++slot) {
    ASSERT_EQ(q.GetNumOfMovieFrames(slot), -1) << "slot " << slot << " is held";
  }
  if (result == 0) {
    ExpectFramesAnswerSanely(q, 0);
    ExpectCursorWalksAndStops(q, 0);
  } else {
    ASSERT_EQ(q.GetNumOfMovieFrames(0), -1) << "a failed load keeps no slot";
  }
  ASSERT_EQ(q.DeleteAllmovies(), QLN_OK) << "the load is still counted as busy";
  ASSERT_EQ(q.GetNumOfMovieFrames(0), -1);
}

}  // namespace qln::test
