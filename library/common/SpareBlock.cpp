// SPDX-License-Identifier: MIT
#include "common/SpareBlock.h"

#include <cstdint>
#include <mutex>
#include <new>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qln {
namespace {

constexpr std::size_t kMostSpare = std::size_t{256} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A block with room for one huge page at least is aligned for them.
constexpr std::size_t kHugePagesFrom = kHugePage;
constexpr std::align_val_t kHugePageAlignment{kHugePage};

struct Spare {
  std::mutex lock;
  std::uint8_t *block = nullptr;
  std::size_t capacity = 0;
  std::size_t lent = 0;
};

// Made on first use and never torn down: a movie still loaded at exit gives
// its block back after the static destructors have run.
Spare &TheSpare() noexcept {
  alignas(Spare) static unsigned char storage[sizeof(Spare)];
  static Spare *const spare = new (storage) Spare;
  return *spare;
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

void GiveBack(std::uint8_t *block, std::size_t capacity) noexcept {
  Spare &spare = TheSpare();
  std::uint8_t *freed = block;
  std::size_t freedCapacity = capacity;
  std::uint8_t *alsoFreed = nullptr;
  std::size_t alsoFreedCapacity = 0;
  {
    std::lock_guard guard(spare.lock);
    --spare.lent;
    if (spare.lent == 0) {
      alsoFreed = spare.block;
      alsoFreedCapacity = spare.capacity;
      spare.block = nullptr;
      spare.capacity = 0;
    } else if (capacity <= kMostSpare) {
      freed = spare.block;
      freedCapacity = spare.capacity;
      spare.block = block;
      spare.capacity = capacity;
    }
  }
  DeleteBlock(freed, freedCapacity);
  DeleteBlock(alsoFreed, alsoFreedCapacity);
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
  Spare &spare = TheSpare();
  std::uint8_t *unfit = nullptr;
  std::size_t unfitCapacity = 0;
  {
    std::lock_guard guard(spare.lock);
    ++spare.lent;
    if (spare.block != nullptr) {
      std::uint8_t *block = spare.block;
      const std::size_t capacity = spare.capacity;
      spare.block = nullptr;
      spare.capacity = 0;
      if (Fits(capacity, size)) {
        return ByteImage::Lent(block, size, capacity, &GiveBack, &TrimTail);
      }
      unfit = block;
      unfitCapacity = capacity;
    }
  }
  // The spare that does not fit goes before the new block is made, so that
  // the two are never held at once.
  DeleteBlock(unfit, unfitCapacity);
  std::uint8_t *block = NewBlock(size);
  if (block == nullptr) {
    std::lock_guard guard(spare.lock);
    --spare.lent;
    return Unexpected{Cause::OutOfMemory};
  }
  return ByteImage::Lent(block, size, size, &GiveBack, &TrimTail);
}

std::size_t SpareBlockCapacity() noexcept {
  Spare &spare = TheSpare();
  std::lock_guard guard(spare.lock);
  return spare.capacity;
}

}  // namespace qln
