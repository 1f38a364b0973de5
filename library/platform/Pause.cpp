// SPDX-License-Identifier: MIT
#include "platform/Pause.h"

#include <chrono>
#include <thread>

#include "platform/InstalledHandler.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace qln::platform {
namespace {

InstalledHandler<PauseFunction> replacement;

void SleepHundredMilliseconds() noexcept {
#ifdef _WIN32
  Sleep(100);
#else
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
}

}  // namespace

void PauseReading() noexcept {
  const auto [pause, context] = replacement.Current();
  if (pause != nullptr) {
    pause(context);
  } else {
    SleepHundredMilliseconds();
  }
}

void SetPauseFunction(PauseFunction pause, void *context) noexcept { replacement.Install(pause, context); }

}  // namespace qln::platform
