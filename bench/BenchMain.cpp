// SPDX-License-Identifier: MIT
// The benchmark suite: makes its movies in a fresh temporary folder, runs
// the benchmarks and ends with the table of figures against their baselines.
//
// Own options (the rest go to Google Benchmark):
//   --qln_large      also make and measure the 64 MB movies
//   --qln_seed=N     seed of the movies' points (default 1)
//   --qln_markdown   print the table of figures as Markdown as well
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/Bench.h"
#include "quillon.h"

namespace {

using namespace qln::bench;

struct Options {
  bool large = false;
  bool markdown = false;
  std::uint32_t seed = 1;
};

// Takes the suite's own options out of the arguments.
Options TakeOptions(int &argc, char **argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--qln_large") {
      options.large = true;
    } else if (arg == "--qln_markdown") {
      options.markdown = true;
    } else if (arg.starts_with("--qln_seed=")) {
      options.seed = static_cast<std::uint32_t>(std::strtoul(argv[i] + std::strlen("--qln_seed="), nullptr, 10));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return options;
}

// No benchmark movie raises a message; should one come, it must not wait
// for an answer in the middle of a measurement.
std::int32_t QLN_CALL PrintMessage(const char *caption, const char *text, std::int32_t, void *) {
  std::fprintf(stderr, "message from the library: %s: %s\n", caption, text);
  return 1;
}

std::filesystem::path MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  return pattern;
}

std::string WriteWarmUp(const std::filesystem::path &folder, MovieFormat format, const char *name) {
  return WriteMovie({name, format, 1, 10, false}, 0, folder).path;
}

// glibc takes and releases a mutex without the bus lock for as long as its
// process has never started a thread. A program that feeds scanners has
// threads, and the thread benchmarks would otherwise switch every lock of
// the run to the dearer kind halfway through; so one is started first.
void BecomeMultiThreaded() {
  std::thread([] {}).join();
}

}  // namespace

int main(int argc, char **argv) {
  const Options options = TakeOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  QLN_SetMessageHandler(PrintMessage, nullptr);
  QLN_SetReadOptions(QLN_READ_TRUE_COLOR);
  BecomeMultiThreaded();

  Session session;
  session.folder = MakeFolder();
  session.seed = options.seed;
  for (const MovieShape &shape : BenchmarkShapes(options.large)) {
    session.movies.push_back(WriteMovie(shape, session.seed++, session.folder));
  }
  session.warmUpIlda = WriteWarmUp(session.folder, MovieFormat::Ilda3D, "warm-up-ilda");
  session.warmUpZpm = WriteWarmUp(session.folder, MovieFormat::Zpm, "warm-up-zpm");
  for (const Movie &movie : session.movies) {
    std::fprintf(stderr, "movie %-12s %9llu bytes, %lld points\n", movie.shape.name.c_str(),
                 static_cast<unsigned long long>(movie.fileBytes), static_cast<long long>(movie.Points()));
  }

  RegisterLoadBenchmarks(session);
  RegisterPointBenchmarks(session);
  RegisterFramePointBenchmarks(session);
  RegisterThreadBenchmarks(session);
  RegisterConvertBenchmarks(session);
  RegisterMemoryBenchmarks(session);
  RegisterOutputBenchmarks(session);
  RegisterSignalBenchmarks(session);

  Collector collector(session.summary);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::cout << "\nFigures (medians of CPU time, wall time for threads; ratio = measured / baseline)\n";
  session.summary.Print(std::cout, false);
  if (options.markdown) {
    std::cout << '\n';
    session.summary.Print(std::cout, true);
  }
  QLN_DeleteAllmovies();
  std::error_code ignored;
  std::filesystem::remove_all(session.folder, ignored);
  return 0;
}
