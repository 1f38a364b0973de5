// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Loading a movie as every subcommand does: a failure said in the
// library's words, a movie cut short warned about, and the library's
// questions reported, but none of them that only says that again.
namespace quillon {

// The slot of the loaded movie, or a negative code after saying why there
// is none. The path "-" reads the movie from standard input. `words`
// receives what the load said: the cause when it failed, the warning when
// it succeeded but not cleanly, else nothing.
std::int32_t LoadMovie(const char *path, std::string &words);

// The library's account of the calling thread's last failure, else `fallback`.
std::string LibraryWords(const std::string &fallback);

}  // namespace quillon
