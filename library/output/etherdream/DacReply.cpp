// SPDX-License-Identifier: MIT
#include "output/etherdream/DacReply.h"

namespace qln::output::etherdream {
namespace {

bool IsResponse(std::uint8_t byte) noexcept {
  for (const Response known : {Response::Ack, Response::Full, Response::Invalid, Response::StopCondition}) {
    if (byte == static_cast<std::uint8_t>(known)) {
      return true;
    }
  }
  return false;
}

}  // namespace

Expected<DacReply> DacReply::Parse(ByteReader &reader) noexcept {
  if (reader.Remaining() < kSize) {
    return Unexpected{Cause::Malformed};
  }
  const auto head = reader.Take(2);
  if (!IsResponse(head[0])) {
    return Unexpected{Cause::Malformed};
  }
  const Expected<DacStatus> status = DacStatus::Parse(reader);
  if (!status) {
    return Unexpected{status.error()};
  }
  return DacReply{.response = static_cast<Response>(head[0]), .command = head[1], .status = *status};
}

bool DacReply::Write(ByteWriter &writer) const noexcept {
  if (writer.Remaining() < kSize) {
    return false;
  }
  const auto head = writer.Take(2);
  head[0] = static_cast<std::uint8_t>(response);
  head[1] = command;
  return status.Write(writer);
}

}  // namespace qln::output::etherdream
