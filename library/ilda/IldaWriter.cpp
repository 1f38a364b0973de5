// SPDX-License-Identifier: MIT
#include "ilda/IldaWriter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "common/ByteOrder.h"
#include "common/SpareBlock.h"
#include "ilda/ColorTable.h"
#include "ilda/IldaLayout.h"
#include "ilda/MedianCut.h"

namespace qln {
namespace {

constexpr std::size_t kHeaderLength = ilda::kSectionStartLength + ilda::kFrameHeaderLength;

// What the signed 16-bit counts of frames and points carry.
constexpr std::size_t kMaxCount = 32767;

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

// One frame as it goes to the file: its format, the colours its indexes
// select, and the points it writes (frame 0 without points gets one).
struct Planned {
  const DraftFrame *frame;
  std::int16_t number;
  std::uint8_t format;
  const RgbTable *palette = nullptr;
  bool paletteFirst = false;
};

bool Quantised(const Planned &planned) { return IsIndexed(planned.format) && !planned.frame->palette; }

Rgb Unpacked(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
}

// The colours of the frames that carry their own but go out indexed, in
// ascending order, so that the same colours always give the same palette.
struct Census {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint64_t> uses;
};

Census CountColours(const std::vector<Planned> &plan) {
  std::unordered_map<std::uint32_t, std::uint64_t> uses;
  for (const Planned &planned : plan) {
    if (!Quantised(planned)) {
      continue;
    }
    for (const DraftPoint &point : planned.frame->points) {
      if (!point.absent) {
        ++uses[Packed(point.colour)];
      }
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint64_t>> sorted(uses.begin(), uses.end());
  std::sort(sorted.begin(), sorted.end());
  Census census;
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

  const RgbTable &Entries() const { return reduction_.Entries(); }
  std::uint8_t EntryOf(Rgb colour) const {
    const auto found = entries_.find(Packed(colour));
    return found != entries_.end() ? found->second : 0;
  }

 private:
  explicit SharedPalette(const Census &census) : reduction_(census.colours, census.uses) {
    for (const std::uint32_t colour : census.colours) {
      entries_[colour] = reduction_.Nearest(Unpacked(colour));
    }
  }

  ColourReduction reduction_;
  std::unordered_map<std::uint32_t, std::uint8_t> entries_;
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

// The records of a frame's points, the last one marked; their colours go
// through the shared palette when it is given.
template <std::uint8_t Format>
void WriteRecords(Output &out, std::span<const DraftPoint> points, const SharedPalette *quantise) {
  constexpr std::size_t kLength = RecordSize(Format);
  std::uint8_t *record = out.Take(kLength * points.size());
  for (std::size_t p = 0; p < points.size(); ++p) {
    const DraftPoint &point = points[p];
    const std::uint8_t index = quantise != nullptr ? quantise->EntryOf(point.colour) : point.colourIndex;
    WriteRecord<Format>(record + kLength * p, point, index, p + 1 == points.size());
  }
}

void WritePoints(Output &out, std::uint8_t format, std::span<const DraftPoint> points, const SharedPalette *quantise) {
  switch (format) {
    case ilda::kFormat3DFrame:
      return WriteRecords<ilda::kFormat3DFrame>(out, points, quantise);
    case ilda::kFormat2DFrame:
      return WriteRecords<ilda::kFormat2DFrame>(out, points, quantise);
    case ilda::kFormat3DTrueColourFrame:
      return WriteRecords<ilda::kFormat3DTrueColourFrame>(out, points, quantise);
    default:
      return WriteRecords<ilda::kFormat2DTrueColourFrame>(out, points, quantise);
  }
}

}  // namespace

Expected<ByteImage> WriteIlda(const IldaDraft &draft, IldaFormat format) noexcept {
  // An end header alone is no movie to any reader: a movie without frames
  // goes out as one whose frame 0 is empty.
  const DraftFrame emptyFrame;
  const std::span<const DraftFrame> frames =
      draft.frames.empty() ? std::span<const DraftFrame>(&emptyFrame, 1) : std::span<const DraftFrame>(draft.frames);
  if (frames.size() > kMaxCount) {
    return Unexpected{Cause::TooLarge};
  }
  try {
    std::vector<Planned> plan;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const DraftFrame &frame = frames[f];
      if (frame.points.size() > kMaxCount) {
        return Unexpected{Cause::TooLarge};
      }
      if (!frame.points.empty() || f == 0) {
        plan.push_back({&frame, static_cast<std::int16_t>(f), FormatOf(frame, format)});
      }
    }
    const SharedPalette shared(plan);

    const RgbTable defaults = DefaultPalette();
    const RgbTable *inForce = &defaults;
    std::size_t size = kHeaderLength;  // the end header
    for (Planned &planned : plan) {
      if (IsIndexed(planned.format)) {
        if (planned.frame->palette) {
          planned.palette = &draft.palettes[*planned.frame->palette];
        } else {
          // The blanked point of an empty frame 0 takes the colours in force.
          planned.palette = planned.frame->points.empty() ? inForce : &shared.Entries();
        }
        if (*planned.palette != *inForce) {
          planned.paletteFirst = true;
          inForce = planned.palette;
          size += kHeaderLength + ilda::kPaletteEntryLength * RgbTable{}.size();
        }
      }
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
      if (planned.paletteFirst) {
        WritePalette(out, *planned.palette, palettes++);
      }
      if (frame.points.empty()) {
        WriteHeader(out, planned.format, frame.name, frame.company, 1, planned.number, total, lastHead);
        const DraftPoint blanked{.blanked = true, .absent = false, .colourIndex = 0, .colour = {}};
        WritePoints(out, planned.format, {&blanked, 1}, nullptr);
        continue;
      }
      WriteHeader(out, planned.format, frame.name, frame.company, frame.points.size(), planned.number, total,
                  frame.scannerHead);
      WritePoints(out, planned.format, frame.points, Quantised(planned) ? &shared : nullptr);
    }
    WriteHeader(out, 0, "", "", 0, static_cast<std::int16_t>(total), total, lastHead);
    return image;
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln
