// SPDX-License-Identifier: MIT
#include "MovieSummaryText.h"

#include <quillon.h>

namespace qln::tool {
namespace {

// What a frame was read from, in the words of its file format.
const char *FrameFormatWords(std::int32_t format) {
  switch (format) {
    case QLN_FRAME_ILDA_3D:
      return "ILDA format 0";
    case QLN_FRAME_ILDA_2D:
      return "ILDA format 1";
    case QLN_FRAME_ILDA_3D_TRUE_COLOR:
      return "ILDA format 4";
    case QLN_FRAME_ILDA_2D_TRUE_COLOR:
      return "ILDA format 5";
    case QLN_FRAME_ILDA_3D_COLOR_TABLE:
      return "ILDA format 0 coloured by format 3";
    case QLN_FRAME_ILDA_2D_COLOR_TABLE:
      return "ILDA format 1 coloured by format 3";
    case QLN_FRAME_ZPM:
      return "ZPM";
    default:
      return "unknown format";
  }
}

std::string Line(const char *label, const std::string &value) { return std::string(label) + ": " + value + "\n"; }

std::string FileFormat(const MovieSummary &movie) {
  if (movie.kind == MovieKind::Zpm) {
    return "ZPM";
  }
  if (movie.sectionFormats.empty()) {
    return "ILDA";
  }
  std::string text = movie.sectionFormats.size() == 1 ? "ILDA (format " : "ILDA (formats ";
  const char *separator = "";
  for (const std::int32_t format : movie.sectionFormats) {
    text += separator + std::to_string(format);
    separator = ", ";
  }
  return text + ")";
}

std::string Counts(const PointCounts &points) {
  std::string text = std::to_string(points.total) + " points (" + std::to_string(points.lit) + " lit, " +
                     std::to_string(points.blanked) + " blanked";
  if (points.Absent() > 0) {
    text += ", " + std::to_string(points.Absent()) + " absent";
  }
  return text + ")";
}

std::string RangeText(const char *axis, const Range &range) {
  return std::string(axis) + " " + std::to_string(range.min) + ".." + std::to_string(range.max);
}

std::string BoundsText(const std::optional<Bounds> &bounds) {
  if (!bounds) {
    return "none";
  }
  std::string text = RangeText("x", bounds->x) + ", " + RangeText("y", bounds->y);
  if (bounds->z) {
    text += ", " + RangeText("z", *bounds->z);
  }
  return text;
}

std::string FrameLine(std::size_t number, const FrameSummary &frame) {
  std::string text = "frame " + std::to_string(number) + ": ";
  if (!frame.Served()) {
    return text + std::to_string(frame.points.total) + " points, no points served\n";
  }
  text += Counts(frame.points) + ", " + std::to_string(frame.dimensions) + "D, " + FrameFormatWords(frame.format);
  if (frame.bounds) {
    text += ", " + BoundsText(frame.bounds);
  }
  return text + "\n";
}

}  // namespace

std::string SummaryText(const std::string &file, const MovieSummary &movie, const std::string &warning) {
  std::string text = Line("File        ", file);
  text += Line("Format      ", FileFormat(movie));
  text += Line("Movie name  ", movie.name);
  text += Line("Movie frames", std::to_string(movie.frames.size()));
  text += Line("ColorTables ", std::to_string(movie.colorTables));
  text += Line("Scanheads   ", std::to_string(movie.scannerHeads));
  text += Line("Frame 0 name", movie.frame0Name);
  text += Line("Points      ", Counts(movie.points));
  text += Line("Bounds      ", BoundsText(movie.bounds));
  if (!warning.empty()) {
    text += Line("Warning     ", warning);
  }
  for (std::size_t frame = 0; frame < movie.frames.size(); ++frame) {
    text += FrameLine(frame, movie.frames[frame]);
  }
  return text;
}

}  // namespace qln::tool
