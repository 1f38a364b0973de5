// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

extern const char kRenderUsage[];

// quillon render MOVIE [FRAME|all] OUT.svg|OUT.png: `arguments` are those
// after "render". The exit code: 0 written, 1 the movie, the frame or the
// file failed, 2 the arguments are wrong or OUT's suffix names no image
// format written here.
int RenderCommand(int count, char **arguments);

}  // namespace qln::tool
