// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

#include "common/ByteOrder.h"
#include "ilda/ColorTable.h"
#include "ilda/IldaLayout.h"
#include "ilda/IldaPoint.h"
#include "ilda/ParsingProblem.h"

namespace qln {

// How the records of a frame section lay out a point.
struct IldaRecordFormat {
  std::uint8_t code;
  std::uint8_t dimensions;
  std::uint8_t length;
  // Each record carries its own colour.
  bool trueColour;
  // Indexed records whose colours a true-colour table before them gives,
  // one a point; the points past the table keep their colour table's.
  bool tableColours = false;
};

inline constexpr IldaRecordFormat k3DIndexedRecords{ilda::kFormat3DFrame, 3, ilda::k3DPointLength, false};
inline constexpr IldaRecordFormat k2DIndexedRecords{ilda::kFormat2DFrame, 2, ilda::k2DPointLength, false};
inline constexpr IldaRecordFormat k3DTrueColourRecords{ilda::kFormat3DTrueColourFrame, 3,
                                                       ilda::k3DTrueColourPointLength, true};
inline constexpr IldaRecordFormat k2DTrueColourRecords{ilda::kFormat2DTrueColourFrame, 2,
                                                       ilda::k2DTrueColourPointLength, true};
inline constexpr IldaRecordFormat k3DTableColouredRecords{ilda::kFormat3DFrame, 3, ilda::k3DPointLength, false, true};
inline constexpr IldaRecordFormat k2DTableColouredRecords{ilda::kFormat2DFrame, 2, ilda::k2DPointLength, false, true};

// Gives what `use.template operator()<Format>()` gives for the kind of
// record the format names: the one choice after which every record of a
// frame is decoded with its layout known. On the point lookups `use` is a
// lambda forced inline too, in the GNU spelling after its parameters: the
// standard attribute there would name its type.
template <typename Use>
[[gnu::always_inline]] inline decltype(auto) WithRecordFormat(IldaRecordFormat format, Use &&use) {
  switch (format.code) {
    case ilda::kFormat3DFrame:
      return format.tableColours ? use.template operator()<k3DTableColouredRecords>()
                                 : use.template operator()<k3DIndexedRecords>();
    case ilda::kFormat2DFrame:
      return format.tableColours ? use.template operator()<k2DTableColouredRecords>()
                                 : use.template operator()<k2DIndexedRecords>();
    case ilda::kFormat3DTrueColourFrame:
      return use.template operator()<k3DTrueColourRecords>();
    default:
      return use.template operator()<k2DTrueColourRecords>();
  }
}

// A frame of an ILDA movie: its heading, and its points as the records of
// the file image that its movie holds, decoded when they are asked for.
// Nothing of a point is kept but where its record is. One cache line a
// frame, what a point lookup needs of it first: a point found at random
// costs one miss for its frame, not two.
class alignas(64) IldaFrame {
 public:
  static constexpr std::size_t kNameLength = 8;

  // Two-dimensional points lie on no plane of their own: they carry the
  // greatest depth, which no three-dimensional file is likely to use.
  static constexpr std::int16_t k2DPointDepth = 32767;

  IldaFrame() noexcept = default;
  // Copied whole when its movie makes room for frames its header left out.
  IldaFrame(const IldaFrame &) noexcept = default;
  IldaFrame &operator=(const IldaFrame &) noexcept = default;

  // The most points a frame holds: what an unsigned 16-bit count carries.
  static constexpr std::int32_t kMaxPoints = 65535;

  // Copies exactly 8 bytes of name and company and takes `records` as the
  // frame's `numberOfPoints` points, which must be exactly that many
  // records. False when they are not (a negative count never is); the
  // frame then holds no points. The red-green-blue triples of
  // `tableColours`, when there are any, colour the indexed points one by
  // one from point 0 on, in place of their colour table.
  bool Init(const IldaRecordFormat &format, const char *name, const char *company,
            std::span<const std::uint8_t> records, std::int32_t numberOfPoints, std::int8_t scannerHead,
            std::uint8_t colorTableIndex, const ColorTable &colours = ColorTable::Black(),
            std::span<const std::uint8_t> tableColours = {}) noexcept;

