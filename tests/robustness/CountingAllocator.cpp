// Replaces the global operator new and delete of the test program, so that
// the bytes the library holds can be counted. Every block carries its size
// in front of it.
#include "robustness/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kSizeField = alignof(std::max_align_t);

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void *Allocate(std::size_t size) noexcept {
  auto *block = static_cast<unsigned char *>(std::malloc(size + kSizeField));
  if (block == nullptr) {
    return nullptr;
  }
  std::memcpy(block, &size, sizeof size);
  const std::size_t live = liveBytes.fetch_add(size) + size;
  std::size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return block + kSizeField;
}

void *AllocateOrThrow(std::size_t size) {
  if (void *memory = Allocate(size)) {
    return memory;
  }
  throw std::bad_alloc();
}

void Release(void *memory) noexcept {
  if (memory == nullptr) {
    return;
  }
  unsigned char *block = static_cast<unsigned char *>(memory) - kSizeField;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  liveBytes.fetch_sub(size);
  std::free(block);
}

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

namespace qln::test {

std::size_t PeakAllocationDuring(const std::function<void()> &run) {
  const std::size_t before = liveBytes.load();
  peakBytes.store(before);
  run();
  return peakBytes.load() - before;
}

}  // namespace qln::test
