// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "common/ByteImage.h"
#include "common/Expected.h"

namespace qln {

// A block for a file image, taken where it costs least. Reading a file into
// fresh memory pays a page fault for every page, as much again as the read
// itself; so the block of the last image given back is kept as the one
// spare (up to 256 MB) and lent again to a load it fits. The spare goes back
// to the system once no lent block is in use any more, that is once no movie
// read into one is loaded. A large block that has to be new is aligned for
// huge pages and asked to get them where the system has them, so that it
// faults in 2 MB at a time. OutOfMemory when no block can be had.
Expected<ByteImage> LendImageBlock(std::size_t size) noexcept;

// The capacity of the spare block, 0 without one: for tests.
std::size_t SpareBlockCapacity() noexcept;

}  // namespace qln
