// SPDX-License-Identifier: MIT
#include "zpm/ZpmMovieBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "common/ByteOrder.h"
#include "common/SpareBlock.h"

namespace qln {

// Frames from 32768 on are made too, though no index reaches their points:
// the file's frame count carries them, so a copy keeps them, empty.
bool ZpmMovieBuilder::MakeFrame(std::int32_t frameIndex, std::int32_t pointCount) noexcept {
  if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= kMaxFrames ||
      !GrowFramesTo(static_cast<std::size_t>(frameIndex) + 1)) {
    return false;
  }
  Frame &frame = frames_[static_cast<std::size_t>(frameIndex)];
  frame.points = std::max(frame.points, pointCount);
  return true;
}

bool ZpmMovieBuilder::SetPoints(std::int32_t frameIndex, std::int32_t first,
                                std::span<const PointRecord> points) noexcept {
  // Within the room of a frame made whole, and where every index keeps its
  // value in 16 bits, the points go in as one run; anywhere else one by
  // one, as each may lay the movie out anew or be refused.
  constexpr std::size_t kIndexes = 32768;
  const auto frame = static_cast<std::size_t>(frameIndex);
  const std::size_t end = static_cast<std::size_t>(first) + points.size();
  if (frameIndex >= 0 && frame < std::min(frames_.size(), kIndexes) && first >= 0 &&
      end <= std::min(static_cast<std::size_t>(frames_[frame].room), kIndexes)) {
    Put(frames_[frame], first, points);
    return true;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::int64_t index = std::int64_t{first} + static_cast<std::int64_t>(i);
    if (index > std::numeric_limits<std::int32_t>::max() ||
        !SetPoint(frameIndex, static_cast<std::int32_t>(index), points[i])) {
      return false;
    }
  }
  return true;
}

bool ZpmMovieBuilder::SetPointBeyond(std::int16_t frame, std::int16_t index, const PointRecord &point) noexcept {
  const auto at = static_cast<std::size_t>(frame);
  if (!GrowFramesTo(at + 1)) {
    return false;
  }
  const std::int32_t points = frames_[at].points;
  frames_[at].points = std::max(points, std::int32_t{index} + 1);
  // A frame that outgrows its room grows by a quarter; the first point
  // lays out the frames made so far as they are.
  if (!LayOut(frames_[at].room > 0 ? at : frames_.size())) {
    frames_[at].points = points;
    return false;
  }
  Put(frames_[at], index, {&point, 1});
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

void ZpmMovieBuilder::FillNewPoints(std::uint8_t *records, std::int32_t from, std::int32_t to) noexcept {
  for (std::int32_t index = from; index < to; ++index) {
    std::memcpy(records + zpm::kPointSize * static_cast<std::size_t>(index), zpm::kNewPoint, zpm::kPointSize);
  }
}

bool ZpmMovieBuilder::LayOut(std::size_t growing) noexcept {
  std::uint64_t size = zpm::kMovieHeaderSize;
  for (std::size_t at = 0; at < frames_.size(); ++at) {
    const std::int32_t points = frames_[at].points;
    const std::int32_t room = at == growing ? points + points / 4 + 8 : points;
    size += zpm::kFrameHeaderSize + std::uint64_t{zpm::kPointSize} * static_cast<std::uint64_t>(room);
  }
  if (size > std::numeric_limits<std::size_t>::max()) {
    return false;
  }
  // Where a file is read: the copy of a large movie would otherwise fault
  // in its image page by page, and it gives its block back for the next.
  Expected<ByteImage> image = LendImageBlock(static_cast<std::size_t>(size));
  if (!image) {
    return false;
  }
  std::size_t next = zpm::kMovieHeaderSize;
  for (std::size_t at = 0; at < frames_.size(); ++at) {
    Frame &frame = frames_[at];
    const std::size_t records = next + zpm::kFrameHeaderSize;
    if (frame.written > 0) {
      std::memcpy(image->Bytes().data() + records, image_.Bytes().data() + frame.records,
                  zpm::kPointSize * static_cast<std::size_t>(frame.written));
    }
    frame.records = records;
    frame.room = at == growing ? frame.points + frame.points / 4 + 8 : frame.points;
    next = records + zpm::kPointSize * static_cast<std::size_t>(frame.room);
  }
  image_ = std::move(*image);
  return true;
}

bool ZpmMovieBuilder::LaidOutExactly() const noexcept {
  return image_.Bytes().size() == GetFileSize() &&
         std::all_of(frames_.begin(), frames_.end(), [](const Frame &frame) { return frame.room == frame.points; });
}

std::uint64_t ZpmMovieBuilder::GetFileSize() const noexcept {
  std::uint64_t size = zpm::kMovieHeaderSize;
  for (const Frame &frame : frames_) {
    size += zpm::kFrameHeaderSize + std::uint64_t{zpm::kPointSize} * static_cast<std::uint64_t>(frame.points);
  }
  return size;
}

Expected<ByteImage> ZpmMovieBuilder::TakeImage() noexcept {
  const bool countsFit =
      frames_.size() <= kMaxFrames && std::all_of(frames_.begin(), frames_.end(), [](const Frame &f) {
        return static_cast<std::size_t>(f.points) <= kMaxPointsPerFrame;
      });
  if (!countsFit) {
    return Unexpected{Cause::TooLarge};
  }
  if (!LaidOutExactly() && !LayOut(frames_.size())) {
    return Unexpected{Cause::OutOfMemory};
  }
  const std::span<std::uint8_t> bytes = image_.Bytes();
  std::memset(bytes.data(), 0, zpm::kMovieHeaderSize);
  zpm::PutMagic(bytes, 'M', 'C');
  StoreLE16(bytes, zpm::kMovieCountOffset, static_cast<std::uint16_t>(frames_.size()));
  std::memcpy(bytes.data() + zpm::kMovieNameOffset, name_.Bytes(), ZpmName::kLength);

  // Every frame of a built movie has the new frame's header but for its count.
  std::uint8_t header[zpm::kFrameHeaderSize] = {};
  zpm::PutMagic(header, 'F', 'C');
  std::memcpy(header + zpm::kFrameNameOffset, ZpmName(zpm::kDefaultFrameName).Bytes(), ZpmName::kLength);
  for (const Frame &frame : frames_) {
    StoreLE16(header, zpm::kFrameCountOffset, static_cast<std::uint16_t>(frame.points));
    std::memcpy(bytes.data() + frame.records - zpm::kFrameHeaderSize, header, zpm::kFrameHeaderSize);
    FillNewPoints(bytes.data() + frame.records, frame.written, frame.points);
  }
  frames_.clear();
  ByteImage taken = std::move(image_);
  image_ = ByteImage();
  return taken;
}

}  // namespace qln
