// SPDX-License-Identifier: MIT
#include "emulator/Recording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/FailureText.h"
#include "common/PointRecord.h"
#include "common/StdioFile.h"
#include "common/WholeFile.h"
#include "ilda/IldaDraft.h"
#include "ilda/IldaWriter.h"
#include "zpm/ZpmMovieBuilder.h"

namespace qln::tool {
namespace {

std::uint8_t Eight(std::uint16_t colour) { return static_cast<std::uint8_t>(colour >> 8); }

PointRecord RecordOf(const output::OutputPoint &point, std::int16_t frame) {
  return {point.x,        point.y,        0,    point.IsDark() ? record::kBlanked : std::uint8_t{0}, Eight(point.r),
          Eight(point.g), Eight(point.b), frame};
}

// Whether `path` ends in `suffix`, in any case.
bool EndsIn(const std::string &path, std::string_view suffix) {
  if (path.size() < suffix.size()) {
    return false;
  }
  return std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
}

Expected<ByteImage> ZpmImage(const std::vector<std::vector<output::OutputPoint>> &frames) {
  ZpmMovieBuilder movie;
  movie.SetName("recorded by quillon dac-emulator");
  std::vector<PointRecord> records;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    records.clear();
    for (const output::OutputPoint &point : frames[f]) {
      records.push_back(RecordOf(point, static_cast<std::int16_t>(f)));
    }
    const auto frame = static_cast<std::int32_t>(f);
    if (!movie.MakeFrame(frame, static_cast<std::int32_t>(records.size())) || !movie.SetPoints(frame, 0, records)) {
      return Unexpected{Cause::OutOfMemory};
    }
  }
  return movie.TakeImage();
}

Expected<ByteImage> IldaImage(const std::vector<std::vector<output::OutputPoint>> &frames) {
  IldaDraft draft;
  for (const std::vector<output::OutputPoint> &points : frames) {
    DraftFrame &frame = draft.frames.emplace_back();
    std::snprintf(frame.name, sizeof frame.name, "dac");
    frame.dimensions = 2;
    for (const output::OutputPoint &point : points) {
      const PointRecord record = RecordOf(point, 0);
      frame.points.push_back({.x = record.x,
                              .y = record.y,
                              .z = 0,
                              .blanked = record.blanking == record::kBlanked,
                              .absent = false,
                              .colourIndex = 0,
                              .colour = {record.r, record.g, record.b}});
    }
  }
  return WriteIlda(draft, IldaFormat::Keeping);
}

}  // namespace

Recording::Recording(std::string path, std::FILE *notes) noexcept
    : path_(std::move(path)),
      notes_(notes),
      kind_(path_.empty()           ? Kind::None
            : EndsIn(path_, ".csv") ? Kind::Csv
            : EndsIn(path_, ".zpm") ? Kind::Zpm
                                    : Kind::Ilda) {}

Recording::~Recording() {
  if (csv_ != nullptr) {
    std::fclose(csv_);
  }
}

Status Recording::Open() noexcept {
  if (kind_ != Kind::Csv) {
    return {};
  }
  csv_ = OpenStdioFile(path_.c_str(), "w");
  if (csv_ == nullptr || std::fputs("frame,point,x,y,r,g,b,intensity\n", csv_) < 0) {
    NoteFailure("the recording cannot be made: %s", std::strerror(errno));
    return Unexpected{Cause::WriteFailed};
  }
  return {};
}

void Recording::AddFrame(std::span<const output::OutputPoint> points) {
  if (kind_ == Kind::Csv) {
    WriteCsv(points);
  } else if (kind_ != Kind::None) {
    Keep(points);
  }
  ++shown_;
}

// Every point as the DAC was sent it, all 16 bits of each colour, through
// the file's own buffer.
void Recording::WriteCsv(std::span<const output::OutputPoint> points) noexcept {
  if (csv_ == nullptr) {
    return;
  }
  for (std::size_t p = 0; p < points.size(); ++p) {
    const output::OutputPoint &point = points[p];
    std::fprintf(csv_, "%zu,%zu,%d,%d,%u,%u,%u,%u\n", shown_, p, point.x, point.y, unsigned{point.r}, unsigned{point.g},
                 unsigned{point.b}, unsigned{point.intensity});
  }
}

void Recording::Keep(std::span<const output::OutputPoint> points) {
  if (full_) {
    return;
  }
  if (frames_.size() == kMostFrames || heldPoints_ + points.size() > kMostPoints) {
    full_ = true;
    std::fprintf(notes_,
                 "quillon: the recording keeps its first %zu frames (%zu points); what is shown after them is left "
                 "out (a .csv recording keeps every point)\n",
                 frames_.size(), heldPoints_);
    std::fflush(notes_);
    return;
  }
  frames_.emplace_back(points.begin(), points.end());
  heldPoints_ += points.size();
}

Status Recording::Finish() noexcept {
  try {
    if (kind_ == Kind::None) {
      return {};
    }
    if (kind_ == Kind::Csv) {
      const bool whole = csv_ != nullptr && std::ferror(csv_) == 0;
      const bool closed = csv_ != nullptr && std::fclose(csv_) == 0;
      csv_ = nullptr;
      if (!whole || !closed) {
        NoteFailure("the recording could not be written whole");
        return Unexpected{Cause::WriteFailed};
      }
      return {};
    }
    const Expected<ByteImage> image = kind_ == Kind::Zpm ? ZpmImage(frames_) : IldaImage(frames_);
    if (!image) {
      NoteFailure("the recording cannot be written (%s)",
                  image.error() == Cause::TooLarge ? "too large" : "out of memory");
      return Unexpected{image.error()};
    }
    return WriteWholeFile(path_.c_str(), image->Bytes());
  } catch (...) {
    NoteFailure("out of memory");
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln::tool
