// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "platform/Messages.h"
#include "platform/Pause.h"
#include "support/ScriptedMessages.h"

namespace qln {
namespace {

TEST(Messages, InstalledHandlerGetsCaptionTextAndKindAndAnswers) {
  test::ScriptedMessages messages;
  messages.Answer({false, true});

  EXPECT_FALSE(platform::AskYesNo("Caption", "Question?"));
  EXPECT_TRUE(platform::AskYesNo("Caption", "Again?"));
  platform::ShowMessage("Box", "Note");

  const auto shown = messages.Messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].caption, "Caption");
  EXPECT_EQ(shown[0].text, "Question?");
  EXPECT_EQ(shown[0].kind, QLN_MESSAGE_YES_NO);
  EXPECT_EQ(shown[2].caption, "Box");
  EXPECT_EQ(shown[2].kind, QLN_MESSAGE_OK);
}

// A program in a terminal that embeds the library (a Python session, a
// small player) must not stop for an answer: the question is printed to
// standard error and taken as Yes, with a person at the terminal too.
TEST(Messages, AtATerminalTheDefaultPrintsTheQuestionAndAnswersYesAtOnce) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::isatty(terminal), 1);
  const int input = ::dup(STDIN_FILENO);
  const int errors = ::dup(STDERR_FILENO);
  ::dup2(terminal, STDIN_FILENO);
  ::dup2(terminal, STDERR_FILENO);

  std::future<bool> answer = std::async(std::launch::async, [] { return platform::AskYesNo("Caption", "Question?"); });
  const bool returned = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned) {
    // It waits for the keyboard: a No sets it free, and the test fails.
    const ssize_t answered = ::write(master, "n\n", 2);
    EXPECT_EQ(answered, 2);
  }
  const bool yes = answer.get();
  ::dup2(input, STDIN_FILENO);
  ::dup2(errors, STDERR_FILENO);
  ::close(input);
  ::close(errors);

  // Nothing printed must not make the test wait either.
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string printed(256, '\0');
  const ssize_t length = ::read(master, printed.data(), printed.size());
  printed.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  ::close(terminal);
  ::close(master);
  EXPECT_TRUE(returned) << "the question waited for an answer at the terminal";
  EXPECT_TRUE(yes);
  EXPECT_EQ(printed, "Caption\r\nQuestion?\r\n");
}

// Input from elsewhere than a terminal: the same.
TEST(Messages, WithoutATerminalAQuestionGoesToStandardErrorAsYes) {
  const int input = ::dup(STDIN_FILENO);
  const int nothing = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(nothing, 0);
  ::dup2(nothing, STDIN_FILENO);
  testing::internal::CaptureStderr();
  const bool answer = platform::AskYesNo("Caption", "Question?");
  const std::string printed = testing::internal::GetCapturedStderr();
  ::dup2(input, STDIN_FILENO);
  ::close(input);
  ::close(nothing);
  EXPECT_TRUE(answer);
  EXPECT_EQ(printed, "Caption\nQuestion?\n");
}

TEST(Pause, ReplacementRunsInsteadOfSleeping) {
  int pauses = 0;
  platform::SetPauseFunction([](void *context) { ++*static_cast<int *>(context); }, &pauses);
  platform::PauseReading();
  platform::PauseReading();
  platform::SetPauseFunction(nullptr, nullptr);
  EXPECT_EQ(pauses, 2);
}

}  // namespace
}  // namespace qln
