// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "quillon.h"

// Shared by the fuzz targets: the invariant check and the message answers.
namespace qln::fuzz {

// A broken invariant is a finding: abort, so that the fuzzer keeps the input.
inline void Require(bool holds, const char *invariant) {
  if (!holds) {
    std::fprintf(stderr, "broken invariant: %s\n", invariant);
    std::abort();
  }
}

// Answers the library's questions Yes, No, Yes, ... counting in `context`
// (a std::uint32_t that each input starts at 0, so that a found input
// replays with the same answers). Yes keeps the asking object asking, No
// silences it: the inputs reach the paths after both.
inline bool AnswerQuestion(void *context) {
  std::uint32_t &asked = *static_cast<std::uint32_t *>(context);
  return asked++ % 2 == 0;
}

inline std::int32_t QLN_CALL AnswerAlternately(const char *, const char *, std::int32_t kind, void *context) {
  return kind != QLN_MESSAGE_YES_NO || AnswerQuestion(context) ? 1 : 0;
}

}  // namespace qln::fuzz
