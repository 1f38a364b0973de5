// SPDX-License-Identifier: MIT
#include "ilda/IldaMovieView.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/RecordShuffle.h"
#include "ilda/ReadIlda.h"

namespace qln {
namespace {

// One reader serves every ILDA load: its parsing-problem flag, once
// cleared, stays cleared for the loads after.
ReadIlda &IldaReader() noexcept {
  static ReadIlda reader;
  return reader;
}

// Set up when the library is loaded, before any movie can be read.
[[maybe_unused]] const ReadIlda &readerAtLoad = IldaReader();

// A point as it is served, and whether it exists at all.
struct Found {
  record::Words record;
  bool exists;
  explicit operator bool() const noexcept { return exists; }
};

// The lookups below are made for every point served, and forced inline:
// out of line, the call and its return are a tenth of serving a point.
[[gnu::always_inline]] inline const IldaFrame *FrameWithPoints(const IldaMovie &movie, std::int32_t frame) noexcept {
  if (frame < 0 || frame >= movie.GetNumOfFrames()) {
    return nullptr;
  }
  const IldaFrame &found = movie.FrameAt(frame);
  return found.GetNumOfPoints() > 0 ? &found : nullptr;
}

// A point with its own colour is absent only when that colour is black as
// well. An indexed point's colour is looked up at every call, so a palette
// loaded later shows at once.
[[gnu::always_inline]] inline Found WithOwnColour(const IldaPoint &p, IldaColour own, std::int16_t frameNr) noexcept {
  return {record::MakeWords(p.GetX(), p.GetY(), p.GetZ(), p.GetBlanking(), own.red, own.green, own.blue, frameNr),
          !p.IsEmptyBesideColorIndex() || !own.IsBlack()};
}

[[gnu::always_inline]] inline Found WithTableColour(const IldaFrame &frame, const IldaPoint &p,
                                                    std::int16_t frameNr) noexcept {
  const ColorEntry &colour = frame.Colours().GetEntry(p.GetColorIndex());
  return {record::MakeWords(p.GetX(), p.GetY(), p.GetZ(), p.GetBlanking(), colour.GetRed(), colour.GetGreen(),
                            colour.GetBlue(), frameNr),
          !p.IsEmpty()};
}

template <IldaRecordFormat Format>
[[gnu::always_inline]] inline Found Serve(const IldaFrame &frame, std::size_t index, std::int16_t frameNr) noexcept {
  const IldaPoint p = frame.PointAs<Format>(index);
  if constexpr (Format.trueColour) {
    return WithOwnColour(p, frame.ColourAs<Format>(index), frameNr);
  } else if constexpr (Format.tableColours) {
    // A true-colour table may hold fewer colours than the frame has points.
    return index < frame.TableColourCount() ? WithOwnColour(p, frame.TableColourAt(index), frameNr)
                                            : WithTableColour(frame, p, frameNr);
  } else {
    return WithTableColour(frame, p, frameNr);
  }
}

// How each kind of record with colours of its own or from its colour
// table is served many at a time: big-endian coordinates swapped in place,
// the status's blanking bit, and for the flat ones the depth of every
// two-dimensional point; an indexed record's blanking and colour from its
// frame's expanded looks. Those coloured by a true-colour table are served
// one by one.
constexpr std::int8_t kZero = RecordShuffle::kZero;
constexpr std::uint8_t kAny = 0xFF;
constexpr std::uint8_t kDepthLow = static_cast<std::uint8_t>(IldaFrame::k2DPointDepth & 0xFF);
constexpr std::uint8_t kDepthHigh = static_cast<std::uint8_t>(IldaFrame::k2DPointDepth >> 8);

template <IldaRecordFormat Format>
constexpr std::optional<RecordShuffle> kShuffle = std::nullopt;

template <>
constexpr std::optional<RecordShuffle> kShuffle<k3DIndexedRecords> =
    RecordShuffle{.length = ilda::k3DPointLength,
                  .from = {1, 0, 3, 2, 5, 4, kZero, kZero, kZero, kZero, kZero, kZero},
                  .blankingByte = 6,
                  .blankingBit = ilda::kBlankedBit,
                  .expandedColours = true};

template <>
constexpr std::optional<RecordShuffle> kShuffle<k2DIndexedRecords> =
    RecordShuffle{.length = ilda::k2DPointLength,
                  .from = {1, 0, 3, 2, kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero},
                  .constant = {0, 0, 0, 0, kDepthLow, kDepthHigh},
                  .blankingByte = 4,
                  .blankingBit = ilda::kBlankedBit,
                  .expandedColours = true};

template <>
constexpr std::optional<RecordShuffle> kShuffle<k3DTrueColourRecords> =
    RecordShuffle{.length = ilda::k3DTrueColourPointLength,
                  .from = {1, 0, 3, 2, 5, 4, kZero, 9, 8, 7, kZero, kZero},
                  .blankingByte = 6,
                  .blankingBit = ilda::kBlankedBit,
                  .presence = {kAny, kAny, kAny, kAny, kAny, kAny, ilda::kBlankedBit, kAny, kAny, kAny}};

template <>
constexpr std::optional<RecordShuffle> kShuffle<k2DTrueColourRecords> =
    RecordShuffle{.length = ilda::k2DTrueColourPointLength,
                  .from = {1, 0, 3, 2, kZero, kZero, kZero, 7, 6, 5, kZero, kZero},
                  .constant = {0, 0, 0, 0, kDepthLow, kDepthHigh},
                  .blankingByte = 4,
                  .blankingBit = ilda::kBlankedBit};

// The points from `from` on that exist, up to `to` (at most the frame's
// count, the records' size from `from`): the count written. The kind of
// record chosen once for them all; as many as can be taken many at a time
// first, the rest one by one. `expanded` is the frame's expanded looks,
// for indexed records; without them (no memory), every point is taken one
// by one.
template <IldaRecordFormat Format>
std::size_t ServeRun(const IldaFrame &frame, std::size_t from, std::size_t to, std::int16_t frameNr,
                     const std::uint8_t *expanded, RecordSink records) noexcept {
  std::size_t count = 0;
  if constexpr (kShuffle<Format>.has_value()) {
    if (!kShuffle<Format>->expandedColours || expanded != nullptr) {
      const std::span<const std::uint8_t> run =
          frame.Records().subspan(from * Format.length, (to - from) * Format.length);
      const std::uint8_t *colours = expanded != nullptr ? expanded + from * shuffle::kExpandedColour : nullptr;
      count = ShuffleRecords<*kShuffle<Format>>(run, frameNr, colours, records);
    }
  }
  for (std::size_t index = from + count; index < to; ++index) {
    const Found found = Serve<Format>(frame, index, frameNr);
    if (!found) {
      break;
    }
    records.Put(count++, found.record);
  }
  return count;
}

// One unsigned comparison for each number: a negative one is beyond every
// count, and a frame without points has no point below its count. One
// choice of the record's kind, after which everything is known.
[[gnu::always_inline]] inline Found Find(const IldaMovie &movie, std::int32_t frame, std::int32_t point) noexcept {
  if (static_cast<std::uint32_t>(frame) >= static_cast<std::uint32_t>(movie.GetNumOfFrames())) {
    return {};
  }
  const IldaFrame &found = movie.FrameAt(frame);
  if (static_cast<std::uint32_t>(point) >= static_cast<std::uint32_t>(found.GetNumOfPoints())) {
    return {};
  }
  const auto index = static_cast<std::size_t>(point);
  const auto frameNr = static_cast<std::int16_t>(frame);
  const auto serve = [&]<IldaRecordFormat Format>() __attribute__((always_inline)) {
    return Serve<Format>(found, index, frameNr);
  };
  return WithRecordFormat(found.RecordFormat(), serve);
}

[[gnu::always_inline]] inline PointRecord RecordOf(const Found &found) noexcept {
  return found ? record::FromWords(found.record) : record::None();
}

}  // namespace

IldaMovieView::IldaMovieView(const char *path) noexcept {
  movie_.SetMovieName(path);
  const std::size_t length = std::strlen(path);
  if (length > IldaMovie::kMaxNameLength) {
    // Without the memory, the load is watched by its cut name alone.
    wholePath_.reset(new (std::nothrow) char[length + 1]);
    if (wholePath_) {
      std::memcpy(wholePath_.get(), path, length + 1);
    }
  }
}

Status IldaMovieView::Load(const ImageSource &source, const ReadSettings &settings, bool previewOnly) noexcept {
  load_.SetReadingPriority(settings.readingPriority);
  const Status read = IldaReader().ReadMovie(source, movie_, load_, previewOnly, settings);
  expandedColours_.Reset(movie_.GetNumOfFrames());
  return read;
}

// Watched by the name QLN_GetMovieName gives, as callers always have, and
// by a longer path whole, as its caller knows it.
std::optional<std::int32_t> IldaMovieView::LoadStatusFor(const char *name) const noexcept {
  if (name == nullptr ||
      (std::strcmp(movie_.GetMovieName(), name) != 0 && (!wholePath_ || std::strcmp(wholePath_.get(), name) != 0))) {
    return std::nullopt;
  }
  return load_.Percent();
}

bool IldaMovieView::Stop() noexcept {
  load_.Stop();
  return true;
}

PaletteFileReader IldaMovieView::PaletteReader() const noexcept {
  return [](const char *path) noexcept {
    ColorTable table;
    PaletteColours read;
    if (path != nullptr && *path == '\0') {
      table.SetDefaultPalette();
    } else {
      read.read = table.ReadPaletteFile(path);
    }
    for (std::size_t i = 0; i < read.colours.size(); ++i) {
      const ColorEntry &entry = table.GetEntry(static_cast<std::int32_t>(i));
      read.colours[i] = {entry.GetRed(), entry.GetGreen(), entry.GetBlue()};
    }
    return read;
  };
}

// Palette files always go to table 0, which every movie has from its load on.
void IldaMovieView::ApplyPalette(const RgbTable &colours) noexcept {
  ColorTable &table = *movie_.GetColorTable(0);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    ColorEntry &entry = table.GetEntry(static_cast<std::int32_t>(i));
    entry.SetRed(colours[i].r);
    entry.SetGreen(colours[i].g);
    entry.SetBlue(colours[i].b);
  }
  expandedColours_.Forget();
}

