// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

// quillon render MOVIE [FRAME|all] OUT.svg: `arguments` are those after
// "render". The exit code: 0 written, 1 the movie, the frame or the file
// failed, 2 the arguments are wrong.
int RenderCommand(int count, char **arguments);

}  // namespace qln::tool
