// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <utility>

namespace qln::platform {

// A handler with its context, installed by one thread and called on
// others: a caller takes the pair as it was installed whole, and calls it
// outside the lock, since a handler may block for as long as it likes.
template <typename Handler>
class InstalledHandler {
 public:
  void Install(Handler handler, void *context) noexcept {
    std::lock_guard guard(lock_);
    handler_ = handler;
    context_ = context;
  }

  std::pair<Handler, void *> Current() const noexcept {
    std::lock_guard guard(lock_);
    return {handler_, context_};
  }

 private:
  mutable std::mutex lock_;
  Handler handler_ = nullptr;
  void *context_ = nullptr;
};

}  // namespace qln::platform
