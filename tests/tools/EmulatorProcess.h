// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RunCommand.h"

namespace qln::test {

// The whole text of a file, empty when there is none.
std::string Contents(const std::string &path);

// Waits, within a bound of seconds, until `condition` holds: whether it did.
bool Eventually(const std::function<bool()> &condition);

// Whether the emulator's timing log (--log) says, so far, that points came.
// The log is written a block at a time, so it says so a little late.
bool PointsArrived(const std::string &timingLog);

// `quillon dac-emulator PROTOCOL --port 0 ARGUMENTS...` beside the test, on
// the port the system chose, once it listens (within a bound).
class EmulatorProcess {
 public:
  EmulatorProcess(const std::string &protocol, const std::vector<std::string> &arguments, const std::string &log);

  // Empty when it did not come up; its log says why.
  const std::string &Port() const noexcept { return port_; }
  std::string Url() const { return protocol_ + "://127.0.0.1:" + port_; }
  const std::string &Log() const noexcept { return log_; }
  Background &Process() noexcept { return *process_; }
  // The most memory it has held resident so far (the kernel's high-water
  // mark), in kB; 0 when it cannot be read.
  std::uint64_t PeakResidentKb() const;

 private:
  std::string protocol_;
  std::string log_;
  std::unique_ptr<Background> process_;
  std::string port_;
  pid_t pid_ = -1;
};

}  // namespace qln::test
