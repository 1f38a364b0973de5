// SPDX-License-Identifier: MIT
// The palette text reader over any text: a known result, and on every
// failure the default palette.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "ilda/ColorTable.h"

namespace {

using qln::Cause;
using qln::ColorTable;
using qln::Status;
using qln::fuzz::Require;

bool SameColours(const ColorTable &a, const ColorTable &b) {
  for (int i = 0; i < ColorTable::kEntries; ++i) {
    const qln::ColorEntry &x = a.GetEntry(i);
    const qln::ColorEntry &y = b.GetEntry(i);
    if (x.GetRed() != y.GetRed() || x.GetGreen() != y.GetGreen() || x.GetBlue() != y.GetBlue()) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  ColorTable table;
  const Status result = table.ReadPaletteText(text);
  Require(result || result.error() == Cause::PaletteOutOfSequence || result.error() == Cause::PaletteTooManyEntries,
          "the text reader succeeds, or finds an index out of sequence or too many entries");
  ColorTable defaults;
  defaults.SetDefaultPalette();
  Require(result || SameColours(table, defaults), "a failure leaves the default palette");

  // Reading into a table that held other colours gives the same table.
  ColorTable reused;
  reused.SetDefaultPalette();
  Require(reused.ReadPaletteText(text) == result && SameColours(reused, table), "the result depends on the text alone");
  return 0;
}
