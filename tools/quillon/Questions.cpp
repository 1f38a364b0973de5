// SPDX-License-Identifier: MIT
#include "Questions.h"

#include <quillon.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

// In the order first asked, each with its count.
std::vector<std::pair<std::string, long>> asked;

// The library's questions end by asking whether to go on showing them;
// a warning needs only the finding before it.
std::string Finding(const char *text) {
  std::string finding = text;
  const std::size_t question = finding.find("\nDo you want error messages");
  if (question != std::string::npos) {
    finding.erase(question);
  }
  constexpr std::string_view kPrefix = "Error:";
  if (finding.starts_with(kPrefix)) {
    finding.erase(0, kPrefix.size());
  }
  for (char &c : finding) {
    if (c == '\n') {
      c = ' ';
    }
  }
  return finding;
}

int32_t QLN_CALL Answer(const char *caption, const char *text, int32_t, void *) {
  try {
    std::string finding = std::string(caption) + ": " + Finding(text);
    for (auto &[seen, count] : asked) {
      if (seen == finding) {
        ++count;
        return 1;
      }
    }
    asked.emplace_back(std::move(finding), 1);
  } catch (...) {
    // Out of memory: the question goes unreported, and is answered all the same.
  }
  return 1;
}

}  // namespace

void AnswerQuestionsUnasked() { QLN_SetMessageHandler(&Answer, nullptr); }

void ReportQuestions() {
  for (const auto &[finding, count] : asked) {
    if (count == 1) {
      std::fprintf(stderr, "quillon: warning: %s\n", finding.c_str());
    } else {
      std::fprintf(stderr, "quillon: warning: %s (%ld times)\n", finding.c_str(), count);
    }
  }
  asked.clear();
}

}  // namespace quillon
