// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace qln::output::idn {

// A name as IDN carries it: twenty bytes, not terminated, a shorter name
// padded with zeros. Held as the wire has it, so that no message allocates.
struct FixedName {
  static constexpr std::size_t kSize = 20;
  std::array<char, kSize> chars{};

  // A longer name is cut to twenty bytes.
  static FixedName Of(std::string_view name) noexcept {
    FixedName fixed;
    for (std::size_t i = 0; i < name.size() && i < kSize; ++i) {
      fixed.chars[i] = name[i];
    }
    return fixed;
  }
  std::string_view View() const noexcept {
    std::size_t length = 0;
    while (length < kSize && chars[length] != '\0') {
      ++length;
    }
    return {chars.data(), length};
  }
  bool operator==(const FixedName &) const = default;
};

}  // namespace qln::output::idn
