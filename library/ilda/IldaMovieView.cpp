#include "ilda/IldaMovieView.h"

#include <algorithm>
#include <cstring>
#include <new>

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

// A point that exists, with the frame whose colour table colours it.
struct Found {
  const IldaPoint *point = nullptr;
  const IldaFrame *frame = nullptr;
  // The point's own colour in a true-colour frame; null in an indexed one.
  const IldaColour *colour = nullptr;
  explicit operator bool() const noexcept { return point != nullptr; }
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

[[gnu::always_inline]] inline Found Find(const IldaMovie &movie, std::int32_t frame, std::int32_t point) noexcept {
  const IldaFrame *found = FrameWithPoints(movie, frame);
  if (found == nullptr || point < 0 || point >= found->GetNumOfPoints()) {
    return {};
  }
  const auto index = static_cast<std::size_t>(point);
  const IldaPoint &p = found->GetPoints()[index];
  const std::span<const IldaColour> colours = found->GetColours();
  // A true-colour point is absent when its own colour is black as well.
  const bool empty = p.IsEmpty() && (colours.empty() || colours[index].IsBlack());
  return empty ? Found{} : Found{&p, found, colours.empty() ? nullptr : &colours[index]};
}

// The colour is looked up at every call, so a palette loaded later shows at
// once.
[[gnu::always_inline]] inline PointRecord Record(const IldaMovie &movie, const Found &found,
                                                 std::int32_t frame) noexcept {
  if (!found) {
    return record::None();
  }
  const IldaPoint &p = *found.point;
  if (found.colour != nullptr) {
    const IldaColour &own = *found.colour;
    return record::Make(p.GetX(), p.GetY(), p.GetZ(), p.GetBlanking(), own.red, own.green, own.blue,
                        static_cast<std::int16_t>(frame));
  }
  static constexpr ColorEntry kNoColour{};
  const ColorTable *table = movie.GetColorTable(found.frame->GetColorTableIndex());
  const ColorEntry &colour = table != nullptr ? table->GetEntry(found.point->GetColorIndex()) : kNoColour;
  return record::Make(p.GetX(), p.GetY(), p.GetZ(), p.GetBlanking(), colour.GetRed(), colour.GetGreen(),
                      colour.GetBlue(), static_cast<std::int16_t>(frame));
}

}  // namespace

IldaMovieView::IldaMovieView(const char *path, const ReadSettings &settings) noexcept {
  movie_.SetMovieName(path);
  const std::size_t length = std::strlen(path);
  if (settings.mendedRules && length > IldaMovie::kMaxNameLength) {
    // Without the memory, the load is watched by its cut name as of old.
    wholePath_.reset(new (std::nothrow) char[length + 1]);
    if (wholePath_) {
      std::memcpy(wholePath_.get(), path, length + 1);
    }
  }
}

Status IldaMovieView::Load(const char *path, const ReadSettings &settings, bool previewOnly) noexcept {
  load_.SetReadingPriority(settings.readingPriority);
  return IldaReader().ReadMovie(path, movie_, load_, previewOnly, settings);
}

std::optional<std::int32_t> IldaMovieView::LoadStatusFor(const char *name) const noexcept {
  const char *watchedBy = wholePath_ ? wholePath_.get() : movie_.GetMovieName();
  if (name == nullptr || std::strcmp(watchedBy, name) != 0) {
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

const char *IldaMovieView::FrameName(std::int32_t frame) const noexcept {
  const IldaFrame *found = FrameWithPoints(movie_, frame);
  return found != nullptr ? found->GetFrameName() : nullptr;
}

PointRecord IldaMovieView::Point(std::int32_t frame, std::int32_t point) const noexcept {
  return Record(movie_, Find(movie_, frame, point), frame);
}

std::size_t IldaMovieView::Points(std::int32_t frame, std::int32_t first,
                                  std::span<PointRecord> records) const noexcept {
  std::size_t count = 0;
  for (std::int32_t point = first; count < records.size(); ++point) {
    const Found found = Find(movie_, frame, point);
    if (!found) {
      break;
    }
    records[count++] = Record(movie_, found, frame);
  }
  return count;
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
  const ColorTable *table = movie_.GetColorTable(movie_.FrameAt(frame).GetColorTableIndex());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const ColorEntry colour = table != nullptr ? table->GetEntry(static_cast<std::int32_t>(i)) : ColorEntry{};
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
  const auto points = movie_.FrameAt(frame).GetPoints().subspan(static_cast<std::size_t>(first));
  const std::size_t count = std::min(points.size(), indexes.size());
  for (std::size_t i = 0; i < count; ++i) {
    indexes[i] = points[i].GetColorIndex();
  }
  return count;
}

PointRecord IldaMovieView::FetchNext() noexcept {
  const Found found =
      cursor_.Advance([this](std::int32_t frame, std::int32_t point) { return Find(movie_, frame, point); });
  return Record(movie_, found, cursor_.frame);
}

}  // namespace qln
