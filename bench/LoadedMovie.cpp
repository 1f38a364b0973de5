// SPDX-License-Identifier: MIT
#include "bench/Bench.h"
#include "quillon.h"

namespace qln::bench {

LoadedMovie::LoadedMovie(benchmark::State &state, const Movie &movie) : slot_(QLN_Readmovie(movie.path.c_str())) {
  if (slot_ < 0) {
    state.SkipWithError(("cannot load " + movie.path).c_str());
  } else if (QLN_GetPoint(slot_, 0, 0).FrameNr == QLN_NO_POINT_FRAME) {
    state.SkipWithError(("no points are served from " + movie.path).c_str());
  }
}

LoadedMovie::~LoadedMovie() {
  if (slot_ >= 0) {
    QLN_DeleteMovie(slot_);
  }
}

}  // namespace qln::bench
