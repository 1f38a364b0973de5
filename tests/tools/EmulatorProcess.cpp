// SPDX-License-Identifier: MIT
#include "EmulatorProcess.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qln::test {
namespace {

// The child of this process whose errors go to `log`: the emulator, told
// apart from every other child by the file it writes.
pid_t ChildWritingTo(const std::string &log) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(log, error);
  for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    // "PID (COMMAND) STATE PPID ...": the command may hold spaces, never a ')'.
    const std::string stat = Contents(entry.path() / "stat");
    const std::size_t afterCommand = stat.rfind(')');
    if (afterCommand == std::string::npos ||
        std::strtol(stat.c_str() + afterCommand + 4, nullptr, 10) != static_cast<long>(::getpid())) {
      continue;
    }
    if (std::filesystem::read_symlink(entry.path() / "fd" / "2", error) == wanted) {
      return static_cast<pid_t>(std::stol(name));
    }
  }
  return -1;
}

}  // namespace

std::string Contents(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Eventually(const std::function<bool()> &condition) {
  for (int tries = 0; tries < 500; ++tries) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool PointsArrived(const std::string &timingLog) {
  // "time_s,points_received,buffer_fullness,point_rate" and a line a look;
  // the last line may be cut short.
  std::istringstream lines(Contents(timingLog));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && !lines.eof()) {
    const std::size_t comma = line.find(',');
    if (comma != std::string::npos && std::strtoull(line.c_str() + comma + 1, nullptr, 10) > 0) {
      return true;
    }
  }
  return false;
}

EmulatorProcess::EmulatorProcess(const std::string &protocol, const std::vector<std::string> &arguments,
                                 const std::string &log)
    : protocol_(protocol), log_(log) {
  std::vector<std::string> command{"dac-emulator", protocol, "--port", "0", "--bind", "127.0.0.1"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  process_ = std::make_unique<Background>(command, log);
  // "quillon: an Ether Dream on TCP port N" or "... an IDN unit on UDP port N".
  for (int tries = 0; tries < 250 && port_.empty(); ++tries) {
    const std::string said = Contents(log);
    const std::size_t at = said.find(" port ");
    const std::size_t end = at == std::string::npos ? at : said.find('\n', at);
    if (end != std::string::npos) {
      port_ = said.substr(at + 6, end - at - 6);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (!port_.empty()) {
    pid_ = ChildWritingTo(log);
  }
}

std::uint64_t EmulatorProcess::PeakResidentKb() const {
  if (pid_ <= 0) {
    return 0;
  }
  std::istringstream lines(Contents("/proc/" + std::to_string(pid_) + "/status"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("VmHWM:")) {
      return std::strtoull(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

}  // namespace qln::test
