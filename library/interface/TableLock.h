#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qln {

// The movie table's lock, with three ways in (the rules of what each may
// touch are in MovieTable.h):
//   shared     lock_shared()/unlock_shared(), as std::shared_lock takes it:
//              any number of threads at once, each counted on a stripe of
//              its own, so that a reader writes no cache line that another
//              reader writes;
//   serial     Serial(), a plain mutex: one thread at a time, beside any
//              number of shared holders;
//   exclusive  lock()/unlock(), as std::lock_guard takes it: the serial
//              mutex, and then no shared holder either.
// A thread holds at most one of them at a time and never asks again for
// the one it holds: a nested shared look would wait for a writer that
// waits for it.
//
// Why a shared holder and an exclusive one never overlap: a reader raises
// its stripe and then reads the writer flag; a writer raises the flag and
// then reads every stripe, all sequentially consistent. In their single
// order either the reader's look at the flag comes after the writer raised
// it, and the reader backs off before it touches the table; or the writer's
// look at the reader's stripe comes after the reader raised it, and the
// writer waits until the reader has lowered it again. The lowering is a
// release that the writer's reading acquires, and the flag's lowering a
// release that a later reader's reading acquires, so each sees what the
// other wrote before.
class TableLock {
 public:
  // Threads are spread over the stripes in the order they first read; more
  // threads than stripes share some, which costs speed, not correctness.
  static constexpr std::size_t kStripes = 32;

  void lock_shared() noexcept {
    std::atomic<std::uint32_t> &readers = stripes_[ThreadStripe()].readers;
    for (;;) {
      readers.fetch_add(1, std::memory_order_seq_cst);
      if (!writing_.load(std::memory_order_seq_cst)) {
        return;
      }
      readers.fetch_sub(1, std::memory_order_release);
      // The writer holds the serial mutex until it is done: waiting for it
      // here spares the processor that spinning on the flag would take.
      std::lock_guard wait(serial_.mutex);
    }
  }
  void unlock_shared() noexcept { stripes_[ThreadStripe()].readers.fetch_sub(1, std::memory_order_release); }

  void lock() noexcept;
  void unlock() noexcept;

  std::mutex &Serial() noexcept { return serial_.mutex; }

 private:
  // A line of its own each, as the processor moves memory between cores.
  static constexpr std::size_t kCacheLine = 64;

  struct alignas(kCacheLine) Stripe {
    std::atomic<std::uint32_t> readers{0};
  };
  struct alignas(kCacheLine) SerialMutex {
    std::mutex mutex;
  };

  // The stripe of the calling thread, given out on its first shared look.
  static std::size_t ThreadStripe() noexcept {
    constinit thread_local std::size_t stripe = kStripes;
    if (stripe == kStripes) {
      stripe = NextStripe();
    }
    return stripe;
  }
  static std::size_t NextStripe() noexcept;

  std::array<Stripe, kStripes> stripes_;
  // Only read while no writer is at work: readers share the line unwritten.
  alignas(kCacheLine) std::atomic<bool> writing_{false};
  SerialMutex serial_;
};

// Holds the serial way in for its scope.
class SerialGuard {
 public:
  explicit SerialGuard(TableLock &lock) : guard_(lock.Serial()) {}

 private:
  std::lock_guard<std::mutex> guard_;
};

}  // namespace qln
