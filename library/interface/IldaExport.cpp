// SPDX-License-Identifier: MIT
// Writing any loaded movie out as an ILDA file. The movie is drafted frame
// by frame through its view, each look at it shared, and the
// draft's image written whole; the source and its cursor stay as they are.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "common/FailureText.h"
#include "common/WholeFile.h"
#include "ilda/IldaWriter.h"
#include "interface/Guarded.h"
#include "interface/MovieTable.h"
#include "interface/ResultCodes.h"
#include "interface/SourceReader.h"
#include "quillon.h"

namespace qln {
namespace {

std::optional<IldaFormat> FormatNamed(std::int32_t format) {
  switch (format) {
    case -1:
    case 0:
    case 1:
    case 4:
    case 5:
      return static_cast<IldaFormat>(format);
    default:
      return std::nullopt;
  }
}

// The export's share of BusyCount, so that the movies are not all deleted
// beneath it; given back on every path.
class BusyShare {
 public:
  BusyShare() = default;
  BusyShare(const BusyShare &) = delete;
  BusyShare &operator=(const BusyShare &) = delete;
  ~BusyShare() {
    MovieTable &table = Table();
    SerialGuard guard(table.Lock());
    --table.BusyCount;
  }
};

void CopyText8(char (&to)[9], const char *from) {
  std::strncpy(to, from != nullptr ? from : "", 8);
  to[8] = '\0';
}

// One batch of a frame's stored positions, from `first` on. The points
// served are taken in runs, each one call; a position between runs is one
// that is not served, and stays absent.
void DraftPoints(const MovieView &movie, std::int32_t frame, std::int32_t first, bool indexed,
                 std::span<DraftPoint> points) {
  std::array<std::uint8_t, kBatchPoints> indexes{};
  if (indexed) {
    movie.ColourIndexes(frame, first, std::span(indexes).first(points.size()));
  }
  std::array<PointRecord, kBatchPoints> records;
  for (std::size_t at = 0; at < points.size();) {
    const std::size_t run =
        movie.Points(frame, first + static_cast<std::int32_t>(at), std::span(records).first(points.size() - at));
    for (std::size_t i = 0; i < run; ++i) {
      const PointRecord &record = records[i];
      points[at + i] = {record.x,
                        record.y,
                        record.z,
                        record.blanking == record::kBlanked,
                        false,
                        indexes[at + i],
                        {record.r, record.g, record.b}};
    }
    at += run + 1;
  }
}

// Frames whose headings one look at the source drafts: a movie of many
// empty frames costs a look for each run of them, not for each.
constexpr std::int32_t kFramesPerLook = 64;

// What one look tells of each frame of a run beside its heading.
struct FrameLooks {
  std::array<std::int32_t, kFramesPerLook> lengths{};
  std::array<bool, kFramesPerLook> indexed{};
  std::array<RgbTable, kFramesPerLook> palettes{};
};

void DraftHeadings(const MovieView &movie, std::int32_t first, std::int32_t count, IldaDraft &draft,
                   FrameLooks &looks) {
  for (std::int32_t at = 0; at < count; ++at) {
    const std::int32_t frame = first + at;
    const auto i = static_cast<std::size_t>(at);
    DraftFrame &drafted = draft.frames.emplace_back();
    const FrameHeading heading = movie.Heading(frame);
    CopyText8(drafted.name, heading.name);
    CopyText8(drafted.company, heading.company);
    drafted.scannerHead = heading.scannerHead;
    drafted.dimensions = movie.Dimensions(frame) == 2 ? 2 : 3;
    looks.lengths[i] = std::max(movie.PointsOfFrame(frame), 0);
    // A frame without points goes out as no frame, or as frame 0's blanked
    // point in the colours in force: its table would only cost a palette
    // section, and a look at every table of a header's 65535 empty frames.
    looks.indexed[i] = looks.lengths[i] > 0 && movie.FramePalette(frame, looks.palettes[i]);
  }
}

// The frames from `first` on, `count` of them, appended to the draft.
void DraftFramesOf(const SourceReader &source, std::int32_t first, std::int32_t count, IldaDraft &draft,
                   FrameLooks &looks) {
  const std::size_t drafted = draft.frames.size();
  looks.lengths.fill(0);
  if (!source.Look([&](const MovieView &movie) { DraftHeadings(movie, first, count, draft, looks); })) {
    draft.frames.resize(drafted + static_cast<std::size_t>(count));
  }
  for (std::int32_t at = 0; at < count; ++at) {
    const auto i = static_cast<std::size_t>(at);
    const std::int32_t length = looks.lengths[i];
    if (length == 0) {
      continue;
    }
    DraftFrame &frame = draft.frames[drafted + i];
    if (looks.indexed[i]) {
      if (draft.palettes.empty() || draft.palettes.back() != looks.palettes[i]) {
        draft.palettes.push_back(looks.palettes[i]);
      }
      frame.palette = draft.palettes.size() - 1;
    }
    frame.points.resize(static_cast<std::size_t>(length));
    const std::span<DraftPoint> points(frame.points);
    for (std::size_t from = 0; from < points.size(); from += kBatchPoints) {
      const std::span<DraftPoint> batch = points.subspan(from, std::min(kBatchPoints, points.size() - from));
      source.Look([&](const MovieView &movie) {
        DraftPoints(movie, first + at, static_cast<std::int32_t>(from), looks.indexed[i], batch);
      });
    }
  }
}

Status SaveAsIlda(std::int32_t slot, const char *path, std::int32_t format) {
  MovieTable &table = Table();
  std::optional<SourceReader> source;
  {
    // Nothing in the table changes, so the serial way in is enough: it
    // keeps the slot as it is and guards BusyCount.
    SerialGuard guard(table.Lock());
    if (table.Find(slot) == nullptr) {
      return Unexpected{Cause::NoMovie};
    }
    if (table.BusyCount < 0) {
      return Unexpected{Cause::Locked};
    }
    source.emplace(slot);
    ++table.BusyCount;
  }
  BusyShare busy;
  const std::optional<IldaFormat> written = FormatNamed(format);
  if (!written) {
    return Unexpected{Cause::UnknownFormat};
  }

  auto draft = std::make_unique<IldaDraft>();
  try {
    std::int32_t frames = 0;
    source->Look([&](const MovieView &movie) {
      frames = movie.FrameCount();
      draft->scannerHeads = movie.ScannerHeadCount();
    });
    // The writer would refuse the draft: none is made.
    if (static_cast<std::size_t>(frames) > kIldaMaxCount) {
      return Unexpected{Cause::TooLarge};
    }
    draft->frames.reserve(static_cast<std::size_t>(frames));
    auto looks = std::make_unique<FrameLooks>();
    for (std::int32_t first = 0; first < frames; first += kFramesPerLook) {
      DraftFramesOf(*source, first, std::min(kFramesPerLook, frames - first), *draft, *looks);
    }
  } catch (const std::bad_alloc &) {
    return Unexpected{Cause::OutOfMemory};
  }
  // A source deleted meanwhile leaves no file that stands for half a movie.
  if (source->Vanished()) {
    return Unexpected{Cause::SourceVanished};
  }
  const Expected<ByteImage> image = WriteIlda(*draft, *written);
  if (!image) {
    return Unexpected{image.error()};
  }
  draft.reset();
  return WriteWholeFile(path, image->Bytes());
}

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_SaveAsIlda(int32_t slot, const char *path, int32_t format) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&] {
    const Status saved = SaveAsIlda(slot, path, format);
    return saved ? int32_t{QLN_OK} : FailWith(CodedExport::Convert, saved.error());
  });
}
