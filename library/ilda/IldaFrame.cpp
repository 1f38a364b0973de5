#include "ilda/IldaFrame.h"

#include <cstring>

#include "ilda/ParsingProblem.h"

namespace qln {
namespace {

constexpr const char *kMissingPointQuestion =
    "Error:Requested point is higher than total number of points in this frame, please check fileformat.\n"
    "Do you want error messages from the frame object in the future?";

}  // namespace

bool IldaFrame::Init(IldaRecordFormat format, const char *name, const char *company,
                     std::span<const std::uint8_t> records, std::int16_t numberOfPoints, std::int8_t scannerHead,
                     std::uint8_t colorTableIndex, const ColorTable &colours) noexcept {
  format_ = format;
  std::memcpy(name_, name, kNameLength);
  std::memcpy(company_, company, kNameLength);
  scannerHead_ = scannerHead;
  colorTableIndex_ = colorTableIndex;
  colours_ = &colours;

  records_ = {};
  numberOfPoints_ = 0;
  if (numberOfPoints < 0 || records.size() != static_cast<std::size_t>(numberOfPoints) * format.length) {
    return false;
  }
  records_ = records;
  numberOfPoints_ = numberOfPoints;
  return true;
}

void IldaFrame::ReportMissingPoint() noexcept { ReportParsingProblem(showErrors_, kMissingPointQuestion); }

}  // namespace qln
