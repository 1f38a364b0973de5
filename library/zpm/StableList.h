#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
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

  struct Block {
    std::size_t begin;
    std::unique_ptr<T[]> items;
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

  bool AddBlock(std::size_t count) noexcept {
    if (blocks_.size() == blocks_.capacity()) {
      try {
        blocks_.reserve(blocks_.empty() ? 1 : 2 * blocks_.size());
      } catch (...) {
        return false;
      }
    }
    std::unique_ptr<T[]> items(new (std::nothrow) T[count]);
    if (!items) {
      return false;
    }
    lastBegin_ = capacity_;
    lastItems_ = items.get();
    blocks_.push_back({capacity_, std::move(items)});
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
    return &block->items[index - block->begin];
  }

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  // The last block's start and elements, copied out of blocks_.
  std::size_t lastBegin_ = 0;
  T *lastItems_ = nullptr;
};

}  // namespace qln
