// SPDX-License-Identifier: MIT
#include "RunCommand.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

namespace qln::test {
namespace {

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return text;  // end of file, or EIO once the terminal's last writer is gone
    }
  }
}

void Collect(pid_t child, Outcome &outcome) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

int Status(pid_t child) {
  Outcome outcome;
  Collect(child, outcome);
  return outcome.status;
}

[[noreturn]] void Exec(const std::vector<std::string> &args) {
  std::vector<char *> argv{const_cast<char *>(QLN_COMMAND)};
  for (const std::string &arg : args) {
    argv.push_back(const_cast<char *>(arg.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(QLN_COMMAND, argv.data());
  ::_exit(127);
}

// Standard output to `output` (closed here once the command has it), read
// back through `reader` unless that is -1; run from `folder` unless that
// is empty.
Outcome Run(const std::vector<std::string> &args, const std::string &input, int output, int reader, bool ignoreSigpipe,
            const std::string &folder = "") {
  int err[2];
  if (output < 0 || ::pipe(err) != 0) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(output, STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (reader >= 0) {
      ::close(reader);
    }
    ::close(err[0]);
    if (ignoreSigpipe) {
      ::signal(SIGPIPE, SIG_IGN);
    }
    if (std::freopen(input.c_str(), "r", stdin) == nullptr) {
      ::_exit(126);
    }
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      ::_exit(125);
    }
    Exec(args);
  }
  ::close(output);
  ::close(err[1]);
  Outcome outcome;
  // Errors are few; output is read first and the pipes cannot both fill.
  if (reader >= 0) {
    outcome.out = Drain(reader);
    ::close(reader);
  }
  outcome.err = Drain(err[0]);
  ::close(err[0]);
  Collect(child, outcome);
  return outcome;
}

}  // namespace

Outcome RunPiped(const std::vector<std::string> &args, const std::string &input) {
  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  return Run(args, input, out[1], out[0], false);
}

Outcome RunPipedIn(const std::string &folder, const std::vector<std::string> &args) {
  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  return Run(args, "/dev/null", out[1], out[0], false, folder);
}

Outcome RunWritingTo(const std::vector<std::string> &args, const std::string &output) {
  return Run(args, "/dev/null", ::open(output.c_str(), O_WRONLY), -1, false);
}

Outcome RunIntoClosedPipe(const std::vector<std::string> &args, bool ignoreSigpipe) {
  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  ::close(out[0]);
  return Run(args, "/dev/null", out[1], -1, ignoreSigpipe);
}

Outcome RunOnTerminal(const std::vector<std::string> &args) {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    Exec(args);
  }
  if (child < 0) {
    ADD_FAILURE() << "no terminal";
    return {};
  }
  Outcome outcome;
  outcome.err = Drain(terminal);
  ::close(terminal);
  Collect(child, outcome);
  return outcome;
}

Background::Background(const std::vector<std::string> &args, const std::string &log) {
  child_ = ::fork();
  if (child_ == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    if (std::freopen("/dev/null", "r", stdin) == nullptr) {
      ::_exit(126);
    }
    Exec(args);
  }
}

Background::~Background() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    Status(child_);
  }
}

void Background::Signal(int signal) {
  if (child_ > 0) {
    ::kill(child_, signal);
  }
}

int Background::Wait(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (child_ > 0 && std::chrono::steady_clock::now() < end) {
    int status = 0;
    const pid_t ended = ::waitpid(child_, &status, WNOHANG);
    if (ended == child_) {
      child_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

}  // namespace qln::test
