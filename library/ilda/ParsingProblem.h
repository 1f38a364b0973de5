// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

namespace qln {

inline constexpr const char *kParsingProblemCaption = "Parsing problem";

// Asks `question` while `showErrors` is set; the answer No clears it for good.
// The answer changes nothing else: the caller goes on as it would anyway.
void ReportParsingProblem(std::atomic<bool> &showErrors, const char *question) noexcept;

// The flag of an object that a copy of it takes as it stands: a movie
// copies its frames only while it reads them, before any other thread can
// ask them anything.
struct CopiedShowErrors {
  std::atomic<bool> flag{true};

  CopiedShowErrors() noexcept = default;
  CopiedShowErrors(const CopiedShowErrors &other) noexcept : flag(other.flag.load(std::memory_order_relaxed)) {}
  CopiedShowErrors &operator=(const CopiedShowErrors &other) noexcept {
    flag.store(other.flag.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
};

}  // namespace qln
