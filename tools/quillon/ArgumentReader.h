// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CommandUsage.h"

// One way for every command to read its arguments, by the rules users know
// from other commands: options anywhere among the operands, until "--";
// an option's value after it ("--wait 5") or after "=" ("--wait=5"); "-h"
// for "--help"; "-" an operand (standard input), as is all after "--".
namespace qln::tool {

// One option a command takes.
struct Option {
  std::string_view name;  // "--json"
  bool takesValue = false;
  // What the option does, given its value (null for one that takes none;
  // else within the arguments, which outlast the command, so it may be
  // kept): "" once done, else what is wrong with the value, in words.
  std::function<std::string(const char *value)> take;
};

// An option without a value that turns `on` on.
Option Flag(std::string_view name, bool &on);

// An option whose value is a whole number within `low`..`high`.
Option WholeNumber(std::string_view name, long low, long high, std::int32_t &value);

// The operands a command takes.
struct Operands {
  // The names of those it needs, in order, as its usage names them: "FILE".
  std::vector<std::string_view> needed = {};
  // How many it takes at most.
  std::size_t most = std::numeric_limits<std::size_t>::max();
  // Everything from the first operand on is an operand: for a command that
  // hands the rest of its arguments to another.
  bool endOptionsAtFirst = false;
};

// Reads `arguments` by `options`, their operands into `given`. Nothing when
// the command is to go on; else its exit status, the usage shown: 0 when
// -h or --help is among the options, wherever it stands; else 2, after the
// first mistake in one line (an unknown option, an option without its
// value, a value the option does not take, an operand missing or too many).
std::optional<int> ReadArguments(std::span<char *const> arguments, std::span<const Option> options,
                                 const Operands &operands, const CommandUsage &usage, std::vector<const char *> &given);

}  // namespace qln::tool
