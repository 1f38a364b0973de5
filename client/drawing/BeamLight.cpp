// SPDX-License-Identifier: MIT
#include "BeamLight.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace qln::client {
namespace {

// Light is kept in sixteenths of a colour step: room for sixteen times
// full white before a pixel stops adding up.
constexpr double kSteps = 16.0;
constexpr int kFull = 255 * 16;
constexpr int kMost = 0xffff;

// The glow is the light averaged over blocks of pixels, blurred there, and
// laid over the sharp light scaled back up: a soft halo for a fraction of
// the pixels. A block is about this share of the picture's square a side
// (a power of two from 1 to kMostBlock pixels, so that blocks tile the
// bands), and the halo, reaching two blocks and a half from a line, keeps
// to about the same share of the picture at any size: fixed pixels would
// blur a small picture's fine strokes, such as a show's small text, into
// blobs.
constexpr int kBlocksAcrossTheSquare = 400;
constexpr int kMostBlock = 8;
// A multiple of every block side, so that every block lies in one band.
constexpr int kBandRows = 32;
static_assert(kBandRows % kMostBlock == 0);
constexpr int kBlurTaps[] = {1, 2, 3, 2, 1};
constexpr std::ptrdiff_t kBlurRadius = 2;
// Block average times blur weights, and the glow's strength beside its
// line: a line gives a block of four pixels a side a quarter of its light
// (a block of b pixels 1/b), the blur keeps a third of that at its middle,
// and the glow shows at half the line whatever the block's size.
constexpr std::int64_t kGlowDivisorPerBlock = 4 * 9 * 9 * 16;
constexpr std::int64_t kGlowGain = 6;

// The spot's share of its light, centre and neighbours, in sixteenths.
constexpr int kSpotTaps[] = {1, 2, 1};

std::size_t Index(int x, int y, int width) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
}

// Blurs `blocks` (red, green, blue of each block, row by row) across and
// then down, beyond the edges dark. Row by row both ways: a pass down the
// columns would fetch every block from memory afresh.
void Blur(std::vector<int> &blocks, int width, int height, std::vector<int> &across) {
  const std::ptrdiff_t row = std::ptrdiff_t{width} * 3;
  const std::ptrdiff_t reach = kBlurRadius * 3;
  across.assign(blocks.size(), 0);
  for (std::ptrdiff_t y = 0; y < height; ++y) {
    const int *in = blocks.data() + y * row;
    int *out = across.data() + y * row;
    // The ends, where taps fall beyond the row, apart from the middle,
    // where none do and the loop is plain.
    const auto edge = [&](std::ptrdiff_t i) {
      for (std::ptrdiff_t k = -kBlurRadius; k <= kBlurRadius; ++k) {
        const std::ptrdiff_t at = i + k * 3;
        if (at >= 0 && at < row) {
          out[i] += kBlurTaps[k + kBlurRadius] * in[at];
        }
      }
    };
    for (std::ptrdiff_t i = 0; i < std::min(reach, row); ++i) {
      edge(i);
    }
    for (std::ptrdiff_t i = reach; i < row - reach; ++i) {
      for (std::ptrdiff_t k = -kBlurRadius; k <= kBlurRadius; ++k) {
        out[i] += kBlurTaps[k + kBlurRadius] * in[i + k * 3];
      }
    }
    for (std::ptrdiff_t i = std::max(reach, row - reach); i < row; ++i) {
      edge(i);
    }
  }
  std::fill(blocks.begin(), blocks.end(), 0);
  for (std::ptrdiff_t y = 0; y < height; ++y) {
    int *out = blocks.data() + y * row;
    for (std::ptrdiff_t k = -kBlurRadius; k <= kBlurRadius; ++k) {
      if (y + k < 0 || y + k >= height) {
        continue;
      }
      const int *in = across.data() + (y + k) * row;
      const int tap = kBlurTaps[k + kBlurRadius];
      for (std::ptrdiff_t i = 0; i < row; ++i) {
        out[i] += tap * in[i];
      }
    }
  }
}

// Light beyond full spills into the other channels, half of it each, so
// that a beam that dwells burns white as it does on a wall.
QRgb Shown(int red, int green, int blue) {
  const int spill = (std::max(0, red - kFull) + std::max(0, green - kFull) + std::max(0, blue - kFull)) / 2;
  const auto channel = [spill](int value) { return std::min(255, (value + spill) / 16); };
  return qRgb(channel(red), channel(green), channel(blue));
}

