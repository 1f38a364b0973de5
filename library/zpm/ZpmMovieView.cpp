// SPDX-License-Identifier: MIT
#include "zpm/ZpmMovieView.h"

#include <utility>

#include "common/Cursor.h"
#include "common/FailureText.h"
#include "common/ImageSource.h"
#include "common/RecordShuffle.h"
#include "common/SpareBlock.h"
#include "zpm/ZpmRecord.h"

namespace qln {
namespace {

constexpr std::int32_t kLoadComplete = 100;

// The one fetch cursor of every ZPM slot, for the life of the library: a
// fetch from one ZPM movie moves the position the others fetch from, and
// loading, converting or deleting movies leaves it where it is. Like every
// view call but a load's, it is used under the table's lock only.
Cursor &SharedCursor() noexcept {
  static Cursor cursor;
  return cursor;
}

// X, Y, Z where they are served; red, green, blue after the blanking.
constexpr RecordShuffle kZpmShuffle{
    .length = zpm::kPointSize,
    .from = {0, 1, 2, 3, 4, 5, RecordShuffle::kZero, 6, 7, 8, RecordShuffle::kZero, RecordShuffle::kZero},
    .blankingByte = 9,
    .blankingBit = zpm::kBlankedFlag};

[[gnu::always_inline]] inline PointRecord RecordOf(const std::uint8_t *record, std::int32_t frame) noexcept {
  return record != nullptr ? zpm::PointOf(record, static_cast<std::int16_t>(frame)) : record::None();
}

}  // namespace

// A file that breaks off after its header keeps what was read, as an ILDA
// read does; one rejected before it yields no movie, whatever stopped it.
// The reading priority is not for ZPM loads.
Status ZpmMovieView::Load(const ImageSource &source, const ReadSettings &, bool) noexcept {
  // A file without the movie magic is refused from its header alone.
  Expected<ByteImage> image = TakeImage(source, {zpm::kMovieMagic, ZpmMovie::kHeaderSize}, &LendImageBlock);
  if (!image) {
    return Unexpected{image.error()};
  }
  const Status read = movie_.Read(std::move(*image), load_);
  if (movie_.GetNumOfFrames() > kServableFrames) {
    servedFrames_ = kServableFrames;
    NoteFailure("ZPM frames from %d on cannot be served (file has %d)", kServableFrames, movie_.GetNumOfFrames());
  }
  if (read || movie_.GetNumOfFrames() > 0) {
    return {};
  }
  return Unexpected{Cause::NothingRead};
}

// A ZPM movie below 100 % is taken for the load in progress, whatever name
// is asked about: its own load, or a conversion's copy, which stays at 0.
std::optional<std::int32_t> ZpmMovieView::LoadStatusFor(const char *) const noexcept {
  const std::int32_t percent = load_.Percent();
  if (percent >= kLoadComplete) {
    return std::nullopt;
  }
  return percent;
}

std::int32_t ZpmMovieView::PointsOfFrame(std::int32_t frame) const noexcept {
  return FrameExists(frame) ? movie_.GetPointsOfFrame(frame) : -1;
}

bool ZpmMovieView::FrameExists(std::int32_t frame) const noexcept { return frame >= 0 && frame < FrameCount(); }

const char *ZpmMovieView::FrameName(std::int32_t frame) const noexcept {
  return FrameExists(frame) ? movie_.GetFrameName(frame) : nullptr;
}

// The movie finds only points of its first 32768 frames, as many as the
// mended rules count: its own bound is the view's.
PointRecord ZpmMovieView::Point(std::int32_t frame, std::int32_t point) const noexcept {
  return RecordOf(movie_.Record(frame, point), frame);
}

std::size_t ZpmMovieView::Points(std::int32_t frame, std::int32_t first, RecordSink records) const noexcept {
  const std::size_t count = movie_.WholeRecordsFrom(frame, first, records.size());
  const std::uint8_t *record = movie_.Record(frame, first);
  const std::size_t shuffled = ShuffleRecords<kZpmShuffle>({record, count * zpm::kPointSize},
                                                           static_cast<std::int16_t>(frame), nullptr, records);
  for (std::size_t i = shuffled; i < count; ++i) {
    records.Put(i, zpm::PointWords(record + zpm::kPointSize * i, static_cast<std::int16_t>(frame)));
  }
  return count;
}

FrameHeading ZpmMovieView::Heading(std::int32_t frame) const noexcept {
  const char *name = movie_.GetFrameName(frame);
  return {.name = name != nullptr ? name : ""};
}

PointRecord ZpmMovieView::FetchNext() noexcept {
  Cursor &cursor = SharedCursor();
  const std::uint8_t *found =
      cursor.Advance([this](std::int32_t frame, std::int32_t point) { return movie_.Record(frame, point); });
  return RecordOf(found, cursor.frame);
}

void ZpmMovieView::MoveCursorBefore(std::int32_t frame) noexcept { SharedCursor().MoveBefore(frame); }

// The file's counts carry more than a reload serves: a point numbers its
// frame in 16 signed bits, and a frame's count is read signed. A copy of
// more would read back shorter, so it is not made.
Status ZpmMovieView::MakeFrame(std::int32_t frame, std::int32_t points) noexcept {
  if (frame >= kServableFrames || points > static_cast<std::int32_t>(ZpmMovieBuilder::kMaxPointsPerFrame)) {
    return Unexpected{Cause::TooLarge};
  }
  return copy_.MakeFrame(frame, points) ? Status{} : Status{Unexpected{Cause::OutOfMemory}};
}

// Its only caller sets points in the frames it made, so a refusal means
// memory ran out.
Status ZpmMovieView::SetPoints(std::int32_t frame, std::int32_t first, std::span<const PointRecord> records) noexcept {
  return copy_.SetPoints(frame, first, records) ? Status{} : Status{Unexpected{Cause::OutOfMemory}};
}

}  // namespace qln
