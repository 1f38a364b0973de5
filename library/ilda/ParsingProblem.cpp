// SPDX-License-Identifier: MIT
#include "ilda/ParsingProblem.h"

#include "platform/Messages.h"

namespace qln {

void ReportParsingProblem(std::atomic<bool> &showErrors, const char *question) noexcept {
  if (showErrors.load(std::memory_order_relaxed) && !platform::AskYesNo(kParsingProblemCaption, question)) {
    showErrors.store(false, std::memory_order_relaxed);
  }
}

}  // namespace qln