std::int32_t IldaMovieView::PointsOfFrame(std::int32_t frame) const noexcept {
  if (frame < 0 || frame >= movie_.GetNumOfFrames()) {
    return -1;
  }
  return movie_.FrameAt(frame).GetNumOfPoints();
}

bool IldaMovieView::FrameExists(std::int32_t frame) const noexcept { return FrameWithPoints(movie_, frame) != nullptr; }

std::int32_t IldaMovieView::Dimensions(std::int32_t frame) const noexcept {
  const IldaFrame *found = FrameWithPoints(movie_, frame);
  return found != nullptr ? found->GetNumOfDimensions() : -1;
}

std::optional<FrameFormat> IldaMovieView::FormatOfFrame(std::int32_t frame) const noexcept {
  const IldaFrame *found = FrameWithPoints(movie_, frame);
  if (found == nullptr) {
    return std::nullopt;
  }
  const IldaRecordFormat format = found->RecordFormat();
  switch (format.code) {
    case ilda::kFormat3DFrame:
      return format.tableColours ? FrameFormat::Ilda3DColourTable : FrameFormat::Ilda3D;
    case ilda::kFormat2DFrame:
      return format.tableColours ? FrameFormat::Ilda2DColourTable : FrameFormat::Ilda2D;
    case ilda::kFormat3DTrueColourFrame:
      return FrameFormat::Ilda3DTrueColour;
    default:
      return FrameFormat::Ilda2DTrueColour;
  }
}

