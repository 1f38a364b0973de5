// SPDX-License-Identifier: MIT
#include "DacsCommand.h"

#include <quillon.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ArgumentReader.h"
#include "CommandUsage.h"
#include "LoadMovie.h"
#include "StandardOutput.h"

namespace qln::tool {

namespace {

constexpr const char *kUsage =
    "usage: quillon dacs [--wait SECONDS] [--interface ADDRESS | --scan ADDRESS]\n"
    "  the DACs that answer within SECONDS (1..60, default 2), a line each: its address\n"
    "  as play takes it, its kind and its name, parted by tabs; looked for\n"
    "  on every network of this machine and on this machine itself, or\n"
    "  --interface ADDRESS  through this machine's interface of that IPv4 address alone\n"
    "  --scan ADDRESS       the DAC at that IPv4 address or host name alone\n";

// The kind of DAC an address names, by its scheme.
const char *KindOf(std::string_view url) {
  struct Kind {
    std::string_view scheme;
    const char *name;
  };
  constexpr Kind kKinds[] = {
      {"etherdream://", "Ether Dream"}, {"idn://", "IDN"}, {"lasercube://", "LaserCube"}, {"helios://", "Helios"}};
  for (const Kind &kind : kKinds) {
    if (url.starts_with(kind.scheme)) {
      return kind.name;
    }
  }
  return "DAC";
}

struct DacsRequest {
  std::int32_t seconds = 2;
  // Null: everywhere.
  const char *through = nullptr;
  std::int32_t how = 0;
};

// --interface or --scan: the one address to look through.
Option Through(std::string_view name, std::int32_t how, DacsRequest &request) {
  return {name, true, [how, &request](const char *address) {
            if (request.through != nullptr) {
              return std::string("one --interface or --scan at most");
            }
            request.through = address;
            request.how = how;
            return std::string();
          }};
}

}  // namespace

int DacsCommand(std::span<char *const> arguments) {
  const CommandUsage usage("quillon dacs", kUsage);
  DacsRequest request;
  const Option options[] = {WholeNumber("--wait", 1, 60, request.seconds),
                            Through("--interface", QLN_FIND_ON_INTERFACE, request),
                            Through("--scan", QLN_FIND_AT_ADDRESS, request)};
  std::vector<const char *> operands;
  if (const auto done = ReadArguments(arguments, options, {.most = 0}, usage, operands)) {
    return *done;
  }
  const std::int32_t milliseconds = request.seconds * 1000;
  const std::int32_t found = request.through == nullptr ? QLN_FindDacs(milliseconds)
                                                        : QLN_FindDacsAt(request.through, request.how, milliseconds);
  if (found < 0) {
    std::fprintf(stderr, "quillon: %s\n", quillon::LibraryWords("DACs cannot be looked for").c_str());
    return 1;
  }
  for (std::int32_t i = 0; i < found; ++i) {
    const char *url = QLN_GetFoundDac(i);
    quillon::Print("%s\t%s\t%s\n", url, KindOf(url), QLN_GetFoundDacName(i));
  }
  if (found == 0) {
    std::fprintf(stderr, "quillon: no DAC answered within %d s\n", request.seconds);
  }
  return 0;
}

}  // namespace qln::tool
