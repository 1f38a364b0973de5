// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "common/MovieView.h"
#include "common/ReadSettings.h"

namespace qln {

// A file format a movie can be read from or written to.
struct MovieFormat {
  // A new, empty movie that the file at `path` is to be read into, or that
  // is to be written there; null when it cannot be allocated.
  std::unique_ptr<MovieView> (*make)(const char *path, const ReadSettings &settings) noexcept;
  // Whether the format can be read up to its first frame only.
  bool previews;
  // What its files begin with.
  std::span<const std::uint8_t> magic;
};

// The format a file is read as, told by its path: ZPM when the path's last
// three characters are "zpm" (case-sensitive: "show.ZPM" is ILDA, unless the
// settings take the suffix in any case), ILDA otherwise.
const MovieFormat &FormatOfPath(const char *path, const ReadSettings &settings) noexcept;

// The format a movie in memory is read as, told by its first bytes: the
// format whose magic they begin with, ILDA when none (whose reader then
// says what they begin with).
const MovieFormat &FormatOfImage(std::span<const std::uint8_t> bytes) noexcept;

// The movie a conversion copies a movie into before writing it: a ZPM
// movie, null when it cannot be allocated.
std::unique_ptr<WritableMovie> MakeConversionCopy(const char *path) noexcept;

}  // namespace qln
