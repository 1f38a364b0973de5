// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Points.h"
#include "output/pipeline/FramePoints.h"
#include "output/pipeline/Pipeline.h"

namespace qln::output {
namespace {

using test::Dark;
using test::Lit;

// Frames of every kind of record, the range's edges among them: lit and
// blanked, coloured and black, absent ones between.
std::vector<std::vector<PointRecord>> MixedFrames() {
  std::vector<std::vector<PointRecord>> frames;
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (std::int16_t f = 0; f < 6; ++f) {
    std::vector<PointRecord> frame{record::Make(-32768, 32767, 0, 0, 255, 255, 255, f),
                                   record::Make(32767, -32768, 0, 255, 255, 0, 0, f)};
    for (int i = 0; i < 200; ++i) {
      const std::uint32_t bits = next();
      if (bits % 17 == 0) {
        frame.push_back(record::None());
        continue;
      }
      frame.push_back(record::Make(static_cast<std::int16_t>(bits), static_cast<std::int16_t>(bits >> 7),
                                   static_cast<std::int16_t>(bits >> 3), bits % 5 == 0 ? record::kBlanked : 0,
                                   static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 4),
                                   static_cast<std::uint8_t>(bits >> 9), f));
    }
    frames.push_back(frame);
  }
  return frames;
}

OutputSettings EverythingOff() {
  OutputSettings settings;
  settings.blanking.enabled = false;
  settings.colourDelay = {.points = 0};
  settings.guard.enabled = false;
  return settings;
}

TEST(Pipeline, WithEveryStepOffSendsTheMoviesPointsAsTheyAre) {
  Pipeline pipeline(EverythingOff());
  std::vector<OutputPoint> sent{Lit(1, 2)};
  std::vector<OutputPoint> expected{Lit(1, 2)};
  for (const std::vector<PointRecord> &frame : MixedFrames()) {
    ASSERT_TRUE(pipeline.AppendFrame(frame, sent));
    ASSERT_TRUE(AppendFramePoints(frame, expected));
  }
  EXPECT_EQ(sent, expected);
}

std::int32_t LargestMove(const std::vector<OutputPoint> &points) {
  std::int32_t largest = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    largest = std::max({largest, std::abs(points[i].x - points[i - 1].x), std::abs(points[i].y - points[i - 1].y)});
  }
  return largest;
}

// The dark moves are planned where the beam goes, after the area: a movie's
// jump of 30000 units, halved, takes 15 steps of 1000.
TEST(Pipeline, PlansTheDarkMovesOnTheScaledPositions) {
  OutputSettings settings = EverythingOff();
  settings.area.x = {0.5, 0};
  settings.blanking = {true, 1000, 0, 0};
  Pipeline pipeline(settings);
  std::vector<OutputPoint> sent;
  ASSERT_TRUE(pipeline.AppendFrame(std::vector{record::Make(0, 0, 0, 0, 255, 255, 255, 0)}, sent));
  ASSERT_TRUE(pipeline.AppendFrame(std::vector{record::Make(30000, 0, 0, 0, 255, 255, 255, 1)}, sent));
  ASSERT_EQ(sent.size(), 2u + 14u);
  EXPECT_EQ(sent.back(), Lit(15000, 0));
  EXPECT_LE(LargestMove(sent), 1000);
}

// The guard judges the colours as the DAC shows them, after the delay: a
// beam that moves away lights there, however long the delayed colours of
// its still stretch come after it.
TEST(Pipeline, GuardsTheDelayedColours) {
  OutputSettings settings = EverythingOff();
  settings.pointsPerSecond = 1000;
  settings.colourDelay = {.points = 3};
  settings.guard = {true, 100, 5};
  Pipeline pipeline(settings);
  std::vector<PointRecord> frame(20, record::Make(0, 0, 0, 0, 255, 255, 255, 0));
  frame.insert(frame.end(), 3, record::Make(5000, 0, 0, 0, 255, 255, 255, 0));
  std::vector<OutputPoint> sent;
  ASSERT_TRUE(pipeline.AppendFrame(frame, sent));
  std::vector<OutputPoint> expected(3, Dark(0, 0));
  expected.insert(expected.end(), 5, Lit(0, 0));
  expected.insert(expected.end(), 12, Dark(0, 0));
  expected.insert(expected.end(), 3, Lit(5000, 0));
  EXPECT_EQ(sent, expected);
}

TEST(Pipeline, DimsBeforeItSends) {
  OutputSettings settings = EverythingOff();
  settings.maxPowerPercent = 50;
  Pipeline pipeline(settings);
  std::vector<OutputPoint> sent;
  ASSERT_TRUE(pipeline.AppendFrame(std::vector{record::Make(9, 9, 0, 0, 255, 0, 0, 0)}, sent));
  EXPECT_EQ(sent, (std::vector<OutputPoint>{{9, 9, 32768, 0, 0, 32768}}));
}

}  // namespace
}  // namespace qln::output
