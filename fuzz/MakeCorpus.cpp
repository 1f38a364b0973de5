// SPDX-License-Identifier: MIT
// Writes the seed inputs of the fuzz targets, made with the same builders
// as the tests: small movies of every kind of section and record, so that
// fuzzing starts from files that reach deep into the readers.
//
//   fuzz-make-corpus FOLDER   (writes FOLDER/ilda, zpm, palette and library)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"

namespace {

namespace fs = std::filesystem;
using qln::test::IldaBuilder;
using qln::test::ZpmBuilder;

constexpr std::uint8_t kBlanked = 0x40;
constexpr std::uint8_t kLastPoint = 0x80;

std::vector<IldaBuilder::Point> Points(int count, int frame) {
  std::vector<IldaBuilder::Point> points;
  for (int i = 0; i < count; ++i) {
    std::uint8_t status = i == 0 ? kBlanked : 0;
    if (i == count - 1) {
      status |= kLastPoint;
    }
    points.push_back({static_cast<std::int16_t>(-1000 * frame + 300 * i), static_cast<std::int16_t>(500 - 200 * i),
                      static_cast<std::int16_t>(frame - i), status, static_cast<std::uint8_t>(i + frame)});
  }
  return points;
}

IldaBuilder::FrameHeader Header(int frame, int total, std::int8_t head = 0) {
  return {.name = "seed",
          .company = "quillon",
          .frameNumber = static_cast<std::int16_t>(frame),
          .totalFrames = static_cast<std::int16_t>(total),
          .scannerHead = head};
}

std::vector<std::pair<std::string, IldaBuilder>> IldaSeeds() {
  std::vector<std::pair<std::string, IldaBuilder>> seeds;
  {
    IldaBuilder b;
    for (int f = 0; f < 3; ++f) {
      b.Frame3D(Header(f, 3), Points(4, f));
    }
    b.EndHeader();
    seeds.emplace_back("three-3d-frames.ild", b);
  }
  {
    IldaBuilder b;
    b.Palette({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    b.Frame2D(Header(0, 2), Points(3, 0));
    b.Frame3D(Header(1, 2, 1), Points(2, 1));
    b.EndHeader(3);
    seeds.emplace_back("palette-2d-3d.ild", b);
  }
  {
    IldaBuilder b;
    b.Frame3D(Header(1, 3), Points(2, 0));
    b.Palette({{10, 20, 30}, {40, 50, 60}});
    b.Frame2D(Header(2, 3), Points(2, 1));
    b.Frame3D(Header(3, 3), Points(1, 2));
    b.EndHeader();
    seeds.emplace_back("numbered-from-one-palette-between.ild", b);
  }
  {
    IldaBuilder b;
    b.Frame3D(Header(0, 2), Points(2, 0));
    b.SectionStart(4);
    b.Frame2D(Header(1, 2), Points(2, 1));
    b.EndHeader();
    seeds.emplace_back("unknown-format-code.ild", b);
  }
  {
    IldaBuilder b;
    b.Frame3D(Header(0, 1), {{0, 0, 0, 0, 0}, {5, 5, 5, 0x80, 1}, {6, 6, 6, 0xC0, 2}});
    b.Frame3D(Header(5, 1), Points(1, 1));
    b.EndHeader();
    seeds.emplace_back("empty-point-and-frame-beyond-total.ild", b);
  }
  {
    IldaBuilder b;
    b.Frame3D(Header(0, 2), Points(3, 0));
    seeds.emplace_back("no-end-header.ild", b);
  }
  {
    // Frame numbers across the sign: read as full counts the second frame
    // is frame 1, read signed it lies far before the first.
    IldaBuilder b;
    b.Frame3D(Header(32767, 2), Points(2, 0));
    b.Frame2D(Header(32768, 2), Points(2, 1));
    b.EndHeader();
    seeds.emplace_back("frame-numbers-across-the-sign.ild", b);
  }
  {
    IldaBuilder b;
    b.Frame3DTrueColour(Header(0, 3), {{1, 2, 3, 0, 200, 100, 50}, {0, 0, 0, 0, 0, 0, 0}, {4, 5, 6, 0xC0, 1, 2, 3}});
    b.Palette({{10, 20, 30}});
    b.Frame2DTrueColour(Header(1, 3), {{-7, 8, 0, 0x80, 9, 9, 9}});
    b.Frame2D(Header(2, 3), Points(2, 2));
    b.Frame3DTrueColour(Header(3, 3), {{5, 5, 5, 0, 5, 5, 5}});
    b.EndHeader();
    seeds.emplace_back("true-colour-mixed.ild", b);
  }
  {
    IldaBuilder b;
    b.TrueColourTable({{1, 2, 3}, {4, 5, 6}}).Frame3D(Header(0, 3), Points(2, 0));
    b.ProposedTrueColourTable({{7, 8, 9}}).Frame2D(Header(1, 3), Points(2, 1));
    b.TrueColourTable({{9, 9, 9}}).Frame3DTrueColour(Header(2, 3), {{5, 5, 5, 0, 5, 5, 5}});
    b.EndHeader();
    seeds.emplace_back("true-colour-tables.ild", b);
  }
  return seeds;
}

ZpmBuilder Zpm(const std::vector<int> &pointsPerFrame) {
  ZpmBuilder b;
  b.Movie(static_cast<std::uint16_t>(pointsPerFrame.size()), "seed movie");
  for (std::size_t f = 0; f < pointsPerFrame.size(); ++f) {
    b.Frame(static_cast<std::uint16_t>(pointsPerFrame[f]), "frame " + std::to_string(f), static_cast<std::uint16_t>(f),
            static_cast<std::uint16_t>(7 * f));
    for (int p = 0; p < pointsPerFrame[f]; ++p) {
      const int i = static_cast<int>(f) * 10 + p;
      b.Point(static_cast<std::int16_t>(100 * i), static_cast<std::int16_t>(-50 * i), static_cast<std::int16_t>(i),
              static_cast<std::uint8_t>(30 * p), static_cast<std::uint8_t>(f), 200, static_cast<std::uint8_t>(p % 2));
    }
  }
  return b;
}

std::vector<std::pair<std::string, ZpmBuilder>> ZpmSeeds() {
  std::vector<std::pair<std::string, ZpmBuilder>> seeds;
  seeds.emplace_back("three-frames.zpm", Zpm({3, 2, 4}));
  seeds.emplace_back("no-frames.zpm", Zpm({}));
  seeds.emplace_back("empty-frame-between.zpm", Zpm({2, 0, 1}));
  {
    ZpmBuilder b = Zpm({2});
    b.Bytes()[154 + 88 + 9] = 0xFE;  // flag bits above bit 0
    seeds.emplace_back("high-flag-bits.zpm", b);
  }
  return seeds;
}

std::vector<std::pair<std::string, std::string>> PaletteSeeds() {
  return {
      {"three-colours.txt", "A palette\n\n0 255 0 0\n1 0 255 0\n2 0 0 255\n"},
      {"crlf-comments.txt", "# colours\r\n\r\n0 10 20 30\r\n1 40 50 60 extra\r\n indented 2 1 1 1\r\n"},
      {"wrapping-values.txt", "0 256 300 511\n1,2,3,4\n1 R12 G-5 B7x\n"},
      {"short-lines.txt", "0 1 2\n0 9 9 9\n1 8 8\n"},
      {"no-final-line-break.txt", "0 1 2 3\n1 4 5 6"},
  };
}

void Write(const fs::path &file, std::span<const std::uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Write(const fs::path &file, std::string_view text) {
  Write(file, {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()});
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-make-corpus FOLDER\n");
    return 2;
  }
  const fs::path root(argv[1]);
  for (const char *target : {"ilda", "zpm", "palette", "library"}) {
    fs::create_directories(root / target);
  }
  for (const auto &[name, builder] : IldaSeeds()) {
    Write(root / "ilda" / name, builder.Bytes());
    Write(root / "library" / name, builder.Bytes());
  }
  for (const auto &[name, builder] : ZpmSeeds()) {
    Write(root / "zpm" / name, builder.Image());
    Write(root / "library" / name, builder.Image());
  }
  for (const auto &[name, text] : PaletteSeeds()) {
    Write(root / "palette" / name, text);
  }
  return 0;
}
