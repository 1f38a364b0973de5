#include <gtest/gtest.h>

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
