// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "common/Expected.h"

namespace qln {

// Gives a lent block back, with the capacity it was lent with.
using BlockRelease = void (*)(std::uint8_t *bytes, std::size_t capacity) noexcept;
// Gives the memory of a lent block from `kept` on back to the system, where
// it can, while the block stays lent whole.
using BlockTrim = void (*)(std::uint8_t *bytes, std::size_t kept, std::size_t capacity) noexcept;

// How a ByteImage lets go of its block.
struct BlockReturn {
  BlockRelease release = nullptr;
  std::size_t capacity = 0;
  BlockTrim trim = nullptr;
  void operator()(std::uint8_t *bytes) const noexcept { release(bytes, capacity); }
};

// A block of bytes owned whole: a file read into memory, or the image a
// writer makes of a movie for the file layer to write. The block goes back
// the way it came: to the heap, or to whoever lent it (SpareBlock).
class ByteImage {
 public:
  // A block of `size` bytes whose content is left to the caller to fill.
  static Expected<ByteImage> Allocate(std::size_t size) noexcept {
    std::uint8_t *bytes = new (std::nothrow) std::uint8_t[size];
    if (bytes == nullptr) {
      return Unexpected{Cause::OutOfMemory};
    }
    return ByteImage(bytes, size, size, &DeleteArray);
  }

  // The first `size` bytes of a lent block of `capacity` bytes, given back
  // through `release` when the image goes.
  static ByteImage Lent(std::uint8_t *bytes, std::size_t size, std::size_t capacity, BlockRelease release,
                        BlockTrim trim = nullptr) noexcept {
    return ByteImage(bytes, size, capacity, release, trim);
  }

  ByteImage() noexcept = default;

  std::span<const std::uint8_t> Bytes() const noexcept { return {bytes_.get(), size_}; }
  std::span<std::uint8_t> Bytes() noexcept { return {bytes_.get(), size_}; }

  // The image is its first `size` bytes from now on; what its block can
  // give back of the rest goes at once.
  void Shorten(std::size_t size) noexcept {
    if (size >= size_) {
      return;
    }
    size_ = size;
    const BlockReturn &block = bytes_.get_deleter();
    if (block.trim != nullptr) {
      block.trim(bytes_.get(), size, block.capacity);
    }
  }

 private:
  ByteImage(std::uint8_t *bytes, std::size_t size, std::size_t capacity, BlockRelease release,
            BlockTrim trim = nullptr) noexcept
      : bytes_(bytes, BlockReturn{release, capacity, trim}), size_(size) {}

  static void DeleteArray(std::uint8_t *bytes, std::size_t) noexcept { delete[] bytes; }

  std::unique_ptr<std::uint8_t[], BlockReturn> bytes_;
  std::size_t size_ = 0;
};

}  // namespace qln
