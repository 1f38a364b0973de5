// SPDX-License-Identifier: MIT
#include "Convert.h"

#include <quillon.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ArgumentReader.h"
#include "CommandUsage.h"
#include "FileSuffix.h"
#include "LoadMovie.h"
#include "StandardOutput.h"

namespace qln::tool {

namespace {

constexpr const char *kUsage =
    "usage: quillon [--classic] convert FILE OUT.zpm\n"
    "       quillon [--classic] convert FILE OUT.ild [--format 0|1|4|5]\n"
    "  the movie written as ZPM or ILDA, as the suffix of OUT says (in any case).\n"
    "  OUT.ild is written in the format that keeps each frame whole unless --format names one:\n"
    "  0 3D indexed, 1 2D indexed, 4 3D true colour, 5 2D true colour.\n"
    "  FILE - reads the movie from standard input.\n";

constexpr int32_t kKeepingFormat = -1;

// The ILDA formats written: "" once `format` holds one, else what is wrong.
std::string TakeFormat(const char *text, int32_t &format) {
  const std::string_view value = text;
  if (value != "0" && value != "1" && value != "4" && value != "5") {
    return "--format takes 0, 1, 4 or 5, not " + std::string(value);
  }
  format = value[0] - '0';
  return "";
}

}  // namespace

int ConvertCommand(std::span<char *const> arguments) {
  const CommandUsage usage("quillon convert", kUsage);
  int32_t format = kKeepingFormat;
  const Option options[] = {{"--format", true, [&format](const char *value) { return TakeFormat(value, format); }}};
  std::vector<const char *> paths;
  if (const auto done = ReadArguments(arguments, options, {.needed = {"FILE", "OUT"}, .most = 2}, usage, paths)) {
    return *done;
  }
  const char *source = paths[0];
  const char *target = paths[1];
  const bool toZpm = HasSuffix(target, ".zpm");
  const bool toIlda = HasSuffix(target, ".ild") || HasSuffix(target, ".ilda");
  if (!toZpm && !toIlda) {
    return usage.Mistake("cannot tell the file format of " + std::string(target) + ": use .zpm, .ild or .ilda");
  }
  if (toZpm && format != kKeepingFormat) {
    return usage.Mistake("--format is for ILDA files, not " + std::string(target));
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
