// SPDX-License-Identifier: MIT
#pragma once

// How every subcommand answers for its arguments: its usage text on
// standard output when asked for, on standard error after arguments it
// cannot take.
namespace qln::tool {

// Whether "--help" is among the arguments, wherever it stands.
bool AsksForHelp(int count, char **arguments);

// The usage asked for: exit status 0.
int ShowUsage(const char *usage);

// The usage after a mistake in the arguments: exit status 2.
int UsageError(const char *usage);

}  // namespace qln::tool
