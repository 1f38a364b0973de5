#include "zpm/ZpmMovieBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "common/ByteCursor.h"
#include "common/ByteOrder.h"

namespace qln {

// Frames from 32768 on are made too, though no index reaches their points:
// the file's frame count carries them, so a copy keeps them, empty.
bool ZpmMovieBuilder::MakeFrame(std::int32_t frameIndex, std::int32_t pointCount) noexcept {
  if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= kMaxFrames ||
      !GrowFramesTo(static_cast<std::size_t>(frameIndex) + 1)) {
    return false;
  }
  return GrowFrame(frames_[static_cast<std::size_t>(frameIndex)], pointCount, true);
}

bool ZpmMovieBuilder::SetPointBeyond(std::int16_t frame, std::int16_t index, const PointRecord &point) noexcept {
  if (!GrowFramesTo(static_cast<std::size_t>(frame) + 1)) {
    return false;
  }
  Frame &target = frames_[static_cast<std::size_t>(frame)];
  if (!GrowFrame(target, std::int32_t{index} + 1, false)) {
    return false;
  }
  PutRecord(target, index, point);
  return true;
}

bool ZpmMovieBuilder::GrowFramesTo(std::size_t count) noexcept {
  if (count <= frames_.size()) {
    return true;
  }
  try {
    frames_.resize(count);
  } catch (...) {
    return false;
  }
  return true;
}

bool ZpmMovieBuilder::GrowFrame(Frame &frame, std::int32_t count, bool exact) noexcept {
  if (count <= frame.points) {
    return true;
  }
  if (count > frame.capacity) {
    const std::int32_t capacity = exact ? count : std::max(count, frame.capacity + frame.capacity / 4 + 8);
    std::unique_ptr<std::uint8_t[]> records(new (std::nothrow)
                                                std::uint8_t[zpm::kPointSize * static_cast<std::size_t>(capacity)]);
    if (!records) {
      return false;
    }
    if (frame.points > 0) {
      std::memcpy(records.get(), frame.records.get(), zpm::kPointSize * static_cast<std::size_t>(frame.points));
    }
    frame.records = std::move(records);
    frame.capacity = capacity;
  }
  for (std::int32_t index = frame.points; index < count; ++index) {
    std::memcpy(frame.records.get() + zpm::kPointSize * static_cast<std::size_t>(index), zpm::kNewPoint,
                zpm::kPointSize);
  }
  frame.points = count;
  return true;
}

std::uint64_t ZpmMovieBuilder::GetFileSize() const noexcept {
  std::uint64_t size = zpm::kMovieHeaderSize;
  for (const Frame &frame : frames_) {
    size += zpm::kFrameHeaderSize + std::uint64_t{zpm::kPointSize} * static_cast<std::uint64_t>(frame.points);
  }
  return size;
}

Expected<ByteImage> ZpmMovieBuilder::Image() const noexcept {
  const bool countsFit =
      frames_.size() <= kMaxFrames && std::all_of(frames_.begin(), frames_.end(), [](const Frame &f) {
        return static_cast<std::size_t>(f.points) <= kMaxPointsPerFrame;
      });
  const std::uint64_t size = GetFileSize();
  if (!countsFit || size > std::numeric_limits<std::size_t>::max()) {
    return Unexpected{Cause::TooLarge};
  }
  Expected<ByteImage> image = ByteImage::Allocate(static_cast<std::size_t>(size));
  if (!image) {
    return image;
  }
  ByteWriter writer(image->Bytes());
  const auto header = writer.Take(zpm::kMovieHeaderSize);
  std::memset(header.data(), 0, header.size());
  zpm::PutMagic(header, 'M', 'C');
  StoreLE16(header, zpm::kMovieCountOffset, static_cast<std::uint16_t>(frames_.size()));
  std::memcpy(header.data() + zpm::kMovieNameOffset, name_.Bytes(), ZpmName::kLength);

  // Every frame of a built movie has the new frame's header but for its count.
  std::uint8_t frameHeader[zpm::kFrameHeaderSize] = {};
  zpm::PutMagic(frameHeader, 'F', 'C');
  std::memcpy(frameHeader + zpm::kFrameNameOffset, ZpmName(zpm::kDefaultFrameName).Bytes(), ZpmName::kLength);
  for (const Frame &frame : frames_) {
    StoreLE16(frameHeader, zpm::kFrameCountOffset, static_cast<std::uint16_t>(frame.points));
    std::memcpy(writer.Take(zpm::kFrameHeaderSize).data(), frameHeader, zpm::kFrameHeaderSize);
    const auto records = writer.Take(zpm::kPointSize * static_cast<std::size_t>(frame.points));
    if (!records.empty()) {
      std::memcpy(records.data(), frame.records.get(), records.size());
    }
  }
  return image;
}

}  // namespace qln
