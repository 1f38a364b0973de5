// The one place that knows which movie formats there are.
#include "interface/MovieFormats.h"

#include <cstring>
#include <new>

#include "ilda/IldaMovieView.h"
#include "zpm/ZpmMovieView.h"

namespace qln {
namespace {

template <typename View>
std::unique_ptr<MovieView> Make(const char *path) noexcept {
  return std::unique_ptr<MovieView>(new (std::nothrow) View(path));
}

constexpr MovieFormat kIlda{&Make<IldaMovieView>, IldaMovieView::kPreviews};
constexpr MovieFormat kZpm{&Make<ZpmMovieView>, ZpmMovieView::kPreviews};

}  // namespace

const MovieFormat &FormatOfPath(const char *path) noexcept {
  const std::size_t length = std::strlen(path);
  return length >= 3 && std::memcmp(path + length - 3, "zpm", 3) == 0 ? kZpm : kIlda;
}

std::unique_ptr<WritableMovie> MakeConversionCopy(const char *path) noexcept {
  return std::unique_ptr<WritableMovie>(new (std::nothrow) ZpmMovieView(path));
}

}  // namespace qln
