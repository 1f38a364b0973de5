// SPDX-License-Identifier: MIT
#include "ArgumentReader.h"

#include <algorithm>
#include <utility>

#include "OptionNumber.h"

namespace qln::tool {

Option Flag(std::string_view name, bool &on) {
  return {name, false, [&on](const char *) {
            on = true;
            return std::string();
          }};
}

Option WholeNumber(std::string_view name, long low, long high, std::int32_t &value) {
  return {name, true,
          [name, low, high, &value](const char *text) { return TakeOptionNumber(name, text, low, high, value); }};
}

namespace {

// What the arguments asked for, beyond their operands.
struct Reading {
  bool help = false;
  std::string mistake;  // the first one, if any

  void Note(std::string words) {
    if (mistake.empty()) {
      mistake = std::move(words);
    }
  }
};

// The option at `arguments[at]` (which begins with '-' and is more than
// "-" or "--"), with its value if it takes one; returns where the next
// argument is.
std::size_t ReadOption(std::span<char *const> arguments, std::size_t at, std::span<const Option> options,
                       Reading &reading) {
  const std::string_view argument = arguments[at];
  const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
  const std::string_view name = argument.substr(0, equals);
  const bool inlineValue = equals != std::string_view::npos;
  if (name == "-h" || name == "--help") {
    reading.help = true;
    if (inlineValue) {
      reading.Note(std::string(name) + " takes no value");
    }
    return at + 1;
  }
  const auto option = std::find_if(options.begin(), options.end(), [name](const Option &o) { return o.name == name; });
  if (option == options.end()) {
    reading.Note("unknown option " + std::string(name));
    return at + 1;
  }
  if (!option->takesValue) {
    if (inlineValue) {
      reading.Note(std::string(name) + " takes no value");
    } else {
      reading.Note(option->take(nullptr));
    }
    return at + 1;
  }
  // As getopt takes it: the next argument is the value, whatever it looks
  // like, so that "--dwell-end -1" is refused for its range.
  const char *value = nullptr;
  std::size_t next = at + 1;
  if (inlineValue) {
    value = arguments[at] + equals + 1;
  } else if (next < arguments.size()) {
    value = arguments[next++];
  } else {
    reading.Note(std::string(name) + " needs a value");
    return next;
  }
  reading.Note(option->take(value));
  return next;
}

}  // namespace

std::optional<int> ReadArguments(std::span<char *const> arguments, std::span<const Option> options,
                                 const Operands &operands, const CommandUsage &usage,
                                 std::vector<const char *> &given) {
  Reading reading;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size();) {
    const std::string_view argument = arguments[at];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      ++at;
    } else if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      given.push_back(arguments[at++]);
      optionsEnded = optionsEnded || operands.endOptionsAtFirst;
    } else {
      at = ReadOption(arguments, at, options, reading);
    }
  }
  if (reading.help) {
    return usage.Show();
  }
  if (!reading.mistake.empty()) {
    return usage.Mistake(reading.mistake);
  }
  if (given.size() < operands.needed.size()) {
    return usage.Mistake("missing " + std::string(operands.needed[given.size()]));
  }
  if (given.size() > operands.most) {
    return usage.Mistake("unexpected argument " + std::string(given[operands.most]));
  }
  return std::nullopt;
}

}  // namespace qln::tool
