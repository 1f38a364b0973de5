#include "zpm/ZpmMovie.h"

#include <cstring>
#include <limits>
#include <new>

#include "common/ByteOrder.h"
#include "zpm/ZpmRecord.h"

namespace qln {

namespace {

constexpr std::size_t kCountOffset = 2;
constexpr std::size_t kNameOffset = 4;
constexpr std::size_t kReservedOffset = kNameOffset + ZpmName::kLength;
constexpr std::int32_t kComplete = 100;

}  // namespace

std::int16_t ZpmMovie::AddPoint(std::int16_t x, std::int16_t y, std::int16_t z, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b, std::uint8_t blanked, std::int32_t frameIndex,
                                std::int32_t pointIndex) noexcept {
  const std::int16_t frame = zpm::Low16(frameIndex);
  // Both indices are checked before any frame is appended.
  if (frame < 0 || zpm::Low16(pointIndex) < 0 || !frames_.GrowTo(static_cast<std::size_t>(frame) + 1)) {
    return -1;
  }
  return frames_[static_cast<std::size_t>(frame)].AddPoint(x, y, z, r, g, b, blanked, pointIndex);
}

const ZpmPoint *ZpmMovie::GetPoint(std::int32_t frameIndex, std::int32_t pointIndex) const noexcept {
  const ZpmFrame *frame = GetFrame(frameIndex);
  return frame != nullptr ? frame->GetPoint(pointIndex) : nullptr;
}

std::int32_t ZpmMovie::GetPointsOfFrame(std::int32_t frameIndex) const noexcept {
  const ZpmFrame *frame = GetFrame(frameIndex);
  return frame != nullptr ? frame->GetNumOfPoints() : -1;
}

const char *ZpmMovie::GetFrameName(std::int32_t frameIndex) const noexcept {
  const ZpmFrame *frame = GetFrame(frameIndex);
  return frame != nullptr ? frame->GetName() : nullptr;
}

std::uint64_t ZpmMovie::GetFileSize() const noexcept {
  std::uint64_t size = kHeaderSize;
  frames_.ForEach([&size](const ZpmFrame &frame) { size += frame.GetFileSize(); });
  return size;
}

bool ZpmMovie::WriteToBuffer(std::unique_ptr<std::uint8_t[]> &buffer, std::uint64_t &length) const noexcept {
  buffer.reset();
  length = 0;
  if (frames_.Size() > kMaxFrames) {
    return false;
  }
  bool countsFit = true;
  frames_.ForEach([&countsFit](const ZpmFrame &frame) {
    countsFit = countsFit && static_cast<std::size_t>(frame.GetNumOfPoints()) <= kMaxPointsPerFrame;
  });
  if (!countsFit) {
    return false;
  }
  const std::uint64_t size = GetFileSize();
  if (size > std::numeric_limits<std::size_t>::max()) {
    return false;
  }
  std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
  if (!image) {
    return false;
  }
  const std::span<std::uint8_t> bytes(image.get(), static_cast<std::size_t>(size));
  zpm::PutMagic(bytes, 'M', 'C');
  StoreLE16(bytes, kCountOffset, static_cast<std::uint16_t>(frames_.Size()));
  std::memcpy(bytes.data() + kNameOffset, name_.Bytes(), ZpmName::kLength);
  std::memset(bytes.data() + kReservedOffset, 0, kHeaderSize - kReservedOffset);
  std::size_t position = kHeaderSize;
  frames_.ForEach([&](const ZpmFrame &frame) { frame.WriteToBuffer(bytes, position); });
  buffer = std::move(image);
  length = position;
  return true;
}

bool ZpmMovie::ReadFromBuffer(std::span<const std::uint8_t> image) noexcept {
  if (image.size() < kHeaderSize || !zpm::HasMagic(image, 'M', 'C')) {
    return false;
  }
  const std::size_t count = LoadLE16(image, kCountOffset);
  name_.SetBytes(image.data() + kNameOffset);
  if (!frames_.Reserve(count) || !frames_.GrowTo(count)) {
    return false;
  }
  if (count == 0) {
    loadStatus_.store(kComplete, std::memory_order_relaxed);
    return true;
  }
  std::size_t position = kHeaderSize;
  for (std::size_t read = 1; read <= count; ++read) {
    if (!frames_[read - 1].ReadFromBuffer(image, position)) {
      return false;
    }
    const double status = static_cast<double>(read) / static_cast<double>(count) * kComplete;
    loadStatus_.store(static_cast<std::int32_t>(status), std::memory_order_relaxed);
  }
  return true;
}

}  // namespace qln
