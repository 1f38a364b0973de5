// SPDX-License-Identifier: MIT
#include "emulator/Recording.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "common/FailureText.h"
#include "common/PointRecord.h"
#include "common/WholeFile.h"
#include "ilda/IldaDraft.h"
#include "ilda/IldaWriter.h"
#include "zpm/ZpmMovieBuilder.h"

namespace qln::tool {
namespace {

std::uint8_t Eight(std::uint16_t colour) { return static_cast<std::uint8_t>(colour >> 8); }

PointRecord RecordOf(const output::OutputPoint &point, std::int16_t frame) {
  return {point.x,        point.y,        0,    point.IsDark() ? record::kBlanked : std::uint8_t{0}, Eight(point.r),
          Eight(point.g), Eight(point.b), frame};
}

// Whether `path` ends in `suffix`, in any case.
bool EndsIn(const std::string &path, std::string_view suffix) {
  if (path.size() < suffix.size()) {
    return false;
  }
  return std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char wanted, char c) { return wanted == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
}

Expected<ByteImage> ZpmImage(const std::vector<std::vector<output::OutputPoint>> &frames) {
  ZpmMovieBuilder movie;
  movie.SetName("recorded by quillon dac-emulator");
  std::vector<PointRecord> records;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    records.clear();
    for (const output::OutputPoint &point : frames[f]) {
      records.push_back(RecordOf(point, static_cast<std::int16_t>(f)));
    }
    const auto frame = static_cast<std::int32_t>(f);
    if (!movie.MakeFrame(frame, static_cast<std::int32_t>(records.size())) || !movie.SetPoints(frame, 0, records)) {
      return Unexpected{Cause::OutOfMemory};
    }
  }
  return movie.TakeImage();
}

Expected<ByteImage> IldaImage(const std::vector<std::vector<output::OutputPoint>> &frames) {
  IldaDraft draft;
  for (const std::vector<output::OutputPoint> &points : frames) {
    DraftFrame &frame = draft.frames.emplace_back();
    std::snprintf(frame.name, sizeof frame.name, "dac");
    frame.dimensions = 2;
    for (const output::OutputPoint &point : points) {
      const PointRecord record = RecordOf(point, 0);
      frame.points.push_back({.x = record.x,
                              .y = record.y,
                              .z = 0,
                              .blanked = record.blanking == record::kBlanked,
                              .absent = false,
                              .colourIndex = 0,
                              .colour = {record.r, record.g, record.b}});
    }
  }
  return WriteIlda(draft, IldaFormat::Keeping);
}

// Every point as the DAC was sent it, all 16 bits of each colour.
std::string CsvText(const std::vector<std::vector<output::OutputPoint>> &frames) {
  std::string text = "frame,point,x,y,r,g,b,intensity\n";
  std::array<char, 96> line{};
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (std::size_t p = 0; p < frames[f].size(); ++p) {
      const output::OutputPoint &point = frames[f][p];
      const int length =
          std::snprintf(line.data(), line.size(), "%zu,%zu,%d,%d,%u,%u,%u,%u\n", f, p, point.x, point.y,
                        unsigned{point.r}, unsigned{point.g}, unsigned{point.b}, unsigned{point.intensity});
      text.append(line.data(), static_cast<std::size_t>(std::max(length, 0)));
    }
  }
  return text;
}

}  // namespace

void Recording::AddFrame(std::span<const output::OutputPoint> points) {
  frames_.emplace_back(points.begin(), points.end());
}

Status Recording::Write(const std::string &path) const noexcept {
  try {
    if (EndsIn(path, ".csv")) {
      const std::string text = CsvText(frames_);
      return WriteWholeFile(path.c_str(), std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
    }
    const Expected<ByteImage> image = EndsIn(path, ".zpm") ? ZpmImage(frames_) : IldaImage(frames_);
    if (!image) {
      NoteFailure("the recording cannot be written (%s)",
                  image.error() == Cause::TooLarge ? "too large" : "out of memory");
      return Unexpected{image.error()};
    }
    return WriteWholeFile(path.c_str(), image->Bytes());
  } catch (...) {
    NoteFailure("out of memory");
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln::tool
