#include "zpm/ZpmMovie.h"

#include <cstring>
#include <limits>

#include "common/ByteOrder.h"
#include "common/FailureText.h"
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

// Frames from 32768 on are made too, though no index reaches their points:
// the file's frame count carries them, so a copy keeps them, empty.
bool ZpmMovie::MakeFrame(std::int32_t frameIndex, std::int32_t pointCount) noexcept {
  if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= kMaxFrames ||
      !frames_.GrowTo(static_cast<std::size_t>(frameIndex) + 1)) {
    return false;
  }
  return frames_[static_cast<std::size_t>(frameIndex)].GrowTo(pointCount);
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

Expected<ByteImage> ZpmMovie::WriteToBuffer() const noexcept {
  if (frames_.Size() > kMaxFrames) {
    return Unexpected{Cause::TooLarge};
  }
  bool countsFit = true;
  frames_.ForEach([&countsFit](const ZpmFrame &frame) {
    countsFit = countsFit && static_cast<std::size_t>(frame.GetNumOfPoints()) <= kMaxPointsPerFrame;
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
  const auto header = writer.Take(kHeaderSize);
  zpm::PutMagic(header, 'M', 'C');
  StoreLE16(header, kCountOffset, static_cast<std::uint16_t>(frames_.Size()));
  std::memcpy(header.data() + kNameOffset, name_.Bytes(), ZpmName::kLength);
  std::memset(header.data() + kReservedOffset, 0, kHeaderSize - kReservedOffset);
  frames_.ForEach([&writer](const ZpmFrame &frame) { frame.WriteToBuffer(writer); });
  return image;
}

Status ZpmMovie::ReadFromBuffer(std::span<const std::uint8_t> image, LoadSteering &steering) noexcept {
  ByteReader reader(image);
  const auto header = reader.Take(kHeaderSize);
  if (header.empty()) {
    NoteFailure("the file ends inside its ZPM header");
    return Unexpected{Cause::Malformed};
  }
  if (!zpm::HasMagic(header, 'M', 'C')) {
    NoteFailure("not a ZPM file (starts with %02X %02X)", header[0], header[1]);
    return Unexpected{Cause::Malformed};
  }
  const std::size_t count = LoadLE16(header, kCountOffset);
  name_.SetBytes(header.data() + kNameOffset);
  if (!frames_.Reserve(count) || !frames_.GrowTo(count)) {
    return Unexpected{Cause::OutOfMemory};
  }
  if (count == 0) {
    steering.Progress(kComplete);
    return {};
  }
  for (std::size_t read = 1; read <= count; ++read) {
    if (!steering.BeforeStep()) {
      return {};
    }
    if (!frames_[read - 1].ReadFromBuffer(reader)) {
      // The Windows C library's printf knows no %zu.
      NoteFailure("frame %lu of %lu is cut short or damaged", static_cast<unsigned long>(read - 1),
                  static_cast<unsigned long>(count));
      return Unexpected{Cause::Malformed};
    }
    const double status = static_cast<double>(read) / static_cast<double>(count) * kComplete;
    steering.Progress(static_cast<std::int32_t>(status));
  }
  return {};
}

}  // namespace qln
