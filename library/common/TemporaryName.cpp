// SPDX-License-Identifier: MIT
#include "common/TemporaryName.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace qln {
namespace {

// SplitMix64's finaliser: every input bit reaches every output bit, so the
// counter, the clock and the address below each change the whole name.
std::uint64_t Mixed(std::uint64_t value) noexcept {
  value += 0x9E3779B97F4A7C15u;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

}  // namespace

std::string TemporaryName() {
  static std::atomic<std::uint64_t> counter{0};
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The address of a local differs between processes under address-space
  // randomisation and between threads, where the clock may not.
  const int local = 0;
  const auto place = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&local));
  std::uint64_t random = Mixed(Mixed(counter.fetch_add(1) ^ ticks) ^ place);

  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = ".qln-";
  for (int i = 0; i < 10; ++i) {
    name += kDigits[random % 36];
    random /= 36;
  }
  return name;
}

}  // namespace qln
