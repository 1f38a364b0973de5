// SPDX-License-Identifier: MIT
#include "LaserOutput.h"

#include "LibraryText.h"

namespace qln::client {

bool LaserOutputBound(const DLLFunctions &dll) {
  return dll.QLN_FindDacs != nullptr && dll.QLN_GetFoundDac != nullptr && dll.QLN_OpenDac != nullptr &&
         dll.QLN_SetDacSetting != nullptr && dll.QLN_PlayOnDac != nullptr && dll.QLN_StopDac != nullptr &&
         dll.QLN_GetDacStatus != nullptr && dll.QLN_CloseDac != nullptr && dll.QLN_GetLastError != nullptr;
}

DacFigures ReadDacFigures(const DLLFunctions &dll, std::int32_t dac) {
  return {dll.QLN_GetDacStatus(dac, QLN_DAC_FRAMES_SENT), dll.QLN_GetDacStatus(dac, QLN_DAC_POINTS_SENT),
          dll.QLN_GetDacStatus(dac, QLN_DAC_BUFFER_FULLNESS), dll.QLN_GetDacStatus(dac, QLN_DAC_UNDERRUNS),
          dll.QLN_GetDacStatus(dac, QLN_DAC_REFUSALS)};
}

QString FailureWords(const DLLFunctions &dll, std::int32_t code) {
  const QString words = CopyLibraryText(dll.QLN_GetLastError());
  return words.isEmpty() ? QStringLiteral("code %1").arg(code) : words;
}

}  // namespace qln::client
