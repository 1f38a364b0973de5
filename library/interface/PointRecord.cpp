#include "interface/PointRecord.h"

namespace qln {
namespace {

constexpr std::uint8_t kBlankedByte = 255;

MoviePoint ZpmRecord(const ZpmMovie &movie, std::int32_t frame, std::int32_t point) noexcept {
  const ZpmPoint &p = *movie.GetPoint(frame, point);
  return {p.X, p.Y, p.Z, p.Blanked == 1 ? kBlankedByte : std::uint8_t{0}, p.R, p.G, p.B,
          static_cast<std::int16_t>(frame)};
}

// Colours are looked up at every call, so a palette loaded later shows at once.
MoviePoint IldaRecord(IldaMovie &movie, std::int32_t frame, std::int32_t point) noexcept {
  IldaFrame &ildaFrame = *movie.GetFrame(frame);
  const IldaPoint &p = *ildaFrame.GetPoint(static_cast<std::uint16_t>(point));
  MoviePoint record{p.GetX(), p.GetY(), p.GetZ(), p.GetBlanking(), 0, 0, 0, static_cast<std::int16_t>(frame)};
  if (const ColorTable *table = movie.GetColorTable(ildaFrame.GetColorTableIndex())) {
    const ColorEntry &colour = table->GetEntry(p.GetColorIndex());
    record.R = colour.GetRed();
    record.G = colour.GetGreen();
    record.B = colour.GetBlue();
  }
  return record;
}

}  // namespace

MoviePoint PointRecord(Slot &slot, std::int32_t frame, std::int32_t point) noexcept {
  return slot.kind == MovieKind::Zpm ? ZpmRecord(*slot.zpm, frame, point) : IldaRecord(*slot.ilda, frame, point);
}

}  // namespace qln
