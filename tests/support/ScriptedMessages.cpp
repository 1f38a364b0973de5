// SPDX-License-Identifier: MIT
#include "support/ScriptedMessages.h"

#include "platform/Messages.h"

namespace qln::test {

ScriptedMessages::ScriptedMessages() {
  platform::SetMessageHandler(
      [](const char *caption, const char *text, platform::MessageKind kind, void *context) {
        const std::int32_t code = kind == platform::MessageKind::Question ? QLN_MESSAGE_YES_NO : QLN_MESSAGE_OK;
        return Handle(caption, text, code, context) != 0;
      },
      this);
}

ScriptedMessages::ScriptedMessages(Installer install) : install_(install) { install_(&ScriptedMessages::Handle, this); }

ScriptedMessages::~ScriptedMessages() {
  if (install_ != nullptr) {
    install_(nullptr, nullptr);
  } else {
    platform::SetMessageHandler(nullptr, nullptr);
  }
}

void ScriptedMessages::Answer(std::vector<bool> answers) {
  std::lock_guard guard(lock_);
  answers_.assign(answers.begin(), answers.end());
}

void ScriptedMessages::AlwaysAnswerNo() {
  std::lock_guard guard(lock_);
  alwaysNo_ = true;
}

std::vector<ScriptedMessages::Message> ScriptedMessages::Messages() const {
  std::lock_guard guard(lock_);
  return messages_;
}

std::size_t ScriptedMessages::Count() const {
  std::lock_guard guard(lock_);
  return messages_.size();
}

void ScriptedMessages::Forget() {
  std::lock_guard guard(lock_);
  messages_.clear();
}

std::int32_t QLN_CALL ScriptedMessages::Handle(const char *caption, const char *text, std::int32_t kind,
                                               void *context) {
  auto &self = *static_cast<ScriptedMessages *>(context);
  std::lock_guard guard(self.lock_);
  self.messages_.push_back({caption, text, kind});
  if (self.alwaysNo_) {
    return 0;
  }
  if (self.answers_.empty()) {
    return 1;
  }
  const bool yes = self.answers_.front();
  self.answers_.pop_front();
  return yes ? 1 : 0;
}

}  // namespace qln::test
