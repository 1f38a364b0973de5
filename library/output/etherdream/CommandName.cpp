// SPDX-License-Identifier: MIT
#include "output/etherdream/CommandName.h"

#include "output/etherdream/CommandBytes.h"

namespace qln::output::etherdream {

const char *CommandName(std::uint8_t command) noexcept {
  switch (command) {
    case command::kPrepare:
      return "the prepare command";
    case command::kBegin:
      return "the begin command";
    case command::kQueueRate:
      return "the queue rate command";
    case command::kData:
      return "the data command";
    case command::kStop:
      return "the stop command";
    case command::kEmergencyStop:
    case command::kEmergencyStopAlt:
      return "the emergency stop command";
    case command::kClearEmergencyStop:
      return "the clear emergency stop command";
    case command::kPing:
      return "the ping";
    default:
      return "an unknown command";
  }
}

}  // namespace qln::output::etherdream
