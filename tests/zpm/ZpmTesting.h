#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "common/LoadState.h"
#include "zpm/ZpmMovie.h"
#include "zpm/ZpmPoint.h"

namespace qln::test {

// A movie with the load that steers its read, as a slot holds them.
struct SteeredMovie : ZpmMovie {
  LoadState load;
};

inline Status Read(SteeredMovie &movie, std::span<const std::uint8_t> image) {
  return movie.ReadFromBuffer(image, movie.load);
}

// Checks that a point is handed out, set, with exactly these values.
inline void ExpectPoint(const ZpmPoint *point, std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r,
                        std::uint8_t g, std::uint8_t b, std::uint8_t blanked) {
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->IsSet, 1);
  EXPECT_EQ(point->X, x);
  EXPECT_EQ(point->Y, y);
  EXPECT_EQ(point->Z, z);
  EXPECT_EQ(point->R, r);
  EXPECT_EQ(point->G, g);
  EXPECT_EQ(point->B, b);
  EXPECT_EQ(point->Blanked, blanked);
}

}  // namespace qln::test
