// SPDX-License-Identifier: MIT
#include "DacsCommand.h"

#include <quillon.h>

#include <cstdio>
#include <string_view>

#include "CommandUsage.h"
#include "LoadMovie.h"
#include "OptionNumber.h"
#include "StandardOutput.h"

namespace qln::tool {

extern const char kDacsUsage[] =
    "usage: quillon dacs [--wait SECONDS] [--interface ADDRESS | --scan ADDRESS]\n"
    "  the DACs that answer within SECONDS (1..60, default 2), a line each: its address\n"
    "  as play takes it, its kind and its name, parted by tabs; looked for\n"
    "  on every network of this machine and on this machine itself, or\n"
    "  --interface ADDRESS  through this machine's interface of that IPv4 address alone\n"
    "  --scan ADDRESS       the DAC at that IPv4 address or host name alone\n";

namespace {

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

bool ParseDacs(int count, char **arguments, DacsRequest &request) {
  for (int i = 0; i + 1 < count; i += 2) {
    const std::string_view option = arguments[i];
    const char *value = arguments[i + 1];
    if (option == "--wait" && ParseOptionNumber(value, 1, 60, request.seconds)) {
    } else if ((option == "--interface" || option == "--scan") && request.through == nullptr) {
      request.through = value;
      request.how = option == "--interface" ? QLN_FIND_ON_INTERFACE : QLN_FIND_AT_ADDRESS;
    } else {
      return false;
    }
  }
  return count % 2 == 0;
}

}  // namespace

int DacsCommand(int count, char **arguments) {
  DacsRequest request;
  if (!ParseDacs(count, arguments, request)) {
    return UsageError(kDacsUsage);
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
