// SPDX-License-Identifier: MIT
#include "ilda/MedianCut.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace qln {
namespace {

struct Weighted {
  std::uint32_t colour;
  std::uint64_t uses;
};

int Channel(std::uint32_t colour, int channel) { return static_cast<int>((colour >> (16 - 8 * channel)) & 0xFFu); }

Rgb AsRgb(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
}

// A box is a run of the colour list; splitting sorts the run along its
// widest channel and cuts it where half its uses lie on either side.
struct Box {
  std::size_t begin;
  std::size_t end;
  int widest = 0;
  int range = 0;
};

Box Measured(const std::vector<Weighted> &colours, std::size_t begin, std::size_t end) {
  Box box{begin, end};
  for (int channel = 0; channel < 3; ++channel) {
    int low = 255;
    int high = 0;
    for (std::size_t i = begin; i < end; ++i) {
      low = std::min(low, Channel(colours[i].colour, channel));
      high = std::max(high, Channel(colours[i].colour, channel));
    }
    if (high - low > box.range) {
      box.range = high - low;
      box.widest = channel;
    }
  }
  return box;
}

Rgb Mean(const std::vector<Weighted> &colours, const Box &box) {
  std::array<std::uint64_t, 3> sums{};
  std::uint64_t uses = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    const std::uint64_t weight = std::max<std::uint64_t>(colours[i].uses, 1);
    for (int channel = 0; channel < 3; ++channel) {
      sums[static_cast<std::size_t>(channel)] +=
          weight * static_cast<std::uint64_t>(Channel(colours[i].colour, channel));
    }
    uses += weight;
  }
  auto mean = [&](int channel) {
    return static_cast<std::uint8_t>((sums[static_cast<std::size_t>(channel)] + uses / 2) / uses);
  };
  return {mean(0), mean(1), mean(2)};
}

}  // namespace

ColourReduction::ColourReduction(std::span<const std::uint32_t> colours, std::span<const std::uint64_t> uses) {
  if (colours.size() <= palette_.size()) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      palette_[i] = AsRgb(colours[i]);
    }
    used_ = colours.size();
    return;
  }
  std::vector<Weighted> list(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    list[i] = {colours[i], uses[i]};
  }
  std::vector<Box> boxes{Measured(list, 0, list.size())};
  while (boxes.size() < palette_.size()) {
    const auto widest =
        std::max_element(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) { return a.range < b.range; });
    if (widest->range == 0) {
      break;  // every box holds one colour
    }
    const Box box = *widest;
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = list.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [&](const Weighted &a, const Weighted &b) {
      return Channel(a.colour, box.widest) < Channel(b.colour, box.widest);
    });
    const std::uint64_t total =
        std::accumulate(first, last, std::uint64_t{0},
                        [](std::uint64_t sum, const Weighted &w) { return sum + std::max<std::uint64_t>(w.uses, 1); });
    std::uint64_t below = 0;
    std::size_t cut = box.begin;
    while (cut + 1 < box.end && 2 * (below + std::max<std::uint64_t>(list[cut].uses, 1)) <= total) {
      below += std::max<std::uint64_t>(list[cut].uses, 1);
      ++cut;
    }
    cut = std::max(cut, box.begin + 1);
    *widest = Measured(list, box.begin, cut);
    boxes.push_back(Measured(list, cut, box.end));
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    palette_[i] = Mean(list, boxes[i]);
  }
  used_ = boxes.size();
}

std::uint8_t ColourReduction::Nearest(Rgb colour) const noexcept {
  std::size_t best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < used_ && bestDistance > 0; ++i) {
    const int dr = int{palette_[i].r} - colour.r;
    const int dg = int{palette_[i].g} - colour.g;
    const int db = int{palette_[i].b} - colour.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace qln
