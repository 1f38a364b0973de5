// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace qln::client {

// Quillscope --help and --version, answered on the terminal before any
// window, or even a connection to a display, is made: the exit status
// then, or nothing when the arguments are the window's to take.
std::optional<int> AnswerCommandLine(int argc, char **argv);

}  // namespace qln::client
