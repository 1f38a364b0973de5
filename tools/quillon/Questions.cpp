// SPDX-License-Identifier: MIT
#include "Questions.h"

#include <quillon.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {
namespace {

// The library's questions, by a part of their text, and the library's
// words for the same fault, by a part of theirs.
struct SameFault {
  std::string_view question;
  std::string_view cause;
};
constexpr SameFault kSameFaults[] = {
    {"Reading a unknown Format code", "not an ILDA file"},
    {"Reading a unknown Format code", "no ILDA section at byte"},
    {"Reading a unknown Format code", "a section of format"},
    {"The file ends inside", "the file ends inside"},
    {"Requested frame number is higher", "frame numbers beyond"},
    {"Requested frame number is higher", "frame numbers below"},
    {"Color table is full", "colour tables already"},
    {"Memory failure", "out of memory"},
};

bool SaysTheSame(std::string_view finding, std::string_view cause) {
  for (const SameFault &pair : kSameFaults) {
    if (finding.find(pair.question) != std::string_view::npos && cause.find(pair.cause) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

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

void ReportQuestions(std::string_view cause) {
  for (const auto &[finding, count] : asked) {
    if (SaysTheSame(finding, cause)) {
      continue;
    }
    if (count == 1) {
      std::fprintf(stderr, "quillon: warning: %s\n", finding.c_str());
    } else {
      std::fprintf(stderr, "quillon: warning: %s (%ld times)\n", finding.c_str(), count);
    }
  }
  asked.clear();
}

}  // namespace quillon
