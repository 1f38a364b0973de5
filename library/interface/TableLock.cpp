// SPDX-License-Identifier: MIT
#include "interface/TableLock.h"

#include <span>

#include "interface/SystemBarrier.h"

namespace qln {
namespace {

// More threads reading at once than this share the last mark, which costs
// them speed, not correctness.
constexpr std::size_t kOwnMarks = 64;

std::array<TableLock::Mark, kOwnMarks + 1> marks;
TableLock::Mark &sharedMark = marks[kOwnMarks];
// How many threads hold a mark of their own.
std::atomic<std::size_t> ownMarksTaken{0};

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
      ownMarksTaken.fetch_sub(1, std::memory_order_release);
    }
  }
};

TableLock::Mark &TableLock::TakeMark() noexcept {
  thread_local MarkReturn given;
  for (std::size_t i = 0; i < kOwnMarks; ++i) {
    bool free = false;
    if (marks[i].taken.compare_exchange_strong(free, true, std::memory_order_acquire)) {
      // Counted before the thread's first look reads the writer flag, both
      // sequentially consistent, for AnotherThreadHasAMark: a writer that
      // missed the count raised the flag before it, and the look sees the
      // flag.
      ownMarksTaken.fetch_add(1, std::memory_order_seq_cst);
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

// A writer needs the system barrier, and a look at the marks of their own,
// for the threads that hold such marks only: a process whose other threads
// hold none (a load from a single thread, which writes twice) is spared
// both. Read after the writer flag is raised: a thread that takes a mark
// after that reading (the reading missed its count) counts it, in the one
// order of sequentially consistent operations, after the flag was raised,
// and reads the flag after that, so it sees the flag and backs off. The
// writer's own mark is never inside while it writes.
bool TableLock::AnotherThreadHasAMark() noexcept {
  const bool ownMark = threadMark_ != nullptr && threadMark_ != &sharedMark;
  return ownMarksTaken.load(std::memory_order_seq_cst) > (ownMark ? 1U : 0U);
}

void TableLock::lock() noexcept {
  serial_.lock();
  writing_.store(true, std::memory_order_seq_cst);
  const bool others = AnotherThreadHasAMark();
  if (others) {
    SystemBarrier();
  }
  // Shared looks are a few hundred points at most: the wait is short.
  for (const Mark &mark : others ? std::span<const Mark>(marks) : std::span<const Mark>(&sharedMark, 1)) {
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
