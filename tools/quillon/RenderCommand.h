// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace qln::tool {

// quillon render MOVIE [FRAME|all] OUT.svg|OUT.png: `arguments` are those
// after "render". The exit code: 0 written, 1 the movie, the frame or the
// file failed, 2 the arguments are wrong or OUT's suffix names no image
// format written here.
int RenderCommand(std::span<char *const> arguments);

}  // namespace qln::tool
