// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FrameStrokes.h"

namespace qln::client {

// The light a beam leaves on an image, gathered per channel beyond what a
// pixel can show, so that light adds up wherever the beam passes again or
// dwells. Positions are the image's pixels, the centre of pixel (0, 0) at
// (0.5, 0.5).
class BeamLight {
 public:
  // Dark, `width` × `height` pixels. The memory of the last picture is
  // reused: a frame at a time is drawn this way, and touching fresh memory
  // for every frame costs more than the drawing.
  void Reset(int width, int height);

  // An antialiased line a pixel wide, giving `colour` times `level` to
  // each pixel of its length (a level of 1 lights a pixel it crosses fully
  // in its colour).
  void AddLine(render::ViewPoint from, render::ViewPoint to, const render::Rgb &colour, double level);
  // `energy` pixels' worth of light in `colour`, on a spot of a few pixels.
  void AddSpot(render::ViewPoint at, const render::Rgb &colour, double energy);

  // The light as an image: a soft glow around everything lit added, and
  // light beyond full turning white as it grows.
  QImage Picture();

 private:
  // A colour's light for a whole pixel, in the units kept.
  struct Amounts {
    double r;
    double g;
    double b;
  };
  struct Line {
    render::ViewPoint from;
    render::ViewPoint to;
    Amounts amounts;
  };
  struct Spot {
    int x;
    int y;
    Amounts amounts;
  };

  // The light is gathered a band of rows at a time, small enough to stay
  // in the processor's cache: lines cross the image in every direction,
  // and a whole image of light would be fetched from memory pixel by pixel.
  void LightBand(int top);
  void DrawLine(const Line &line, int top);
  void Add(int x, int y, const Amounts &amounts, double share);
  void ShowBand(QImage &picture, int top);

  int width_ = 0;
  int height_ = 0;
  // The side of the glow's blocks, in pixels, for the picture's size.
  int block_ = 1;
  int bandTop_ = 0;
  int bandRows_ = 0;
  std::vector<Line> lines_;
  std::vector<Spot> spots_;
  // The lines and spots that reach each band, by index.
  std::vector<std::vector<std::size_t>> bandLines_;
  std::vector<std::vector<std::size_t>> bandSpots_;
  // Red, green, blue of each pixel of the band, in sixteenths of a colour step.
  std::vector<std::uint16_t> band_;
  // The lit part of each row of the band, first to last pixel; none when
  // first > last.
  struct Span {
    int first;
    int last;
  };
  std::vector<Span> spans_;
  // The light summed over blocks of pixels, red, green, blue: the glow's source.
  std::vector<int> blocks_;
  std::vector<int> blurScratch_;
};

}  // namespace qln::client
