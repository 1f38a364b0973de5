// SPDX-License-Identifier: MIT
#pragma once

// The questions the ILDA reader and model ask, word for word, as the tests
// expect them.
namespace qln::test {

inline constexpr const char *kNotIldaQuestion =
    "Error:Reading a unknown Format code (2D,3D or color table expected), please check fileformat.\n"
    "Do you want error messages from the ReadIlda object in the future?";
inline constexpr const char *kFrameQuestion =
    "Error:Requested frame number is higher than total number of frames, please check fileformat.\n"
    "Do you want error messages from the movie object in the future?";
inline constexpr const char *kPointQuestion =
    "Error:Requested point is higher than total number of points in this frame, please check fileformat.\n"
    "Do you want error messages from the frame object in the future?";
inline constexpr const char *kTableFullQuestion =
    "Error:Color table is full, please check fileformat.\n"
    "Do you want error messages from the movie object in the future?";

}  // namespace qln::test
