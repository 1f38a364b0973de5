// SPDX-License-Identifier: MIT
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace qln::tool {
namespace {

// Where libpng's output and its complaints go. libpng leaves by longjmp
// on every error, so nothing here has a destructor to skip.
struct PngSink {
  std::string *bytes = nullptr;
  bool outOfMemory = false;
  char complaint[200] = {};
};

extern "C" void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
  try {
    sink->bytes->append(reinterpret_cast<const char *>(data), length);
  } catch (...) {
    sink->outOfMemory = true;
  }
  if (sink->outOfMemory) {
    png_error(png, "out of memory");
  }
}

extern "C" void Flushed(png_structp) {}

extern "C" void Complain(png_structp png, png_const_charp message) {
  auto *sink = static_cast<PngSink *>(png_get_error_ptr(png));
  std::snprintf(sink->complaint, sizeof sink->complaint, "%s", message);
  png_longjmp(png, 1);
}

extern "C" void IgnoreWarning(png_structp, png_const_charp) {}

// Kept apart from anything with a destructor, for the longjmp's sake.
bool Write(PngSink &sink, const RasterImage &image, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, &Complain, &IgnoreWarning);
  if (png == nullptr) {
    std::snprintf(sink.complaint, sizeof sink.complaint, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (sink.complaint[0] == '\0') {
      std::snprintf(sink.complaint, sizeof sink.complaint, "out of memory");
    }
    return false;
  }
  png_set_write_fn(png, &sink, &AppendBytes, &Flushed);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const RasterImage &image, std::string &bytes, std::string &error) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.Height()));
  // libpng takes rows it only reads through pointers that are not const.
  auto *pixels = const_cast<png_bytep>(image.Rgba().data());
  const std::size_t stride = static_cast<std::size_t>(image.Width()) * 4;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    rows[row] = pixels + row * stride;
  }
  bytes.clear();
  PngSink sink;
  sink.bytes = &bytes;
  if (!Write(sink, image, rows.data())) {
    error = std::string("cannot make the PNG image: ") + sink.complaint;
    return false;
  }
  return true;
}

}  // namespace qln::tool
