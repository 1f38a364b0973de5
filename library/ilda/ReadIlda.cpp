#include "ilda/ReadIlda.h"

#include <algorithm>
#include <iterator>

#include "common/ByteOrder.h"
#include "common/ByteCursor.h"
#include "common/WholeFile.h"
#include "ilda/ParsingProblem.h"

namespace qln {
namespace {

constexpr const char *kNotIldaQuestion =
    "Error:Reading a unknown Format code (2D,3D or color table expected), please check fileformat.\n"
    "Do you want error messages from the ReadIlda object in the future?";

constexpr std::uint8_t kMagic[4] = {'I', 'L', 'D', 'A'};
constexpr std::size_t kFormatCodeOffset = 7;
constexpr std::uint8_t kFormat3DFrame = 0;
constexpr std::uint8_t kFormat2DFrame = 1;
constexpr std::uint8_t kFormatPalette = 2;

// Offsets within the 24 bytes that follow a section start.
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kCompanyOffset = 8;
constexpr std::size_t kCountOffset = 16;
constexpr std::size_t kFrameNumberOffset = 18;
constexpr std::size_t kTotalFramesOffset = 20;
constexpr std::size_t kScannerHeadOffset = 22;

constexpr std::uint8_t kLastPointBit = 0x80;
// Two-dimensional points lie on no plane of their own: they carry the
// greatest depth, which no three-dimensional file is likely to use.
constexpr std::int16_t k2DPointDepth = 32767;

std::int16_t Signed16(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept {
  return static_cast<std::int16_t>(LoadBE16(bytes, offset));
}

// How one section left the walk, when it did not fail it.
enum class SectionEnd {
  Next,       // go on with the next section
  DataEnded,  // the file ended cleanly before this section
  Malformed,  // no "ILDA" here, or the section runs past the end of the file
};

// A record's coordinates come as one big-endian word (X in its top bits),
// one wide load instead of one per byte, and the points are filled through
// the frame's span rather than looked up one by one.
template <std::uint8_t Dimensions>
void FillPoints(IldaFrame &frame, std::span<const std::uint8_t> records) noexcept {
  const std::span<IldaPoint> points = frame.GetPoints();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if constexpr (Dimensions == 3) {
      const std::uint64_t record = LoadBE64(records, i * ReadIlda::k3DPointLength);
      const auto status = static_cast<std::uint8_t>((record >> 8) & ~std::uint64_t{kLastPointBit});
      points[i].Set(static_cast<std::int16_t>(record >> 48), static_cast<std::int16_t>(record >> 32),
                    static_cast<std::int16_t>(record >> 16), status, static_cast<std::uint8_t>(record));
    } else {
      const std::size_t at = i * ReadIlda::k2DPointLength;
      const std::uint32_t xy = LoadBE32(records, at);
      const auto status = static_cast<std::uint8_t>(records[at + 4] & ~kLastPointBit);
      points[i].Set(static_cast<std::int16_t>(xy >> 16), static_cast<std::int16_t>(xy), k2DPointDepth, status,
                    records[at + 5]);
    }
  }
}

// The working state of one read: a cursor over the file image and the
// counters of the walk. Nothing here is shared with another read.
class SectionWalk {
 public:
  SectionWalk(std::span<const std::uint8_t> image, IldaMovie &movie) noexcept : reader_(image), movie_(movie) {}

  Status Run(LoadSteering &steering, bool previewOnly, std::atomic<bool> &showErrors) noexcept {
    for (;;) {
      if (previewOnly && firstFrameHandled_) {
        break;
      }
      if (!steering.BeforeStep()) {
        break;
      }
      currentColorTable_ = static_cast<std::uint8_t>(movie_.GetNumOfColorTables() - 1);
      PublishProgress(steering);
      const Expected<SectionEnd> end = ReadSection();
      if (!end) {
        return Unexpected{end.error()};
      }
      if (*end == SectionEnd::Malformed) {
        ReportParsingProblem(showErrors, kNotIldaQuestion);
        break;
      }
      // A frame header without points is the end header.
      if (*end == SectionEnd::DataEnded || lastNumberOfPoints_ == 0) {
        break;
      }
    }
    if (movie_.GetNumOfFrames() == 0) {
      return Unexpected{Cause::NothingRead};
    }
    return {};
  }

