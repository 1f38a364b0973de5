// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "IldaTesting.h"
#include "PauseRecorder.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/ReadIlda.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

using test::IldaBuilder;

// Lets the reading thread and the test's thread take turns: the reader
// stops in its pause until the other thread has done its part.
class Handshake {
 public:
  void ReaderWaits() {
    std::unique_lock lock(mutex_);
    readerWaiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !readerWaiting_; });
  }
  void AwaitReader() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return readerWaiting_; });
  }
  void ReleaseReader() {
    std::lock_guard lock(mutex_);
    readerWaiting_ = false;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool readerWaiting_ = false;
};

TEST(ReadIldaThreads, AnotherThreadWatchesProgressAndStopsTheRead) {
  IldaBuilder file;
  test::AddTestFrames(file, 10, 50).EndHeader();
  ReadIlda reader;
  auto movie = test::NewMovie();
  Handshake handshake;
  test::PauseRecorder pauses([&](int pause) {
    if (pause == 4) {
      handshake.ReaderWaits();
    }
  });

  Status result = test::Failed(Cause::Busy);
  std::thread reading([&] { result = test::ReadSections(reader, file.Bytes(), *movie, 1); });
  handshake.AwaitReader();
  // Four sections are done: frames 0 to 3 of 10.
  const std::int32_t status = movie->load.Percent();
  movie->load.Stop();
  handshake.ReleaseReader();
  reading.join();

  EXPECT_EQ(status, 40);
  EXPECT_EQ(result, test::kOk);
  EXPECT_EQ(movie->GetFrame(4)->GetNumOfPoints(), 50) << "the section after the stop was already begun";
  EXPECT_EQ(movie->GetFrame(5)->GetNumOfPoints(), 0);
}

TEST(ReadIldaThreads, ReadsOnSeveralThreadsShareOnlyTheMessageFlag) {
  test::ScriptedMessages messages;
  messages.AlwaysAnswerNo();
  IldaBuilder good;
  test::AddTestFrames(good, 20, 100).EndHeader();
  IldaBuilder bad;
  test::AddTestFrames(bad, 2, 10).Raw({'X', 'X', 'X', 'X', 0, 0, 0, 0});
  ReadIlda reader;

  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<test::SteeredMovie>> movies;
  std::vector<Status> results(kThreads, test::Failed(Cause::Busy));
  for (int i = 0; i < kThreads; ++i) {
    movies.push_back(test::NewMovie());
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const IldaBuilder &file = i % 2 == 0 ? good : bad;
      results[static_cast<std::size_t>(i)] =
          test::ReadSections(reader, file.Bytes(), *movies[static_cast<std::size_t>(i)]);
    });
  }
  for (auto &thread : threads) {
    thread.join();
  }

  for (int i = 0; i < kThreads; ++i) {
    const test::SteeredMovie &movie = *movies[static_cast<std::size_t>(i)];
    EXPECT_EQ(results[static_cast<std::size_t>(i)], test::kOk);
    EXPECT_EQ(movie.GetNumOfFrames(), i % 2 == 0 ? 20 : 2);
    EXPECT_EQ(movie.load.Percent(), 100);
  }
  // The bad reads may both ask before either answer clears the flag.
  EXPECT_GE(messages.Count(), 1u);
  EXPECT_LE(messages.Count(), 2u);
}

}  // namespace
}  // namespace qln
