// SPDX-License-Identifier: MIT
// The C++ face's loads on several threads at once: the library's reading
// options are one setting, which each load sets for itself and puts back.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/IldaBuilder.h"
#include "quillon.hpp"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

namespace qln::test {
namespace {

// Threads opening a true-colour file with the command's options, beside one
// opening it with the options off: each load reads with its own, and the
// caller's options are back once all have returned. Loads that set and put
// back the setting each on its own would let one thread's load run with
// another's options, or with the caller's.
TEST(CppFaceThreads, EachLoadReadsWithItsOwnOptions) {
  const ScriptedMessages messages(QLN_SetMessageHandler);
  const TempDir dir;
  IldaBuilder movie;
  movie.Frame2DTrueColour({.totalFrames = 1}, {{1, 2, 0, 0, 200, 100, 50}}).EndHeader();
  const std::string path = dir.Write("colour.ild", movie.Bytes());
  ASSERT_EQ(QLN_SetReadOptions(QLN_READ_MENDED_RULES), 0);

  constexpr int kLoads = 40;
  std::atomic<int> wrong{0};
  const auto load = [&](bool trueColour) {
    for (int i = 0; i < kLoads; ++i) {
      try {
        const qln::Movie opened = qln::Movie::open(path, trueColour ? qln::ReadOptions{} : qln::ReadOptions::none());
        if (!trueColour || opened.frame(0).points()[0].R != 200) {
          ++wrong;
        }
      } catch (const qln::Error &) {
        if (trueColour) {
          ++wrong;
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (const bool trueColour : {true, true, true, false}) {
    threads.emplace_back(load, trueColour);
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong.load(), 0) << "loads read with other threads' options";
  EXPECT_EQ(QLN_SetReadOptions(0), QLN_READ_MENDED_RULES);
  EXPECT_EQ(QLN_DeleteAllmovies(), QLN_OK);
}

}  // namespace
}  // namespace qln::test
