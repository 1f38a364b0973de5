// SPDX-License-Identifier: MIT
// A writer from a process whose other threads hold no marks of their own
// skips the system barrier and the look at those marks: a thread that
// takes its first mark while that writer works must still wait for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include "interface/TableLock.h"

namespace qln {
namespace {

using namespace std::chrono_literals;

constexpr auto kHeldOut = 10s;

struct LoneWriterCase {
  const char *name;
  // Whether the writer's own thread has looked before, and holds a mark.
  bool writerHasLooked;
};

void PrintTo(const LoneWriterCase &c, std::ostream *out) { *out << c.name; }

class LoneWriter : public testing::TestWithParam<LoneWriterCase> {};

TEST_P(LoneWriter, AThreadTakingItsFirstMarkMeanwhileWaitsForIt) {
  TableLock lock;
  if (GetParam().writerHasLooked) {
    SharedLook look(lock);
  }
  int value = 0;  // plain: the thread sanitizer sees a look that overlaps the write
  int seen = -1;
  std::atomic<bool> trying{false};
  lock.lock();
  std::thread reader([&] {
    trying = true;
    SharedLook look(lock);
    seen = value;
  });
  const auto until = std::chrono::steady_clock::now() + kHeldOut;
  while (!trying && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  // Time for the reader to reach the lock, so that it finds the writer at work.
  for (int i = 0; i < 1000; ++i) {
    std::this_thread::yield();
  }
  value = 1;
  lock.unlock();
  reader.join();
  EXPECT_TRUE(trying);
  EXPECT_EQ(seen, 1) << "the reader was inside while the writer wrote";
}

INSTANTIATE_TEST_SUITE_P(Writers, LoneWriter,
                         testing::Values(LoneWriterCase{"NeverLooked", false}, LoneWriterCase{"HasLooked", true}),
                         [](const testing::TestParamInfo<LoneWriterCase> &row) { return row.param.name; });

}  // namespace
}  // namespace qln
