#include "platform/Pause.h"

#include <chrono>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace qln::platform {
namespace {

std::mutex pauseLock;
PauseFunction replacement = nullptr;
void *replacementContext = nullptr;

void SleepHundredMilliseconds() noexcept {
#ifdef _WIN32
  Sleep(100);
#else
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
}

}  // namespace

void PauseReading() noexcept {
  PauseFunction pause = nullptr;
  void *context = nullptr;
  {
    std::lock_guard guard(pauseLock);
    pause = replacement;
    context = replacementContext;
  }
  if (pause != nullptr) {
    pause(context);
  } else {
    SleepHundredMilliseconds();
  }
}

void SetPauseFunction(PauseFunction pause, void *context) noexcept {
  std::lock_guard guard(pauseLock);
  replacement = pause;
  replacementContext = context;
}

}  // namespace qln::platform
