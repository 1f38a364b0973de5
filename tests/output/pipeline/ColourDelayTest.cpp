// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Points.h"
#include "output/pipeline/ColourDelay.h"
#include "support/CaseName.h"

namespace qln::output {
namespace {

// A point of the stream whose position and colours all tell its place in it.
OutputPoint Numbered(std::size_t place) {
  const auto n = static_cast<std::uint16_t>(place + 1);
  return {static_cast<std::int16_t>(place),
          static_cast<std::int16_t>(-static_cast<int>(place)),
          n,
          static_cast<std::uint16_t>(n + 1000),
          static_cast<std::uint16_t>(n + 2000),
          static_cast<std::uint16_t>(n + 3000)};
}

struct DelayCase {
  const char *name;
  std::uint32_t delay;
  // The delay the stream shows, which differs from the one asked where
  // that is beyond the longest.
  std::size_t shown;
  std::vector<std::size_t> frameSizes;
};

void PrintTo(const DelayCase &row, std::ostream *out) { *out << row.name; }

class ColourDelayShift : public ::testing::TestWithParam<DelayCase> {};

TEST_P(ColourDelayShift, EachPointShowsTheColoursOfTheOneThatManyBefore) {
  const DelayCase &row = GetParam();
  ColourDelay delay(row.delay);
  std::vector<OutputPoint> stream;
  for (std::size_t size : row.frameSizes) {
    const std::size_t start = stream.size();
    for (std::size_t i = 0; i < size; ++i) {
      stream.push_back(Numbered(start + i));
    }
    delay.Apply(std::span(stream).subspan(start));
  }
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const OutputPoint own = Numbered(i);
    OutputPoint expected = i < row.shown ? test::Dark(own.x, own.y) : Numbered(i - row.shown);
    expected.x = own.x;
    expected.y = own.y;
    ASSERT_EQ(stream[i], expected) << "point " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Delays, ColourDelayShift,
    ::testing::Values(DelayCase{"NoneLeavesTheColours", 0, 0, {4, 3}}, DelayCase{"OnePoint", 1, 1, {4, 3}},
                      DelayCase{"AcrossFrameBoundaries", 3, 3, {2, 4, 1, 5}},
                      DelayCase{"LongerThanAFrame", 5, 5, {2, 2, 2, 10}},
                      DelayCase{"EmptyFramesBetween", 2, 2, {3, 0, 3, 0, 3}},
                      DelayCase{"TheLongest", kLongestColourDelay, kLongestColourDelay, {300, 300}},
                      DelayCase{"BeyondTheLongestIsTheLongest", 1000, kLongestColourDelay, {700}},
                      DelayCase{"BeyondSixteenBitsIsTheLongest", 65536 + 10, kLongestColourDelay, {300}}),
    qln::test::CaseName());

}  // namespace
}  // namespace qln::output
