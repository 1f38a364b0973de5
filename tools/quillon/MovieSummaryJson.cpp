// SPDX-License-Identifier: MIT
#include "MovieSummaryJson.h"

#include <quillon.h>

#include "JsonText.h"

namespace qln::tool {
namespace {

constexpr const char *kInfoSchema = "quillon-info/1";

// A frame's QLN_FRAME_ value as the schema names it.
const char *FrameFormatToken(std::int32_t format) {
  switch (format) {
    case QLN_FRAME_ILDA_3D:
      return "ilda-0";
    case QLN_FRAME_ILDA_2D:
      return "ilda-1";
    case QLN_FRAME_ILDA_3D_TRUE_COLOR:
      return "ilda-4";
    case QLN_FRAME_ILDA_2D_TRUE_COLOR:
      return "ilda-5";
    case QLN_FRAME_ILDA_3D_COLOR_TABLE:
      return "ilda-0+3";
    case QLN_FRAME_ILDA_2D_COLOR_TABLE:
      return "ilda-1+3";
    case QLN_FRAME_ZPM:
      return "zpm";
    default:
      return "unknown";
  }
}

std::string CountsJson(const PointCounts &points) {
  return JsonObject()
      .Number("total", points.total)
      .Number("lit", points.lit)
      .Number("blanked", points.blanked)
      .Number("absent", points.Absent())
      .Take();
}

std::string RangeJson(const Range &range) {
  return JsonObject().Number("min", range.min).Number("max", range.max).Take();
}

std::string BoundsJson(const std::optional<Bounds> &bounds) {
  if (!bounds) {
    return "null";
  }
  return JsonObject()
      .Json("x", RangeJson(bounds->x))
      .Json("y", RangeJson(bounds->y))
      .Json("z", bounds->z ? RangeJson(*bounds->z) : "null")
      .Take();
}

std::string FrameJson(std::size_t number, const FrameSummary &frame) {
  JsonObject object;
  object.Number("frame", static_cast<std::int64_t>(number)).Json("points", CountsJson(frame.points));
  if (frame.Served()) {
    object.Bool("served", true).Number("dimensions", frame.dimensions).Text("format", FrameFormatToken(frame.format));
  } else {
    object.Bool("served", false).Null("dimensions").Null("format");
  }
  return object.Json("bounds", BoundsJson(frame.bounds)).Take();
}

std::string FormatsJson(const MovieSummary &movie) {
  std::vector<std::string> formats;
  for (const std::int32_t format : movie.sectionFormats) {
    formats.push_back(std::to_string(format));
  }
  return JsonArray(formats);
}

}  // namespace

std::string SummaryJson(const std::string &file, const MovieSummary &movie, const std::string &warning) {
  std::vector<std::string> frames;
  frames.reserve(movie.frames.size());
  for (std::size_t frame = 0; frame < movie.frames.size(); ++frame) {
    frames.push_back(FrameJson(frame, movie.frames[frame]));
  }
  JsonObject object;
  object.Text("schema", kInfoSchema)
      .Text("file", file)
      .Text("format", movie.kind == MovieKind::Zpm ? "zpm" : "ilda")
      .Json("ilda_formats", FormatsJson(movie))
      .Text("name", movie.name)
      .Number("frame_count", static_cast<std::int64_t>(movie.frames.size()))
      .Number("color_tables", movie.colorTables)
      .Number("scanner_heads", movie.scannerHeads)
      .Text("frame0_name", movie.frame0Name);
  if (warning.empty()) {
    object.Null("warning");
  } else {
    object.Text("warning", warning);
  }
  return object.Json("points", CountsJson(movie.points))
      .Json("bounds", BoundsJson(movie.bounds))
      .Json("frames", JsonArray(frames))
      .Take();
}

std::string FailureJson(const std::string &file, const std::string &cause) {
  return JsonObject().Text("schema", kInfoSchema).Text("file", file).Text("error", cause).Take();
}

}  // namespace qln::tool
