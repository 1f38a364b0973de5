// SPDX-License-Identifier: MIT
#include "ilda/IldaFrame.h"

namespace qln {
namespace {

constexpr const char *kMissingPointQuestion =
    "Error:Requested point is higher than total number of points in this frame, please check fileformat.\n"
    "Do you want error messages from the frame object in the future?";

}  // namespace

void IldaFrame::ReportMissingPoint() noexcept { ReportParsingProblem(showErrors_.flag, kMissingPointQuestion); }

}  // namespace qln
