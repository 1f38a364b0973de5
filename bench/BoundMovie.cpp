// SPDX-License-Identifier: MIT
#include "bench/BoundMovie.h"

#include "bench/Movies.h"

namespace qln::bench {

BoundMovie &BenchmarkMovie() {
  static BoundMovie movie = [] {
    BoundMovie loaded;
    if (!client::BindDLLFunctions(loaded.functions, loaded.presenter, QLN_LIBRARY_FILE)) {
      return loaded;
    }
    const MovieShape shape = BenchmarkShapes(false).front();
    const std::vector<std::uint8_t> image = MakeImage(shape, 1);
    loaded.slot = loaded.functions.QLN_ReadmovieFromMemory(image.data(), static_cast<std::int32_t>(image.size()),
                                                           shape.name.c_str());
    loaded.frames = loaded.functions.QLN_GetNumOfMovieFrames(loaded.slot);
    return loaded;
  }();
  return movie;
}

}  // namespace qln::bench
