// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include "DLLFunctions.h"

namespace qln::client::test {

// What the fake library's DAC was asked, and whether it plays: two calls
// the fake has beside the library's exports.
class FakeDac {
 public:
  explicit FakeDac(const DLLFunctions &functions)
      : takeCalls_(reinterpret_cast<TakeCallsFn>(FindExport(functions.library, "FakeTakeDacCalls"))),
        playing_(reinterpret_cast<PlayingFn>(FindExport(functions.library, "FakeDacPlaying"))) {}

  bool Present() const { return takeCalls_ != nullptr && playing_ != nullptr; }
  // The calls since they were last taken, one a line: "open URL", "set
  // SETTING VALUE", "play SLOT FIRST LAST LOOPS", "close DAC", "find MS".
  QStringList TakeCalls() const { return QString::fromLatin1(takeCalls_()).split('\n', Qt::SkipEmptyParts); }
  bool Playing() const { return playing_(); }

 private:
  using TakeCallsFn = const char *(QLN_CALL *)();
  using PlayingFn = QLN_BOOL(QLN_CALL *)();

  TakeCallsFn takeCalls_;
  PlayingFn playing_;
};

}  // namespace qln::client::test
