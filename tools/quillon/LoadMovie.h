// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Loading a movie as every subcommand does: the library's questions
// reported, a failure said in the library's words, a movie cut short
// warned about.
namespace quillon {

// The slot of the loaded movie, or a negative code after saying why there
// is none. The path "-" reads the movie from standard input. `warning` receives what a load that succeeded still had to
// say (empty when it went cleanly).
std::int32_t LoadMovie(const char *path, std::string &warning);

// The library's account of the calling thread's last failure, else `fallback`.
std::string LibraryWords(const std::string &fallback);

}  // namespace quillon