// The bands rows `low` to `high` reach, a row beyond each kept for the
// antialiasing; clamped before they become whole numbers, since a zoomed
// picture reaches far beyond the image.
std::pair<int, int> BandsOf(double low, double high, int bands) {
  const double last = bands - 1;
  return {static_cast<int>(std::clamp(std::floor((low - 1) / kBandRows), 0.0, last)),
          static_cast<int>(std::clamp(std::floor((high + 1) / kBandRows), -1.0, last))};
}

}  // namespace

void BeamLight::Reset(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  block_ = 1;
  while (block_ < kMostBlock && block_ * 2 * kBlocksAcrossTheSquare <= std::min(width_, height_)) {
    block_ *= 2;
  }
  lines_.clear();
  spots_.clear();
  const auto bands = static_cast<std::size_t>((height_ + kBandRows - 1) / kBandRows);
  bandLines_.resize(bands);
  bandSpots_.resize(bands);
  for (std::size_t band = 0; band < bands; ++band) {
    bandLines_[band].clear();
    bandSpots_[band].clear();
  }
}

void BeamLight::AddLine(render::ViewPoint from, render::ViewPoint to, const render::Rgb &colour, double level) {
  if (from == to) {
    return;
  }
  // Light per pixel of the line's length: stepped along its longer axis, a
  // line lights one pixel pair per step, and a step is longer than a pixel
  // of a slanting line.
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double perStep = level * std::sqrt(dx * dx + dy * dy) / std::max(std::abs(dx), std::abs(dy));
  const auto [first, last] =
      BandsOf(std::min(from.y, to.y), std::max(from.y, to.y), static_cast<int>(bandLines_.size()));
  if (first > last || std::max(from.x, to.x) < -1 || std::min(from.x, to.x) > width_ + 1) {
    return;
  }
  lines_.push_back({from, to, {colour.r * kSteps * perStep, colour.g * kSteps * perStep, colour.b * kSteps * perStep}});
  for (int band = first; band <= last; ++band) {
    bandLines_[static_cast<std::size_t>(band)].push_back(lines_.size() - 1);
  }
}

void BeamLight::AddSpot(render::ViewPoint at, const render::Rgb &colour, double energy) {
  if (!(at.x > -2 && at.y > -2 && at.x < width_ + 2 && at.y < height_ + 2)) {
    return;
  }
  const auto [first, last] = BandsOf(at.y, at.y, static_cast<int>(bandSpots_.size()));
  spots_.push_back({static_cast<int>(std::floor(at.x)),
                    static_cast<int>(std::floor(at.y)),
                    {colour.r * kSteps * energy, colour.g * kSteps * energy, colour.b * kSteps * energy}});
  for (int band = first; band <= last; ++band) {
    bandSpots_[static_cast<std::size_t>(band)].push_back(spots_.size() - 1);
  }
}

void BeamLight::Add(int x, int y, const Amounts &amounts, double share) {
  const int row = y - bandTop_;
  if (x < 0 || row < 0 || x >= width_ || row >= bandRows_) {
    return;
  }
  std::uint16_t *pixel = &band_[Index(x, row, width_)];
  Span &span = spans_[static_cast<std::size_t>(row)];
  span.first = std::min(span.first, x);
  span.last = std::max(span.last, x);
  const double channels[] = {amounts.r, amounts.g, amounts.b};
  for (std::size_t c = 0; c < 3; ++c) {
    // Bounded before it becomes a whole number: a zoomed-in spot holds a lot.
    const int added = static_cast<int>(std::min(channels[c] * share + 0.5, double{kMost}));
    pixel[c] = static_cast<std::uint16_t>(std::min(kMost, pixel[c] + added));
  }
}

