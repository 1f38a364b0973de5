// SPDX-License-Identifier: MIT
#include "MovieSummary.h"

#include <quillon.h>

#include <algorithm>

namespace qln::tool {
namespace {

void Widen(std::optional<Range> &range, std::int32_t value) {
  if (!range) {
    range = Range{value, value};
  } else {
    range->min = std::min(range->min, value);
    range->max = std::max(range->max, value);
  }
}

Range Joined(const Range &a, const Range &b) { return {std::min(a.min, b.min), std::max(a.max, b.max)}; }

void Widen(std::optional<Bounds> &bounds, const Bounds &by) {
  if (!bounds) {
    bounds = by;
    return;
  }
  bounds->x = Joined(bounds->x, by.x);
  bounds->y = Joined(bounds->y, by.y);
  if (by.z) {
    bounds->z = bounds->z ? Joined(*bounds->z, *by.z) : *by.z;
  }
}

void Add(PointCounts &sum, const PointCounts &part) {
  sum.total += part.total;
  sum.lit += part.lit;
  sum.blanked += part.blanked;
}

// The ILDA sections that make a frame of this format.
void AddSectionFormats(std::set<std::int32_t> &formats, std::int32_t frameFormat) {
  switch (frameFormat) {
    case QLN_FRAME_ILDA_3D_COLOR_TABLE:
      formats.insert({0, 3});
      break;
    case QLN_FRAME_ILDA_2D_COLOR_TABLE:
      formats.insert({1, 3});
      break;
    case QLN_FRAME_ILDA_3D:
    case QLN_FRAME_ILDA_2D:
    case QLN_FRAME_ILDA_3D_TRUE_COLOR:
    case QLN_FRAME_ILDA_2D_TRUE_COLOR:
      formats.insert(frameFormat);
      break;
    default:
      break;
  }
}

FrameSummary SummariseFrame(std::int32_t slot, std::int32_t frame) {
  FrameSummary summary;
  summary.points.total = std::max(0, QLN_GetPointsOfFrame(slot, frame));
  summary.dimensions = std::max(0, QLN_GetNumOfDimensions(slot, frame));
  if (!summary.Served()) {
    return summary;
  }
  summary.format = QLN_GetFrameFormat(slot, frame);
  std::optional<Range> x;
  std::optional<Range> y;
  std::optional<Range> z;
  for (std::int32_t point = 0; point < summary.points.total; ++point) {
    const MoviePoint p = QLN_GetPoint(slot, frame, point);
    if (p.FrameNr == QLN_NO_POINT_FRAME) {
      continue;
    }
    ++(p.Blanking != 0 ? summary.points.blanked : summary.points.lit);
    Widen(x, p.X);
    Widen(y, p.Y);
    if (summary.dimensions == 3) {
      Widen(z, p.Z);
    }
  }
  if (x && y) {
    summary.bounds = Bounds{*x, *y, z};
  }
  return summary;
}

}  // namespace

MovieSummary Summarise(std::int32_t slot) {
  MovieSummary summary;
  const char *name = QLN_GetMovieName(slot);
  summary.name = name != nullptr ? name : "";
  summary.colorTables = QLN_GetNumOfColorTables(slot);
  summary.scannerHeads = QLN_GetMovieNumOfScannerHeads(slot);
  summary.frame0Name = QLN_GetFrameName(slot);
  const std::int32_t frames = std::max(0, QLN_GetNumOfMovieFrames(slot));
  bool zpmFrames = false;
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    FrameSummary &added = summary.frames.emplace_back(SummariseFrame(slot, frame));
    zpmFrames = zpmFrames || added.format == QLN_FRAME_ZPM;
    AddSectionFormats(summary.sectionFormats, added.format);
    Add(summary.points, added.points);
    if (added.bounds) {
      Widen(summary.bounds, *added.bounds);
    }
  }
  // Table 0 is the default palette every ILDA movie starts with; each
  // table beyond it came from a palette section. A ZPM movie has none and
  // no ILDA frames.
  if (summary.colorTables > 1) {
    summary.sectionFormats.insert(2);
  }
  summary.kind =
      zpmFrames || (summary.colorTables == 0 && summary.sectionFormats.empty()) ? MovieKind::Zpm : MovieKind::Ilda;
  return summary;
}

}  // namespace qln::tool
