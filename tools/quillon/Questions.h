// SPDX-License-Identifier: MIT
#pragma once

// The library's questions, answered without waiting: the command runs in
// scripts and at terminals alike and never stops for input. Each question
// is printed to standard error once, as a warning, with the number of
// times it came (a damaged file can raise one for every point).
namespace quillon {

void AnswerQuestionsUnasked();

// Prints the questions gathered since the last call and forgets them.
void ReportQuestions();

}  // namespace quillon
