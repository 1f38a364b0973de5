// SPDX-License-Identifier: MIT
// Conversion to ZPM and to ILDA, beside the QLN_GetPoint calls a caller makes
// to copy a movie: one look at each frame and one call for each point plus
// the miss that ends the frame.
#include "bench/Bench.h"
#include "quillon.h"

namespace qln::bench {
namespace {

void SaveAsZpm(benchmark::State &state, const Movie *movie, std::string target) {
  const LoadedMovie loaded(state, *movie);
  for (auto _ : state) {
    if (QLN_SaveAsZPM(loaded.Slot(), target.c_str()) != QLN_OK) {
      state.SkipWithError("QLN_SaveAsZPM failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * movie->Points());
}

// In the formats that keep each frame whole.
void SaveAsIlda(benchmark::State &state, const Movie *movie, std::string target) {
  const LoadedMovie loaded(state, *movie);
  for (auto _ : state) {
    if (QLN_SaveAsIlda(loaded.Slot(), target.c_str(), -1) != QLN_OK) {
      state.SkipWithError("QLN_SaveAsIlda failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * movie->Points());
}

void GetPointCalls(benchmark::State &state, const Movie *movie) {
  const LoadedMovie loaded(state, *movie);
  const std::int32_t slot = loaded.Slot();
  for (auto _ : state) {
    std::int64_t served = 0;
    for (std::int32_t frame = 0; QLN_GetPointsOfFrame(slot, frame) > 0; ++frame) {
      for (std::int32_t point = 0; QLN_GetPoint(slot, frame, point).FrameNr != QLN_NO_POINT_FRAME; ++point) {
        ++served;
      }
    }
    if (served != movie->Points()) {
      state.SkipWithError("the movie does not serve all its points");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * movie->Points());
}

}  // namespace

void RegisterConvertBenchmarks(Session &session) {
  for (const Movie &movie : session.movies) {
    const std::string &name = movie.shape.name;
    const std::string save = "Convert/SaveAsZPM/" + name;
    const std::string saveIlda = "Convert/SaveAsIlda/" + name;
    const std::string calls = "Convert/GetPointCalls/" + name;
    const std::string target = (session.folder / ("converted-" + name + ".zpm")).string();
    const std::string ildaTarget = (session.folder / ("converted-" + name + ".ild")).string();
    benchmark::RegisterBenchmark(save.c_str(), SaveAsZpm, &movie, target)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(saveIlda.c_str(), SaveAsIlda, &movie, ildaTarget)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(calls.c_str(), GetPointCalls, &movie)->Unit(benchmark::kMillisecond);
    session.summary.AddRatio("SaveAsZPM " + name + " / its GetPoint calls", save, calls, 1.0,
                             {static_cast<double>(movie.Points()), 1e6, "M points/s"});
    session.summary.AddRatio("SaveAsIlda " + name + " / its GetPoint calls", saveIlda, calls, 2.0,
                             {static_cast<double>(movie.Points()), 1e6, "M points/s"});
  }
}

}  // namespace qln::bench
