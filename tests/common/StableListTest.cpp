// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/StableList.h"

namespace qln {
namespace {

struct Item {
  std::size_t value = 42;
};

// Writes each element's index into it and checks every element still holds
// its own index at the address it had when it was created, by index and in
// a walk.
class StableListGrowth : public ::testing::Test {
 protected:
  void GrowAndMark(std::size_t count) {
    ASSERT_TRUE(list_.GrowTo(count));
    for (std::size_t i = addresses_.size(); i < list_.Size(); ++i) {
      EXPECT_EQ(list_[i].value, 42u) << "element " << i << " is not fresh";
      list_[i].value = i;
      addresses_.push_back(&list_[i]);
    }
  }

  void ExpectEveryElementInPlace() const {
    ASSERT_EQ(list_.Size(), addresses_.size());
    const StableList<Item> &constList = list_;
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
      ASSERT_EQ(&constList[i], addresses_[i]) << "element " << i << " moved";
      ASSERT_EQ(constList[i].value, i);
    }
    std::size_t visited = 0;
    constList.ForEach([&](const Item &item) {
      ASSERT_LT(visited, addresses_.size());
      EXPECT_EQ(&item, addresses_[visited]) << "visit " << visited << " is out of order";
      ++visited;
    });
    EXPECT_EQ(visited, addresses_.size());
  }

  StableList<Item> list_;
  std::vector<const Item *> addresses_;
};

TEST_F(StableListGrowth, ElementsStayInPlaceWhileGrowingOneByOne) {
  for (std::size_t count = 1; count <= 40000; ++count) {
    GrowAndMark(count);
  }
  ExpectEveryElementInPlace();
}

TEST_F(StableListGrowth, ElementsStayInPlaceAcrossJumpsAndReservedBlocks) {
  GrowAndMark(3);
  ASSERT_TRUE(list_.Reserve(100));
  EXPECT_EQ(list_.Size(), 3u) << "reserving creates no elements";
  GrowAndMark(5);
  GrowAndMark(100);
  GrowAndMark(101);
  GrowAndMark(5000);
  GrowAndMark(5001);
  ExpectEveryElementInPlace();
}

TEST(StableList, NeverShrinksAndStartsFreshAfterClear) {
  StableList<Item> list;
  ASSERT_TRUE(list.Reserve(4));
  ASSERT_TRUE(list.GrowTo(10));
  list[9].value = 7;
  ASSERT_TRUE(list.GrowTo(5));
  EXPECT_EQ(list.Size(), 10u);
  EXPECT_EQ(list[9].value, 7u);

  list.Clear();
  EXPECT_EQ(list.Size(), 0u);
  ASSERT_TRUE(list.GrowTo(10));
  EXPECT_EQ(list[9].value, 42u);
}

// Counts the elements alive, to show that every element the list made is
// destroyed exactly once.
struct Counted {
  static inline int alive = 0;
  std::size_t value = 42;
  Counted() noexcept { ++alive; }
  explicit Counted(std::size_t v) noexcept : value(v) { ++alive; }
  Counted(const Counted &) = delete;
  Counted &operator=(const Counted &) = delete;
  ~Counted() { --alive; }
};

TEST(StableList, AssignMakesTheFirstElementsFreshensTheRestAndReplacesTheOld) {
  {
    StableList<Counted> list;
    ASSERT_TRUE(list.GrowTo(100));
    ASSERT_TRUE(list.Assign(5, 3, [](std::size_t i) noexcept { return Counted(10 * i + 1); }));
    ASSERT_EQ(list.Size(), 5u);
    EXPECT_EQ(Counted::alive, 5) << "the old elements are gone";
    std::vector<std::size_t> values;
    list.ForEach([&](const Counted &c) { values.push_back(c.value); });
    EXPECT_EQ(values, (std::vector<std::size_t>{1, 11, 21, 42, 42}));

    ASSERT_TRUE(list.GrowTo(7));
    EXPECT_EQ(list[4].value, 42u);
    EXPECT_EQ(list[6].value, 42u);
    ASSERT_TRUE(list.Assign(2, 9, [](std::size_t i) noexcept { return Counted(i); }));
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[1].value, 1u) << "no more are made than the list holds";
  }
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace qln
