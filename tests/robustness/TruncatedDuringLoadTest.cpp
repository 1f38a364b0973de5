// SPDX-License-Identifier: MIT
// Another process may cut a movie file short while it is being loaded. The
// library reads files into its own memory instead of mapping them, so a
// file that shrinks under a load can only give a load that fails or one
// that reads the shorter file; a mapping would fault (SIGBUS) on the pages
// that vanished, which no library can safely catch.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

constexpr int kLoads = 40;

class TruncatedDuringLoad : public LibraryTest, public testing::WithParamInterface<const char *> {};

std::vector<std::uint8_t> MovieBytes(const std::string &name) {
  const std::vector<int> shape(400, 2000);
  if (name.ends_with(".zpm")) {
    const ZpmBuilder movie = ZpmMovieOf(shape);
    return {movie.Image().begin(), movie.Image().end()};
  }
  const IldaBuilder movie = IldaMovieOf(shape);
  return {movie.Bytes().begin(), movie.Bytes().end()};
}

TEST_P(TruncatedDuringLoad, NeverCrashesAndServesOnlyWhatWasRead) {
  const std::vector<std::uint8_t> bytes = MovieBytes(GetParam());
  const std::uintmax_t lengths[] = {bytes.size() / 2, 100, 0, bytes.size() - 1};
  for (int load = 0; load < kLoads; ++load) {
    const std::string path = Write(GetParam(), bytes);
    // Each load is cut at another moment of its read (a load of this file
    // takes a few milliseconds), to another length.
    std::thread cutter([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(150 * (load % 16)));
      std::filesystem::resize_file(path, lengths[static_cast<std::size_t>(load) % std::size(lengths)]);
    });
    const int32_t slot = q.Readmovie(path.c_str());
    cutter.join();
    ASSERT_GE(slot, QLN_FAILED) << "load " << load;
    if (slot >= 0) {
      const int32_t frames = q.GetNumOfMovieFrames(slot);
      for (int32_t frame = 0; frame < frames; ++frame) {
        static_cast<void>(q.GetPoint(slot, frame, q.GetPointsOfFrame(slot, frame) - 1));
      }
      ASSERT_EQ(q.DeleteMovie(slot), QLN_OK);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, TruncatedDuringLoad, testing::Values("cut.ild", "cut.zpm"),
                         [](const auto &format) { return std::string(format.param).substr(4); });

}  // namespace
}  // namespace qln::test
