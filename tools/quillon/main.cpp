// SPDX-License-Identifier: MIT
// quillon: a look into laser movies through the Quillon library. One file
// a subcommand, each with its own usage text; this file only dispatches.
//
// True colour, ZPM suffixes in any case and unsigned ILDA counts are on
// unless --classic comes first, which reads as the library always read.
#include <quillon.h>
#include <quillon_version.h>

#include <span>
#include <string_view>

#include "CommandUsage.h"
#include "Convert.h"
#include "DacsCommand.h"
#include "InfoCommand.h"
#include "PlayCommand.h"
#include "PointsCommand.h"
#include "Questions.h"
#include "RenderCommand.h"
#include "StandardOutput.h"
#include "emulator/DacEmulatorCommand.h"

namespace {

constexpr int32_t kOwnReadOptions = QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_FULL_COUNTS;

constexpr const char *kUsage =
    "usage: quillon [--classic] COMMAND [ARGUMENTS]\n"
    "       quillon --help | --version\n"
    "commands:\n"
    "  info [--json] FILE...           each movie's summary, frame by frame\n"
    "  points [--json] FILE [FRAME]    the points as the library hands them out\n"
    "  convert FILE OUT.zpm|OUT.ild [--format 0|1|4|5]   the movie written as ZPM or ILDA\n"
    "  render FILE [FRAME|all] OUT.svg|OUT.png   a frame, or all in a grid, drawn\n"
    "  play FILE etherdream://HOST|idn://HOST [options]   the movie on a laser\n"
    "  dacs [--wait SECONDS] [options]   the DACs on the network, or through one address\n"
    "  dac-emulator etherdream|idn [options]   a DAC's part, recorded\n"
    "options:\n"
    "  --classic   read as the library always read: no true colour, ZPM files only\n"
    "              as \".zpm\", ILDA counts signed\n"
    "  --help      this text; quillon COMMAND --help: that command's own\n"
    "  --version   the versions of the tool and of the library it runs with\n"
    "A FILE of - reads the movie from standard input.\n";

struct Command {
  std::string_view name;
  int (*run)(int count, char **arguments);
  const char *usage;
};

constexpr Command kCommands[] = {
    {"info", &qln::tool::InfoCommand, qln::tool::kInfoUsage},
    {"points", &qln::tool::PointsCommand, qln::tool::kPointsUsage},
    {"convert", &qln::tool::ConvertCommand, qln::tool::kConvertUsage},
    {"render", &qln::tool::RenderCommand, qln::tool::kRenderUsage},
    {"play", &qln::tool::PlayCommand, qln::tool::kPlayUsage},
    {"dacs", &qln::tool::DacsCommand, qln::tool::kDacsUsage},
    {"dac-emulator", &qln::tool::DacEmulatorCommand, qln::tool::kDacEmulatorUsage},
};

int Version() {
  quillon::Print("quillon %s\nQuillon library interface %d\n", QLN_PROJECT_VERSION, QLN_GetDLLVersion());
  return 0;
}

int Run(std::span<char *> arguments) {
  bool classic = false;
  while (!arguments.empty()) {
    const std::string_view option = arguments.front();
    if (option == "--help") {
      return qln::tool::ShowUsage(kUsage);
    }
    if (option == "--version") {
      return Version();
    }
    if (option != "--classic" || classic) {
      break;
    }
    classic = true;
    arguments = arguments.subspan(1);
  }
  if (arguments.empty()) {
    return qln::tool::UsageError(kUsage);
  }
  QLN_SetReadOptions(classic ? 0 : kOwnReadOptions);
  const auto rest = arguments.subspan(1);
  const int count = static_cast<int>(rest.size());
  for (const Command &command : kCommands) {
    if (command.name == arguments.front()) {
      if (qln::tool::AsksForHelp(count, rest.data())) {
        return qln::tool::ShowUsage(command.usage);
      }
      return command.run(count, rest.data());
    }
  }
  return qln::tool::UsageError(kUsage);
}

}  // namespace

int main(int argc, char **argv) {
  quillon::AnswerQuestionsUnasked();
  int status = Run(std::span(argv, static_cast<std::size_t>(argc)).subspan(argc > 0 ? 1 : 0));
  quillon::ReportQuestions();
  if (!quillon::FinishOutput()) {
    status = 1;
  }
  return status;
}
