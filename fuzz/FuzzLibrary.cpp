// SPDX-License-Identifier: MIT
// Any bytes through the library's exports, as a caller meets a file from
// anywhere: with the reading options off, as callers of old read, from files
// (loaded as ILDA and as ZPM, previewed, read as a palette); with all of them
// on, from memory, which must read a ZPM image as its file did. Every point
// taken by number and by whole frames, then walked by the fetch cursor;
// converted to ZPM and the copy loaded back; an ILDA movie written as ILDA
// and read back; then everything deleted again.
//
// A header may promise tens of thousands of empty frames, and every save
// and reload goes over all of them: so each movie's answers are read once,
// and a movie that both options read alike is converted once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "quillon.h"

namespace {

namespace fs = std::filesystem;
using qln::fuzz::Require;

constexpr std::int32_t kSlots = 5;
constexpr std::int32_t kAllOptions =
    QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_MENDED_RULES | QLN_READ_FULL_COUNTS;
// The checks look at the points of this many frames at most: a header may
// promise 65535 empty frames, and looking at them all slows the fuzzer
// without new cases. Their counts are all read.
constexpr std::int32_t kWalkedFrames = 2048;
constexpr std::int32_t kLargestSignedCount = 32767;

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

struct Paths {
  std::string ilda = Folder().File("input.ild");
  std::string zpm = Folder().File("input.zpm");
  std::string copy = Folder().File("copy.zpm");
  std::string ildaCopy = Folder().File("copy.ild");
};

const Paths &Files() {
  static const Paths paths;
  return paths;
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

bool IsFrameFormat(std::int32_t format) {
  switch (format) {
    case QLN_FRAME_ILDA_3D:
    case QLN_FRAME_ILDA_2D:
    case QLN_FRAME_ILDA_3D_TRUE_COLOR:
    case QLN_FRAME_ILDA_2D_TRUE_COLOR:
    case QLN_FRAME_ILDA_3D_COLOR_TABLE:
    case QLN_FRAME_ILDA_2D_COLOR_TABLE:
    case QLN_FRAME_ZPM:
      return true;
    default:
      return false;
  }
}

struct FrameFacts {
  std::int32_t points = 0;
  std::int32_t dimensions = 0;
  std::int32_t format = 0;
  // The records of every point position, absent points as the no-point record.
  std::vector<MoviePoint> records;

  bool operator==(const FrameFacts &other) const {
    return points == other.points && dimensions == other.dimensions && format == other.format &&
           std::equal(records.begin(), records.end(), other.records.begin(), other.records.end(), Same);
  }
};

// What a loaded movie answers, read once and checked as it is read: the
// walks, the copies and the other option's reading compare with it.
struct MovieFacts {
  std::int32_t frames = 0;
  std::string movieName;
  std::string frameName;
  std::int32_t colourTables = 0;
  std::int32_t scannerHeads = 0;
  // The first kWalkedFrames frames.
  std::vector<FrameFacts> walked;
  // The point counts of the frames after them; only where the movie has no
  // more frames than a signed count carries.
  std::vector<std::int32_t> laterCounts;
  // Read with unsigned counts, a movie may have more frames or points than
  // the files written, whose counts read signed, can carry.
  bool beyondSignedCounts = false;

  bool operator==(const MovieFacts &other) const = default;
};

FrameFacts ReadFrame(std::int32_t slot, std::int32_t frame) {
  FrameFacts facts;
  facts.points = QLN_GetPointsOfFrame(slot, frame);
  facts.dimensions = QLN_GetNumOfDimensions(slot, frame);
  facts.format = QLN_GetFrameFormat(slot, frame);
  Require(facts.points >= -1 && facts.points <= kLargestSignedCount, "a frame counts -1..32767 points");
  Require(facts.dimensions == -1 || facts.dimensions == 2 || facts.dimensions == 3,
          "a frame has 2 or 3 dimensions, or none");
  Require(IsFrameFormat(facts.format) || (facts.points <= 0 && facts.format == -1),
          "a frame with points names what it was read from");
  // A ZPM frame from 32768 on exists but counts -1 points: its index keeps
  // only the low 16 bits, and it serves none.
  const std::int32_t length = std::max(facts.points, 0);
  facts.records.resize(static_cast<std::size_t>(length));
  Require(QLN_GetFramePoints(slot, frame, 0, facts.records.data(), length) == facts.points,
          "a frame's whole points come in one call");
  MoviePoint beyond{};
  Require(QLN_GetFramePoints(slot, frame, length, &beyond, 1) == (facts.points < 0 ? -1 : 0),
          "no record comes from a frame's end on");
  for (std::int32_t point = 0; point < length; ++point) {
    const MoviePoint &record = facts.records[static_cast<std::size_t>(point)];
    Require(Same(QLN_GetPoint(slot, frame, point), record), "a frame's records are its points one by one");
    Require(IsNoPoint(record) || record.FrameNr == static_cast<std::int16_t>(frame),
            "a point carries its frame number");
  }
  Require(IsNoPoint(QLN_GetPoint(slot, frame, length)), "no point is served beyond the frame's count");
  return facts;
}

// A preview's later frames are not converted: their counts are not read.
enum class Counts { All, Walked };

MovieFacts ReadMovie(std::int32_t slot, Counts counts = Counts::All) {
  MovieFacts facts;
  facts.frames = QLN_GetNumOfMovieFrames(slot);
  Require(facts.frames >= 0, "a loaded movie has a frame count");
  Require(QLN_GetMovieName(slot) != nullptr && QLN_GetFrameName(slot) != nullptr, "a loaded movie has names");
  facts.movieName = QLN_GetMovieName(slot);
  facts.frameName = QLN_GetFrameName(slot);
  facts.colourTables = QLN_GetNumOfColorTables(slot);
  facts.scannerHeads = QLN_GetMovieNumOfScannerHeads(slot);
  Require(facts.colourTables >= 0 && facts.scannerHeads >= 0, "movie counts");
  const std::int32_t walked = std::min(facts.frames, kWalkedFrames);
  facts.walked.reserve(static_cast<std::size_t>(walked));
  for (std::int32_t frame = 0; frame < walked; ++frame) {
    facts.walked.push_back(ReadFrame(slot, frame));
  }
  facts.beyondSignedCounts = facts.frames > kLargestSignedCount;
  if (!facts.beyondSignedCounts && counts == Counts::All) {
    facts.laterCounts.reserve(static_cast<std::size_t>(facts.frames - walked));
    for (std::int32_t frame = walked; frame < facts.frames; ++frame) {
      facts.laterCounts.push_back(QLN_GetPointsOfFrame(slot, frame));
    }
  }
  const auto beyondSigned = [](std::int32_t points) { return points > kLargestSignedCount; };
  facts.beyondSignedCounts = facts.beyondSignedCounts ||
                             std::any_of(facts.laterCounts.begin(), facts.laterCounts.end(), beyondSigned) ||
                             std::any_of(facts.walked.begin(), facts.walked.end(),
                                         [&](const FrameFacts &frame) { return beyondSigned(frame.points); });
  Require(IsNoPoint(QLN_GetPoint(slot, facts.frames, 0)) && IsNoPoint(QLN_GetPoint(slot, -1, 0)),
          "no point outside the frames");
  Require(QLN_GetPointsOfFrame(slot, facts.frames) == -1 && QLN_GetFrameFormat(slot, facts.frames) == -1,
          "no frame after the last");
  return facts;
}

// The point the movie serves at a position the fetch walk asks for: one past
// a frame's records is no point, as ReadFrame found.
MoviePoint Served(const MovieFacts &facts, std::int32_t slot, std::int32_t frame, std::int32_t point) {
  if (frame < static_cast<std::int32_t>(facts.walked.size())) {
    const std::vector<MoviePoint> &records = facts.walked[static_cast<std::size_t>(frame)].records;
    if (point < static_cast<std::int32_t>(records.size())) {
      return records[static_cast<std::size_t>(point)];
    }
    return QLN_GetPoint(slot, -1, 0);
  }
  return QLN_GetPoint(slot, frame, point);
}

// The cursor walk, step for step against the rule it follows: on to the
// next point, or else to point 0 of the next frame.
void CheckFetchWalk(std::int32_t slot, const MovieFacts &facts) {
  Require(QLN_RewindMovie(slot), "a loaded movie rewinds");
  std::int32_t frame = 0;
  std::int32_t point = -1;
  while (frame <= std::min(facts.frames, kWalkedFrames)) {
    ++point;
    if (!IsPoint(Served(facts, slot, frame, point))) {
      ++frame;
      point = 0;
    }
    Require(Same(QLN_FetchNextMoviePoint(slot), Served(facts, slot, frame, point)),
            "the fetch cursor follows its rule");
  }
}

// The records of a copy's frame, as many as the source's frame has.
std::vector<MoviePoint> CopiedRecords(std::int32_t copy, std::int32_t frame, const FrameFacts &source) {
  Require(QLN_GetPointsOfFrame(copy, frame) == source.points, "a copied frame keeps its length");
  std::vector<MoviePoint> records(source.records.size());
  const auto length = static_cast<std::int32_t>(records.size());
  Require(QLN_GetFramePoints(copy, frame, 0, records.data(), length) == source.points,
          "a copied frame gives its points");
  return records;
}

// The copy holds every frame and every point position: the points the
// source serves as they are, the others as a ZPM file holds a point never
// set, a blanked black point at the origin.
void CheckCopy(const MovieFacts &source, std::int32_t copy) {
  Require(QLN_GetNumOfMovieFrames(copy) == source.frames, "the copy has every frame");
  for (std::size_t frame = 0; frame < source.walked.size(); ++frame) {
    const FrameFacts &original = source.walked[frame];
    const std::vector<MoviePoint> copied = CopiedRecords(copy, static_cast<std::int32_t>(frame), original);
    for (std::size_t point = 0; point < copied.size(); ++point) {
      const MoviePoint &p = copied[point];
      if (IsPoint(original.records[point])) {
        Require(Same(p, original.records[point]), "a copied point is the source's point");
      } else {
        Require(p.X == 0 && p.Y == 0 && p.Z == 0 && p.Blanking == 255 && p.R == 0 && p.G == 0 && p.B == 0,
                "a point the source does not serve is written unset");
      }
    }
  }
}

// Written as ILDA in the formats that keep each frame whole and read back,
// the movie answers as before: the same frames, dimensions and points, absent
// ones included, frame-0 name and scanner heads (frame 0 without points
// aside, which comes back as one blanked point).
void CheckIldaRoundTrip(std::int32_t source, const MovieFacts &facts) {
  const std::string &path = Files().ildaCopy;
  const std::int32_t written = QLN_SaveAsIlda(source, path.c_str(), -1);
  if (facts.beyondSignedCounts) {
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
  Require(QLN_GetNumOfMovieFrames(back) == facts.frames, "the ILDA copy has every frame");
  Require(QLN_GetMovieNumOfScannerHeads(back) == facts.scannerHeads, "the ILDA copy has the scanner heads");
  const bool frameZero = !facts.walked.empty() && facts.walked[0].points > 0;
  Require(!frameZero || QLN_GetFrameName(back) == facts.frameName, "the ILDA copy has frame 0's name");
  for (std::size_t frame = frameZero ? 0 : 1; frame < facts.walked.size(); ++frame) {
    const FrameFacts &original = facts.walked[frame];
    const auto number = static_cast<std::int32_t>(frame);
    Require(QLN_GetNumOfDimensions(back, number) == original.dimensions, "an ILDA copy's frame keeps its dimensions");
    const std::vector<MoviePoint> copied = CopiedRecords(back, number, original);
    Require(std::equal(copied.begin(), copied.end(), original.records.begin(), Same),
            "an ILDA copy's point is the source's point");
  }
  Require(QLN_DeleteMovie(back) == QLN_OK, "the ILDA copy deletes");
}

bool ValidLoad(std::int32_t result) {
  return result == QLN_FAILED || result == QLN_NO_MEMORY || (result >= 0 && result < kSlots);
}

void Convert(std::int32_t slot, const MovieFacts &facts) {
  CheckFetchWalk(slot, facts);
  const std::string &path = Files().copy;
  const std::int32_t converted = QLN_SaveAsZPM(slot, path.c_str());
  if (facts.beyondSignedCounts) {
    Require(converted == QLN_OK || converted == QLN_NO_MEMORY,
            "a movie beyond the signed counts converts or is refused");
    return;
  }
  Require(converted == QLN_OK, "any loaded movie converts");
  const std::int32_t copy = QLN_Readmovie(path.c_str());
  Require(copy >= 0, "the converted file loads");
  CheckCopy(facts, copy);
  Require(QLN_DeleteMovie(copy) == QLN_OK, "the copy deletes");
}

void Preview(const Paths &files) {
  const std::int32_t preview = QLN_Previewmovie(files.ilda.c_str());
  Require(ValidLoad(preview), "a preview gives a slot, -1 or -2");
  if (preview >= 0) {
    ReadMovie(preview, Counts::Walked);
    Require(QLN_DeleteMovie(preview) == QLN_OK, "the preview deletes");
  }
  Require(QLN_Previewmovie(files.zpm.c_str()) == QLN_FAILED, "a ZPM file has no preview");
}

// The input read as a palette file into the movie's colour table 0, before
// its points are read.
void ReadPalette(std::int32_t slot, const Paths &files) {
  const std::int32_t palette = QLN_ReadPalette(slot, files.ilda.c_str());
  Require(palette == QLN_OK || palette == QLN_PALETTE_OUT_OF_SEQUENCE || palette == QLN_PALETTE_TOO_MANY_ENTRIES,
          "the input read as a palette file gives 0, -2 or -3");
}

// A loaded ILDA movie is watched by its load path and by the name it keeps.
void CheckLoadStatus(std::int32_t slot, const std::string &path) {
  const std::int32_t status = QLN_GetLoadStatus(path.c_str());
  Require(status >= 0 && status <= 100 && QLN_GetLoadStatus(QLN_GetMovieName(slot)) == status,
          "a loaded ILDA movie is watched by its path and by its name");
}

std::optional<MovieFacts> ReadIldaMovie(std::int32_t slot, const Paths &files) {
  if (slot < 0) {
    return std::nullopt;
  }
  CheckLoadStatus(slot, files.ilda);
  ReadPalette(slot, files);
  return ReadMovie(slot);
}

// As the library tells a ZPM image in memory: by the magic it begins with.
bool IsZpmImage(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'C'; }

void DeleteAll() {
  Require(QLN_DeleteAllmovies() == QLN_OK, "nothing is left busy");
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    Require(QLN_GetNumOfMovieFrames(slot) == -1, "every slot is empty after deleting all");
  }
}

void ThroughTheExports(std::span<const std::uint8_t> bytes) {
  const Paths &files = Files();
  WriteFile(files.ilda, bytes);
  WriteFile(files.zpm, bytes);

  // Options off, from the files.
  Require(QLN_SetReadOptions(0) >= 0, "the options are taken");
  Preview(files);
  const std::int32_t asIlda = QLN_Readmovie(files.ilda.c_str());
  Require(ValidLoad(asIlda), "an ILDA load gives a slot, -1 or -2");
  // The reading options change nothing of a ZPM read: it is read once.
  const std::int32_t asZpm = QLN_Readmovie(files.zpm.c_str());
  Require(ValidLoad(asZpm), "a ZPM load gives a slot, -1 or -2");
  Require(asZpm < 0 || bytes.size() >= 154, "a ZPM image shorter than its header keeps no slot");
  const std::int32_t status = QLN_GetLoadStatus(files.zpm.c_str());
  Require(status >= -1 && status <= 100, "a load status is a percentage, or -1");
  const std::optional<MovieFacts> ilda = ReadIldaMovie(asIlda, files);
  std::optional<MovieFacts> zpm;
  if (asZpm >= 0) {
    zpm = ReadMovie(asZpm);
  }
  if (ilda) {
    Convert(asIlda, *ilda);
    CheckIldaRoundTrip(asIlda, *ilda);
  }
  if (zpm) {
    Convert(asZpm, *zpm);
  }
  DeleteAll();

  // All options on, from memory, where the bytes themselves say their format.
  Require(QLN_SetReadOptions(kAllOptions) == 0, "the options are taken");
  Preview(files);
  const auto size = static_cast<std::int32_t>(bytes.size());
  const std::int32_t loaded = QLN_ReadmovieFromMemory(bytes.data(), size, files.ilda.c_str());
  Require(ValidLoad(loaded), "a load from memory gives a slot, -1 or -2");
  if (IsZpmImage(bytes)) {
    Require((loaded >= 0) == zpm.has_value() && (!zpm || ReadMovie(loaded) == *zpm),
            "a ZPM image loads from memory as from its file");
  } else if (const std::optional<MovieFacts> full = ReadIldaMovie(loaded, files); full && full != ilda) {
    Convert(loaded, *full);
    CheckIldaRoundTrip(loaded, *full);
  }
  DeleteAll();
  QLN_SetReadOptions(0);

  std::error_code ignored;
  fs::remove(files.copy, ignored);
  fs::remove(files.ildaCopy, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::uint32_t asked = 0;
  QLN_SetMessageHandler(qln::fuzz::AnswerAlternately, &asked);
  ThroughTheExports(std::span<const std::uint8_t>(data, size));
  QLN_SetMessageHandler(nullptr, nullptr);
  return 0;
}
