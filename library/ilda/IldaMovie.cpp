// SPDX-License-Identifier: MIT
#include "ilda/IldaMovie.h"

#include <algorithm>
#include <new>

#include "ilda/ParsingProblem.h"

namespace qln {
namespace {

constexpr const char *kFrameOutOfRangeQuestion =
    "Error:Requested frame number is higher than total number of frames, please check fileformat.\n"
    "Do you want error messages from the movie object in the future?";
constexpr const char *kTableFullQuestion =
    "Error:Color table is full, please check fileformat.\n"
    "Do you want error messages from the movie object in the future?";
constexpr const char *kOutOfMemoryQuestion =
    "Error:Memory failure, please close other programs, please check fileformat.\n"
    "Do you want error messages from the movie object in the future?";

}  // namespace

void IldaMovie::SetMovieName(const char *path) noexcept {
  std::size_t length = 0;
  while (path != nullptr && length < kMaxNameLength && path[length] != '\0') {
    name_[length] = path[length];
    ++length;
  }
  name_[length] = '\0';
}

bool IldaMovie::CreateFrames(std::int32_t totalFrames, bool roomForOneMore) noexcept {
  if (totalFrames < 0 || totalFrames > kMaxFrames) {
    return false;
  }
  const std::int32_t room = roomForOneMore ? std::min(totalFrames + 1, kMaxFrames) : totalFrames;
  std::unique_ptr<IldaFrame[]> frames;
  if (room > 0) {
    frames.reset(new (std::nothrow) IldaFrame[static_cast<std::size_t>(room)]);
    if (!frames) {
      return false;
    }
  }
  frames_ = std::move(frames);
  frameCount_ = totalFrames;
  frameRoom_ = room;
  return true;
}

bool IldaMovie::AddOneFrame() noexcept {
  if (frameCount_ >= kMaxFrames) {
    return false;
  }
  if (frameCount_ == frameRoom_) {
    const std::int32_t room = std::min(std::max(2 * frameRoom_, 1), kMaxFrames);
    std::unique_ptr<IldaFrame[]> frames(new (std::nothrow) IldaFrame[static_cast<std::size_t>(room)]);
    if (!frames) {
      return false;
    }
    std::copy_n(frames_.get(), frameCount_, frames.get());
    frames_ = std::move(frames);
    frameRoom_ = room;
  }
  ++frameCount_;
  return true;
}

IldaFrame *IldaMovie::FrameOutOfRange() noexcept {
  ReportParsingProblem(showErrors_, kFrameOutOfRangeQuestion);
  // Out of range is answered with the last frame, so a file with a frame
  // number beyond its total still loads.
  return frameCount_ > 0 ? &frames_[static_cast<std::size_t>(frameCount_ - 1)] : nullptr;
}

Expected<int> IldaMovie::AddColorTable() noexcept {
  if (colorTableCount_ >= kMaxColorTables) {
    ReportParsingProblem(showErrors_, kTableFullQuestion);
    return Unexpected{Cause::TooManyColorTables};
  }
  auto &slot = colorTables_[colorTableCount_];
  slot.reset(new (std::nothrow) ColorTable);
  if (!slot) {
    ReportParsingProblem(showErrors_, kOutOfMemoryQuestion);
    return Unexpected{Cause::OutOfMemory};
  }
  ++colorTableCount_;
  return colorTableCount_;
}

}  // namespace qln
