// SPDX-License-Identifier: MIT
#include "SvgDrawing.h"

#include <cstdio>
#include <span>

#include "FrameStrokes.h"
#include "SheetLayout.h"

namespace qln::tool {
namespace {

// Numbers to a hundredth of a pixel: finer than any screen, and short.
void AppendNumber(std::string &out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  out += text;
}

void AppendPoint(std::string &out, const render::ViewPoint &point) {
  AppendNumber(out, point.x);
  out += ',';
  AppendNumber(out, point.y);
}

std::string Colour(const render::Rgb &colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

void AppendRect(std::string &out, const render::ViewRect &rect) {
  out += "<rect x=\"";
  AppendNumber(out, rect.left);
  out += "\" y=\"";
  AppendNumber(out, rect.top);
  out += "\" width=\"";
  AppendNumber(out, rect.width);
  out += "\" height=\"";
  AppendNumber(out, rect.height);
  out += "\" fill=\"#000000\"/>\n";
}

void AppendFrame(std::string &out, const render::MovieFrame &frame, const render::ViewRect &cell) {
  AppendRect(out, cell);
  const render::FrameStrokes strokes = render::Strokes(frame, render::FrameView(cell));
  for (const render::LitPath &path : strokes.lit) {
    out += "<polyline stroke=\"" + Colour(path.colour) + "\" points=\"";
    const auto vertices = std::span(strokes.vertices).subspan(path.first, path.count);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      if (i > 0) {
        out += ' ';
      }
      AppendPoint(out, vertices[i]);
    }
    out += "\"/>\n";
  }
  for (const render::Dot &spot : strokes.litSpots) {
    out += "<circle r=\"1\" fill=\"" + Colour(spot.colour) + "\" cx=\"";
    AppendNumber(out, spot.at.x);
    out += "\" cy=\"";
    AppendNumber(out, spot.at.y);
    out += "\"/>\n";
  }
}

std::string Document(double width, double height, const std::string &body) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  AppendNumber(out, width);
  out += "\" height=\"";
  AppendNumber(out, height);
  out += "\" viewBox=\"0 0 ";
  AppendNumber(out, width);
  out += ' ';
  AppendNumber(out, height);
  // Lines as the viewer's: one pixel, round where they meet.
  out += "\">\n<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  out += body;
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace

std::string FrameSvg(const render::MovieFrame &frame, double side) {
  std::string body;
  AppendFrame(body, frame, {0, 0, side, side});
  return Document(side, side, body);
}

std::string SheetSvg(std::int32_t frames, const std::function<render::MovieFrame(std::int32_t)> &frameAt,
                     double cellSide) {
  const render::SheetLayout layout(frames, cellSide);
  std::string body;
  AppendRect(body, {0, 0, layout.Width(), layout.Height()});
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    body += "<g id=\"frame-" + std::to_string(frame) + "\">\n";
    AppendFrame(body, frameAt(frame), layout.Cell(frame));
    const render::ViewPoint label = layout.Label(frame);
    body +=
        "<text fill=\"#a0a0a0\" stroke=\"none\" font-family=\"sans-serif\" font-size=\"11\" "
        "dominant-baseline=\"hanging\" x=\"";
    AppendNumber(body, label.x);
    body += "\" y=\"";
    AppendNumber(body, label.y);
    body += "\">" + std::to_string(frame) + "</text>\n</g>\n";
  }
  return Document(layout.Width(), layout.Height(), body);
}

}  // namespace qln::tool
