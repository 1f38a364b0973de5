// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "MovieFrame.h"

namespace qln::tool {

// SVG documents of frames, drawn by the rules Quillscope's viewer draws by
// (render::Strokes): black ground, the ILDA square fitted with Y up, lit
// moves in their colours, blanked moves hidden.

// One frame in a square of `side` pixels.
std::string FrameSvg(const render::MovieFrame &frame, double side);

// Every frame in a grid of square cells, each with its number.
std::string SheetSvg(std::int32_t frames, const std::function<render::MovieFrame(std::int32_t)> &frameAt,
                     double cellSide);

}  // namespace qln::tool
