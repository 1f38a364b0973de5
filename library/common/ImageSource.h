// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "common/ByteImage.h"
#include "common/Expected.h"
#include "common/WholeFile.h"

namespace qln {

// Where a movie's bytes come from: the file at a path, or bytes a caller
// holds in memory. Either way they become an image of the library's own,
// so a movie read from memory is held, served and freed as one read from a
// file is.
struct ImageSource {
  // The file at `path`. Implicit, as a path is what most loads are given.
  ImageSource(const char *file) noexcept : path(file) {}  // NOLINT(google-explicit-constructor)

  static ImageSource InMemory(std::span<const std::uint8_t> bytes) noexcept {
    ImageSource source(nullptr);
    source.bytes = bytes;
    source.inMemory = true;
    return source;
  }

  const char *path = nullptr;
  std::span<const std::uint8_t> bytes;
  bool inMemory = false;
};

// The source's bytes in a block from `makeBlock`, with the answers and the
// words of ReadWholeFile for a file that holds them: bytes that do not
// begin as `start` asks are taken only as far as its head, and no bytes are
// an empty file. Bytes in memory are copied, so that their owner may free
// them as soon as this returns.
Expected<ByteImage> TakeImage(const ImageSource &source, const FileStart &start, ImageBlock makeBlock) noexcept;

}  // namespace qln
