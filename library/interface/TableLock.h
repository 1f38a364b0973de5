// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

// The mark of the thread, looked at twice by every point served: a fixed
// place in the thread's block, not one found through the loader each time.
#if defined(__ELF__)
#define QLN_THREAD_MARK_MODEL [[gnu::tls_model("initial-exec")]]
#else
#define QLN_THREAD_MARK_MODEL
#endif

namespace qln {

// How far apart data that different threads write is kept: two cache
// lines, as the processor fetches lines in aligned pairs, so that a line
// written beside another thread's line takes that one away as well. At
// one line apart, four readers on four slots served a third less.
inline constexpr std::size_t kSeparateLines = 128;

// The serial way into the table: taken with one atomic exchange and given
// back with a plain store, half the atomic work of a mutex, for the cursor
// moves that take it for every point fetched. It is held for a table update
// at most, so a thread that finds it taken yields until it is free rather
// than sleeping on it.
class alignas(kSeparateLines) SerialLock {
 public:
  void lock() noexcept {
    while (held_.exchange(true, std::memory_order_acquire)) {
      while (held_.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
      }
    }
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

// The movie table's lock, with three ways in (the rules of what each may
// touch are in MovieTable.h):
//   shared     a SharedLook: any number of threads at once, each marking
//              that it is inside on cache lines of its own, so that no
//              reader writes a line another reader writes;
//   serial     Serial(), a SerialLock: one thread at a time, beside any
//              number of shared holders;
//   exclusive  lock()/unlock(), as std::lock_guard takes it: the serial
//              lock, and then no shared holder either.
// A thread holds at most one of them at a time and never asks again for
// the one it holds: a nested shared look would wait for a writer that
// waits for it.
//
// Why a shared holder and an exclusive one never overlap: a reader raises
// its mark and then reads the writer flag; a writer raises the flag and
// then reads every mark. Were both reads to miss the other's write, each
// read would have been taken before the other's write was seen, which a
// full barrier between each write and the read after it forbids. The
// writer's barrier is its own; a reader's is either its own (the mark
// threads share, and every mark where the system offers no barrier of
// its own, is raised by an atomic increment, which is one), or, for a
// thread with a mark of its own, the one the writer has the system run on
// every thread of the process between raising the flag and reading the
// marks (SystemBarrier.h): on the reader's processor it falls either before the reader
// raised its mark, so the reader then sees the flag, or after, so the
// writer then sees the mark. That keeps the barrier off the readers' path;
// and while no other thread has a mark of its own, the writer skips it, and
// the look at those marks, too (AnotherThreadHasAMark).
// Then: a reader that sees the flag backs off before it touches the table;
// a writer that sees a mark waits until it is lowered. Lowering a mark is
// a release that the writer's reading acquires, and lowering the flag a
// release that a later reader's reading acquires, so each sees what the
// other wrote before.
class TableLock {
 public:
  // A thread's mark: 1 while it is inside, shared. A mark of its own is
  // written by its thread alone; the shared one counts its readers.
  struct alignas(kSeparateLines) Mark {
    std::atomic<std::uint32_t> inside{0};
    std::atomic<bool> taken{false};
    // Raised and lowered by plain stores, the system barrier standing in
    // for the reader's own; read by the owning thread only.
    bool light = false;
  };

  // Holds the shared way in for its scope.
  class SharedLook {
   public:
    explicit SharedLook(TableLock &lock) noexcept : mark_(lock.EnterShared()) {}
    SharedLook(const SharedLook &) = delete;
    SharedLook &operator=(const SharedLook &) = delete;
    ~SharedLook() { Leave(mark_); }

   private:
    Mark &mark_;
  };

  void lock() noexcept;
  void unlock() noexcept;

  SerialLock &Serial() noexcept { return serial_; }

 private:
  Mark &EnterShared() noexcept {
    Mark &mark = ThreadMark();
    if (mark.light) [[likely]] {
      mark.inside.store(1, std::memory_order_relaxed);
      // Kept before the flag's reading by the compiler; the processor is
      // kept to it by the writer's system barrier.
      std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
      mark.inside.fetch_add(1, std::memory_order_seq_cst);
    }
    if (writing_.load(std::memory_order_seq_cst)) [[unlikely]] {
      WaitForWriter(mark);
    }
    return mark;
  }
  // Whether a thread other than the caller holds a mark of its own.
  static bool AnotherThreadHasAMark() noexcept;
  // Backs off while a writer is at work, and enters again after it.
  void WaitForWriter(Mark &mark) noexcept;
  static void Leave(Mark &mark) noexcept {
    if (mark.light) [[likely]] {
      mark.inside.store(0, std::memory_order_release);
    } else {
      LeaveSharedMark(mark);
    }
  }
  static void LeaveSharedMark(Mark &mark) noexcept;

  static Mark &ThreadMark() noexcept {
    if (threadMark_ == nullptr) {
      threadMark_ = &TakeMark();
    }
    return *threadMark_;
  }
  // A free mark of its own for the calling thread, given back when the
  // thread ends; the shared mark when there is none.
  static Mark &TakeMark() noexcept;
  friend struct MarkReturn;

  QLN_THREAD_MARK_MODEL static constinit thread_local Mark *threadMark_;

  // Only read while no writer is at work: readers share the line unwritten.
  alignas(kSeparateLines) std::atomic<bool> writing_{false};
  SerialLock serial_;
};

using SharedLook = TableLock::SharedLook;

// Holds the serial way in for its scope.
class SerialGuard {
 public:
  explicit SerialGuard(TableLock &lock) noexcept : guard_(lock.Serial()) {}

 private:
  std::lock_guard<SerialLock> guard_;
};

}  // namespace qln
