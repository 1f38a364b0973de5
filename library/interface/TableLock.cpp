// SPDX-License-Identifier: MIT
#include "interface/TableLock.h"

#include "interface/SystemBarrier.h"

namespace qln {
namespace {

// More threads reading at once than this share the last mark, which costs
// them speed, not correctness.
constexpr std::size_t kOwnMarks = 64;

std::array<TableLock::Mark, kOwnMarks + 1> marks;
TableLock::Mark &sharedMark = marks[kOwnMarks];

}  // namespace

constinit thread_local TableLock::Mark *TableLock::threadMark_ = nullptr;

// Gives the thread's mark back as the thread ends. A call into the library
// from a later thread-exit handler of the same thread reads with the shared
// mark: the mark given back may be another thread's by then.
struct MarkReturn {
  TableLock::Mark *mark = nullptr;
  ~MarkReturn() {
    if (mark != nullptr) {
      TableLock::threadMark_ = &sharedMark;
      mark->taken.store(false, std::memory_order_release);
    }
  }
};

TableLock::Mark &TableLock::TakeMark() noexcept {
  thread_local MarkReturn given;
  for (std::size_t i = 0; i < kOwnMarks; ++i) {
    bool free = false;
    if (marks[i].taken.compare_exchange_strong(free, true, std::memory_order_acquire)) {
      marks[i].light = SystemBarrierAvailable();
      given.mark = &marks[i];
      return marks[i];
    }
  }
  return sharedMark;
}

void TableLock::WaitForWriter(Mark &mark) noexcept {
  do {
    Leave(mark);
    // The writer holds the serial lock until it is done.
    { std::lock_guard wait(serial_); }
    if (mark.light) {
      mark.inside.store(1, std::memory_order_relaxed);
      std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
      mark.inside.fetch_add(1, std::memory_order_seq_cst);
    }
  } while (writing_.load(std::memory_order_seq_cst));
}

void TableLock::LeaveSharedMark(Mark &mark) noexcept { mark.inside.fetch_sub(1, std::memory_order_release); }

void TableLock::lock() noexcept {
  serial_.lock();
  writing_.store(true, std::memory_order_seq_cst);
  SystemBarrier();
  // Shared looks are a few hundred points at most: the wait is short.
  for (const Mark &mark : marks) {
    while (mark.inside.load(std::memory_order_seq_cst) != 0) {
      std::this_thread::yield();
    }
  }
}

void TableLock::unlock() noexcept {
  writing_.store(false, std::memory_order_release);
  serial_.unlock();
}

}  // namespace qln
