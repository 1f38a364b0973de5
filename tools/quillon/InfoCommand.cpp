// SPDX-License-Identifier: MIT
#include "InfoCommand.h"

#include <quillon.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CommandUsage.h"
#include "LoadMovie.h"
#include "MovieSummary.h"
#include "MovieSummaryJson.h"
#include "MovieSummaryText.h"
#include "StandardInput.h"
#include "StandardOutput.h"

namespace qln::tool {

extern const char kInfoUsage[] =
    "usage: quillon [--classic] info [--json] FILE...\n"
    "  each movie's summary: its file format, name, counts, the box its points\n"
    "  fill, and a line for each frame; several files one after the other\n"
    "  --json   one JSON object a file, one a line (docs/json.md)\n"
    "  FILE - reads the movie from standard input.\n";

namespace {

// One file's summary on standard output, after a blank line when another
// came before it; false when it did not load.
bool ShowFile(const char *path, bool json, bool after) {
  std::string words;
  const std::int32_t slot = quillon::LoadMovie(path, words);
  if (slot < 0) {
    if (json) {
      quillon::Write(FailureJson(path, words) + "\n");
    }
    return false;
  }
  const MovieSummary summary = Summarise(slot);
  QLN_DeleteMovie(slot);
  if (json) {
    quillon::Write(SummaryJson(path, summary, words) + "\n");
  } else {
    if (after) {
      quillon::Write("\n");
    }
    const std::string shown = quillon::IsStandardInput(path) ? quillon::kStandardInputName : path;
    quillon::Write(SummaryText(shown, summary, words));
  }
  return true;
}

}  // namespace

int InfoCommand(int count, char **arguments) {
  bool json = false;
  std::vector<const char *> files;
  int fromInput = 0;
  for (const char *argument : std::span(arguments, static_cast<std::size_t>(count))) {
    if (std::string_view(argument) == "--json" && !json) {
      json = true;
    } else {
      fromInput += quillon::IsStandardInput(argument) ? 1 : 0;
      files.push_back(argument);
    }
  }
  if (files.empty() || fromInput > 1) {
    return UsageError(kInfoUsage);
  }
  int status = 0;
  bool shown = false;
  for (const char *file : files) {
    if (ShowFile(file, json, shown)) {
      shown = true;
    } else {
      status = 1;
    }
    if (!quillon::OutputWorks()) {
      break;
    }
  }
  return status;
}

}  // namespace qln::tool
