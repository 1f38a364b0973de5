// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The library's questions, answered without waiting: the command runs in
// scripts and at terminals alike and never stops for input. Each question
// is printed to standard error once, as a warning, with the number of
// times it came (a damaged file can raise one for every point).
namespace quillon {

void AnswerQuestionsUnasked();

// Prints the questions gathered since the last call and forgets them.
// The library also words the cause of a load in a line of its own; a
// question about the fault that `cause` names already is left out, so
// that one fault is said once.
void ReportQuestions(std::string_view cause = {});

}  // namespace quillon
