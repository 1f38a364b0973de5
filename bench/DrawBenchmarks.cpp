// SPDX-License-Identifier: MIT
// Quillscope's frame drawing: a frame of 10 000 points painted into an
// image the size of a large viewer, beside the floor of filling that image
// black. Playing at 30 frames a second leaves 33 ms a frame; the drawing is
// meant to take under 4 ms of it. The beam look, drawn into a wide viewer,
// is meant to keep up with 60 frames a second: under 16.7 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "drawing/FramePainter.h"

namespace {

using qln::client::DrawingOptions;
using qln::client::FramePainter;
using qln::render::MovieFrame;

constexpr int kPoints = 10000;
constexpr QSize kImageSize(1000, 1000);
constexpr QSize kWideImageSize(1600, 1000);

enum class Colours { One, EveryPoint };

// A spiral of many turns over the whole square, every tenth point blanked
// when `blanking` is set, in one colour or a new colour at every point.
MovieFrame Spiral(Colours colours, bool blanking) {
  MovieFrame frame;
  frame.dimensions = 3;
  for (int i = 0; i < kPoints; ++i) {
    const double t = static_cast<double>(i) / kPoints;
    const double angle = 40.0 * 2.0 * std::numbers::pi * t;
    const auto x = static_cast<std::int16_t>(std::lround(30000.0 * t * std::cos(angle)));
    const auto y = static_cast<std::int16_t>(std::lround(30000.0 * t * std::sin(angle)));
    const auto shade = static_cast<std::uint8_t>(colours == Colours::One ? 255 : i % 256);
    const std::uint8_t blanked = blanking && i % 10 == 0 ? 255 : 0;
    frame.points.push_back({x, y, 0, blanked, 255, shade, static_cast<std::uint8_t>(255 - shade), 0});
  }
  return frame;
}

void Draw(benchmark::State &state, const MovieFrame &frame, DrawingOptions options, QSize size = kImageSize) {
  QImage image(size, QImage::Format_RGB32);
  const FramePainter painter(options);
  for (auto _ : state) {
    QPainter on(&image);
    painter.Paint(on, QRectF(image.rect()), frame);
    on.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_FillBlack(benchmark::State &state) { Draw(state, MovieFrame{}, {}); }

void BM_OneColour(benchmark::State &state) { Draw(state, Spiral(Colours::One, false), {}); }

void BM_ColourEveryPoint(benchmark::State &state) { Draw(state, Spiral(Colours::EveryPoint, false), {}); }

void BM_BlankedShown(benchmark::State &state) {
  Draw(state, Spiral(Colours::EveryPoint, true), {.showBlanked = true, .showPoints = false, .projection = {}});
}

void BM_Points(benchmark::State &state) {
  Draw(state, Spiral(Colours::EveryPoint, true), {.showBlanked = false, .showPoints = true, .projection = {}});
}

void BM_BlankedShownAndPoints(benchmark::State &state) {
  Draw(state, Spiral(Colours::EveryPoint, true), {.showBlanked = true, .showPoints = true, .projection = {}});
}

void BM_Perspective(benchmark::State &state) {
  Draw(state, Spiral(Colours::EveryPoint, true),
       {.showBlanked = false, .showPoints = false, .projection = {.perspective = true, .turn = 0.7}});
}

void BM_Beam(benchmark::State &state) {
  Draw(state, Spiral(Colours::EveryPoint, true),
       {.showBlanked = false, .showPoints = false, .projection = {}, .beam = true}, kWideImageSize);
}

void BM_BeamBlankedShown(benchmark::State &state) {
  Draw(state, Spiral(Colours::EveryPoint, true),
       {.showBlanked = true, .showPoints = false, .projection = {}, .beam = true}, kWideImageSize);
}

BENCHMARK(BM_FillBlack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourEveryPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlankedShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlankedShownAndPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Perspective)->Unit(benchmark::kMillisecond);
// Qt lends some image work to threads of its own: the CPU time counted is
// the whole process's, as if it ran on one core.
BENCHMARK(BM_Beam)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BeamBlankedShown)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
