// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "common/SpareBlock.h"

namespace qln {
namespace {

ByteImage Lend(std::size_t size) {
  Expected<ByteImage> image = LendImageBlock(size);
  EXPECT_TRUE(image.has_value());
  EXPECT_EQ(image->Bytes().size(), size);
  return image ? std::move(*image) : ByteImage{};
}

// How many of the whole pages of [from, to) are in memory.
std::size_t ResidentPages(const std::uint8_t *from, const std::uint8_t *to) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) / page * page;
  std::vector<unsigned char> resident((end - start) / page);
  EXPECT_EQ(::mincore(reinterpret_cast<void *>(start), end - start, resident.data()), 0);
  return static_cast<std::size_t>(
      std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

// Every test starts with no spares: those of the tests before are kept.
class SpareBlock : public testing::Test {
 protected:
  void SetUp() override { ReleaseSpareBlocks(); }
};

// A movie that keeps only the first bytes of its file gives the memory of
// the rest back at once, and the block is lent whole again later.
TEST_F(SpareBlock, AShortenedImageGivesTheRestOfItsPagesBack) {
  constexpr std::size_t kSize = 8 << 20;
  constexpr std::size_t kKept = 100000;
  ByteImage image = Lend(kSize);
  std::uint8_t *bytes = image.Bytes().data();
  std::memset(bytes, 0x5A, kSize);
  ASSERT_GT(ResidentPages(bytes + kKept, bytes + kSize), 0u);

  image.Shorten(kKept);
  EXPECT_EQ(image.Bytes().size(), kKept);
  EXPECT_EQ(ResidentPages(bytes + kKept, bytes + kSize), 0u);
  EXPECT_TRUE(std::all_of(bytes, bytes + kKept, [](std::uint8_t b) { return b == 0x5A; })) << "what is kept stays";
}

TEST_F(SpareBlock, TheBlockGivenBackIsLentAgainToALoadItFits) {
  const ByteImage held = Lend(1000);
  const std::uint8_t *given = nullptr;
  {
    const ByteImage first = Lend(64 * 1024);
    given = first.Bytes().data();
  }
  EXPECT_EQ(SpareBlockBytes(), 64u * 1024);
  const ByteImage again = Lend(63 * 1024);
  EXPECT_EQ(again.Bytes().data(), given) << "within a sixteenth of its size";
  EXPECT_EQ(again.Bytes().size(), 63u * 1024) << "the image is as long as the file, not as the block";
  EXPECT_EQ(SpareBlockBytes(), 0u) << "lent, it is no spare any more";
}

TEST_F(SpareBlock, ASpareThatDoesNotFitIsGivenUpForANewBlock) {
  const ByteImage held = Lend(1000);
  { const ByteImage large = Lend(64 * 1024); }
  const ByteImage smaller = Lend(32 * 1024);
  EXPECT_EQ(SpareBlockBytes(), 0u) << "far larger than the file, it would be held for nothing";
  { const ByteImage larger = Lend(128 * 1024); }
  EXPECT_EQ(SpareBlockBytes(), 128u * 1024) << "the block given back last is the spare";
}

// Deleting every movie and loading them again finds their memory in place.
TEST_F(SpareBlock, SparesAreKeptOnceNoBlockIsLentAndLentAgain) {
  const std::uint8_t *given[2] = {};
  {
    const ByteImage first = Lend(1000);
    const ByteImage second = Lend(64 * 1024);
    given[0] = first.Bytes().data();
    given[1] = second.Bytes().data();
  }
  EXPECT_EQ(SpareBlockBytes(), 1000u + 64 * 1024);
  const ByteImage again = Lend(64 * 1024);
  const ByteImage firstAgain = Lend(1000);
  EXPECT_EQ(again.Bytes().data(), given[1]);
  EXPECT_EQ(firstAgain.Bytes().data(), given[0]);
  EXPECT_EQ(SpareBlockBytes(), 0u);
}

TEST_F(SpareBlock, TheSmallestSpareThatFitsIsLent) {
  const ByteImage held = Lend(1000);
  const std::uint8_t *smaller = nullptr;
  {
    const ByteImage a = Lend(66 * 1024);
    const ByteImage b = Lend(64 * 1024);
    smaller = b.Bytes().data();
  }
  const ByteImage image = Lend(63 * 1024);
  EXPECT_EQ(image.Bytes().data(), smaller);
  EXPECT_EQ(SpareBlockBytes(), 66u * 1024) << "the other spare stays";
}

// The capacities of blocks lent and given back in this order, with a block
// of 1000 bytes held throughout or not, and the bytes of spares left.
struct BoundCase {
  const char *name;
  std::vector<std::size_t> given;
  bool oneHeld;
  std::size_t spare;
};

void PrintTo(const BoundCase &c, std::ostream *out) { *out << c.name; }

class SpareBlockBound : public SpareBlock, public testing::WithParamInterface<BoundCase> {};

// All lent at once, then given back first to last.
TEST_P(SpareBlockBound, TheNewestSparesAreKeptWithinTheBound) {
  std::optional<ByteImage> held;
  if (GetParam().oneHeld) {
    held = Lend(1000);
  }
  std::vector<ByteImage> images;
  for (const std::size_t size : GetParam().given) {
    images.push_back(Lend(size));
  }
  for (ByteImage &image : images) {
    image = ByteImage{};
  }
  EXPECT_EQ(SpareBlockBytes(), GetParam().spare);
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

INSTANTIATE_TEST_SUITE_P(
    Blocks, SpareBlockBound,
    testing::Values(
        BoundCase{"AtMostFiveBlocksTheOldestGoing",
                  {1 * kMiB, 2 * kMiB, 3 * kMiB, 4 * kMiB, 5 * kMiB, 6 * kMiB},
                  true,
                  20 * kMiB},
        BoundCase{"OnceNoneIsLentTheOldestGoBeyondTheIdleBound", {40 * kMiB, 30 * kMiB}, false, 30 * kMiB},
        BoundCase{"WhileOneIsLentTheLargerBoundHolds", {40 * kMiB, 30 * kMiB}, true, 70 * kMiB},
        BoundCase{"ABlockBeyondTheIdleBoundIsNotKeptOnceNoneIsLent", {kMostIdleSpareBytes + kMiB}, false, 0},
        BoundCase{"ABlockWithinTheIdleBoundIsKeptOnceNoneIsLent", {kMostIdleSpareBytes}, false, kMostIdleSpareBytes}),
    [](const testing::TestParamInfo<BoundCase> &row) { return row.param.name; });

// Blocks aligned for huge pages, and the tail beyond the last whole one,
// hold every byte they are lent for.
TEST_F(SpareBlock, LargeBlocksHoldEveryByte) {
  for (const std::size_t size : {std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
    ByteImage image = Lend(size);
    const auto bytes = image.Bytes();
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0xA5});
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), std::uint8_t{0xA5}), static_cast<std::ptrdiff_t>(size));
  }
}

}  // namespace
}  // namespace qln