 private:
  void PublishProgress(LoadSteering &steering) noexcept {
    ++sectionCount_;
    const std::int32_t frames = movie_.GetNumOfFrames();
    if (frames > 0) {
      // The count is taken as a signed 16-bit number and divided before it
      // is scaled, so long files wrap and rounding truncates as it always has.
      const auto sections = static_cast<std::int16_t>(sectionCount_);
      const double percent = static_cast<double>(sections) / static_cast<double>(frames) * 100.0;
      steering.Progress(static_cast<std::int32_t>(percent));
    }
  }

  Expected<SectionEnd> ReadSection() noexcept {
    if (reader_.AtEnd()) {
      return SectionEnd::DataEnded;
    }
    const auto start = reader_.Take(ReadIlda::kSectionStartLength);
    if (start.empty() || !std::equal(std::begin(kMagic), std::end(kMagic), start.begin())) {
      return SectionEnd::Malformed;
    }
    switch (start[kFormatCodeOffset]) {
      case kFormat3DFrame:
        return ReadFrame<3>();
      case kFormat2DFrame:
        return ReadFrame<2>();
      case kFormatPalette:
        return ReadPalette();
      default:
        // Its length is unknown, so the bytes after its section start are
        // taken as the next section.
        return SectionEnd::Next;
    }
  }

  // The records that a header announces, or an empty span when they run
  // past the end of the file. A count below 1 announces none.
  std::span<const std::uint8_t> TakeRecords(std::int16_t count, std::size_t length, bool &complete) noexcept {
    if (count <= 0) {
      complete = true;
      return {};
    }
    const auto records = reader_.Take(static_cast<std::size_t>(count) * length);
    complete = !records.empty();
    return records;
  }

  template <std::uint8_t Dimensions>
  Expected<SectionEnd> ReadFrame() noexcept {
    constexpr std::size_t length = Dimensions == 3 ? ReadIlda::k3DPointLength : ReadIlda::k2DPointLength;
    const auto header = reader_.Take(ReadIlda::kFrameHeaderLength);
    if (header.empty()) {
      return SectionEnd::Malformed;
    }
    const std::int16_t numberOfPoints = Signed16(header, kCountOffset);
    bool complete = false;
    const auto records = TakeRecords(numberOfPoints, length, complete);
    if (!complete) {
      return SectionEnd::Malformed;
    }
    // From here on the whole section is in memory and may change the movie.
    lastNumberOfPoints_ = numberOfPoints;
    const auto scannerHead = static_cast<std::int8_t>(header[kScannerHeadOffset]);
    if (scannerHead >= movie_.GetNumOfScannerHeads()) {
      movie_.SetNumOfScannerHeads(scannerHead + 1);
    }
    const std::int16_t frameNumber = Signed16(header, kFrameNumberOffset);
    if (!firstFrameHandled_) {
      firstFrameHandled_ = true;
      firstFrameNumber_ = frameNumber;
      if (!movie_.CreateFrames(Signed16(header, kTotalFramesOffset))) {
        return Unexpected{Cause::OutOfMemory};
      }
    }
    if (numberOfPoints == 0) {
      return SectionEnd::Next;
    }

    const std::int32_t frameIndex = std::int32_t{frameNumber} - firstFrameNumber_;
    IldaFrame *frame = movie_.GetFrame(frameIndex);
    if (frame == nullptr) {
      // No frame array to receive the points: they are passed over, and the
      // read ends without frames anyway. A negative count is still an
      // allocation that cannot be made.
      if (numberOfPoints < 0) {
        return Unexpected{Cause::OutOfMemory};
      }
      return SectionEnd::Next;
    }
    const auto *bytes = reinterpret_cast<const char *>(header.data());
    if (!frame->Init(Dimensions, bytes + kNameOffset, bytes + kCompanyOffset, numberOfPoints,
                     static_cast<std::int16_t>(frameIndex), scannerHead, currentColorTable_)) {
      return Unexpected{Cause::OutOfMemory};
    }
    if (frameIndex >= movie_.GetNumOfFrames() || frameIndex < 0) {
      // Every point looks its frame up again, so a frame number outside the
      // movie asks once per point until the user silences the movie.
      for (std::int32_t i = 0; i < numberOfPoints; ++i) {
        movie_.GetFrame(frameIndex);
      }
    }
    FillPoints<Dimensions>(*frame, records);
    return SectionEnd::Next;
  }

