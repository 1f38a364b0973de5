// SPDX-License-Identifier: MIT
#include "LibrarySlots.h"

#include <algorithm>

#include "LibraryText.h"

namespace qln::client {

bool ViewerEntryPointsBound(const DLLFunctions &dll) {
  return dll.QLN_Readmovie != nullptr && dll.QLN_DeleteMovie != nullptr && dll.QLN_GetMovieName != nullptr &&
         dll.QLN_GetNumOfMovieFrames != nullptr && dll.QLN_GetNumOfColorTables != nullptr &&
         dll.QLN_GetPointsOfFrame != nullptr && dll.QLN_GetNumOfDimensions != nullptr && dll.QLN_GetPoint != nullptr &&
         dll.QLN_GetFrameName != nullptr && dll.QLN_GetLoadStatus != nullptr && dll.QLN_StopLoadingMovie != nullptr &&
         dll.QLN_SetReadingPriority != nullptr;
}

std::optional<QString> MovieNameIn(const DLLFunctions &dll, std::int32_t slot) {
  const char *name = dll.QLN_GetMovieName(slot);
  if (name == nullptr) {
    return std::nullopt;
  }
  return CopyLibraryText(name);
}

QString SlotLabel(const DLLFunctions &dll, std::int32_t slot) {
  return QStringLiteral("%1: %2").arg(slot).arg(MovieNameIn(dll, slot).value_or(QStringLiteral("empty")));
}

int FramesRead(const DLLFunctions &dll, std::int32_t slot) {
  std::int32_t frames = std::max(0, dll.QLN_GetNumOfMovieFrames(slot));
  while (frames > 0 && dll.QLN_GetPointsOfFrame(slot, frames - 1) <= 0) {
    --frames;
  }
  return frames;
}

render::FrameCalls FrameCallsOf(const DLLFunctions &dll) {
  return {dll.QLN_GetPoint, dll.QLN_GetPointsOfFrame, dll.QLN_GetNumOfDimensions};
}

}  // namespace qln::client
