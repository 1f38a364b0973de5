#include "zpm/ZpmMovieView.h"

#include "common/Cursor.h"
#include "common/FailureText.h"
#include "common/WholeFile.h"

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

// The point exists when its frame is in the movie (checked on the whole
// number: the model itself uses only the low 16 bits) and it is set.
// Looked up for every point served, and forced inline: out of line, the
// call and its return are a tenth of serving a point.
[[gnu::always_inline]] inline const ZpmPoint *Find(const ZpmMovie &movie, std::int32_t frames, std::int32_t frame,
                                                   std::int32_t point) noexcept {
  if (frame < 0 || point < 0 || frame >= frames) {
    return nullptr;
  }
  const ZpmFrame *found = movie.GetFrame(frame);
  return found != nullptr && point < found->GetNumOfPoints() ? found->GetPoint(point) : nullptr;
}

[[gnu::always_inline]] inline PointRecord Record(const ZpmPoint *point, std::int32_t frame) noexcept {
  if (point == nullptr) {
    return record::None();
  }
  const std::uint8_t blanking = point->Blanked == 1 ? record::kBlanked : std::uint8_t{0};
  return record::Make(point->X, point->Y, point->Z, blanking, point->R, point->G, point->B,
                      static_cast<std::int16_t>(frame));
}

}  // namespace

// A file that breaks off after its header keeps what was read, as an ILDA
// read does; one rejected before it yields no movie, whatever stopped it.
// The reading priority is not for ZPM loads.
Status ZpmMovieView::Load(const char *path, const ReadSettings &settings, bool) noexcept {
  // A file without the movie magic is refused from its header alone.
  static constexpr std::uint8_t kMovieMagic[] = {'M', 'C'};
  const Expected<ByteImage> image = ReadWholeFile(path, {kMovieMagic, ZpmMovie::kHeaderSize});
  if (!image) {
    return Unexpected{image.error()};
  }
  const Status read = movie_.ReadFromBuffer(image->Bytes(), load_);
  if (settings.mendedRules && movie_.GetNumOfFrames() > kServableFrames) {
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

PointRecord ZpmMovieView::Point(std::int32_t frame, std::int32_t point) const noexcept {
  return Record(Find(movie_, FrameCount(), frame, point), frame);
}

std::size_t ZpmMovieView::Points(std::int32_t frame, std::int32_t first,
                                 std::span<PointRecord> records) const noexcept {
  std::size_t count = 0;
  for (std::int32_t point = first; count < records.size(); ++point) {
    const ZpmPoint *found = Find(movie_, FrameCount(), frame, point);
    if (found == nullptr) {
      break;
    }
    records[count++] = Record(found, frame);
  }
  return count;
}

FrameHeading ZpmMovieView::Heading(std::int32_t frame) const noexcept {
  const char *name = movie_.GetFrameName(frame);
  return {.name = name != nullptr ? name : ""};
}

PointRecord ZpmMovieView::FetchNext() noexcept {
  Cursor &cursor = SharedCursor();
  const std::int32_t frames = FrameCount();
  const ZpmPoint *found = cursor.Advance(
      [this, frames](std::int32_t frame, std::int32_t point) { return Find(movie_, frames, frame, point); });
  return Record(found, cursor.frame);
}

void ZpmMovieView::MoveCursorBefore(std::int32_t frame) noexcept { SharedCursor().MoveBefore(frame); }

// Its only caller counts frames and points up from 0 and below 32768, so a
// refusal means memory ran out.
Status ZpmMovieView::MakeFrame(std::int32_t frame, std::int32_t points) noexcept {
  return movie_.MakeFrame(frame, points) ? Status{} : Status{Unexpected{Cause::OutOfMemory}};
}

Status ZpmMovieView::SetPoint(std::int32_t frame, std::int32_t point, const PointRecord &record) noexcept {
  const std::uint8_t blanked = record.blanking == record::kBlanked ? 1 : 0;
  if (movie_.AddPoint(record.x, record.y, record.z, record.r, record.g, record.b, blanked, frame, point) != 0) {
    return Unexpected{Cause::OutOfMemory};
  }
  return {};
}

}  // namespace qln
