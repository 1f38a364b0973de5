// SPDX-License-Identifier: MIT
// quillon.hpp as a C++17 program includes it, compiled pedantic with every
// warning an error: each member used once, so that each is compiled.
#include "quillon.hpp"

#include <vector>

namespace {

[[maybe_unused]] std::size_t UseEveryMember(const char *path) {
  qln::Movie movie = qln::Movie::Open(path);
  qln::Movie moved = std::move(movie);
  movie = qln::Movie::FromMemory(path, 0);
  const qln::Frame frame = moved.frame(0);
  std::vector<MoviePoint> points = frame.points();
  moved.save(moved.name() + ".zpm");
  moved.save(moved.name() + ".ild", 5);
  try {
    return frame.points(points.data(), points.size(), 1) + static_cast<std::size_t>(frame.size()) +
           static_cast<std::size_t>(frame.dimensions() + frame.index() + moved.frames() + moved.slot());
  } catch (const qln::Error &error) {
    return static_cast<std::size_t>(error.code());
  }
}

}  // namespace

int main() { return 0; }
