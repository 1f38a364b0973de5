// SPDX-License-Identifier: MIT
// The one place that knows which movie formats there are.
#include "interface/MovieFormats.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ilda/IldaLayout.h"
#include "ilda/IldaMovieView.h"
#include "zpm/ZpmMovieView.h"
#include "zpm/ZpmRecord.h"

namespace qln {
namespace {

template <typename View>
std::unique_ptr<MovieView> Make(const char *path, const ReadSettings &settings) noexcept {
  return std::unique_ptr<MovieView>(new (std::nothrow) View(path, settings));
}

constexpr MovieFormat kIlda{&Make<IldaMovieView>, IldaMovieView::kPreviews, ilda::kMagic};
constexpr MovieFormat kZpm{&Make<ZpmMovieView>, ZpmMovieView::kPreviews, zpm::kMovieMagic};

bool BeginsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) noexcept {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

namespace {

bool HasZpmSuffix(const char *path, bool anyCase) noexcept {
  const std::size_t length = std::strlen(path);
  if (length < 3) {
    return false;
  }
  const char *suffix = path + length - 3;
  if (!anyCase) {
    return std::memcmp(suffix, "zpm", 3) == 0;
  }
  // Letters alone, by hand: the C locale's tolower could be another's.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(suffix[0]) == 'z' && lower(suffix[1]) == 'p' && lower(suffix[2]) == 'm';
}

}  // namespace

const MovieFormat &FormatOfPath(const char *path, const ReadSettings &settings) noexcept {
  return HasZpmSuffix(path, settings.zpmSuffixAnyCase) ? kZpm : kIlda;
}

const MovieFormat &FormatOfImage(std::span<const std::uint8_t> bytes) noexcept {
  for (const MovieFormat *format : {&kIlda, &kZpm}) {
    if (BeginsWith(bytes, format->magic)) {
      return *format;
    }
  }
  return kIlda;
}

std::unique_ptr<WritableMovie> MakeConversionCopy(const char *path) noexcept {
  return std::unique_ptr<WritableMovie>(new (std::nothrow) ZpmMovieView(path));
}

}  // namespace qln
