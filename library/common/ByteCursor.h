// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qln {

// A cursor over a memory image that can only hand out bytes that are
// there: the one bounded way every reader takes its records from a file
// image, and every writer its room in a file image it makes.
template <typename Byte>
class ByteCursor {
 public:
  explicit ByteCursor(std::span<Byte> bytes) noexcept : bytes_(bytes) {}

  std::size_t Position() const noexcept { return position_; }
  std::size_t Remaining() const noexcept { return bytes_.size() - position_; }
  bool AtEnd() const noexcept { return position_ == bytes_.size(); }

  // The next `count` bytes, left where they are; an empty span when fewer
  // remain.
  std::span<Byte> Peek(std::size_t count) const noexcept {
    return count > Remaining() ? std::span<Byte>{} : bytes_.subspan(position_, count);
  }

  // The next `count` bytes, consumed; an empty span, with nothing consumed,
  // when fewer remain.
  std::span<Byte> Take(std::size_t count) noexcept {
    if (count > Remaining()) {
      return {};
    }
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

 private:
  std::span<Byte> bytes_;
  std::size_t position_ = 0;
};

using ByteReader = ByteCursor<const std::uint8_t>;
using ByteWriter = ByteCursor<std::uint8_t>;

}  // namespace qln