  // The point, or nothing (after the frame's message while it shows
  // errors) when the index is not below the number of points.
  std::optional<IldaPoint> GetPoint(std::uint16_t index) noexcept {
    if (index < numberOfPoints_) {
      return PointAt(index);
    }
    ReportMissingPoint();
    return std::nullopt;
  }

  // The point of a record known to be there: its fields in host order,
  // only the blanking bit of its status, its colour index (0 in a
  // true-colour frame).
  IldaPoint PointAt(std::size_t index) const noexcept {
    return WithRecordFormat(format_, [&]<IldaRecordFormat Format>() { return PointAs<Format>(index); });
  }

  // The same for a frame known to hold records of the `Format` kind, which
  // is how the point lookups take every point: with the record length a
  // constant, each kind is taken in as few wide loads as it allows.
  // Forced inline: out of line the call would be a third of serving a point.
  template <IldaRecordFormat Format>
  [[gnu::always_inline]] IldaPoint PointAs(std::size_t index) const noexcept {
    const std::size_t at = index * Format.length;
    const std::span<const std::uint8_t> records{records_, numberOfPoints_ * std::size_t{Format.length}};
    const auto field = [](std::uint64_t word, int shift) { return static_cast<std::int16_t>(word >> shift); };
    const auto byte = [](std::uint64_t word, int shift) { return static_cast<std::uint8_t>(word >> shift); };
    IldaPoint point;
    if constexpr (Format.code == ilda::kFormat3DFrame) {
      point.SetBits(LoadBE64(records, at));
    } else if constexpr (Format.code == ilda::kFormat2DFrame) {
      const std::uint32_t xy = LoadBE32(records, at);
      point.Set(field(xy, 16), field(xy, 0), k2DPointDepth, records[at + 4], records[at + 5]);
    } else if constexpr (Format.code == ilda::kFormat3DTrueColourFrame) {
      // Its colour index is its blue, which is not an index.
      point.SetBits(LoadBE64(records, at) & ~std::uint64_t{0xFF});
    } else {
      const std::uint64_t record = LoadBE64(records, at);
      point.Set(field(record, 48), field(record, 32), k2DPointDepth, byte(record, 24), 0);
    }
    return point;
  }

  // The colour of a point known to be there that has one of its own: the
  // one its true-colour record carries, or its true-colour table's; nothing
  // for a point whose colour is its colour index.
  std::optional<IldaColour> OwnColourAt(std::size_t index) const noexcept {
    if (format_.trueColour) {
      return format_.code == ilda::kFormat3DTrueColourFrame ? ColourAs<k3DTrueColourRecords>(index)
                                                            : ColourAs<k2DTrueColourRecords>(index);
    }
    if (index < tableColourCount_) {
      return TableColourAt(index);
    }
    return std::nullopt;
  }
  // The colour a true-colour record carries after its status: blue, green,
  // red.
  template <IldaRecordFormat Format>
  [[gnu::always_inline]] IldaColour ColourAs(std::size_t index) const noexcept {
    static_assert(Format.trueColour);
    const std::size_t blue = index * Format.length + 2 * std::size_t{Format.dimensions} + 1;
    const std::span<const std::uint8_t> records{records_, numberOfPoints_ * std::size_t{Format.length}};
    return {records[blue + 2], records[blue + 1], records[blue]};
  }

  // How many points from point 0 on a true-colour table colours.
  std::size_t TableColourCount() const noexcept { return tableColourCount_; }
  // The table's colour of a point below that count.
  IldaColour TableColourAt(std::size_t index) const noexcept {
    const std::span<const std::uint8_t> table{tableColours_, tableColourCount_ * ilda::kTrueColourEntryLength};
    const std::size_t red = index * ilda::kTrueColourEntryLength;
    return {table[red], table[red + 1], table[red + 2]};
  }

