// SPDX-License-Identifier: MIT
#include "common/ImageSource.h"

#include <algorithm>

#include "common/FailureText.h"

namespace qln {
namespace {

Expected<ByteImage> CopyImage(std::span<const std::uint8_t> bytes, const FileStart &start,
                              ImageBlock makeBlock) noexcept {
  if (bytes.empty()) {
    NoteFailure("empty file");
    return Unexpected{Cause::NothingRead};
  }
  // A head that refuses the rest is all a file read would give, in a block
  // of its own as there.
  if (start.JudgedByHead(bytes.size()) && start.HeadIsAll(bytes.first(start.headLength))) {
    Expected<ByteImage> head = ByteImage::Allocate(start.headLength);
    if (!head) {
      NoteFailure("out of memory");
      return head;
    }
    std::copy_n(bytes.begin(), start.headLength, head->Bytes().begin());
    return head;
  }
  Expected<ByteImage> image = makeBlock(bytes.size());
  if (!image) {
    NoteFailure("out of memory (%llu bytes for the file)", static_cast<unsigned long long>(bytes.size()));
    return image;
  }
  std::copy(bytes.begin(), bytes.end(), image->Bytes().begin());
  return image;
}

}  // namespace

Expected<ByteImage> TakeImage(const ImageSource &source, const FileStart &start, ImageBlock makeBlock) noexcept {
  return source.inMemory ? CopyImage(source.bytes, start, makeBlock) : ReadWholeFile(source.path, start, makeBlock);
}

}  // namespace qln
