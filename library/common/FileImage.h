#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace qln {

// The bytes of a whole file, read with one bulk read.
class FileImage {
 public:
  enum class Result {
    Read,
    NoBytes,     // missing, unreadable, empty, or it could not be read whole
    OutOfMemory
  };

  Result Load(const char *path) noexcept;

  std::span<const std::uint8_t> Bytes() const noexcept { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

// Writes `bytes` as the whole file at `path` with one write. The bytes go to
// a temporary file beside it first and replace the target only once they are
// all on disk, so a failed write never leaves a half-written file behind.
bool WriteWholeFile(const char *path, std::span<const std::uint8_t> bytes) noexcept;

}  // namespace qln
