// SPDX-License-Identifier: MIT
// The console's control events: Windows calls the handler on a thread of
// its own, so the stop is called there at once. For a console that closes,
// a log-off or a shutdown, Windows ends the program as soon as the handler
// returns, so the handler first waits for the watch to go (the play has
// ended then), within the few seconds Windows grants.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "StopSignals.h"

namespace qln::tool {
namespace {

// Windows ends a program 5 s after its console closed, whatever it does.
constexpr std::chrono::seconds kLongestEnding(4);

struct Active {
  std::mutex lock;
  std::condition_variable gone;
  const std::function<void()> *stop = nullptr;
};
Active active;

BOOL WINAPI PassOn(DWORD event) {
  std::unique_lock held(active.lock);
  if (active.stop == nullptr) {
    // The next handler's, which by default ends the program.
    return FALSE;
  }
  (*active.stop)();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    active.gone.wait_for(held, kLongestEnding, [] { return active.stop == nullptr; });
  }
  return TRUE;
}

}  // namespace

struct StopSignals::Watch {
  std::function<void()> stop;
};

StopSignals::StopSignals(std::function<void()> stop) {
  auto watch = std::make_unique<Watch>(Watch{std::move(stop)});
  {
    std::lock_guard held(active.lock);
    active.stop = &watch->stop;
  }
  if (SetConsoleCtrlHandler(&PassOn, TRUE) == 0) {
    failure_ = "the console's events cannot be taken (error " + std::to_string(GetLastError()) + ")";
    std::lock_guard held(active.lock);
    active.stop = nullptr;
    return;
  }
  watch_ = std::move(watch);
}

StopSignals::~StopSignals() {
  if (!watch_) {
    return;
  }
  SetConsoleCtrlHandler(&PassOn, FALSE);
  {
    std::lock_guard held(active.lock);
    active.stop = nullptr;
  }
  active.gone.notify_all();
}

}  // namespace qln::tool
