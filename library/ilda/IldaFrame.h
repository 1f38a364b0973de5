#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "ilda/IldaPoint.h"

namespace qln {

class IldaFrame {
 public:
  static constexpr std::size_t kNameLength = 8;

  virtual ~IldaFrame() = default;

  // Copies exactly 8 bytes of name and company and replaces the point array
  // with `numberOfPoints` constructed points. False when the array cannot be
  // allocated (a negative count cannot); the frame then holds no points.
  // A true-colour frame also gets a colour for each point, left for the
  // caller to set, as the reader does at once.
  bool Init(std::uint8_t dimensions, const char *name, const char *company, std::int16_t numberOfPoints,
            std::int16_t frameNumber, std::int8_t scannerHead, std::uint8_t colorTableIndex,
            bool trueColour = false) noexcept;

  // The point, or null (after the frame's message while it shows errors)
  // when the index is not below the number of points. Inline: the reader
  // and the point lookups take points one at a time.
  IldaPoint *GetPoint(std::uint16_t index) noexcept {
    if (index < numberOfPoints_) {
      return &points_[index];
    }
    return ReportMissingPoint();
  }

  // All the points at once, for the reader that fills them in order.
  std::span<IldaPoint> GetPoints() noexcept { return {points_.get(), static_cast<std::size_t>(numberOfPoints_)}; }
  std::span<const IldaPoint> GetPoints() const noexcept {
    return {points_.get(), static_cast<std::size_t>(numberOfPoints_)};
  }

  // The points' own colours, one for each point, in a true-colour frame;
  // empty in a frame whose colours are indexes into a colour table.
  std::span<IldaColour> GetColours() noexcept {
    return {colours_.get(), colours_ ? static_cast<std::size_t>(numberOfPoints_) : 0};
  }
  std::span<const IldaColour> GetColours() const noexcept {
    return {colours_.get(), colours_ ? static_cast<std::size_t>(numberOfPoints_) : 0};
  }
  bool IsTrueColour() const noexcept { return colours_ != nullptr; }

  const char *GetFrameName() const noexcept { return name_; }
  const char *GetCompanyName() const noexcept { return company_; }
  std::int8_t GetScannerHead() const noexcept { return scannerHead_; }
  std::uint8_t GetNumOfDimensions() const noexcept { return dimensions_; }
  std::int16_t GetNumOfPoints() const noexcept { return numberOfPoints_; }
  std::uint8_t GetColorTableIndex() const noexcept { return colorTableIndex_; }

 private:
  IldaPoint *ReportMissingPoint() noexcept;

  char name_[kNameLength + 1] = {};
  char company_[kNameLength + 1] = {};
  std::int16_t numberOfPoints_ = 0;
  std::int16_t frameNumber_ = 0;
  std::int8_t scannerHead_ = 0;
  std::uint8_t dimensions_ = 0;
  std::uint8_t colorTableIndex_ = 0;
  std::unique_ptr<IldaPoint[]> points_;
  std::unique_ptr<IldaColour[]> colours_;
  std::atomic<bool> showErrors_{true};
};

}  // namespace qln
