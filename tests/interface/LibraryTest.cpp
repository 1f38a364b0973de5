// SPDX-License-Identifier: MIT
#include "interface/LibraryTest.h"

#include <cstring>
#include <sstream>
#include <string>

namespace qln::test {

std::vector<IldaBuilder::Point> DistinctPoints(int count, int frame, std::uint8_t status) {
  std::vector<IldaBuilder::Point> points;
  for (int p = 0; p < count; ++p) {
    points.push_back({static_cast<std::int16_t>(100 * frame + p + 1), static_cast<std::int16_t>(-p),
                      static_cast<std::int16_t>(frame), status, static_cast<std::uint8_t>(p % 64)});
  }
  return points;
}

IldaBuilder IldaMovieOf(const std::vector<int> &pointsPerFrame) {
  IldaBuilder movie;
  const auto total = static_cast<std::int16_t>(pointsPerFrame.size());
  for (std::size_t f = 0; f < pointsPerFrame.size(); ++f) {
    const int count = pointsPerFrame[f];
    movie.Frame3D({.numberOfPoints = static_cast<std::int16_t>(count),
                   .frameNumber = static_cast<std::int16_t>(f),
                   .totalFrames = total},
                  DistinctPoints(count, static_cast<int>(f)));
  }
  movie.EndHeader();
  return movie;
}

ZpmBuilder ZpmMovieOf(const std::vector<int> &pointsPerFrame, std::string_view name) {
  ZpmBuilder movie;
  movie.Movie(static_cast<std::uint16_t>(pointsPerFrame.size()), name);
  for (int f = 0; f < static_cast<int>(pointsPerFrame.size()); ++f) {
    const int count = pointsPerFrame[static_cast<std::size_t>(f)];
    movie.Frame(static_cast<std::uint16_t>(count), "frame " + std::to_string(f));
    for (int p = 0; p < count; ++p) {
      movie.Point(static_cast<std::int16_t>(f), static_cast<std::int16_t>(p), static_cast<std::int16_t>(f + p),
                  static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(f), 7, static_cast<std::uint8_t>(p % 2));
    }
  }
  return movie;
}

bool IsNoPoint(const MoviePoint &p) {
  return p.FrameNr == -1 && p.X == 0 && p.Y == 0 && p.Z == 0 && p.Blanking == 0 && p.R == 0 && p.G == 0 && p.B == 0;
}

bool SamePoint(const MoviePoint &a, const MoviePoint &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string PointText(const MoviePoint &p) {
  std::ostringstream text;
  text << '(' << p.X << ", " << p.Y << ", " << p.Z << ") blanking " << int{p.Blanking} << " rgb " << int{p.R} << ','
       << int{p.G} << ',' << int{p.B} << " frame " << p.FrameNr;
  return text.str();
}

}  // namespace qln::test
