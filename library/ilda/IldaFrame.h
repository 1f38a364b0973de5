#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "ilda/IldaLayout.h"
#include "ilda/IldaPoint.h"

namespace qln {

// How the records of a frame section lay out a point.
struct IldaRecordFormat {
  std::uint8_t dimensions;
  std::uint8_t length;
  bool trueColour;
};

inline constexpr IldaRecordFormat k3DIndexedRecords{3, ilda::k3DPointLength, false};
inline constexpr IldaRecordFormat k2DIndexedRecords{2, ilda::k2DPointLength, false};
inline constexpr IldaRecordFormat k3DTrueColourRecords{3, ilda::k3DTrueColourPointLength, true};
inline constexpr IldaRecordFormat k2DTrueColourRecords{2, ilda::k2DTrueColourPointLength, true};

// A frame of an ILDA movie: its heading, and its points as the records of
// the file image that its movie holds, decoded when they are asked for.
// Nothing of a point is kept but where its record is.
class IldaFrame {
 public:
  static constexpr std::size_t kNameLength = 8;

  // Two-dimensional points lie on no plane of their own: they carry the
  // greatest depth, which no three-dimensional file is likely to use.
  static constexpr std::int16_t k2DPointDepth = 32767;

  virtual ~IldaFrame() = default;

  // Copies exactly 8 bytes of name and company and takes `records` as the
  // frame's `numberOfPoints` points, which must be exactly that many
  // records. False when they are not (a negative count never is); the
  // frame then holds no points.
  bool Init(IldaRecordFormat format, const char *name, const char *company, std::span<const std::uint8_t> records,
            std::int16_t numberOfPoints, std::int8_t scannerHead, std::uint8_t colorTableIndex) noexcept;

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
  // true-colour frame). Inline: the point lookups serve every point here.
  IldaPoint PointAt(std::size_t index) const noexcept {
    const std::size_t at = index * format_.length;
    const std::size_t status = at + 2 * std::size_t{format_.dimensions};
    IldaPoint point;
    point.Set(Field(at), Field(at + 2), format_.dimensions == 3 ? Field(at + 4) : k2DPointDepth, records_[status],
              format_.trueColour ? std::uint8_t{0} : records_[status + 1]);
    return point;
  }

  // The colour a true-colour record carries after its status: blue, green,
  // red. Only for a record known to be there in a true-colour frame.
  IldaColour ColourAt(std::size_t index) const noexcept {
    const std::size_t blue = index * format_.length + 2 * std::size_t{format_.dimensions} + 1;
    return {records_[blue + 2], records_[blue + 1], records_[blue]};
  }

  // A frame of points that carry their own colours.
  bool IsTrueColour() const noexcept { return format_.trueColour && numberOfPoints_ > 0; }

  const char *GetFrameName() const noexcept { return name_; }
  const char *GetCompanyName() const noexcept { return company_; }
  std::int8_t GetScannerHead() const noexcept { return scannerHead_; }
  std::uint8_t GetNumOfDimensions() const noexcept { return format_.dimensions; }
  std::int16_t GetNumOfPoints() const noexcept { return numberOfPoints_; }
  std::uint8_t GetColorTableIndex() const noexcept { return colorTableIndex_; }

 private:
  std::int16_t Field(std::size_t at) const noexcept {
    return static_cast<std::int16_t>(records_[at] << 8 | records_[at + 1]);
  }
  void ReportMissingPoint() noexcept;

  std::span<const std::uint8_t> records_;
  char name_[kNameLength + 1] = {};
  char company_[kNameLength + 1] = {};
  std::int16_t numberOfPoints_ = 0;
  IldaRecordFormat format_{};
  std::int8_t scannerHead_ = 0;
  std::uint8_t colorTableIndex_ = 0;
  std::atomic<bool> showErrors_{true};
};

}  // namespace qln
