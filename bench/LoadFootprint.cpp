// SPDX-License-Identifier: MIT
// Loads one movie in a fresh process and tells what the load cost in memory,
// so that the peaks of different loads never mix.
//
//   quillon-load-footprint WARM_UP_MOVIE MOVIE
//
// Prints "<resident before> <resident after> <peak resident>" in bytes: the
// resident set once the library has warmed up on a small movie of the same
// kind, the resident set with the movie loaded, and its high-water mark
// during the load.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "quillon.h"

namespace {

long long Resident() {
  long long pages = 0;
  long long resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// The high-water mark of this process's own memory. getrusage's ru_maxrss
// is not used: it also keeps the peak of the image this process was spawned
// from, which here is the whole benchmark.
long long PeakResident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) {
      return std::stoll(line.substr(6)) * 1024;  // in kB
    }
  }
  return -1;
}

// Starts the high-water mark afresh at the present resident set.
bool ResetPeak() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return static_cast<bool>(clearRefs);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WARM_UP_MOVIE MOVIE\n", argv[0]);
    return 2;
  }
  QLN_SetReadOptions(QLN_READ_TRUE_COLOR);
  const std::int32_t warmUp = QLN_Readmovie(argv[1]);
  if (warmUp < 0 || QLN_DeleteMovie(warmUp) != QLN_OK) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  const bool peakReset = ResetPeak();
  const long long before = Resident();
  if (QLN_Readmovie(argv[2]) < 0) {
    std::fprintf(stderr, "cannot load %s\n", argv[2]);
    return 1;
  }
  const long long after = Resident();
  const long long peak = PeakResident();
  if (!peakReset || peak < 0) {
    std::fprintf(stderr, "the peak of the load cannot be measured here\n");
    return 1;
  }
  std::printf("%lld %lld %lld\n", before, after, peak);
  return 0;
}
