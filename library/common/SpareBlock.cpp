// SPDX-License-Identifier: MIT
#include "common/SpareBlock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qln {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A block with room for one huge page at least is aligned for them.
constexpr std::size_t kHugePagesFrom = kHugePage;
constexpr std::align_val_t kHugePageAlignment{kHugePage};

struct Block {
  std::uint8_t *bytes = nullptr;
  std::size_t capacity = 0;
};

// Blocks taken out of the spares under the lock, given back to the system
// once it is released: freeing a large block takes longer than another load
// should wait.
struct Unkept {
  std::array<Block, kMostSpareBlocks + 1> blocks{};
  std::size_t count = 0;
  void Add(Block block) noexcept { blocks[count++] = block; }
  ~Unkept();
};

struct Spares {
  std::mutex lock;
  // The oldest first.
  std::array<Block, kMostSpareBlocks> kept{};
  std::size_t count = 0;
  std::size_t bytes = 0;
  std::size_t lent = 0;

  Block Take(std::size_t index) noexcept {
    const Block block = kept[index];
    std::copy(kept.begin() + static_cast<std::ptrdiff_t>(index) + 1, kept.begin() + static_cast<std::ptrdiff_t>(count),
              kept.begin() + static_cast<std::ptrdiff_t>(index));
    --count;
    bytes -= block.capacity;
    return block;
  }
  void TakeAll(Unkept &unkept) noexcept {
    while (count > 0) {
      unkept.Add(Take(0));
    }
  }
};

// Made on first use and never torn down: a movie still loaded at exit gives
// its block back after the static destructors have run.
Spares &TheSpares() noexcept {
  alignas(Spares) static unsigned char storage[sizeof(Spares)];
  static Spares *const spares = new (storage) Spares;
  return *spares;
}

// A movie holds its image for as long as it is loaded: a spare much larger
// than the file would be held for nothing.
bool Fits(std::size_t capacity, std::size_t size) noexcept { return capacity >= size && capacity - size <= size / 16; }

std::uint8_t *NewBlock(std::size_t capacity) noexcept {
  if (capacity < kHugePagesFrom) {
    return static_cast<std::uint8_t *>(::operator new(capacity, std::nothrow));
  }
  auto *block = static_cast<std::uint8_t *>(::operator new(capacity, kHugePageAlignment, std::nothrow));
#ifdef MADV_HUGEPAGE
  // Only the whole huge pages: a huge page for the tail would be resident
  // mostly for nothing. Without huge pages the block works all the same.
  if (block != nullptr) {
    static_cast<void>(::madvise(block, capacity / kHugePage * kHugePage, MADV_HUGEPAGE));
  }
#endif
  return block;
}

void DeleteBlock(std::uint8_t *block, std::size_t capacity) noexcept {
  if (block == nullptr) {
    return;
  }
  if (capacity < kHugePagesFrom) {
    ::operator delete(block);
  } else {
    ::operator delete(block, kHugePageAlignment);
  }
}

Unkept::~Unkept() {
  for (std::size_t i = 0; i < count; ++i) {
    DeleteBlock(blocks[i].bytes, blocks[i].capacity);
  }
}

// The block joins the spares as the newest, unless it alone is more than
// may be kept; the oldest go while there are more bytes than that.
void GiveBack(std::uint8_t *bytes, std::size_t capacity) noexcept {
  Spares &spares = TheSpares();
  Unkept unkept;
  std::lock_guard guard(spares.lock);
  --spares.lent;
  const std::size_t most = spares.lent > 0 ? kMostSpareBytes : kMostIdleSpareBytes;
  if (capacity > most) {
    unkept.Add(Block{bytes, capacity});
  } else {
    if (spares.count == kMostSpareBlocks) {
      unkept.Add(spares.Take(0));
    }
    spares.kept[spares.count++] = Block{bytes, capacity};
    spares.bytes += capacity;
  }
  while (spares.bytes > most) {
    unkept.Add(spares.Take(0));
  }
}

// The whole pages past what an image keeps are given back: they fault in
// again, zeroed, should the block be lent once more. Windows has no such
// call for heap memory, and keeps them.
void TrimTail([[maybe_unused]] std::uint8_t *block, [[maybe_unused]] std::size_t kept,
              [[maybe_unused]] std::size_t capacity) noexcept {
#ifndef _WIN32
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) {
    return;
  }
  const auto pageSize = static_cast<std::uintptr_t>(page);
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t from = (start + kept + pageSize - 1) / pageSize * pageSize;
  const std::uintptr_t to = (start + capacity) / pageSize * pageSize;
  if (to > from) {
    static_cast<void>(::madvise(block + (from - start), to - from, MADV_DONTNEED));
  }
#endif
}

}  // namespace

Expected<ByteImage> LendImageBlock(std::size_t size) noexcept {
  Spares &spares = TheSpares();
  {
    // Declared first, so that what does not fit goes once the lock is
    // given back, and before the new block is made.
    Unkept unfit;
    std::lock_guard guard(spares.lock);
    ++spares.lent;
    std::size_t best = spares.count;
    for (std::size_t i = 0; i < spares.count; ++i) {
      if (Fits(spares.kept[i].capacity, size) &&
          (best == spares.count || spares.kept[i].capacity < spares.kept[best].capacity)) {
        best = i;
      }
    }
    if (best < spares.count) {
      const Block block = spares.Take(best);
      return ByteImage::Lent(block.bytes, size, block.capacity, &GiveBack, &TrimTail);
    }
    spares.TakeAll(unfit);
  }
  std::uint8_t *block = NewBlock(size);
  if (block == nullptr) {
    std::lock_guard guard(spares.lock);
    --spares.lent;
    return Unexpected{Cause::OutOfMemory};
  }
  return ByteImage::Lent(block, size, size, &GiveBack, &TrimTail);
}

std::size_t SpareBlockBytes() noexcept {
  Spares &spares = TheSpares();
  std::lock_guard guard(spares.lock);
  return spares.bytes;
}

void ReleaseSpareBlocks() noexcept {
  Spares &spares = TheSpares();
  Unkept unkept;
  std::lock_guard guard(spares.lock);
  spares.TakeAll(unkept);
}

}  // namespace qln
