// SPDX-License-Identifier: MIT
#include "output/etherdream/CommandReader.h"

#include <algorithm>
#include <span>

#include "output/etherdream/CommandBytes.h"

namespace qln::output::etherdream {

std::size_t CommandReader::Needed() const noexcept {
  if (pointsToCome_ > 0) {
    return DacPoint::kSize;
  }
  if (heldCount_ == 0) {
    return 1;
  }
  switch (held_[0]) {
    case command::kBegin:
      return BeginCommand::kSize;
    case command::kQueueRate:
      return RateCommand::kSize;
    case command::kData:
      return DataHeader::kSize;
    default:
      return 1;
  }
}

std::optional<CommandPiece> CommandReader::Next(ByteReader &input) noexcept {
  // The first byte names the command, and with it how many bytes make it.
  while (heldCount_ < Needed()) {
    const std::size_t wanted = std::min(Needed() - heldCount_, input.Remaining());
    if (wanted == 0) {
      return std::nullopt;
    }
    const auto bytes = input.Take(wanted);
    std::copy(bytes.begin(), bytes.end(), held_.begin() + static_cast<std::ptrdiff_t>(heldCount_));
    heldCount_ += wanted;
  }
  const CommandPiece piece = Parse();
  heldCount_ = 0;
  return piece;
}

CommandPiece CommandReader::Parse() noexcept {
  ByteReader reader{std::span<const std::uint8_t>(held_).first(heldCount_)};
  // Each parse below is given exactly the bytes its kind needs, so none
  // can fail.
  if (pointsToCome_ > 0) {
    --pointsToCome_;
    return DataPoint{*DacPoint::Parse(reader), pointsToCome_ == 0};
  }
  switch (held_[0]) {
    case command::kBegin:
      return *BeginCommand::Parse(reader);
    case command::kQueueRate:
      return *RateCommand::Parse(reader);
    case command::kData: {
      const DataHeader head = *DataHeader::Parse(reader);
      pointsToCome_ = head.count;
      return head;
    }
    default:
      if (SimpleCommand::IsSimple(held_[0])) {
        return *SimpleCommand::Parse(reader);
      }
      return UnknownCommand{held_[0]};
  }
}

void CommandReader::Reset() noexcept {
  heldCount_ = 0;
  pointsToCome_ = 0;
}

}  // namespace qln::output::etherdream