void BeamLight::DrawLine(const Line &line, int top) {
  // Pixel centres on whole numbers.
  double x0 = line.from.x - 0.5;
  double y0 = line.from.y - 0.5;
  double x1 = line.to.x - 0.5;
  double y1 = line.to.y - 0.5;
  // Stepped along its longer axis, a column (or row) at a time, the light
  // shared between the two pixels the line passes between.
  const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double gradient = (y1 - y0) / (x1 - x0);
  // Only the steps that reach the image and the band: a steep line steps
  // along the rows, a flat one crosses the band's rows between two columns.
  double low = steep ? top - 1 : -1;
  double high = steep ? top + bandRows_ : width_;
  if (!steep && gradient != 0) {
    const double atTop = x0 + (top - 1 - y0) / gradient;
    const double atBottom = x0 + (top + bandRows_ + 1 - y0) / gradient;
    low = std::max(low, std::floor(std::min(atTop, atBottom)));
    high = std::min(high, std::ceil(std::max(atTop, atBottom)));
  }
  if (low > high) {
    return;
  }
  const int first = static_cast<int>(std::clamp(std::floor(x0 + 0.5), low, high));
  const int last = static_cast<int>(std::clamp(std::floor(x1 + 0.5), low, high));
  for (int step = first; step <= last; ++step) {
    const double start = std::max(x0, step - 0.5);
    const double end = std::min(x1, step + 0.5);
    if (end <= start) {
      continue;
    }
    const double across = y0 + gradient * ((start + end) / 2 - x0);
    const double floor = std::floor(across);
    // Of a flat line, only the pixels in the band.
    if (!steep && (floor < top - 1 || floor >= top + bandRows_)) {
      continue;
    }
    if (steep && (floor < -1 || floor >= width_)) {
      continue;
    }
    const double below = across - floor;
    const double share = end - start;
    const int near = static_cast<int>(floor);
    if (steep) {
      Add(near, step, line.amounts, share * (1 - below));
      Add(near + 1, step, line.amounts, share * below);
    } else {
      Add(step, near, line.amounts, share * (1 - below));
      Add(step, near + 1, line.amounts, share * below);
    }
  }
}

void BeamLight::LightBand(int top) {
  bandTop_ = top;
  bandRows_ = std::min(kBandRows, height_ - top);
  band_.assign(Index(0, bandRows_, width_), 0);
  spans_.assign(static_cast<std::size_t>(bandRows_), Span{width_, -1});
  const auto band = static_cast<std::size_t>(top / kBandRows);
  for (const std::size_t line : bandLines_[band]) {
    DrawLine(lines_[line], top);
  }
  for (const std::size_t index : bandSpots_[band]) {
    const Spot &spot = spots_[index];
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        Add(spot.x + dx, spot.y + dy, spot.amounts, kSpotTaps[dx + 1] * kSpotTaps[dy + 1] / 16.0);
      }
    }
  }
}

void BeamLight::ShowBand(QImage &picture, int top) {
  const int blocksAcross = (width_ + block_ - 1) / block_;
  for (int row = 0; row < bandRows_; ++row) {
    auto *out = reinterpret_cast<QRgb *>(picture.scanLine(top + row));
    const Span span = spans_[static_cast<std::size_t>(row)];
    const std::uint16_t *pixel = &band_[Index(std::min(span.first, span.last + 1), row, width_)];
    int *blockRow = &blocks_[Index(0, (top + row) / block_, blocksAcross)];
    for (int x = span.first; x <= span.last; ++x, pixel += 3) {
      // Most pixels are dark even here: lines are thin.
      if ((pixel[0] | pixel[1] | pixel[2]) == 0) {
        continue;
      }
      out[x] = Shown(pixel[0], pixel[1], pixel[2]);
      int *block = blockRow + static_cast<std::size_t>(x / block_) * 3;
      block[0] += pixel[0];
      block[1] += pixel[1];
      block[2] += pixel[2];
    }
  }
}

QImage BeamLight::Picture() {
  const int blocksAcross = (width_ + block_ - 1) / block_;
  const int blocksDown = (height_ + block_ - 1) / block_;
  blocks_.assign(Index(0, blocksDown, blocksAcross), 0);
  QImage picture(width_, height_, QImage::Format_RGB32);
  picture.fill(Qt::black);
  for (int top = 0; top < height_; top += kBandRows) {
    LightBand(top);
    ShowBand(picture, top);
  }

  Blur(blocks_, blocksAcross, blocksDown, blurScratch_);
  const std::int64_t divisor = kGlowDivisorPerBlock * block_;
  QImage glow(blocksAcross, blocksDown, QImage::Format_RGB32);
  for (int y = 0; y < blocksDown; ++y) {
    auto *out = reinterpret_cast<QRgb *>(glow.scanLine(y));
    for (int x = 0; x < blocksAcross; ++x) {
      const int *block = &blocks_[Index(x, y, blocksAcross)];
      const auto channel = [block, divisor](std::size_t c) {
        return static_cast<int>(std::min<std::int64_t>(255, block[c] * kGlowGain / divisor));
      };
      out[x] = qRgb(channel(0), channel(1), channel(2));
    }
  }
  // Qt scales the glow up smoothly and adds it, faster than a loop of ours.
  QPainter over(&picture);
  over.setRenderHint(QPainter::SmoothPixmapTransform, true);
  over.setCompositionMode(QPainter::CompositionMode_Plus);
  over.drawImage(QRectF(0, 0, width_, height_), glow,
                 QRectF(0, 0, static_cast<double>(width_) / block_, static_cast<double>(height_) / block_));
  return picture;
}

}  // namespace qln::client
