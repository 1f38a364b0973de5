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

bool ZpmFrame::WriteToBuffer(std::span<std::uint8_t> buffer, std::size_t &position) const noexcept {
  // Checked whole, so that no point record below can fall short.
  if (!zpm::Fits(buffer.size(), position, GetFileSize())) {
    return false;
  }
  const auto header = buffer.subspan(position, kHeaderSize);
  zpm::PutMagic(header, 'F', 'C');
  StoreLE16(header, kCountOffset, static_cast<std::uint16_t>(points_.Size()));
  StoreLE16(header, kWord1Offset, FrameWord1);
  StoreLE16(header, kWord2Offset, FrameWord2);
  std::memcpy(header.data() + kNameOffset, name_.Bytes(), ZpmName::kLength);
  std::memset(header.data() + kReservedOffset, 0, kHeaderSize - kReservedOffset);
  position += kHeaderSize;
  points_.ForEach([&](const ZpmPoint &point) { point.WriteToBuffer(buffer, position); });
  return true;
}

bool ZpmFrame::ReadFromBuffer(std::span<const std::uint8_t> image, std::size_t &position) noexcept {
  if (!zpm::Fits(image.size(), position, kHeaderSize)) {
    return false;
  }
  const auto header = image.subspan(position, kHeaderSize);
  const auto count = static_cast<std::int16_t>(LoadLE16(header, kCountOffset));
  if (!zpm::HasMagic(header, 'F', 'C') || count < 0) {
    return false;
  }
  FrameWord1 = LoadLE16(header, kWord1Offset);
  FrameWord2 = LoadLE16(header, kWord2Offset);
  name_.SetBytes(header.data() + kNameOffset);
  position += kHeaderSize;

  // All points are made at once; those whose record is cut off or missing
  // stay unset, and the first record that does not fit stops the reading.
  const auto points = static_cast<std::size_t>(count);
  const std::size_t whole = std::min(points, (image.size() - position) / ZpmPoint::kFileSize);
  const auto records = image.subspan(position, whole * ZpmPoint::kFileSize);
  const bool made = points_.Assign(points, whole, [records](std::size_t i) noexcept {
    return ZpmPoint::FromRecord(records.subspan(i * ZpmPoint::kFileSize).first<ZpmPoint::kFileSize>());
  });
  if (!made) {
    return false;
  }
  position += whole * ZpmPoint::kFileSize;
  return whole == points;
}

}  // namespace qln
