#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "zpm/ZpmPoint.h"

namespace qln::test {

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
