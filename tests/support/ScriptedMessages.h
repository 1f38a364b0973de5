// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "quillon.h"

namespace qln::test {

// Installs itself as the library's message handler for its lifetime, records
// every message and answers as the test scripted (Yes / OK once the script
// runs out). Thread-safe, so concurrent tests can use it too.
class ScriptedMessages {
 public:
  struct Message {
    std::string caption;
    std::string text;
    std::int32_t kind;
  };

  using Installer = void(QLN_CALL *)(QLN_MessageHandler handler, void *context);

  // By default the handler goes into the platform layer linked into the
  // test (its message kinds recorded as the QLN_MESSAGE_ codes); a test of
  // the shared library passes its QLN_SetMessageHandler.
  ScriptedMessages();
  explicit ScriptedMessages(Installer install);
  ~ScriptedMessages();
  ScriptedMessages(const ScriptedMessages &) = delete;
  ScriptedMessages &operator=(const ScriptedMessages &) = delete;

  // The next answers to give, in order: true = Yes, false = No.
  void Answer(std::vector<bool> answers);
  // Every later question is answered No.
  void AlwaysAnswerNo();

  std::vector<Message> Messages() const;
  std::size_t Count() const;
  void Forget();

 private:
  static std::int32_t QLN_CALL Handle(const char *caption, const char *text, std::int32_t kind, void *context);

  // Null when the handler went into the platform layer.
  Installer install_ = nullptr;

  mutable std::mutex lock_;
  std::vector<Message> messages_;
  std::deque<bool> answers_;
  bool alwaysNo_ = false;
};

}  // namespace qln::test
