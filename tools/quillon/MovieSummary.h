// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What `quillon info` says of a loaded movie, gathered once through the
// public interface and then written as text or as JSON.
namespace qln::tool {

// The smallest and largest value of one coordinate.
struct Range {
  std::int32_t min = 0;
  std::int32_t max = 0;
};

// The box around a set of present points; no Z for points of flat
// frames, whose Z is a marker and not a depth.
struct Bounds {
  Range x;
  Range y;
  std::optional<Range> z;
};

// Point positions by what the library serves there.
struct PointCounts {
  std::int32_t total = 0;  // every position, absent ones included
  std::int32_t lit = 0;
  std::int32_t blanked = 0;
  std::int32_t Absent() const { return total - lit - blanked; }
};

struct FrameSummary {
  PointCounts points;
  // 2 or 3; 0 for a frame the library serves no point of.
  std::int32_t dimensions = 0;
  // A QLN_FRAME_ value, or -1 for a frame the library serves no point of.
  std::int32_t format = -1;
  std::optional<Bounds> bounds;
  bool Served() const { return dimensions != 0; }
};

enum class MovieKind { Ilda, Zpm };

struct MovieSummary {
  MovieKind kind = MovieKind::Ilda;
  // The ILDA section formats the movie was read from (0 to 5), ascending.
  std::set<std::int32_t> sectionFormats;
  std::string name;  // as the library stores it: an ILDA movie's is its path
  std::int32_t colorTables = 0;
  std::int32_t scannerHeads = 0;
  std::string frame0Name;
  std::vector<FrameSummary> frames;
  PointCounts points;
  std::optional<Bounds> bounds;
};

MovieSummary Summarise(std::int32_t slot);

}  // namespace qln::tool
