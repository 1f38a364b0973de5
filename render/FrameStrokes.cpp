// SPDX-License-Identifier: MIT
#include "FrameStrokes.h"

namespace qln::render {
namespace {

Rgb ColourOf(const MoviePoint &point) { return {point.R, point.G, point.B}; }

class StrokeBuilder {
 public:
  explicit StrokeBuilder(std::size_t points) {
    strokes_.vertices.reserve(points + 1);
    strokes_.points.reserve(points);
  }

  void Lit(ViewPoint from, ViewPoint to, Rgb colour) {
    if (from == to) {
      strokes_.litSpots.push_back({to, colour, false});
      return;
    }
    if (!ContinuesLastPath(from, colour)) {
      strokes_.lit.push_back({colour, strokes_.vertices.size(), 1});
      strokes_.vertices.push_back(from);
    }
    strokes_.vertices.push_back(to);
    ++strokes_.lit.back().count;
  }

  void Blanked(ViewPoint from, ViewPoint to) {
    if (from != to) {
      strokes_.blanked.push_back({from, to});
    }
  }

  void Point(ViewPoint at, const MoviePoint &point) {
    strokes_.points.push_back({at, ColourOf(point), IsBlanked(point)});
  }

  FrameStrokes Take() { return std::move(strokes_); }

 private:
  bool ContinuesLastPath(ViewPoint from, Rgb colour) const {
    return !strokes_.lit.empty() && strokes_.lit.back().colour == colour &&
           strokes_.lit.back().first + strokes_.lit.back().count == strokes_.vertices.size() &&
           strokes_.vertices.back() == from;
  }

  FrameStrokes strokes_;
};

}  // namespace

FrameStrokes Strokes(const MovieFrame &frame, const FrameView &view) {
  const std::vector<MoviePoint> &points = frame.points;
  StrokeBuilder builder(points.size());
  if (points.empty()) {
    return builder.Take();
  }
  const MoviePoint *previous = &points.back();
  ViewPoint from = view.Map(*previous, frame.dimensions);
  for (const MoviePoint &point : points) {
    const ViewPoint to = view.Map(point, frame.dimensions);
    if (IsPresent(point)) {
      builder.Point(to, point);
      if (IsPresent(*previous)) {
        if (IsBlanked(point)) {
          builder.Blanked(from, to);
        } else {
          builder.Lit(from, to, ColourOf(point));
        }
      }
    }
    previous = &point;
    from = to;
  }
  return builder.Take();
}

}  // namespace qln::render
