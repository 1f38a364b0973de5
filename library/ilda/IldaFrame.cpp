// SPDX-License-Identifier: MIT
#include "ilda/IldaFrame.h"

#include <algorithm>
#include <cstring>

namespace qln {
namespace {

constexpr const char *kMissingPointQuestion =
    "Error:Requested point is higher than total number of points in this frame, please check fileformat.\n"
    "Do you want error messages from the frame object in the future?";

}  // namespace

bool IldaFrame::Init(IldaRecordFormat format, const char *name, const char *company,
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

void IldaFrame::ReportMissingPoint() noexcept { ReportParsingProblem(showErrors_.flag, kMissingPointQuestion); }

}  // namespace qln