  // The frame's records as the file has them.
  std::span<const std::uint8_t> Records() const noexcept {
    return {records_, std::size_t{numberOfPoints_} * format_.length};
  }

  // How the frame's records lay out its points.
  IldaRecordFormat RecordFormat() const noexcept { return format_; }
  // The colour table its colour indexes select from: the movie's table in
  // force where the frame was read, whose colours a palette file may change
  // later; all black for a frame given none.
  const ColorTable &Colours() const noexcept { return *colours_; }

  // A frame whose points have colours of their own, not colour indexes:
  // in their records, or from a true-colour table.
  bool IsTrueColour() const noexcept { return (format_.trueColour || format_.tableColours) && numberOfPoints_ > 0; }

  const char *GetFrameName() const noexcept { return name_; }
  const char *GetCompanyName() const noexcept { return company_; }
  std::int8_t GetScannerHead() const noexcept { return scannerHead_; }
  std::uint8_t GetNumOfDimensions() const noexcept { return format_.dimensions; }
  std::int32_t GetNumOfPoints() const noexcept { return numberOfPoints_; }
  std::uint8_t GetColorTableIndex() const noexcept { return colorTableIndex_; }

 private:
  void ReportMissingPoint() noexcept;

  // Where the records and the table's colours lie in the movie's image;
  // their lengths follow from the counts.
  const std::uint8_t *records_ = nullptr;
  const std::uint8_t *tableColours_ = nullptr;
  const ColorTable *colours_ = &ColorTable::Black();
  std::uint16_t numberOfPoints_ = 0;
  std::uint16_t tableColourCount_ = 0;
  IldaRecordFormat format_{};
  std::uint8_t colorTableIndex_ = 0;
  std::int8_t scannerHead_ = 0;
  char name_[kNameLength + 1] = {};
  char company_[kNameLength + 1] = {};
  CopiedShowErrors showErrors_;
};

// Inline: a load makes every frame with it, and out of line its many
// arguments go through the stack.
inline bool IldaFrame::Init(const IldaRecordFormat &format, const char *name, const char *company,
                            std::span<const std::uint8_t> records, std::int32_t numberOfPoints, std::int8_t scannerHead,
                            std::uint8_t colorTableIndex, const ColorTable &colours,
                            std::span<const std::uint8_t> tableColours) noexcept {
  format_ = format;
  std::memcpy(name_, name, kNameLength);
  std::memcpy(company_, company, kNameLength);
  scannerHead_ = scannerHead;
  colorTableIndex_ = colorTableIndex;
  colours_ = &colours;

  records_ = nullptr;
  numberOfPoints_ = 0;
  tableColours_ = nullptr;
  tableColourCount_ = 0;
  if (numberOfPoints < 0 || numberOfPoints > kMaxPoints ||
      records.size() != static_cast<std::size_t>(numberOfPoints) * format.length) {
    return false;
  }
  records_ = records.data();
  numberOfPoints_ = static_cast<std::uint16_t>(numberOfPoints);
  // Colours past the frame's points colour nothing.
  const std::size_t coloured =
      std::min(tableColours.size() / ilda::kTrueColourEntryLength, static_cast<std::size_t>(numberOfPoints));
  if (!format.trueColour && coloured > 0) {
    format_.tableColours = true;
    tableColours_ = tableColours.data();
    tableColourCount_ = static_cast<std::uint16_t>(coloured);
  }
  return true;
}

static_assert(sizeof(IldaFrame) == 64);
// A movie's frames are made in one pass and let go of in one free, with
// nothing run for each frame.
static_assert(std::is_trivially_destructible_v<IldaFrame>);

}  // namespace qln
