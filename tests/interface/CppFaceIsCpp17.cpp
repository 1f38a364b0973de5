// SPDX-License-Identifier: MIT
// quillon.hpp as a C++17 program includes it, compiled pedantic with every
// warning an error: each member used once, so that each is compiled, and
// the names of the first release still compiling, deprecated.
#include "quillon.hpp"

#include <algorithm>
#include <vector>

namespace {

[[maybe_unused]] std::size_t UseEveryMember(const char *path) {
  qln::ReadOptions options;
  options.true_color = false;
  qln::Movie movie = qln::Movie::open(path, options);
  qln::Movie moved = std::move(movie);
  movie = qln::Movie::from_memory(path, 0, "bytes", qln::ReadOptions::none());
  const qln::Frame frame = moved.frame(0);
  std::vector<MoviePoint> points = frame.points();
  moved.save(moved.name() + ".zpm");
  moved.save(std::filesystem::path(moved.name()).replace_extension(".ild"), 5);
  std::size_t walked = 0;
  for (const qln::Frame &each : moved) {
    for (const MoviePoint point : each) {
      walked += point.Blanking;
    }
  }
  walked += static_cast<std::size_t>(std::count_if(
      frame.begin(), frame.end(), [](const MoviePoint &point) { return point.FrameNr != QLN_NO_POINT_FRAME; }));
  walked += static_cast<std::size_t>((*(moved.begin() + 1)).index() + moved.begin()[0].index());
  walked += moved.empty() || frame.empty() || !moved.is_open() ? 1u : 0u;
  movie.close();
  try {
    return walked + frame.points(points.data(), points.size(), 1) + static_cast<std::size_t>(frame.size()) +
           static_cast<std::size_t>(frame.dimensions() + frame.index() + moved.size() + moved.slot() + options.bits());
  } catch (const qln::Error &error) {
    return static_cast<std::size_t>(error.code());
  }
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
[[maybe_unused]] std::int32_t UseTheFirstNames(const char *path) {
  const qln::Movie movie = qln::Movie::Open(path);
  const qln::Movie copy = qln::Movie::FromMemory(path, 0, "bytes");
  const qln::Error error(QLN_FAILED, "words");
  return movie.frames() + copy.frames() + error.code();
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace

int main() { return 0; }
