// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

#include "MovieFrame.h"
#include "RasterImage.h"

namespace qln::tool {

// Pictures of frames, drawn by the rules the SVG drawings follow
// (render::Strokes): black ground, the ILDA square fitted with Y up, lit
// moves in their colours, blanked moves hidden.

// One frame in a square of `side` pixels.
RasterImage FramePicture(const render::MovieFrame &frame, std::int32_t side);

// Every frame in a grid of square cells of `cellSide` pixels, or smaller
// where the grid would be more than `largestSide` pixels across. A picture
// has no text: the cells carry no frame numbers.
RasterImage SheetPicture(std::int32_t frames, const std::function<render::MovieFrame(std::int32_t)> &frameAt,
                         double cellSide, std::int32_t largestSide);

}  // namespace qln::tool
