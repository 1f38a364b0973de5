#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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

// Input from elsewhere than a terminal: nobody may be there to answer, so
// the question is printed and taken as Yes, even where a terminal exists.
TEST(Messages, WithoutAPersonAtTheTerminalAQuestionGoesToStandardErrorAsYes) {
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
