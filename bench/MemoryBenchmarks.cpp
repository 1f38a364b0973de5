// SPDX-License-Identifier: MIT
// What a loaded movie costs in memory, and the most a load needs on its way:
// each measurement in a process of its own (quillon-load-footprint).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "bench/Bench.h"
#include "bench/ChildProcess.h"

namespace qln::bench {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct Footprint {
  bool ok = false;
  double before = 0;
  double after = 0;
  double peak = 0;
};

Footprint MeasureInChild(const std::string &warmUp, const std::string &movie) {
  Footprint footprint;
  ChildProcess child({QLN_FOOTPRINT_PROGRAM, warmUp, movie}, STDOUT_FILENO);
  std::string output;
  while (const std::optional<std::string> line = child.ReadLine()) {
    output += *line + '\n';
  }
  const bool exited = child.Wait();
  std::istringstream values(output);
  values >> footprint.before >> footprint.after >> footprint.peak;
  footprint.ok = exited && static_cast<bool>(values);
  return footprint;
}

void LoadFootprint(benchmark::State &state, const Movie *movie, const std::string *warmUp) {
  Footprint footprint;
  for (auto _ : state) {
    footprint = MeasureInChild(*warmUp, movie->path);
    if (!footprint.ok) {
      state.SkipWithError("the footprint of the load could not be measured");
      return;
    }
  }
  const double points = static_cast<double>(movie->Points());
  const double held = footprint.after - footprint.before;
  const double peak = footprint.peak - footprint.before;
  state.counters["held_B_per_point"] = held / points;
  state.counters["peak_B_per_point"] = peak / points;
  state.counters["peak_MiB"] = peak / kMiB;
  const auto fileBytes = static_cast<double>(movie->fileBytes);
  // A movie of either format is its file image and its frame table (what
  // it holds beyond the image), with a tenth of the file to spare.
  const double frameTable = held > fileBytes ? held - fileBytes : 0.0;
  state.counters["peak_limit_MiB"] = (1.1 * fileBytes + frameTable) / kMiB;
  state.counters["held_limit_B_per_point"] = 1.1 * fileBytes / points;
}

// The movie's file followed by `padding` bytes that no section holds, as a
// movie of its own: what it holds must be what its sections are.
Movie PaddedCopy(const Movie &movie, std::size_t padding, const std::filesystem::path &folder) {
  Movie padded = movie;
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
  // operator+ on a temporary string.
  padded.shape.name.append("+").append(std::to_string(padding >> 20)).append("M-after-its-sections");
  padded.path = (folder / (padded.shape.name + ".ild")).string();
  std::filesystem::copy_file(movie.path, padded.path, std::filesystem::copy_options::overwrite_existing);
  std::ofstream out(padded.path, std::ios::binary | std::ios::app);
  const std::vector<char> junk(padding, '\x5A');
  out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + padded.path);
  }
  return padded;
}

}  // namespace

void RegisterMemoryBenchmarks(Session &session) {
  for (const Movie &movie : session.movies) {
    const std::string &name = movie.shape.name;
    const std::string bench = "Memory/Load/" + name;
    const std::string reported = bench + "/iterations:1";
    const std::string *warmUp = movie.IsZpm() ? &session.warmUpZpm : &session.warmUpIlda;
    benchmark::RegisterBenchmark(bench.c_str(), LoadFootprint, &movie, warmUp)->Iterations(1);
    session.summary.AddLimit(
        Summary::Limit{"Memory held " + name, reported, "held_B_per_point", "held_limit_B_per_point", 0, "B/point"});
    session.summary.AddLimit(
        Summary::Limit{"Peak during load " + name, reported, "peak_MiB", "peak_limit_MiB", 0, "MiB"});
  }
  // The whole file is read, so only what is held afterwards is the sections'.
  for (const Movie &movie : session.movies) {
    if (movie.shape.format == MovieFormat::Ilda3D && !movie.shape.large) {
      session.paddedMovies.push_back(PaddedCopy(movie, std::size_t{64} << 20, session.folder));
    }
  }
  for (const Movie &movie : session.paddedMovies) {
    const std::string bench = "Memory/Load/" + movie.shape.name;
    benchmark::RegisterBenchmark(bench.c_str(), LoadFootprint, &movie, &session.warmUpIlda)->Iterations(1);
    session.summary.AddLimit(Summary::Limit{"Memory held " + movie.shape.name, bench + "/iterations:1",
                                            "held_B_per_point", "held_limit_B_per_point", 0, "B/point"});
  }
}

}  // namespace qln::bench
