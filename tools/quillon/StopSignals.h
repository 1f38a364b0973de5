// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qln::tool {

// While it lives, the ways a program is ended from outside — Ctrl-C, a
// service manager's stop, a terminal that closes (SIGINT, SIGTERM and
// SIGHUP; on Windows Ctrl-C, Ctrl-Break and a console that closes or a
// session that ends) — call `stop` as soon as they come, on a thread of
// the layer's own, instead of ending the program: a laser must be dark
// before the program that lit it goes, and a signal handler itself may do
// next to nothing. Each signal calls it again. One at a time in a program.
class StopSignals {
 public:
  explicit StopSignals(std::function<void()> stop);
  // Afterwards the signals end the program again as they did before.
  ~StopSignals();
  StopSignals(const StopSignals &) = delete;
  StopSignals &operator=(const StopSignals &) = delete;

  // Empty when the signals are taken; else why not, and they end the
  // program as before.
  const std::string &Failure() const noexcept { return failure_; }

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
  std::string failure_;
};

}  // namespace qln::tool
