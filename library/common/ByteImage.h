#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "common/Expected.h"

namespace qln {

// A block of bytes owned whole: a file read into memory, or the image a
// writer makes of a movie for the file layer to write.
class ByteImage {
 public:
  // A block of `size` bytes whose content is left to the caller to fill.
  static Expected<ByteImage> Allocate(std::size_t size) noexcept {
    ByteImage image;
    image.bytes_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!image.bytes_) {
      return Unexpected{Cause::OutOfMemory};
    }
    image.size_ = size;
    return image;
  }

  std::span<const std::uint8_t> Bytes() const noexcept { return {bytes_.get(), size_}; }
  std::span<std::uint8_t> Bytes() noexcept { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace qln
