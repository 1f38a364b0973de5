// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteCursor.h"
#include "common/Expected.h"

namespace qln::output::etherdream {

// The head of a data command: the points that follow it (DacPoint.h), to
// be added to the DAC's buffer. The DAC takes them as they arrive, so its
// answer can be decided from the head alone.
struct DataHeader {
  static constexpr std::size_t kSize = 3;

  std::uint16_t count = 0;

  std::size_t CommandSize() const noexcept;

  // Malformed when fewer than kSize bytes remain or they open another
  // command.
  static Expected<DataHeader> Parse(ByteReader &reader) noexcept;
  // False, with nothing written, when the writer has no room for it.
  [[nodiscard]] bool Write(ByteWriter &writer) const noexcept;

  bool operator==(const DataHeader &) const = default;
};

}  // namespace qln::output::etherdream
