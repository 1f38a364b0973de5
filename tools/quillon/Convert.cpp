// SPDX-License-Identifier: MIT
#include "Convert.h"

#include <quillon.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "CommandUsage.h"
#include "FileSuffix.h"
#include "LoadMovie.h"
#include "StandardOutput.h"

namespace qln::tool {

extern const char kConvertUsage[] =
    "usage: quillon [--classic] convert FILE OUT.zpm\n"
    "       quillon [--classic] convert FILE OUT.ild [--format 0|1|4|5]\n"
    "  the movie written as ZPM or ILDA, as the suffix of OUT says (in any case).\n"
    "  OUT.ild is written in the format that keeps each frame whole unless --format names one:\n"
    "  0 3D indexed, 1 2D indexed, 4 3D true colour, 5 2D true colour.\n"
    "  FILE - reads the movie from standard input.\n";

namespace {

constexpr int32_t kKeepingFormat = -1;

bool ParseFormat(const char *text, int32_t &format) {
  const std::string_view value = text;
  if (value != "0" && value != "1" && value != "4" && value != "5") {
    return false;
  }
  format = value[0] - '0';
  return true;
}

}  // namespace

int ConvertCommand(int count, char **arguments) {
  const char *paths[2] = {nullptr, nullptr};
  int given = 0;
  int32_t format = kKeepingFormat;
  bool formatGiven = false;
  for (int i = 0; i < count; ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--format") {
      if (formatGiven || i + 1 == count || !ParseFormat(arguments[i + 1], format)) {
        return UsageError(kConvertUsage);
      }
      formatGiven = true;
      ++i;
    } else if (given < 2) {
      paths[given++] = arguments[i];
    } else {
      return UsageError(kConvertUsage);
    }
  }
  if (given != 2) {
    return UsageError(kConvertUsage);
  }
  const char *source = paths[0];
  const char *target = paths[1];
  const bool toZpm = HasSuffix(target, ".zpm");
  const bool toIlda = HasSuffix(target, ".ild") || HasSuffix(target, ".ilda");
  if ((!toZpm && !toIlda) || (toZpm && formatGiven)) {
    return UsageError(kConvertUsage);
  }

  std::string warning;
  const int32_t slot = quillon::LoadMovie(source, warning);
  if (slot < 0) {
    return 1;
  }
  const int32_t result = toZpm ? QLN_SaveAsZPM(slot, target) : QLN_SaveAsIlda(slot, target, format);
  if (result != QLN_OK) {
    std::fprintf(stderr, "quillon: cannot write %s: %s\n", target,
                 quillon::LibraryWords("the library refused it (" + std::to_string(result) + ")").c_str());
    return 1;
  }
  quillon::Print("%s written\n", target);
  return 0;
}

}  // namespace qln::tool
