// SPDX-License-Identifier: MIT
#include "InfoCommand.h"

#include <quillon.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "ArgumentReader.h"
#include "CommandUsage.h"
#include "LoadMovie.h"
#include "MovieSummary.h"
#include "MovieSummaryJson.h"
#include "MovieSummaryText.h"
#include "StandardInput.h"
#include "StandardOutput.h"

namespace qln::tool {

namespace {

constexpr const char *kUsage =
    "usage: quillon [--classic] info [--json] FILE...\n"
    "  each movie's summary: its file format, name, counts, the box its points\n"
    "  fill, and a line for each frame; several files one after the other\n"
    "  --json   one JSON object a file, one a line (docs/json.md)\n"
    "  FILE - reads the movie from standard input.\n";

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

int InfoCommand(std::span<char *const> arguments) {
  const CommandUsage usage("quillon info", kUsage);
  bool json = false;
  const Option options[] = {Flag("--json", json)};
  std::vector<const char *> files;
  if (const auto done = ReadArguments(arguments, options, {.needed = {"FILE"}}, usage, files)) {
    return *done;
  }
  if (std::count_if(files.begin(), files.end(), quillon::IsStandardInput) > 1) {
    return usage.Mistake("standard input (-) can be read only once");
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
