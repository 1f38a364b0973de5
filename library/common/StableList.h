// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qln {

// A list that only grows at its end and never moves what it holds, so an
// element handed out stays where it is until the list is cleared. Elements
// live in blocks: one of exactly the reserved size when the final length is
// known (a file being read), growing blocks when it is not (a movie built
// point by point), never one heap allocation per element. Every element of
// a block is constructed with the block, so growing only moves the size.
template <typename T>
class StableList {
  static_assert(std::is_nothrow_default_constructible_v<T> && std::is_nothrow_destructible_v<T>);
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  std::size_t Size() const noexcept { return size_; }

  // Makes room for `count` elements in one block. False when out of memory.
  bool Reserve(std::size_t count) noexcept { return count <= capacity_ || AddBlock(count - capacity_); }

  // Appends fresh elements until the list holds `count`; nothing when it
  // already holds that many. False, with nothing appended, when out of memory.
  bool GrowTo(std::size_t count) noexcept {
    if (count > capacity_ && !AddBlock(std::max(count - capacity_, NextBlockSize()))) {
      return false;
    }
    size_ = std::max(size_, count);
    return true;
  }

  // Replaces the elements by `count` new ones in one block of exactly that
  // size: the first `made` constructed from make(i), the others by default.
  // A file's records become the elements without being written twice.
  // False, with the list unchanged, when out of memory.
  template <typename Make>
  bool Assign(std::size_t count, std::size_t made, Make &&make) noexcept {
    static_assert(noexcept(make(std::size_t{0})));
    StableList fresh;
    if (!fresh.AddBlock(count, std::min(made, count), std::forward<Make>(make))) {
      return false;
    }
    fresh.size_ = count;
    *this = std::move(fresh);
    return true;
  }

  T &operator[](std::size_t index) noexcept { return *Find(index); }
  const T &operator[](std::size_t index) const noexcept { return *Find(index); }

  // Visits the elements in index order, walking the blocks instead of
  // looking each element up.
  template <typename Visit>
  void ForEach(Visit &&visit) const {
    Walk(*this, visit);
  }
  template <typename Visit>
  void ForEach(Visit &&visit) {
    Walk(*this, visit);
  }

  void Clear() noexcept {
    blocks_.clear();
    size_ = 0;
    capacity_ = 0;
    lastBegin_ = 0;
    lastItems_ = nullptr;
  }

 private:
  static constexpr std::size_t kFirstBlock = 8;

  // What a block's storage is handed back with: its elements were
  // constructed one by one into raw storage, so they are destroyed so too,
  // last first as in an array. The order is not only form: a movie's
  // frames freed first to last coalesced into the top of glibc's heap,
  // which went back to the system whole, and the next load faulted every
  // page in again.
  struct Release {
    std::size_t count;
    void operator()(T *items) const noexcept {
      for (std::size_t i = count; i > 0; --i) {
        std::destroy_at(items + i - 1);
      }
      ::operator delete(items);
    }
  };

  struct Block {
    std::size_t begin;
    std::unique_ptr<T, Release> items;
  };

  // The walk of both ForEach, over a const list or one whose elements the
  // visit fills.
  template <typename List, typename Visit>
  static void Walk(List &list, Visit &visit) {
    using Element = std::conditional_t<std::is_const_v<List>, const T, T>;
    for (std::size_t b = 0; b < list.blocks_.size() && list.blocks_[b].begin < list.size_; ++b) {
      const std::size_t end =
          std::min(list.size_, b + 1 < list.blocks_.size() ? list.blocks_[b + 1].begin : list.capacity_);
      Element *items = list.blocks_[b].items.get();
      for (std::size_t i = 0; i < end - list.blocks_[b].begin; ++i) {
        visit(items[i]);
      }
    }
  }

  // Each new block adds a quarter of what the list holds: the room left
  // unused stays below a quarter of the elements (a 12-byte point costs at
  // most 15 bytes), and a frame of 32768 points still has under 40 blocks.
  std::size_t NextBlockSize() const noexcept { return std::max(kFirstBlock, capacity_ / 4); }

  // Elements below `made` are constructed from make(i), the rest by default.
  bool AddBlock(std::size_t count) noexcept {
    return AddBlock(count, 0, [](std::size_t) noexcept { return T(); });
  }
  template <typename Make>
  bool AddBlock(std::size_t count, std::size_t made, Make &&make) noexcept {
    if (blocks_.size() == blocks_.capacity()) {
      try {
        blocks_.reserve(blocks_.empty() ? 1 : 2 * blocks_.size());
      } catch (...) {
        return false;
      }
    }
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      return false;
    }
    T *items = static_cast<T *>(::operator new(count * sizeof(T), std::nothrow));
    if (items == nullptr) {
      return false;
    }
    for (std::size_t i = 0; i < made; ++i) {
      ::new (static_cast<void *>(items + i)) T(make(i));
    }
    std::uninitialized_default_construct_n(items + made, count - made);
    lastBegin_ = capacity_;
    lastItems_ = items;
    blocks_.push_back({capacity_, std::unique_ptr<T, Release>(items, Release{count})});
    capacity_ += count;
    return true;
  }

  // The last block serves a list read from a file (its only block) and a
  // list being built (where the appends land), reached without going
  // through the block table; other lookups search the few blocks.
  T *Find(std::size_t index) const noexcept {
    if (index >= lastBegin_) {
      return &lastItems_[index - lastBegin_];
    }
    const auto block = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                        [](std::size_t i, const Block &b) { return i < b.begin; }) -
                       1;
    return block->items.get() + (index - block->begin);
  }

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  // The last block's start and elements, copied out of blocks_.
  std::size_t lastBegin_ = 0;
  T *lastItems_ = nullptr;
};

}  // namespace qln
