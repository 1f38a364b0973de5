#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "interface/MovieTable.h"
#include "quillon.h"

namespace qln {

inline constexpr MoviePoint kNoPoint{0, 0, 0, 0, 0, 0, 0, QLN_NO_POINT_FRAME};

namespace record {

inline constexpr std::uint8_t kBlankedByte = 255;

// The record put together in two integers and copied out whole. Filled
// field by field, the compiler stores the fields one by one and loads them
// back as the two registers the record is returned in, a stall on every call.
inline MoviePoint Make(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t blanking, std::uint8_t r,
                       std::uint8_t g, std::uint8_t b, std::int16_t frameNr) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t low = std::uint64_t{static_cast<std::uint16_t>(x)} |
                              std::uint64_t{static_cast<std::uint16_t>(y)} << 16 |
                              std::uint64_t{static_cast<std::uint16_t>(z)} << 32 | std::uint64_t{blanking} << 48 |
                              std::uint64_t{r} << 56;
    const std::uint32_t high =
        std::uint32_t{g} | std::uint32_t{b} << 8 | std::uint32_t{static_cast<std::uint16_t>(frameNr)} << 16;
    MoviePoint made;
    std::memcpy(&made, &low, sizeof low);
    std::memcpy(&made.G, &high, sizeof high);
    return made;
  } else {
    return {x, y, z, blanking, r, g, b, frameNr};
  }
}

}  // namespace record

// The record of a point FindPoint gave, or the no-point record when it found
// none; the caller holds TableLock. Inline, like the lookups before it. An
// ILDA point's colour is looked up at every call, so a palette loaded later
// shows at once.
inline MoviePoint PointRecord(const FoundPoint &found, std::int32_t frame) noexcept {
  const auto frameNr = static_cast<std::int16_t>(frame);
  if (const ZpmPoint *p = found.zpm) {
    return record::Make(p->X, p->Y, p->Z, p->Blanked == 1 ? record::kBlankedByte : std::uint8_t{0}, p->R, p->G,
                        p->B, frameNr);
  }
  if (const IldaPoint *p = found.ilda) {
    static constexpr ColorEntry kNoColour{};
    const ColorTable *table = found.ildaMovie->GetColorTable(found.ildaFrame->GetColorTableIndex());
    const ColorEntry &colour = table != nullptr ? table->GetEntry(p->GetColorIndex()) : kNoColour;
    return record::Make(p->GetX(), p->GetY(), p->GetZ(), p->GetBlanking(), colour.GetRed(), colour.GetGreen(),
                        colour.GetBlue(), frameNr);
  }
  return record::Make(0, 0, 0, 0, 0, 0, 0, QLN_NO_POINT_FRAME);
}

}  // namespace qln
