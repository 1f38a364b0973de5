// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Movies.h"
#include "bench/Summary.h"

namespace qln::bench {

// What every group of benchmarks is registered with: the movies, made at
// start in a folder of their own, and the table of figures.
struct Session {
  std::filesystem::path folder;
  std::vector<Movie> movies;
  // Movies whose files go on after their last section, with bytes no
  // section holds; fileBytes counts their sections only.
  std::vector<Movie> paddedMovies;
  // Movies of long frames, for serving a frame in one call.
  std::vector<Movie> frameMovies;
  // The first seed of the movies' points; each movie takes the next.
  std::uint32_t seed = 1;
  // One-frame movies a fresh process loads first, so that what it measures
  // afterwards is the movie and not the first touch of the library's code.
  std::string warmUpIlda;
  std::string warmUpZpm;
  Summary summary;
};

// A movie held in a slot for the length of one benchmark run; the slot is
// emptied again when it goes. An unloadable movie marks the run as failed.
class LoadedMovie {
 public:
  LoadedMovie(benchmark::State &state, const Movie &movie);
  ~LoadedMovie();
  LoadedMovie(const LoadedMovie &) = delete;
  LoadedMovie &operator=(const LoadedMovie &) = delete;

  std::int32_t Slot() const { return slot_; }
  bool Ok() const { return slot_ >= 0; }

 private:
  std::int32_t slot_;
};

void RegisterLoadBenchmarks(Session &session);
void RegisterPointBenchmarks(Session &session);
void RegisterFramePointBenchmarks(Session &session);
void RegisterThreadBenchmarks(Session &session);
void RegisterConvertBenchmarks(Session &session);
void RegisterMemoryBenchmarks(Session &session);
// The movie the output benchmarks play into the DAC emulator; none without
// the quillon command, which runs the emulator.
const Movie *OutputMovie(const Session &session);
void RegisterOutputBenchmarks(Session &session);
void RegisterSignalBenchmarks(Session &session);

}  // namespace qln::bench
