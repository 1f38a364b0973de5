// SPDX-License-Identifier: MIT
// The movie table's lock and its update, tested on the library's own
// classes: what the exports build on, with a stand-in movie that tells when
// it is asked and freed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "interface/AskMovie.h"
#include "interface/MovieTable.h"
#include "interface/TableLock.h"

namespace qln {
namespace {

using namespace std::chrono_literals;

// Long enough for any thread to get in when nothing holds it out; a wait
// that lasts it means the thread was held.
constexpr auto kHeldOut = 10s;

// Waits until `done()` or kHeldOut has passed; whether it came.
template <typename Done>
bool Within(Done &&done) {
  const auto until = std::chrono::steady_clock::now() + kHeldOut;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

TEST(TableLock, ShareHoldersAreInsideTogetherAndBesideTheSerialHolder) {
  TableLock lock;
  constexpr int kReaders = 4;
  std::atomic<int> inside{0};
  std::atomic<bool> serialDone{false};
  std::vector<std::thread> readers;
  std::atomic<int> sawAll{0};
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      SharedLook look(lock);
      ++inside;
      sawAll += Within([&] { return inside == kReaders; }) ? 1 : 0;
      // Still inside while the serial holder comes and goes.
      Within([&] { return serialDone.load(); });
    });
  }
  ASSERT_TRUE(Within([&] { return inside == kReaders; }));
  {
    SerialGuard serial(lock);
    serialDone = true;
  }
  for (auto &reader : readers) {
    reader.join();
  }
  EXPECT_EQ(sawAll, kReaders);
}

// A writer changes a pair of plain values that readers and serial holders
// check: no holder ever sees them apart, and none of them counts beside
// another serial holder. More reader threads than marks of their own, so
// that the shared mark is used too; the thread sanitizer sees any overlap.
TEST(TableLock, TheExclusiveHolderIsAloneAndSerialHoldersAreOneAtATime) {
  TableLock lock;
  constexpr int kReaders = 70;
  constexpr int kLooks = 2000;
  constexpr int kWrites = 300;
  std::int64_t first = 0;
  std::int64_t second = 0;
  std::int64_t serialCount = 0;
  std::atomic<int> apart{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&] {
      while (!go) {
        std::this_thread::yield();
      }
      for (int i = 0; i < kLooks; ++i) {
        SharedLook look(lock);
        apart += first != second ? 1 : 0;
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < kWrites; ++i) {
      SerialGuard serial(lock);
      apart += first != second ? 1 : 0;
      ++serialCount;
    }
  });
  go = true;
  for (int i = 1; i <= kWrites; ++i) {
    std::lock_guard exclusive(lock);
    first = i;
    second = i;
    ++serialCount;
  }
  for (auto &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(apart, 0);
  EXPECT_EQ(serialCount, 2 * kWrites);
  EXPECT_EQ(first, kWrites);
}

// A movie that answers one question and, as it is freed, has another
// thread ask the table's other slot, through both ways the point exports
// take in: freed under the lock, those would wait for it.
class StandIn final : public MovieView {
 public:
  explicit StandIn(std::function<void()> onFree = {}) : onFree_(std::move(onFree)) {}
  ~StandIn() override {
    if (onFree_) {
      onFree_();
    }
  }

  Status Load(const ImageSource &, const ReadSettings &, bool) noexcept override { return {}; }
  std::optional<std::int32_t> LoadStatusFor(const char *) const noexcept override { return std::nullopt; }
  bool Stop() noexcept override { return false; }
  bool StopGrantedOnceGone() const noexcept override { return false; }
  const char *Name() const noexcept override { return nullptr; }
  std::int32_t FrameCount() const noexcept override { return kFrames; }
  std::int32_t ColorTableCount() const noexcept override { return 0; }
  std::int32_t ScannerHeadCount() const noexcept override { return 0; }
  PaletteFileReader PaletteReader() const noexcept override { return nullptr; }
  void ApplyPalette(const RgbTable &) noexcept override {}
  std::int32_t PointsOfFrame(std::int32_t) const noexcept override { return 0; }
  bool FrameExists(std::int32_t) const noexcept override { return false; }
  std::int32_t Dimensions(std::int32_t) const noexcept override { return -1; }
  std::optional<FrameFormat> FormatOfFrame(std::int32_t) const noexcept override { return std::nullopt; }
  const char *FrameName(std::int32_t) const noexcept override { return nullptr; }
  PointRecord Point(std::int32_t, std::int32_t) const noexcept override { return record::None(); }
  std::size_t Points(std::int32_t, std::int32_t, RecordSink) const noexcept override { return 0; }
  FrameHeading Heading(std::int32_t) const noexcept override { return {}; }
  bool FramePalette(std::int32_t, RgbTable &) const noexcept override { return false; }
  std::size_t ColourIndexes(std::int32_t, std::int32_t, std::span<std::uint8_t>) const noexcept override { return 0; }
  PointRecord FetchNext() noexcept override { return record::None(); }
  void MoveCursorBefore(std::int32_t) noexcept override {}

  static constexpr std::int32_t kFrames = 7;

 private:
  std::function<void()> onFree_;
};

TEST(MovieTableUpdate, TheOtherSlotsAreServedWhileAMovieTakenOutIsFreed) {
  MovieTable &table = Table();
  auto frames = [](const MovieView &movie) { return movie.FrameCount(); };
  std::future<std::int32_t> shared;
  std::future<std::int32_t> serial;
  bool sharedServed = false;
  bool serialServed = false;
  auto askSlotOneAsItIsFreed = [&] {
    shared = std::async(std::launch::async, [&] { return AskMovie(1, std::int32_t{-1}, frames); });
    serial = std::async(std::launch::async, [&] { return MoveMovieCursor(1, std::int32_t{-1}, frames); });
    sharedServed = shared.wait_for(kHeldOut) == std::future_status::ready;
    serialServed = serial.wait_for(kHeldOut) == std::future_status::ready;
  };
  table.Update([&] {
    EXPECT_EQ(*table.AllocateSlot([&] { return std::make_unique<StandIn>(askSlotOneAsItIsFreed); }), 0);
    EXPECT_EQ(*table.AllocateSlot([] { return std::make_unique<StandIn>(); }), 1);
    table[0].building = false;
    table[1].building = false;
    return std::unique_ptr<MovieView>();
  });

  table.Update([&] { return table.TakeMovie(0); });
  EXPECT_TRUE(sharedServed);
  EXPECT_TRUE(serialServed);
  EXPECT_EQ(shared.get(), StandIn::kFrames);
  EXPECT_EQ(serial.get(), StandIn::kFrames);
  table.Update([&] { return table.TakeMovie(1); });
}

}  // namespace
}  // namespace qln
