#include "interface/PointRecord.h"

#include <bit>
#include <cstring>

namespace qln {
namespace {

// The record put together in two integers and copied out whole. Filled
// field by field, the compiler stores the fields one by one and loads them
// back as the two registers the record is returned in, a stall on every call.
MoviePoint MakeRecord(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t blanking, std::uint8_t r,
                      std::uint8_t g, std::uint8_t b, std::int16_t frameNr) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t low = std::uint64_t{static_cast<std::uint16_t>(x)} |
                              std::uint64_t{static_cast<std::uint16_t>(y)} << 16 |
                              std::uint64_t{static_cast<std::uint16_t>(z)} << 32 | std::uint64_t{blanking} << 48 |
                              std::uint64_t{r} << 56;
    const std::uint32_t high =
        std::uint32_t{g} | std::uint32_t{b} << 8 | std::uint32_t{static_cast<std::uint16_t>(frameNr)} << 16;
    MoviePoint record;
    std::memcpy(&record, &low, sizeof low);
    std::memcpy(&record.G, &high, sizeof high);
    return record;
  } else {
    return {x, y, z, blanking, r, g, b, frameNr};
  }
}

constexpr std::uint8_t kBlankedByte = 255;

MoviePoint ZpmRecord(const ZpmMovie &movie, std::int32_t frame, std::int32_t point) noexcept {
  const ZpmPoint &p = *movie.GetPoint(frame, point);
  return MakeRecord(p.X, p.Y, p.Z, p.Blanked == 1 ? kBlankedByte : std::uint8_t{0}, p.R, p.G, p.B,
                    static_cast<std::int16_t>(frame));
}

// Colours are looked up at every call, so a palette loaded later shows at once.
MoviePoint IldaRecord(IldaMovie &movie, std::int32_t frame, std::int32_t point) noexcept {
  IldaFrame &ildaFrame = *movie.GetFrame(frame);
  const IldaPoint &p = *ildaFrame.GetPoint(static_cast<std::uint16_t>(point));
  static constexpr ColorEntry kNoColour{};
  const ColorTable *table = movie.GetColorTable(ildaFrame.GetColorTableIndex());
  const ColorEntry &colour = table != nullptr ? table->GetEntry(p.GetColorIndex()) : kNoColour;
  return MakeRecord(p.GetX(), p.GetY(), p.GetZ(), p.GetBlanking(), colour.GetRed(), colour.GetGreen(),
                    colour.GetBlue(), static_cast<std::int16_t>(frame));
}

}  // namespace

MoviePoint PointRecord(Slot &slot, std::int32_t frame, std::int32_t point) noexcept {
  return slot.kind == MovieKind::Zpm ? ZpmRecord(*slot.zpm, frame, point) : IldaRecord(*slot.ilda, frame, point);
}

}  // namespace qln
