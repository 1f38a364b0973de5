// SPDX-License-Identifier: MIT
// quillon: a look into laser movies through the Quillon library. One file
// a subcommand, each with its own usage text; this file only dispatches.
//
// True colour, ZPM suffixes in any case and unsigned ILDA counts are on
// unless --classic comes first, which reads as the library always read.
#include <quillon.h>
#include <quillon_version.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ArgumentReader.h"
#include "CommandArguments.h"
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
    "       quillon -h | --help | --version\n"
    "commands:\n"
    "  info [--json] FILE...           each movie's summary, frame by frame\n"
    "  points [--json] FILE [FRAME]    the points as the library hands them out\n"
    "  convert FILE OUT.zpm|OUT.ild [--format 0|1|4|5]   the movie written as ZPM or ILDA\n"
    "  render FILE [FRAME|all] OUT.svg|OUT.png   a frame, or all in a grid, drawn\n"
    "  play FILE etherdream://HOST|idn://HOST [options]   the movie on a laser\n"
    "  dacs [--wait SECONDS] [options]   the DACs on the network, or through one address\n"
    "  dac-emulator etherdream|idn|lasercube [options]   a DAC's part, recorded\n"
    "options:\n"
    "  --classic   read as the library always read: no true colour, ZPM files only\n"
    "              as \".zpm\", ILDA counts signed\n"
    "  -h, --help  this text; quillon COMMAND --help: that command's own\n"
    "  --version   the versions of the tool and of the library it runs with\n"
    "A FILE of - reads the movie from standard input; after --, an argument that\n"
    "begins with - is a FILE all the same.\n";

struct Command {
  std::string_view name;
  int (*run)(std::span<char *const> arguments);
};

constexpr Command kCommands[] = {
    {"info", &qln::tool::InfoCommand},
    {"points", &qln::tool::PointsCommand},
    {"convert", &qln::tool::ConvertCommand},
    {"render", &qln::tool::RenderCommand},
    {"play", &qln::tool::PlayCommand},
    {"dacs", &qln::tool::DacsCommand},
    {"dac-emulator", &qln::tool::DacEmulatorCommand},
};

int Version() {
  quillon::Print("quillon %s\nQuillon library interface %d\n", QLN_PROJECT_VERSION, QLN_GetDLLVersion());
  return 0;
}

int Run(std::span<char *const> arguments) {
  const qln::tool::CommandUsage usage("quillon", kUsage);
  bool classic = false;
  bool version = false;
  const qln::tool::Option options[] = {qln::tool::Flag("--classic", classic), qln::tool::Flag("--version", version)};
  // The command and its own arguments, which it reads itself.
  std::vector<const char *> command;
  if (const auto done = qln::tool::ReadArguments(arguments, options, {.endOptionsAtFirst = true}, usage, command)) {
    return *done;
  }
  if (version) {
    return Version();
  }
  if (command.empty()) {
    return usage.Mistake("missing COMMAND");
  }
  QLN_SetReadOptions(classic ? 0 : kOwnReadOptions);
  // All from the command on are operands here: its own arguments are the last.
  const auto rest = arguments.last(command.size() - 1);
  for (const Command &known : kCommands) {
    if (known.name == command.front()) {
      return known.run(rest);
    }
  }
  return usage.Mistake("unknown command " + std::string(command.front()));
}

}  // namespace

int main(int argc, char **argv) {
  quillon::AnswerQuestionsUnasked();
  qln::tool::CommandArguments arguments(argc, argv);
  const std::span<char *> all = arguments.All();
  int status = Run(all.subspan(all.empty() ? 0 : 1));
  quillon::ReportQuestions();
  if (!quillon::FinishOutput()) {
    status = 1;
  }
  return status;
}
