// SPDX-License-Identifier: MIT
// Replaces the global operator new and delete of the test program, so that
// the bytes the library holds can be counted. Every block carries its size
// in front of it, aligned blocks as well.
#include "robustness/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kSizeField = alignof(std::max_align_t);

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// A block aligned as asked carries its size in the room of one alignment
// in front of it, so that its address keeps the alignment.
void *Allocate(std::size_t size, std::size_t alignment = kSizeField) noexcept {
  const std::size_t front = alignment < kSizeField ? kSizeField : alignment;
  const std::size_t total = (size + front + front - 1) / front * front;
  auto *block = static_cast<unsigned char *>(std::aligned_alloc(front, total));
  if (block == nullptr) {
    return nullptr;
  }
  std::memcpy(block + front - sizeof size, &size, sizeof size);
  const std::size_t live = liveBytes.fetch_add(size) + size;
  std::size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return block + front;
}

void *AllocateOrThrow(std::size_t size, std::size_t alignment = kSizeField) {
  if (void *memory = Allocate(size, alignment)) {
    return memory;
  }
  throw std::bad_alloc();
}

void Release(void *memory, std::size_t alignment = kSizeField) noexcept {
  if (memory == nullptr) {
    return;
  }
  const std::size_t front = alignment < kSizeField ? kSizeField : alignment;
  unsigned char *block = static_cast<unsigned char *>(memory) - front;
  std::size_t size = 0;
  std::memcpy(&size, block + front - sizeof size, sizeof size);
  liveBytes.fetch_sub(size);
  std::free(block);
}

std::size_t Bytes(std::align_val_t alignment) noexcept { return static_cast<std::size_t>(alignment); }

}  // namespace

void *operator new(std::size_t size) { return AllocateOrThrow(size); }
void *operator new[](std::size_t size) { return AllocateOrThrow(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return Allocate(size); }
void operator delete(void *memory) noexcept { Release(memory); }
void operator delete[](void *memory) noexcept { Release(memory); }
void operator delete(void *memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void *memory, std::size_t) noexcept { Release(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { Release(memory); }
void operator delete[](void *memory, const std::nothrow_t &) noexcept { Release(memory); }
// The library asks for large file images aligned for huge pages.
void *operator new(std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, Bytes(alignment)); }
void *operator new[](std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, Bytes(alignment)); }
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  return Allocate(size, Bytes(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  return Allocate(size, Bytes(alignment));
}
void operator delete(void *memory, std::align_val_t alignment) noexcept { Release(memory, Bytes(alignment)); }
void operator delete[](void *memory, std::align_val_t alignment) noexcept { Release(memory, Bytes(alignment)); }
void operator delete(void *memory, std::size_t, std::align_val_t alignment) noexcept {
  Release(memory, Bytes(alignment));
}
void operator delete[](void *memory, std::size_t, std::align_val_t alignment) noexcept {
  Release(memory, Bytes(alignment));
}
void operator delete(void *memory, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  Release(memory, Bytes(alignment));
}
void operator delete[](void *memory, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  Release(memory, Bytes(alignment));
}

namespace qln::test {

std::size_t PeakAllocationDuring(const std::function<void()> &run) {
  const std::size_t before = liveBytes.load();
  peakBytes.store(before);
  run();
  return peakBytes.load() - before;
}

}  // namespace qln::test