  Expected<SectionEnd> ReadPalette() noexcept {
    const auto header = reader_.Take(ReadIlda::kPaletteHeaderLength);
    if (header.empty()) {
      return SectionEnd::Malformed;
    }
    const std::int16_t colours = Signed16(header, kCountOffset);
    bool complete = false;
    const auto records = TakeRecords(colours, ReadIlda::kPaletteEntryLength, complete);
    if (!complete) {
      return SectionEnd::Malformed;
    }
    const Expected<int> added = movie_.AddColorTable();
    if (!added) {
      return Unexpected{added.error()};
    }
    ColorTable &table = *movie_.GetColorTable(*added - 1);
    // Palettes longer than 256 colours wrap onto the same table.
    for (std::size_t k = 0; k < records.size(); k += ReadIlda::kPaletteEntryLength) {
      ColorEntry &entry = table.GetEntry(static_cast<std::int32_t>(k / ReadIlda::kPaletteEntryLength));
      entry.SetRed(records[k]);
      entry.SetGreen(records[k + 1]);
      entry.SetBlue(records[k + 2]);
    }
    return SectionEnd::Next;
  }

  ByteReader reader_;
  IldaMovie &movie_;
  bool firstFrameHandled_ = false;
  std::int16_t firstFrameNumber_ = 0;
  // Until a frame header is read nothing marks the end.
  std::int16_t lastNumberOfPoints_ = -1;
  std::uint8_t currentColorTable_ = 0;
  // Only its low 16 bits are used, so it may wrap freely.
  std::uint32_t sectionCount_ = 0;
};

}  // namespace

Status ReadIlda::ReadMovie(const char *path, IldaMovie &movie, LoadSteering &steering, bool previewOnly) noexcept {
  return ReadMovieFile(path, "", movie, steering, previewOnly);
}

Status ReadIlda::ReadMovieFile(const char *path, const char *paletteFile, IldaMovie &movie, LoadSteering &steering,
                               bool previewOnly) noexcept {
  const Expected<int> added = movie.AddColorTable();
  if (!added) {
    return Unexpected{added.error()};
  }
  ColorTable &table = *movie.GetColorTable(0);
  if (paletteFile == nullptr || *paletteFile == '\0') {
    table.SetDefaultPalette();
  } else {
    // A palette file that cannot be used leaves the default palette, and
    // the movie is read all the same.
    static_cast<void>(table.ReadPaletteFile(paletteFile));
  }

  const Expected<ByteImage> image = ReadWholeFile(path);
  if (!image) {
    return Unexpected{image.error()};
  }
  return ReadSections(image->Bytes(), movie, steering, previewOnly);
}

Status ReadIlda::ReadSections(std::span<const std::uint8_t> image, IldaMovie &movie, LoadSteering &steering,
                              bool previewOnly) noexcept {
  return SectionWalk(image, movie).Run(steering, previewOnly, showErrors_);
}

}  // namespace qln
