#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace qln {

// A list that only grows at its end and never moves what it holds, so an
// element handed out stays where it is until the list is cleared. Elements
// live in blocks: one of exactly the reserved size when the final length is
// known (a file being read), doubling blocks when it is not (a movie built
// point by point), never one heap allocation per element.
template <typename T>
class StableList {
 public:
  std::size_t Size() const noexcept { return size_; }

  // Makes room for `count` elements in one block. False when out of memory.
  bool Reserve(std::size_t count) noexcept {
    return count <= capacity_ || AddBlock(count - capacity_);
  }

  // Appends a freshly constructed element. False when out of memory.
  bool Append() noexcept {
    if (size_ == capacity_ && !AddBlock(std::max(kFirstBlock, capacity_))) {
      return false;
    }
    At(size_) = T();
    ++size_;
    return true;
  }

  T &operator[](std::size_t index) noexcept { return At(index); }
  const T &operator[](std::size_t index) const noexcept { return const_cast<StableList &>(*this).At(index); }

  void Clear() noexcept {
    blocks_.clear();
    size_ = 0;
    capacity_ = 0;
  }

 private:
  static constexpr std::size_t kFirstBlock = 8;

  struct Block {
    std::size_t begin;
    std::unique_ptr<T[]> items;
  };

  bool AddBlock(std::size_t count) noexcept {
    try {
      blocks_.reserve(blocks_.size() + 1);
    } catch (...) {
      return false;
    }
    std::unique_ptr<T[]> items(new (std::nothrow) T[count]);
    if (!items) {
      return false;
    }
    blocks_.push_back({capacity_, std::move(items)});
    capacity_ += count;
    return true;
  }

  // Doubling keeps the number of blocks logarithmic in the length, and a
  // list read from a file has a single block.
  T &At(std::size_t index) noexcept {
    if (blocks_.size() == 1) {
      return blocks_.front().items[index];
    }
    const auto block = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                        [](std::size_t i, const Block &b) { return i < b.begin; }) -
                       1;
    return block->items[index - block->begin];
  }

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace qln
