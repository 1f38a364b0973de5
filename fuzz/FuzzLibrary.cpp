// SPDX-License-Identifier: MIT
// Any bytes through the library's exports, as a caller meets a file from
// anywhere: loaded as ILDA, previewed, loaded as ZPM and as a palette; every
// point walked by number and by the fetch cursor; converted to ZPM and the
// copy loaded back; the ILDA movie written as ILDA and read back; then
// everything deleted again. All of it with the reading options off, as
// callers of old read, and with all of them on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "quillon.h"

namespace {

namespace fs = std::filesystem;
using qln::fuzz::Require;

constexpr std::int32_t kSlots = 5;
// The walks below stop after this many frames: a header may promise 65535
// empty frames, and walking them all slows the fuzzer without new cases.
constexpr std::int32_t kWalkedFrames = 2048;

// A folder of this process's own, so that parallel fuzzing jobs never share
// files; in memory where the system has a folder there, since every save
// syncs its file to the disk before it replaces the old one.
class WorkFolder {
 public:
  WorkFolder() {
    std::error_code unknown;
    const fs::path memory = "/dev/shm";
    const fs::path parent = fs::is_directory(memory, unknown) ? memory : fs::temp_directory_path();
    std::random_device random;
    do {
      path_ = parent / ("quillon-fuzz-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder &) = delete;
  WorkFolder &operator=(const WorkFolder &) = delete;

  std::string File(const char *name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

const WorkFolder &Folder() {
  static const WorkFolder folder;
  return folder;
}

void WriteFile(const std::string &path, std::span<const std::uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Require(file.good(), "the input file is written");
}

bool IsPoint(const MoviePoint &p) { return p.FrameNr != QLN_NO_POINT_FRAME; }

bool IsNoPoint(const MoviePoint &p) {
  return p.FrameNr == QLN_NO_POINT_FRAME && p.X == 0 && p.Y == 0 && p.Z == 0 && p.Blanking == 0 && p.R == 0 &&
         p.G == 0 && p.B == 0;
}

bool Same(const MoviePoint &a, const MoviePoint &b) {
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Blanking == b.Blanking && a.R == b.R && a.G == b.G && a.B == b.B &&
         a.FrameNr == b.FrameNr;
}

// Number of points a frame serves in order from point 0, up to the first that does not exist.
std::int32_t LeadingPoints(std::int32_t slot, std::int32_t frame) {
  std::int32_t point = 0;
  while (IsPoint(QLN_GetPoint(slot, frame, point))) {
    ++point;
  }
  return point;
}

void CheckFrameAnswers(std::int32_t slot) {
  const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
  Require(frames >= 0, "a loaded movie has a frame count");
  Require(QLN_GetMovieName(slot) != nullptr && QLN_GetFrameName(slot) != nullptr, "a loaded movie has names");
  Require(QLN_GetNumOfColorTables(slot) >= 0 && QLN_GetMovieNumOfScannerHeads(slot) >= 0, "movie counts");
  for (std::int32_t frame = 0; frame < std::min(frames, kWalkedFrames); ++frame) {
    const std::int32_t points = QLN_GetPointsOfFrame(slot, frame);
    const std::int32_t dimensions = QLN_GetNumOfDimensions(slot, frame);
    Require(points >= -1 && points <= 32767, "a frame counts -1..32767 points");
    Require(dimensions == -1 || dimensions == 2 || dimensions == 3, "a frame has 2 or 3 dimensions, or none");
    // A ZPM frame from 32768 on exists but counts -1 points: its index
    // keeps only the low 16 bits.
    const std::int32_t leading = LeadingPoints(slot, frame);
    Require(leading <= std::max(points, 0), "no point is served beyond the frame's count");
    for (std::int32_t point = leading; point < points; ++point) {
      const MoviePoint p = QLN_GetPoint(slot, frame, point);
      Require(IsNoPoint(p) || p.FrameNr == static_cast<std::int16_t>(frame), "a point carries its frame number");
    }
  }
  Require(IsNoPoint(QLN_GetPoint(slot, frames, 0)) && IsNoPoint(QLN_GetPoint(slot, -1, 0)),
          "no point outside the frames");
}

// The cursor walk, step for step against the rule it follows: on to the
// next point, or else to point 0 of the next frame.
void CheckFetchWalk(std::int32_t slot) {
  const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
  Require(QLN_RewindMovie(slot), "a loaded movie rewinds");
  std::int32_t frame = 0;
  std::int32_t point = -1;
  while (frame <= std::min(frames, kWalkedFrames)) {
    ++point;
    if (!IsPoint(QLN_GetPoint(slot, frame, point))) {
      ++frame;
      point = 0;
    }
    const MoviePoint expected = QLN_GetPoint(slot, frame, point);
    Require(Same(QLN_FetchNextMoviePoint(slot), expected), "the fetch cursor follows its rule");
  }
}

// The copy holds every frame and every point position: the points the
// source serves as they are, the others as a ZPM file holds a point never
// set, a blanked black point at the origin.
void CheckCopy(std::int32_t source, std::int32_t copy) {
  const std::int32_t frames = QLN_GetNumOfMovieFrames(source);
  Require(QLN_GetNumOfMovieFrames(copy) == frames, "the copy has every frame");
  for (std::int32_t frame = 0; frame < std::min(frames, kWalkedFrames); ++frame) {
    const std::int32_t points = QLN_GetPointsOfFrame(source, frame);
    Require(QLN_GetPointsOfFrame(copy, frame) == points, "a copied frame keeps its length");
    for (std::int32_t point = 0; point < points; ++point) {
      const MoviePoint original = QLN_GetPoint(source, frame, point);
      const MoviePoint copied = QLN_GetPoint(copy, frame, point);
      if (IsPoint(original)) {
        Require(Same(copied, original), "a copied point is the source's point");
      } else {
        Require(copied.X == 0 && copied.Y == 0 && copied.Z == 0 && copied.Blanking == 255 && copied.R == 0 &&
                    copied.G == 0 && copied.B == 0,
                "a point the source does not serve is written unset");
      }
    }
  }
}

// Read with unsigned counts, a movie may have more frames or points than
// the files written, whose counts read signed, can carry.
bool BeyondSignedCounts(std::int32_t slot) {
  const std::int32_t frames = QLN_GetNumOfMovieFrames(slot);
  if (frames > 32767) {
    return true;
  }
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    if (QLN_GetPointsOfFrame(slot, frame) > 32767) {
      return true;
    }
  }
  return false;
}

// Written as ILDA in the formats that keep each frame whole and read back,
// the movie answers as before: the same frames, dimensions and points, absent
// ones included, frame-0 name and scanner heads (frame 0 without points
// aside, which comes back as one blanked point).
void CheckIldaRoundTrip(std::int32_t source, const std::string &path) {
  const std::int32_t written = QLN_SaveAsIlda(source, path.c_str(), -1);
  if (BeyondSignedCounts(source)) {
    Require(written == QLN_NO_MEMORY, "a movie of more frames or points than a signed count carries is refused");
    return;
  }
  if (written == QLN_NO_MEMORY) {
    // Colours that change more often than a reader holds palette sections,
    // even with the frames between sections sharing one palette.
    Require(std::string_view(QLN_GetLastError()).starts_with("the frames' colours need"),
            "an ILDA movie is refused only for a format limit, in words");
    return;
  }
  Require(written == QLN_OK, "any ILDA movie is written as ILDA");
  const std::int32_t back = QLN_Readmovie(path.c_str());
  Require(back >= 0, "the written ILDA file loads");
  const std::int32_t frames = QLN_GetNumOfMovieFrames(source);
  Require(QLN_GetNumOfMovieFrames(back) == frames, "the ILDA copy has every frame");
  Require(QLN_GetMovieNumOfScannerHeads(back) == QLN_GetMovieNumOfScannerHeads(source),
          "the ILDA copy has the scanner heads");
  const bool frameZero = QLN_GetPointsOfFrame(source, 0) > 0;
  Require(!frameZero || std::string(QLN_GetFrameName(back)) == QLN_GetFrameName(source),
          "the ILDA copy has frame 0's name");
  for (std::int32_t frame = frameZero ? 0 : 1; frame < std::min(frames, kWalkedFrames); ++frame) {
    const std::int32_t points = QLN_GetPointsOfFrame(source, frame);
    Require(QLN_GetPointsOfFrame(back, frame) == points, "an ILDA copy's frame keeps its length");
    Require(QLN_GetNumOfDimensions(back, frame) == QLN_GetNumOfDimensions(source, frame),
            "an ILDA copy's frame keeps its dimensions");
    for (std::int32_t point = 0; point < points; ++point) {
      Require(Same(QLN_GetPoint(back, frame, point), QLN_GetPoint(source, frame, point)),
              "an ILDA copy's point is the source's point");
    }
  }
  Require(QLN_DeleteMovie(back) == QLN_OK, "the ILDA copy deletes");
}

bool ValidLoad(std::int32_t result) {
  return result == QLN_FAILED || result == QLN_NO_MEMORY || (result >= 0 && result < kSlots);
}

void Examine(std::int32_t slot, const std::string &copyPath) {
  CheckFrameAnswers(slot);
  CheckFetchWalk(slot);
  const std::int32_t converted = QLN_SaveAsZPM(slot, copyPath.c_str());
  if (BeyondSignedCounts(slot)) {
    Require(converted == QLN_OK || converted == QLN_NO_MEMORY,
            "a movie beyond the signed counts converts or is refused");
    return;
  }
  Require(converted == QLN_OK, "any loaded movie converts");
  const std::int32_t copy = QLN_Readmovie(copyPath.c_str());
  Require(copy >= 0, "the converted file loads");
  CheckCopy(slot, copy);
  Require(QLN_DeleteMovie(copy) == QLN_OK, "the copy deletes");
}

void ThroughTheExports(std::span<const std::uint8_t> bytes, std::int32_t options) {
  Require(QLN_SetReadOptions(options) >= 0, "the options are taken");
  const std::size_t size = bytes.size();
  const std::string ilda = Folder().File("input.ild");
  const std::string zpm = Folder().File("input.zpm");
  const std::string copy = Folder().File("copy.zpm");
  const std::string ildaCopy = Folder().File("copy.ild");
  WriteFile(ilda, bytes);
  WriteFile(zpm, bytes);

  const std::int32_t preview = QLN_Previewmovie(ilda.c_str());
  Require(ValidLoad(preview), "a preview gives a slot, -1 or -2");
  if (preview >= 0) {
    CheckFrameAnswers(preview);
    Require(QLN_DeleteMovie(preview) == QLN_OK, "the preview deletes");
  }

  const std::int32_t asIlda = QLN_Readmovie(ilda.c_str());
  Require(ValidLoad(asIlda), "an ILDA load gives a slot, -1 or -2");
  const std::int32_t asZpm = QLN_Readmovie(zpm.c_str());
  Require(ValidLoad(asZpm), "a ZPM load gives a slot, -1 or -2");
  Require(asZpm < 0 || size >= 154, "a ZPM image shorter than its header keeps no slot");
  const std::int32_t status = QLN_GetLoadStatus(ilda.c_str());
  Require(status >= -1 && status <= 100, "a load status is a percentage, or -1");
  if (asIlda >= 0) {
    const std::int32_t palette = QLN_ReadPalette(asIlda, ilda.c_str());
    Require(palette == QLN_OK || palette == QLN_PALETTE_OUT_OF_SEQUENCE || palette == QLN_PALETTE_TOO_MANY_ENTRIES,
            "the input read as a palette file gives 0, -2 or -3");
    Examine(asIlda, copy);
    CheckIldaRoundTrip(asIlda, ildaCopy);
  }
  if (asZpm >= 0) {
    Examine(asZpm, copy);
  }

  Require(QLN_DeleteAllmovies() == QLN_OK, "nothing is left busy");
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    Require(QLN_GetNumOfMovieFrames(slot) == -1, "every slot is empty after deleting all");
  }
  std::error_code ignored;
  fs::remove(copy, ignored);
  fs::remove(ildaCopy, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::uint32_t asked = 0;
  QLN_SetMessageHandler(qln::fuzz::AnswerAlternately, &asked);
  const std::span<const std::uint8_t> bytes(data, size);
  ThroughTheExports(bytes, 0);
  ThroughTheExports(bytes, QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_FULL_COUNTS);
  QLN_SetReadOptions(0);
  QLN_SetMessageHandler(nullptr, nullptr);
  return 0;
}
