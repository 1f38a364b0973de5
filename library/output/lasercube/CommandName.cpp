// SPDX-License-Identifier: MIT
#include "output/lasercube/CommandBytes.h"

namespace qln::output::lasercube {

const char *CommandName(std::uint8_t command) noexcept {
  switch (command) {
    case command::kGetAlive:
      return "the alive request";
    case command::kGetFullInfo:
      return "the info request";
    case command::kEnableBufferReplies:
      return "the buffer reply command";
    case command::kSetOutput:
      return "the output command";
    case command::kSetRate:
      return "the rate command";
    case command::kGetFreeSamples:
      return "the free buffer request";
    case command::kClearBuffer:
      return "the clear command";
    case command::kSampleData:
      return "the sample data";
    default:
      return "a command";
  }
}

}  // namespace qln::output::lasercube