const char *IldaMovieView::FrameName(std::int32_t frame) const noexcept {
  const IldaFrame *found = FrameWithPoints(movie_, frame);
  return found != nullptr ? found->GetFrameName() : nullptr;
}

PointRecord IldaMovieView::Point(std::int32_t frame, std::int32_t point) const noexcept {
  return RecordOf(Find(movie_, frame, point));
}

std::size_t IldaMovieView::Points(std::int32_t frame, std::int32_t first, RecordSink records) const noexcept {
  const IldaFrame *found = FrameWithPoints(movie_, frame);
  if (found == nullptr || first < 0 || first >= found->GetNumOfPoints()) {
    return 0;
  }
  const auto from = static_cast<std::size_t>(first);
  const std::size_t to = std::min(static_cast<std::size_t>(found->GetNumOfPoints()), from + records.size());
  const auto frameNr = static_cast<std::int16_t>(frame);
  return WithRecordFormat(found->RecordFormat(), [&]<IldaRecordFormat Format>() {
    const std::uint8_t *expanded = nullptr;
    if constexpr (kShuffle<Format>.has_value() && kShuffle<Format>->expandedColours) {
      expanded = expandedColours_.Of(frame, *found);
    }
    return ServeRun<Format>(*found, from, to, frameNr, expanded, records);
  });
}

FrameHeading IldaMovieView::Heading(std::int32_t frame) const noexcept {
  if (frame < 0 || frame >= movie_.GetNumOfFrames()) {
    return {};
  }
  const IldaFrame &found = movie_.FrameAt(frame);
  return {found.GetFrameName(), found.GetCompanyName(), found.GetScannerHead()};
}

bool IldaMovieView::FramePalette(std::int32_t frame, RgbTable &palette) const noexcept {
  // A true-colour frame's points carry their own colours, whatever table is in force.
  if (frame < 0 || frame >= movie_.GetNumOfFrames() || movie_.FrameAt(frame).IsTrueColour()) {
    return false;
  }
  const ColorTable &table = movie_.FrameAt(frame).Colours();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const ColorEntry &colour = table.GetEntry(static_cast<std::int32_t>(i));
    palette[i] = {colour.GetRed(), colour.GetGreen(), colour.GetBlue()};
  }
  return true;
}

std::size_t IldaMovieView::ColourIndexes(std::int32_t frame, std::int32_t first,
                                         std::span<std::uint8_t> indexes) const noexcept {
  const std::int32_t stored = PointsOfFrame(frame);
  if (first < 0 || first >= stored || movie_.FrameAt(frame).IsTrueColour()) {
    return 0;
  }
  const IldaFrame &found = movie_.FrameAt(frame);
  const auto from = static_cast<std::size_t>(first);
  const std::size_t count = std::min(static_cast<std::size_t>(stored) - from, indexes.size());
  WithRecordFormat(found.RecordFormat(), [&]<IldaRecordFormat Format>() {
    for (std::size_t i = 0; i < count; ++i) {
      indexes[i] = found.PointAs<Format>(from + i).GetColorIndex();
    }
  });
  return count;
}

// The cursor asks twice at the end of a frame: without the attribute the
// lambda would be made a function of its own there.
PointRecord IldaMovieView::FetchNext() noexcept {
  const auto find = [this](std::int32_t frame, std::int32_t point) __attribute__((always_inline)) {
    return Find(movie_, frame, point);
  };
  return RecordOf(cursor_.Advance(find));
}

}  // namespace qln
