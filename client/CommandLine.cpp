// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <quillon_version.h>

#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

namespace qln::client {
namespace {

constexpr const char *kUsage =
    "usage: Quillscope [MOVIE]\n"
    "       Quillscope --help | --version\n"
    "  opens Form1 and the viewer; a MOVIE named here is loaded into the\n"
    "  viewer and played. Qt's own options (-platform NAME, -style NAME, ...)\n"
    "  are taken as every Qt program takes them.\n";

// What was printed, checked to its close as the quillon command checks it.
int Finish(int written) {
  errno = 0;
  if (written >= 0 && std::fflush(stdout) == 0 && std::fclose(stdout) == 0) {
    return 0;
  }
  std::fprintf(stderr, "Quillscope: cannot write to standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
  return 1;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char **argv) {
  for (const char *argument : std::span(argv, static_cast<std::size_t>(argc)).subspan(argc > 0 ? 1 : 0)) {
    const std::string_view option = argument;
    if (option == "--help") {
      return Finish(std::fputs(kUsage, stdout));
    }
    if (option == "--version") {
      return Finish(std::printf("Quillscope %s (Qt %s)\n", QLN_PROJECT_VERSION, qVersion()));
    }
  }
  return std::nullopt;
}

}  // namespace qln::client
