// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "common/ByteCursor.h"
#include "output/idn/HelloHeader.h"

namespace qln::output::idn::test {

// What `write` puts through a ByteWriter with room for one datagram; empty
// when it says it failed.
template <typename Write>
std::vector<std::uint8_t> Written(Write write) {
  std::vector<std::uint8_t> room(kMaxDatagram);
  ByteWriter writer(room);
  if (!write(writer)) {
    return {};
  }
  room.resize(writer.Position());
  return room;
}

inline std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> head, const std::vector<std::uint8_t> &tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace qln::output::idn::test
