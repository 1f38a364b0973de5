// SPDX-License-Identifier: MIT
#include "ilda/IldaWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/ByteOrder.h"
#include "common/FailureText.h"
#include "common/SpareBlock.h"
#include "ilda/ColorTable.h"
#include "ilda/IldaLayout.h"
#include "ilda/IldaMovie.h"
#include "ilda/MedianCut.h"

namespace qln {
namespace {

constexpr std::size_t kHeaderLength = ilda::kSectionStartLength + ilda::kFrameHeaderLength;

// The reader holds the default palette as colour table 0 and one table
// for each palette section after it, up to its limit: a file with more
// sections does not load.
constexpr std::size_t kMaxPaletteSections = IldaMovie::kMaxColorTables - 1;
constexpr std::size_t kPaletteSectionLength = kHeaderLength + ilda::kPaletteEntryLength * RgbTable{}.size();

constexpr bool IsIndexed(std::uint8_t format) {
  return format == ilda::kFormat3DFrame || format == ilda::kFormat2DFrame;
}
constexpr bool IsThreeD(std::uint8_t format) {
  return format == ilda::kFormat3DFrame || format == ilda::kFormat3DTrueColourFrame;
}

constexpr std::size_t RecordSize(std::uint8_t format) {
  switch (format) {
    case ilda::kFormat3DFrame:
      return ilda::k3DPointLength;
    case ilda::kFormat2DFrame:
      return ilda::k2DPointLength;
    case ilda::kFormat3DTrueColourFrame:
      return ilda::k3DTrueColourPointLength;
    default:
      return ilda::k2DTrueColourPointLength;
  }
}

std::uint8_t FormatOf(const DraftFrame &frame, IldaFormat asked) {
  if (asked != IldaFormat::Keeping) {
    return static_cast<std::uint8_t>(asked);
  }
  const bool flat = frame.dimensions == 2;
  // Frame 0 without points goes out as one blanked point, whose colour is
  // nothing to keep: indexed, it reads back with every reading option.
  if (frame.palette || frame.points.empty()) {
    return flat ? 1 : 0;
  }
  return flat ? 5 : 4;
}

RgbTable DefaultPalette() {
  ColorTable table;
  table.SetDefaultPalette();
  RgbTable palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const ColorEntry &entry = table.GetEntry(static_cast<std::int32_t>(i));
    palette[i] = {entry.GetRed(), entry.GetGreen(), entry.GetBlue()};
  }
  return palette;
}

std::uint32_t Packed(Rgb colour) { return std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b; }

class RunPalette;

// One frame as it goes to the file: its format, the colours its indexes
// select, and the points it writes (frame 0 without points gets one).
struct Planned {
  const DraftFrame *frame;
  std::int16_t number;
  std::uint8_t format;
  // Written indexed: the colours its points keep, its own table's or the
  // palette the movie's points with colours of their own share.
  const RgbTable *palette = nullptr;
  // The palette section written before it, when there is one.
  const RgbTable *section = nullptr;
  // Where the file cannot hold a palette section at every change of
  // colours: the palette it shares with the frames around it.
  const RunPalette *run = nullptr;
};

bool Quantised(const Planned &planned) { return IsIndexed(planned.format) && !planned.frame->palette; }

Rgb Unpacked(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
}

// A point that reads back absent when its record is all zero: lit at the
// origin of a 3D frame written indexed. Its colour index must not be 0.
bool LitAtOrigin(const Planned &planned, const DraftPoint &point) {
  return planned.format == ilda::kFormat3DFrame && !point.absent && !point.blanked && point.x == 0 && point.y == 0 &&
         point.z == 0;
}

// The colours of the frames that carry their own but go out indexed, in
// ascending order, so that the same colours always give the same palette;
// and those that lit points at a 3D origin take.
struct Census {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint64_t> uses;
  std::vector<std::uint32_t> atOrigin;
};

Census CountColours(const std::vector<Planned> &plan) {
  std::unordered_map<std::uint32_t, std::uint64_t> uses;
  Census census;
  for (const Planned &planned : plan) {
    if (!Quantised(planned)) {
      continue;
    }
    for (const DraftPoint &point : planned.frame->points) {
      if (!point.absent) {
        ++uses[Packed(point.colour)];
      }
      if (LitAtOrigin(planned, point)) {
        census.atOrigin.push_back(Packed(point.colour));
      }
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint64_t>> sorted(uses.begin(), uses.end());
  std::sort(sorted.begin(), sorted.end());
  for (const auto &[colour, count] : sorted) {
    census.colours.push_back(colour);
    census.uses.push_back(count);
  }
  return census;
}

// The palette those frames share, and the entry of each of their colours.
class SharedPalette {
 public:
  explicit SharedPalette(const std::vector<Planned> &plan) : SharedPalette(CountColours(plan)) {}

  const RgbTable &Entries() const { return entries_; }
  std::uint8_t EntryOf(Rgb colour) const {
    const auto found = indexes_.find(Packed(colour));
    return found != indexes_.end() ? found->second : 0;
  }

 private:
  explicit SharedPalette(const Census &census) {
    const ColourReduction reduction(census.colours, census.uses);
    entries_ = reduction.Entries();
    for (const std::uint32_t colour : census.colours) {
      indexes_[colour] = reduction.Nearest(Unpacked(colour));
    }
    KeepEntryZeroFrom(census.atOrigin);
  }

  // Entry 0 trades places with an entry that no lit point at a 3D origin
  // takes. Only where all 256 are taken there does one of them vanish.
  void KeepEntryZeroFrom(const std::vector<std::uint32_t> &atOrigin) {
    std::array<bool, RgbTable{}.size()> taken{};
    for (const std::uint32_t colour : atOrigin) {
      taken[indexes_[colour]] = true;
    }
    const auto untaken = std::find(taken.begin(), taken.end(), false);
    if (!taken[0] || untaken == taken.end()) {
      return;
    }
    const auto other = static_cast<std::uint8_t>(untaken - taken.begin());
    std::swap(entries_[0], entries_[other]);
    for (auto &[colour, index] : indexes_) {
      index = index == 0 ? other : index == other ? std::uint8_t{0} : index;
    }
  }

  RgbTable entries_{};
  std::unordered_map<std::uint32_t, std::uint8_t> indexes_;
};

// The colour an indexed frame's point keeps in the file.
Rgb KeptColour(const Planned &planned, const SharedPalette &shared, const DraftPoint &point) {
  return Quantised(planned) ? shared.Entries()[shared.EntryOf(point.colour)] : (*planned.palette)[point.colourIndex];
}

// Where the colours change more often than the file can hold palette
// sections, the frames between two sections share one palette of the
// colours their points keep, as many frames as 256 entries hold. The
// colours that lit points at a 3D origin keep come first from entry 1 on,
// so that entry 0, which would read back absent there, goes to another
// colour where the palette has one.
class RunPalette {
 public:
  // The frame's colours, and whether a lit point at a 3D origin keeps each.
  using Colours = std::unordered_map<std::uint32_t, bool>;

  // Takes the frame's colours when they fit beside those taken before;
  // false, taking none, when they do not.
  bool Take(const Colours &colours) {
    std::size_t added = 0;
    for (const auto &[colour, atOrigin] : colours) {
      added += colours_.contains(colour) ? 0u : 1u;
    }
    if (colours_.size() + added > RgbTable{}.size()) {
      return false;
    }
    for (const auto &[colour, atOrigin] : colours) {
      colours_[colour] = colours_[colour] || atOrigin;
    }
    return true;
  }

  // Gives every colour taken its entry; the rest stay black.
  void Close() {
    std::vector<std::pair<bool, std::uint32_t>> order;
    for (const auto &[colour, atOrigin] : colours_) {
      order.emplace_back(!atOrigin, colour);
    }
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto entry = static_cast<std::uint8_t>(i + 1);
      entries_[entry] = Unpacked(order[i].second);
      indexes_[order[i].second] = entry;
    }
  }

  const RgbTable &Entries() const { return entries_; }
  std::uint8_t IndexOf(Rgb colour) const {
    const auto found = indexes_.find(Packed(colour));
    return found != indexes_.end() ? found->second : 0;
  }

 private:
  Colours colours_;
  RgbTable entries_{};
  std::unordered_map<std::uint32_t, std::uint8_t> indexes_;
};

// How an indexed frame's points pick their colour indexes: as the draft
// gives them, or by the colours they keep in a palette they share.
class IndexPicker {
 public:
  // For points that keep the draft's indexes.
  IndexPicker() = default;
  IndexPicker(const Planned &planned, const SharedPalette &shared) : planned_(&planned), shared_(&shared) {}

  std::uint8_t operator()(const DraftPoint &point) const {
    if (planned_ == nullptr) {
      return point.colourIndex;
    }
    if (planned_->run != nullptr) {
      return planned_->run->IndexOf(KeptColour(*planned_, *shared_, point));
    }
    return Quantised(*planned_) ? shared_->EntryOf(point.colour) : point.colourIndex;
  }

 private:
  const Planned *planned_ = nullptr;
  const SharedPalette *shared_ = nullptr;
};

class Output {
 public:
  explicit Output(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  void Byte(std::uint8_t value) { bytes_[at_++] = value; }
  void Big16(std::uint16_t value) {
    StoreBE16(bytes_, at_, value);
    at_ += 2;
  }
  void Text8(const char *text) {
    const std::size_t length = strnlen(text, 8);
    std::memcpy(&bytes_[at_], text, length);
    std::memset(&bytes_[at_ + length], 0, 8 - length);
    at_ += 8;
  }
  void SectionStart(std::uint8_t format) {
    std::memcpy(&bytes_[at_], ilda::kMagic, sizeof ilda::kMagic);
    std::memset(&bytes_[at_ + sizeof ilda::kMagic], 0, ilda::kFormatCodeOffset - sizeof ilda::kMagic);
    at_ += ilda::kFormatCodeOffset;
    Byte(format);
  }
  std::size_t Position() const { return at_; }
  // The next `length` bytes, for the caller to fill.
  std::uint8_t *Take(std::size_t length) {
    std::uint8_t *taken = bytes_.subspan(at_, length).data();
    at_ += length;
    return taken;
  }

 private:
  std::span<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void WritePalette(Output &out, const RgbTable &palette, std::uint16_t number) {
  out.SectionStart(ilda::kFormatPalette);
  out.Text8("palette");
  out.Text8("quillon");
  out.Big16(static_cast<std::uint16_t>(palette.size()));
  out.Big16(number);
  out.Big16(0);
  out.Byte(0);
  out.Byte(0);
  for (const Rgb &colour : palette) {
    out.Byte(colour.r);
    out.Byte(colour.g);
    out.Byte(colour.b);
  }
}

void WriteHeader(Output &out, std::uint8_t format, const char *name, const char *company, std::size_t points,
                 std::int16_t number, std::size_t total, std::int8_t scannerHead) {
  out.SectionStart(format);
  out.Text8(name);
  out.Text8(company);
  out.Big16(static_cast<std::uint16_t>(points));
  out.Big16(static_cast<std::uint16_t>(number));
  out.Big16(static_cast<std::uint16_t>(total));
  out.Byte(static_cast<std::uint8_t>(scannerHead));
  out.Byte(0);
}

// One record of the `Format` kind, written through a pointer of its own:
// through Output, each byte stored could be Output's own position, and
// every store would load it again.
template <std::uint8_t Format>
void WriteRecord(std::uint8_t *record, const DraftPoint &draft, std::uint8_t index, bool last) {
  // A position the source does not serve must come back as no light. In 3D
  // the all-zero record does, read as absent again. A 2D record is read
  // with the greatest depth, so none is ever absent, and the all-zero one
  // would be a point lit at the origin: there it goes out as a blanked
  // point at the origin, which shows nothing and keeps the points after it
  // at their numbers.
  constexpr DraftPoint kInPlaceOfAbsent{.blanked = !IsThreeD(Format), .absent = false, .colourIndex = 0, .colour = {}};
  const bool absent = draft.absent;
  const DraftPoint point = absent ? kInPlaceOfAbsent : draft;
  const auto big16 = [&record](std::int16_t value) {
    record[0] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
    record[1] = static_cast<std::uint8_t>(value);
    record += 2;
  };
  const std::uint8_t lastBit = last ? ilda::kLastPointBit : 0;
  big16(point.x);
  big16(point.y);
  if constexpr (IsThreeD(Format)) {
    big16(point.z);
  }
  record[0] = static_cast<std::uint8_t>((point.blanked ? ilda::kBlankedBit : 0) | lastBit);
  if constexpr (IsIndexed(Format)) {
    record[1] = absent ? 0 : index;
  } else {
    record[1] = point.colour.b;
    record[2] = point.colour.g;
    record[3] = point.colour.r;
  }
}

// The records of a frame's points, the last one marked, indexed as `pick` says.
template <std::uint8_t Format>
void WriteRecords(Output &out, std::span<const DraftPoint> points, const IndexPicker &pick) {
  constexpr std::size_t kLength = RecordSize(Format);
  std::uint8_t *record = out.Take(kLength * points.size());
  for (std::size_t p = 0; p < points.size(); ++p) {
    const DraftPoint &point = points[p];
    std::uint8_t index = 0;
    if constexpr (IsIndexed(Format)) {
      index = pick(point);
    }
    WriteRecord<Format>(record + kLength * p, point, index, p + 1 == points.size());
  }
}

void WritePoints(Output &out, std::uint8_t format, std::span<const DraftPoint> points, const IndexPicker &pick) {
  switch (format) {
    case ilda::kFormat3DFrame:
      return WriteRecords<ilda::kFormat3DFrame>(out, points, pick);
    case ilda::kFormat2DFrame:
      return WriteRecords<ilda::kFormat2DFrame>(out, points, pick);
    case ilda::kFormat3DTrueColourFrame:
      return WriteRecords<ilda::kFormat3DTrueColourFrame>(out, points, pick);
    default:
      return WriteRecords<ilda::kFormat2DTrueColourFrame>(out, points, pick);
  }
}

// The colours of each frame written indexed, and a palette section before
// each one whose colours are not those in force (the default palette at
// first). The count of sections.
std::size_t PlanOwnPalettes(std::vector<Planned> &plan, const IldaDraft &draft, const SharedPalette &shared,
                            const RgbTable &defaults) {
  const RgbTable *inForce = &defaults;
  std::size_t sections = 0;
  for (Planned &planned : plan) {
    if (!IsIndexed(planned.format)) {
      continue;
    }
    if (planned.frame->palette) {
      planned.palette = &draft.palettes[*planned.frame->palette];
    } else {
      // The blanked point of an empty frame 0 takes the colours in force.
      planned.palette = planned.frame->points.empty() ? inForce : &shared.Entries();
    }
    if (*planned.palette != *inForce) {
      planned.section = planned.palette;
      inForce = planned.palette;
      ++sections;
    }
  }
  return sections;
}

// The colours an indexed frame's points keep; none where no point is served.
RunPalette::Colours ColoursKept(const Planned &planned, const SharedPalette &shared) {
  RunPalette::Colours colours;
  for (const DraftPoint &point : planned.frame->points) {
    if (!point.absent) {
      bool &atOrigin = colours[Packed(KeptColour(planned, shared, point))];
      atOrigin = atOrigin || LitAtOrigin(planned, point);
    }
  }
  return colours;
}

// A palette section only where a frame's colours no longer fit beside
// those of the frames since the last one, which all share its palette:
// the fewest sections that keep every colour. The count of sections.
std::size_t PlanSharedPalettes(std::vector<Planned> &plan, const SharedPalette &shared, std::deque<RunPalette> &runs) {
  for (Planned &planned : plan) {
    if (!IsIndexed(planned.format)) {
      continue;
    }
    planned.section = nullptr;
    const RunPalette::Colours colours = ColoursKept(planned, shared);
    if (colours.empty()) {
      continue;
    }
    if (runs.empty() || !runs.back().Take(colours)) {
      // A frame's colours always fit a palette of their own.
      planned.section = &runs.emplace_back().Entries();
      runs.back().Take(colours);
    }
    planned.run = &runs.back();
  }
  for (RunPalette &run : runs) {
    run.Close();
  }
  return runs.size();
}

}  // namespace

Expected<ByteImage> WriteIlda(const IldaDraft &draft, IldaFormat format) noexcept {
  // An end header alone is no movie to any reader: a movie without frames
  // goes out as one whose frame 0 is empty.
  const DraftFrame emptyFrame;
  const std::span<const DraftFrame> frames =
      draft.frames.empty() ? std::span<const DraftFrame>(&emptyFrame, 1) : std::span<const DraftFrame>(draft.frames);
  if (frames.size() > kIldaMaxCount) {
    return Unexpected{Cause::TooLarge};
  }
  try {
    std::vector<Planned> plan;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const DraftFrame &frame = frames[f];
      if (frame.points.size() > kIldaMaxCount) {
        return Unexpected{Cause::TooLarge};
      }
      if (!frame.points.empty() || f == 0) {
        plan.push_back({&frame, static_cast<std::int16_t>(f), FormatOf(frame, format)});
      }
    }
    const SharedPalette shared(plan);
    const RgbTable defaults = DefaultPalette();
    // Each frame's own colour table, as long as the file can hold a section
    // at every change; else the fewest palettes that keep every colour.
    std::deque<RunPalette> runs;
    std::size_t sections = PlanOwnPalettes(plan, draft, shared, defaults);
    if (sections > kMaxPaletteSections) {
      sections = PlanSharedPalettes(plan, shared, runs);
    }
    if (sections > kMaxPaletteSections) {
      NoteFailure("the frames' colours need %lu palette sections, more than the %lu an ILDA file can hold",
                  static_cast<unsigned long>(sections), static_cast<unsigned long>(kMaxPaletteSections));
      return Unexpected{Cause::TooManyColorTables};
    }
    std::size_t size = kHeaderLength + sections * kPaletteSectionLength;  // the end header and the palettes
    for (const Planned &planned : plan) {
      size += kHeaderLength + RecordSize(planned.format) * std::max<std::size_t>(planned.frame->points.size(), 1);
    }

    // A lent block, as a file is read into: a large image made new would
    // fault in page by page.
    Expected<ByteImage> image = LendImageBlock(size);
    if (!image) {
      return image;
    }
    Output out(image->Bytes());
    const std::size_t total = frames.size();
    // The end header's head gives the reader the movie's count of heads; -1
    // raises nothing where the frames' heads say it all. Frame 0 written
    // only to begin the file carries it too, so as to raise nothing more.
    const auto lastHead = static_cast<std::int8_t>(std::clamp(draft.scannerHeads - 1, -1, 127));
    std::uint16_t palettes = 0;
    for (const Planned &planned : plan) {
      const DraftFrame &frame = *planned.frame;
      if (planned.section != nullptr) {
        WritePalette(out, *planned.section, palettes++);
      }
      if (frame.points.empty()) {
        WriteHeader(out, planned.format, frame.name, frame.company, 1, planned.number, total, lastHead);
        const DraftPoint blanked{.blanked = true, .absent = false, .colourIndex = 0, .colour = {}};
        WritePoints(out, planned.format, {&blanked, 1}, IndexPicker());
        continue;
      }
      WriteHeader(out, planned.format, frame.name, frame.company, frame.points.size(), planned.number, total,
                  frame.scannerHead);
      WritePoints(out, planned.format, frame.points, IndexPicker(planned, shared));
    }
    WriteHeader(out, 0, "", "", 0, static_cast<std::int16_t>(total), total, lastHead);
    return image;
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln
