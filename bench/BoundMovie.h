// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "DLLFunctions.h"
#include "tests/client/PrintingPresenter.h"

namespace qln::bench {

// The library bound at run time as Quillscope binds it (QLN_LIBRARY_FILE),
// with the suite's first movie (ilda3d-4M) loaded from memory.
struct BoundMovie {
  client::DLLFunctions functions;
  client::test::PrintingPresenter presenter{false};
  std::int32_t slot = -1;  // -1 when the library or the movie did not load
  std::int32_t frames = 0;
};

// Bound and loaded on the first call, kept for the process.
BoundMovie &BenchmarkMovie();

}  // namespace qln::bench
