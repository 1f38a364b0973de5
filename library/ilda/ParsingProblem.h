// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

namespace qln {

inline constexpr const char *kParsingProblemCaption = "Parsing problem";

// Asks `question` while `showErrors` is set; the answer No clears it for good.
// The answer changes nothing else: the caller goes on as it would anyway.
void ReportParsingProblem(std::atomic<bool> &showErrors, const char *question) noexcept;

}  // namespace qln
