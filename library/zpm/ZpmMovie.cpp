// SPDX-License-Identifier: MIT
#include "zpm/ZpmMovie.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "common/ByteOrder.h"
#include "common/FailureText.h"

namespace qln {

namespace {

constexpr std::int32_t kComplete = 100;

}  // namespace

Status ZpmMovie::Read(ByteImage file, LoadSteering &steering) noexcept {
  ByteReader reader(std::as_const(file).Bytes());
  const auto header = reader.Take(kHeaderSize);
  if (header.empty()) {
    NoteFailure("the file ends inside its ZPM header");
    return Unexpected{Cause::Malformed};
  }
  if (!zpm::HasMagic(header, 'M', 'C')) {
    NoteFailure("not a ZPM file (starts with %02X %02X)", header[0], header[1]);
    return Unexpected{Cause::Malformed};
  }
  // The records found below stay where they are: the block moves whole.
  file_ = std::move(file);
  const std::size_t count = LoadLE16(header, zpm::kMovieCountOffset);
  name_.SetBytes(header.data() + zpm::kMovieNameOffset);
  if (count == 0) {
    steering.Progress(kComplete);
    return {};
  }
  frames_.reset(new (std::nothrow) Frame[count]);
  if (!frames_) {
    return Unexpected{Cause::OutOfMemory};
  }
  frameCount_ = static_cast<std::int32_t>(count);
  servableFrames_ = std::min(frameCount_, kServableFrames);
  for (std::size_t read = 1; read <= count; ++read) {
    if (!steering.BeforeStep()) {
      return {};
    }
    if (!ReadFrame(reader, frames_[read - 1])) {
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

bool ZpmMovie::ReadFrame(ByteReader &reader, Frame &frame) noexcept {
  const auto header = reader.Take(zpm::kFrameHeaderSize);
  if (header.empty()) {
    return false;
  }
  const auto count = static_cast<std::int16_t>(LoadLE16(header, zpm::kFrameCountOffset));
  if (!zpm::HasMagic(header, 'F', 'C') || count < 0) {
    return false;
  }
  const char *name = NameOf(header);
  if (name == nullptr) {
    return false;
  }
  // The points whose record is cut off or missing stay unset, and the
  // first record that does not fit stops the reading.
  const auto points = static_cast<std::size_t>(count);
  const std::size_t whole = std::min(points, reader.Remaining() / zpm::kPointSize);
  frame.records = reader.Take(whole * zpm::kPointSize).data();
  frame.points = count;
  frame.whole = static_cast<std::int32_t>(whole);
  frame.name = name;
  return whole == points;
}

const char *ZpmMovie::NameOf(std::span<const std::uint8_t> header) noexcept {
  const std::uint8_t *area = header.data() + zpm::kFrameNameOffset;
  if (std::memchr(area, 0, ZpmName::kLength) != nullptr) {
    return reinterpret_cast<const char *>(area);
  }
  const std::size_t index = fullNames_.Size();
  if (!fullNames_.GrowTo(index + 1)) {
    return nullptr;
  }
  NameArea &copy = fullNames_[index];
  std::memcpy(copy.data(), area, ZpmName::kLength);
  copy[ZpmName::kLength] = '\0';
  return copy.data();
}

}  // namespace qln
