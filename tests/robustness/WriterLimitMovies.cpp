// SPDX-License-Identifier: MIT
#include "robustness/WriterLimitMovies.h"

#include <vector>

namespace qln::test {

IldaBuilder ManyFrames(std::uint16_t total, bool litAt32768) {
  IldaBuilder movie;
  const auto count = static_cast<std::int16_t>(total);
  movie.Frame3D({.totalFrames = count}, {{1, 2, 3, 0, 4}});
  if (litAt32768) {
    movie.Frame3D({.frameNumber = static_cast<std::int16_t>(32768), .totalFrames = count}, {{5, 6, 7, 0, 8}});
  }
  movie.EndHeader();
  return movie;
}

IldaBuilder ManyPoints(int points) {
  std::vector<IldaBuilder::Point> records;
  for (int p = 0; p < points; ++p) {
    records.push_back(
        {static_cast<std::int16_t>(p), static_cast<std::int16_t>(-p), 1, 0, static_cast<std::uint8_t>(p % 64)});
  }
  IldaBuilder movie;
  movie.Frame2D({}, records);
  movie.EndHeader();
  return movie;
}

IldaBuilder TablesInTurn(int frames, int colours) {
  IldaBuilder movie;
  for (const int parity : {0, 1}) {
    std::vector<IldaBuilder::Rgb> table;
    std::vector<IldaBuilder::Point> points;
    for (int c = 0; c < colours; ++c) {
      table.push_back({static_cast<std::uint8_t>(parity == 0 ? 200 : 90), static_cast<std::uint8_t>(c), 0});
      points.push_back({static_cast<std::int16_t>(c + 1), static_cast<std::int16_t>(parity), 3,
                        static_cast<std::uint8_t>(c % 2 == 0 ? 0 : 0x40), static_cast<std::uint8_t>(c)});
    }
    movie.Palette(table);
    for (int f = parity; f < frames; f += 2) {
      movie.Frame3D({.frameNumber = static_cast<std::int16_t>(f), .totalFrames = static_cast<std::int16_t>(frames)},
                    points);
    }
  }
  movie.EndHeader();
  return movie;
}

}  // namespace qln::test
