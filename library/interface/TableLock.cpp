#include "interface/TableLock.h"

#include <thread>

namespace qln {

void TableLock::lock() noexcept {
  serial_.mutex.lock();
  writing_.store(true, std::memory_order_seq_cst);
  // Shared looks are a few hundred points at most: the wait is short.
  for (const Stripe &stripe : stripes_) {
    while (stripe.readers.load(std::memory_order_seq_cst) != 0) {
      std::this_thread::yield();
    }
  }
}

void TableLock::unlock() noexcept {
  writing_.store(false, std::memory_order_release);
  serial_.mutex.unlock();
}

std::size_t TableLock::NextStripe() noexcept {
  static std::atomic<std::size_t> threads{0};
  return threads.fetch_add(1, std::memory_order_relaxed) % kStripes;
}

}  // namespace qln
