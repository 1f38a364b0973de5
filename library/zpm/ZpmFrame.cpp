#include "zpm/ZpmFrame.h"

#include <algorithm>
#include <cstring>

#include "common/ByteOrder.h"
#include "zpm/ZpmRecord.h"

namespace qln {

namespace {

constexpr std::size_t kCountOffset = 2;
constexpr std::size_t kWord1Offset = 4;
constexpr std::size_t kWord2Offset = 6;
constexpr std::size_t kNameOffset = 8;
constexpr std::size_t kReservedOffset = kNameOffset + ZpmName::kLength;

}  // namespace

std::int16_t ZpmFrame::AddPoint(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b, std::uint8_t blanked, std::int32_t pointIndex) noexcept {
  const std::int16_t index = zpm::Low16(pointIndex);
  if (index < 0 || !points_.GrowTo(static_cast<std::size_t>(index) + 1)) {
    return -1;
  }
  points_[static_cast<std::size_t>(index)].Set(x, y, z, r, g, b, blanked);
  return 0;
}

std::uint64_t ZpmFrame::GetFileSize() const noexcept {
  return kHeaderSize + std::uint64_t{ZpmPoint::kFileSize} * points_.Size();
}

bool ZpmFrame::WriteToBuffer(ByteWriter &writer) const noexcept {
  // Checked whole, so that no point record below can fall short.
  if (writer.Remaining() < GetFileSize()) {
    return false;
  }
  const auto header = writer.Take(kHeaderSize);
  zpm::PutMagic(header, 'F', 'C');
  StoreLE16(header, kCountOffset, static_cast<std::uint16_t>(points_.Size()));
  StoreLE16(header, kWord1Offset, FrameWord1);
  StoreLE16(header, kWord2Offset, FrameWord2);
  std::memcpy(header.data() + kNameOffset, name_.Bytes(), ZpmName::kLength);
  std::memset(header.data() + kReservedOffset, 0, kHeaderSize - kReservedOffset);
  points_.ForEach([&writer](const ZpmPoint &point) { point.WriteToBuffer(writer); });
  return true;
}

bool ZpmFrame::ReadFromBuffer(ByteReader &reader) noexcept {
  const auto header = reader.Take(kHeaderSize);
  if (header.empty()) {
    return false;
  }
  const auto count = static_cast<std::int16_t>(LoadLE16(header, kCountOffset));
  if (!zpm::HasMagic(header, 'F', 'C') || count < 0) {
    return false;
  }
  FrameWord1 = LoadLE16(header, kWord1Offset);
  FrameWord2 = LoadLE16(header, kWord2Offset);
  name_.SetBytes(header.data() + kNameOffset);

  // All points are made at once; those whose record is cut off or missing
  // stay unset, and the first record that does not fit stops the reading.
  const auto points = static_cast<std::size_t>(count);
  const std::size_t whole = std::min(points, reader.Remaining() / ZpmPoint::kFileSize);
  const auto records = reader.Take(whole * ZpmPoint::kFileSize);
  const bool made = points_.Assign(points, whole, [records](std::size_t i) noexcept {
    return ZpmPoint::FromRecord(records.subspan(i * ZpmPoint::kFileSize).first<ZpmPoint::kFileSize>());
  });
  return made && whole == points;
}

}  // namespace qln
