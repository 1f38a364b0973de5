// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "common/ByteImage.h"
#include "common/Expected.h"

namespace qln {

// At most this many bytes of spare blocks are kept while a lent block is in
// use (a movie is loaded), and at most this many once none is.
inline constexpr std::size_t kMostSpareBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMostIdleSpareBytes = std::size_t{64} << 20;
// At most this many spare blocks are kept: as many as a table holds movies.
inline constexpr std::size_t kMostSpareBlocks = 5;

// A block for a file image, taken where it costs least. Reading a file into
// fresh memory pays a page fault for every page, as much again as the read
// itself; so the blocks of images given back are kept as spares, and a
// spare is lent again to a load it fits (the smallest that does). The
// newest spares are kept: at most kMostSpareBlocks of them, and at most
// kMostSpareBytes in all while a lent block is in use, kMostIdleSpareBytes
// once none is, so that the movies a caller deletes and loads again find
// their memory in place. A load that fits no spare gives them all back to
// the system before its new block is made, so that spares and new blocks
// are never held at once. A large block that has to be new is aligned for
// huge pages and asked to get them where the system has them, so that it
// faults in 2 MB at a time. OutOfMemory when no block can be had.
Expected<ByteImage> LendImageBlock(std::size_t size) noexcept;

// The capacity of the spare blocks together, 0 without any: for tests.
std::size_t SpareBlockBytes() noexcept;

// Gives every spare block back to the system now.
void ReleaseSpareBlocks() noexcept;

}  // namespace qln
