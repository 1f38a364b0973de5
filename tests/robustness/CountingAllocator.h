// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>

namespace qln::test {

// The most bytes that were allocated through operator new at any moment
// while `run` ran, beyond those already allocated when it began. Counts
// the library too: its calls of operator new bind to this program's.
std::size_t PeakAllocationDuring(const std::function<void()> &run);

}  // namespace qln::test
