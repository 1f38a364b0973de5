// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RunCommand.h"

namespace qln::test {

// The whole text of a file, empty when there is none.
std::string Contents(const std::string &path);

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

 private:
  std::string protocol_;
  std::string log_;
  std::unique_ptr<Background> process_;
  std::string port_;
};

}  // namespace qln::test
