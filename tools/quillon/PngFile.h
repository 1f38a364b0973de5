// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "RasterImage.h"

namespace qln::tool {

// The image as the bytes of a PNG file (8-bit RGBA; by libpng, or on
// Windows by the Windows Imaging Component). False, with `error` in words,
// when it could not be made.
bool EncodePng(const RasterImage &image, std::string &bytes, std::string &error);

}  // namespace qln::tool
