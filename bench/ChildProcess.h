// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qln::bench {

// A program run beside the suite, one of its outputs read line by line
// through a pipe as it writes them, so that a caller can tell when each
// line came.
class ChildProcess {
 public:
  // Starts `arguments[0]`; `output` is the descriptor read (STDOUT_FILENO
  // or STDERR_FILENO), the other is left to the suite's own.
  ChildProcess(std::vector<std::string> arguments, int output);
  // One still running is asked to end (SIGTERM) and waited for.
  ~ChildProcess();
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  bool Started() const { return pid_ > 0; }
  // Its next line without the line end, or nothing once its output ended.
  std::optional<std::string> ReadLine();
  // Waits for it to end: true when it ended with status 0.
  bool Wait();
  // Sends it `signal`; false when it has ended already.
  bool Signal(int signal);

 private:
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string unread_;
};

}  // namespace qln::bench
