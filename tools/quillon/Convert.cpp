// SPDX-License-Identifier: MIT
#include "Convert.h"

#include <quillon.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "LoadMovie.h"

namespace {

constexpr int32_t kKeepingFormat = -1;

int Usage() {
  std::fputs(
      "usage: quillon convert FILE OUT.zpm\n"
      "       quillon convert FILE OUT.ild [--format 0|1|4|5]\n"
      "  OUT.ild is written in the format that keeps each frame whole unless --format names one:\n"
      "  0 3D indexed, 1 2D indexed, 4 3D true colour, 5 2D true colour.\n"
      "  FILE - reads the movie from standard input.\n",
      stderr);
  return 2;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

bool ParseFormat(const char *text, int32_t &format) {
  const std::string_view value = text;
  if (value != "0" && value != "1" && value != "4" && value != "5") {
    return false;
  }
  format = value[0] - '0';
  return true;
}

}  // namespace

int Convert(int count, char **arguments) {
  const char *paths[2] = {nullptr, nullptr};
  int given = 0;
  int32_t format = kKeepingFormat;
  bool formatGiven = false;
  for (int i = 0; i < count; ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--format") {
      if (formatGiven || i + 1 == count || !ParseFormat(arguments[i + 1], format)) {
        return Usage();
      }
      formatGiven = true;
      ++i;
    } else if (given < 2) {
      paths[given++] = arguments[i];
    } else {
      return Usage();
    }
  }
  if (given != 2) {
    return Usage();
  }
  const char *source = paths[0];
  const char *target = paths[1];
  const bool toZpm = EndsWith(target, ".zpm");
  const bool toIlda = EndsWith(target, ".ild") || EndsWith(target, ".ilda");
  if ((!toZpm && !toIlda) || (toZpm && formatGiven)) {
    return Usage();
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
  std::printf("%s written\n", target);
  return 0;
}
