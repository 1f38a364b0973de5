// SPDX-License-Identifier: MIT
// Writing any loaded movie out as an ILDA file. The movie is drafted frame
// by frame through its view, each look at it shared, and the
// draft's image written whole; the source and its cursor stay as they are.
#include <algorithm>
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

void DraftFrameOf(const SourceReader &source, std::int32_t frame, IldaDraft &draft) {
  DraftFrame &drafted = draft.frames.emplace_back();
  RgbTable palette;
  bool indexed = false;
  std::int32_t length = 0;
  source.Look([&](const MovieView &movie) {
    const FrameHeading heading = movie.Heading(frame);
    CopyText8(drafted.name, heading.name);
    CopyText8(drafted.company, heading.company);
    drafted.scannerHead = heading.scannerHead;
    drafted.dimensions = movie.Dimensions(frame) == 2 ? 2 : 3;
    length = std::max(movie.PointsOfFrame(frame), 0);
    // A frame without points goes out as no frame, or as frame 0's blanked
    // point in the colours in force: its table would only cost a palette
    // section, and a look at every table of a header's 65535 empty frames.
    indexed = length > 0 && movie.FramePalette(frame, palette);
  });
  if (indexed) {
    if (draft.palettes.empty() || draft.palettes.back() != palette) {
      draft.palettes.push_back(palette);
    }
    drafted.palette = draft.palettes.size() - 1;
  }
  drafted.points.resize(static_cast<std::size_t>(length));
  const std::span<DraftPoint> points(drafted.points);
  for (std::size_t first = 0; first < points.size(); first += kBatchPoints) {
    const std::span<DraftPoint> batch = points.subspan(first, std::min(kBatchPoints, points.size() - first));
    source.Look(
        [&](const MovieView &movie) { DraftPoints(movie, frame, static_cast<std::int32_t>(first), indexed, batch); });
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
    for (std::int32_t frame = 0; frame < frames; ++frame) {
      DraftFrameOf(*source, frame, *draft);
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
