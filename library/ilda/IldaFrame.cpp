#include "ilda/IldaFrame.h"

#include <cstring>
#include <new>

#include "ilda/ParsingProblem.h"

namespace qln {
namespace {

constexpr const char *kMissingPointQuestion =
    "Error:Requested point is higher than total number of points in this frame, please check fileformat.\n"
    "Do you want error messages from the frame object in the future?";

}  // namespace

bool IldaFrame::Init(std::uint8_t dimensions, const char *name, const char *company, std::int16_t numberOfPoints,
                     std::int16_t frameNumber, std::int8_t scannerHead, std::uint8_t colorTableIndex,
                     bool trueColour) noexcept {
  dimensions_ = dimensions;
  std::memcpy(name_, name, kNameLength);
  std::memcpy(company_, company, kNameLength);
  frameNumber_ = frameNumber;
  scannerHead_ = scannerHead;
  colorTableIndex_ = colorTableIndex;

  points_.reset();
  colours_.reset();
  numberOfPoints_ = 0;
  if (numberOfPoints < 0) {
    return false;
  }
  if (numberOfPoints > 0) {
    points_.reset(new (std::nothrow) IldaPoint[static_cast<std::size_t>(numberOfPoints)]);
    if (!points_) {
      return false;
    }
    if (trueColour) {
      colours_.reset(new (std::nothrow) IldaColour[static_cast<std::size_t>(numberOfPoints)]);
      if (!colours_) {
        points_.reset();
        return false;
      }
    }
  }
  numberOfPoints_ = numberOfPoints;
  return true;
}

IldaPoint *IldaFrame::ReportMissingPoint() noexcept {
  ReportParsingProblem(showErrors_, kMissingPointQuestion);
  return nullptr;
}

}  // namespace qln
