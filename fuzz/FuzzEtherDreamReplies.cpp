// SPDX-License-Identifier: MIT
// The Ether Dream reply and broadcast parsers over any bytes. Whatever
// parses must write back to the very bytes it was parsed from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "output/etherdream/DacBroadcast.h"
#include "output/etherdream/DacReply.h"

namespace {

using qln::ByteReader;
using qln::ByteWriter;
using qln::fuzz::Require;

// Parses `input` as one T after another, as a connection's bytes come.
template <typename T>
void ParseAll(std::span<const std::uint8_t> input) {
  ByteReader reader{input};
  while (!reader.AtEnd()) {
    const std::size_t at = reader.Position();
    const qln::Expected<T> message = T::Parse(reader);
    if (!message) {
      return;
    }
    Require(reader.Position() - at == T::kSize, "a message is its size");
    std::vector<std::uint8_t> written(T::kSize);
    ByteWriter writer{std::span<std::uint8_t>(written)};
    Require(message->Write(writer), "what parses writes");
    Require(std::ranges::equal(written, input.subspan(at, T::kSize)), "what parses writes back byte for byte");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  ParseAll<qln::output::etherdream::DacReply>(input);
  ParseAll<qln::output::etherdream::DacBroadcast>(input);
  return 0;
}
