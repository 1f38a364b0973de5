// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// Standard output as every subcommand writes it: each write checked, so
// that a full disk or a reader that went away is said and ends in a
// failure, never passed over. (Without SIGPIPE ignored, a reader that went
// away ends the process as it ends any other.)
namespace quillon {

[[gnu::format(printf, 1, 2)]] void Print(const char *format, ...);
void Write(std::string_view text);

// False once a write has failed: a long output stops there.
bool OutputWorks();

// Flushes and closes standard output. False, after saying on standard
// error why, when anything written did not arrive.
bool FinishOutput();

}  // namespace quillon
