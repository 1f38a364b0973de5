// SPDX-License-Identifier: MIT
#include "ilda/ReadIlda.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include "common/ByteCursor.h"
#include "common/ByteOrder.h"
#include "common/FailureText.h"
#include "common/SpareBlock.h"
#include "common/WholeFile.h"
#include "ilda/IldaLayout.h"
#include "ilda/ParsingProblem.h"

namespace qln {
namespace {

constexpr const char *kNotIldaQuestion =
    "Error:Reading a unknown Format code (2D,3D or color table expected), please check fileformat.\n"
    "Do you want error messages from the ReadIlda object in the future?";
constexpr const char *kAskAgain =
    ", please check the file.\nDo you want error messages from the ReadIlda object in the future?";

// Offsets within the 24 bytes that follow a section start.
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kCompanyOffset = 8;
constexpr std::size_t kCountOffset = 16;
constexpr std::size_t kFrameNumberOffset = 18;
constexpr std::size_t kTotalFramesOffset = 20;
constexpr std::size_t kScannerHeadOffset = 22;

// For the words of a failure: the Windows C library's printf knows no %zu.
unsigned long ByteOffset(std::size_t offset) noexcept { return static_cast<unsigned long>(offset); }

// Whether the walk reads sections of the code; any other is taken as a
// section of unknown length.
bool ReadsCode(std::uint8_t code, const ReadSettings &settings) noexcept {
  switch (code) {
    case ilda::kFormat3DFrame:
    case ilda::kFormat2DFrame:
    case ilda::kFormatPalette:
      return true;
    case ilda::kFormatTrueColourTable:
    case ilda::kFormat3DTrueColourFrame:
    case ilda::kFormat2DTrueColourFrame:
      return settings.trueColour;
    default:
      return false;
  }
}

// How the points of a frame section of the code lie; null for the codes of
// other sections. A pointer to the constant, not an optional copy: the walk
// reads it back whole right after, which a value built a byte at a time
// would stall.
const IldaRecordFormat *FrameRecords(std::uint8_t code) noexcept {
  switch (code) {
    case ilda::kFormat3DFrame:
      return &k3DIndexedRecords;
    case ilda::kFormat2DFrame:
      return &k2DIndexedRecords;
    case ilda::kFormat3DTrueColourFrame:
      return &k3DTrueColourRecords;
    case ilda::kFormat2DTrueColourFrame:
      return &k2DTrueColourRecords;
    default:
      return nullptr;
  }
}

// How one section left the walk. A plain code, the cause of a failure kept
// apart, for the same reason as above.
enum class SectionEnd : std::uint8_t {
  Next,       // go on with the next section
  DataEnded,  // the file ended cleanly before this section
  Malformed,  // no "ILDA" here
  Cut,        // the file ends inside this section, and says so
  Failed,     // the movie cannot hold what the section asks for: the walk's failure says why
};

// The colours a true-colour table gives the points of the section after it.
struct TrueColourTable {
  std::span<const std::uint8_t> colours;  // red, green, blue a point
  std::size_t offset;                     // of its section start
};

// The working state of one read: a cursor over the file image and the
// counters of the walk. Nothing here is shared with another read. The walk
// reads the section headers only: a frame keeps where its records are.
class SectionWalk {
 public:
  SectionWalk(std::span<const std::uint8_t> image, const ReadSettings &settings, IldaMovie &movie) noexcept
      : reader_(image), settings_(settings), movie_(movie) {}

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
      sectionOffset_ = reader_.Position();
      const SectionEnd end = ReadSection();
      if (end == SectionEnd::Failed) {
        return Unexpected{failure_};
      }
      if (end == SectionEnd::Malformed) {
        ReportParsingProblem(showErrors, kNotIldaQuestion);
        break;
      }
      readEnd_ = reader_.Position();
      if (end == SectionEnd::Cut) {
        ReportParsingProblem(showErrors, cutQuestion_);
        break;
      }
      // A frame header without points is the end header.
      if (end == SectionEnd::DataEnded || lastNumberOfPoints_ == 0) {
        break;
      }
    }
    if (movie_.GetNumOfFrames() == 0) {
      return Unexpected{Cause::NothingRead};
    }
    return {};
  }

  // Where the last section the walk read ends: the movie needs no byte after it.
  std::size_t ReadEnd() const noexcept { return readEnd_; }

 private:
  // A count of points, colours or frames, or a frame number, as the
  // settings read 16 bits.
  std::int32_t Count(std::span<const std::uint8_t> header, std::size_t offset) const noexcept {
    const std::uint16_t value = LoadBE16(header, offset);
    return settings_.fullCounts ? std::int32_t{value} : std::int32_t{static_cast<std::int16_t>(value)};
  }

  void PublishProgress(LoadSteering &steering) noexcept {
    ++sectionCount_;
    const std::int32_t frames = movie_.GetNumOfFrames();
    if (frames > 0) {
      // With signed counts the count of sections is a signed 16-bit number
      // too, so long files wrap as they always have; it is divided before
      // it is scaled, so rounding truncates as it always has.
      const double sections = settings_.fullCounts ? static_cast<double>(sectionCount_)
                                                   : static_cast<double>(static_cast<std::int16_t>(sectionCount_));
      const double percent = sections / static_cast<double>(frames) * 100.0;
      steering.Progress(static_cast<std::int32_t>(percent));
    }
  }

  SectionEnd ReadSection() noexcept {
    // A true-colour table colours the section right after it, or nothing.
    const std::optional<TrueColourTable> table = std::exchange(pendingTable_, std::nullopt);
    if (reader_.AtEnd()) {
      DropUnused(table);
      return SectionEnd::DataEnded;
    }
    const std::span<const std::uint8_t> start = reader_.Take(ilda::kSectionStartLength);
    if (start.empty()) {
      // After a section of unknown length the bytes left are its own: the
      // code is the cause, not the file's end.
      if (NoteUnknownCodeBefore()) {
        return SectionEnd::Malformed;
      }
      return CutShort("a section start", "a section start");
    }
    if (!std::equal(std::begin(ilda::kMagic), std::end(ilda::kMagic), start.begin())) {
      NoteNotIlda(start);
      return SectionEnd::Malformed;
    }
    const std::uint8_t code = start[ilda::kFormatCodeOffset];
    if (!ReadsCode(code, settings_)) {
      DropUnused(table);
      // Its length is unknown, so the bytes after its section start are
      // taken as the next section.
      unknownCode_ = code;
      unknownCodeEnds_ = reader_.Position();
      return SectionEnd::Next;
    }
    if (const IldaRecordFormat *records = FrameRecords(code)) {
      // Only an indexed frame takes the colours of a true-colour table.
      if (!records->trueColour) {
        return ReadFrame(*records, table);
      }
      DropUnused(table);
      return ReadFrame(*records, std::nullopt);
    }
    DropUnused(table);
    return code == ilda::kFormatPalette ? ReadPalette() : ReadTrueColourTable();
  }

  void NoteNotIlda(std::span<const std::uint8_t> start) noexcept {
    if (sectionOffset_ == 0) {
      NoteFailure("not an ILDA file (starts with %02X %02X %02X %02X)", start[0], start[1], start[2], start[3]);
    } else if (!NoteUnknownCodeBefore()) {
      NoteFailure("no ILDA section at byte %lu (found %02X %02X %02X %02X)", ByteOffset(sectionOffset_), start[0],
                  start[1], start[2], start[3]);
    }
  }

  // What follows an unknown code is that section's own data: the code is
  // the cause, not the bytes after it. False when no such section is just
  // before this one.
  bool NoteUnknownCodeBefore() noexcept {
    if (unknownCode_ < 0 || unknownCodeEnds_ != sectionOffset_) {
      return false;
    }
    const auto code = static_cast<std::uint8_t>(unknownCode_);
    const bool trueColourOff = !settings_.trueColour && ReadsCode(code, {.trueColour = true});
    NoteFailure("a section of format %d at byte %lu cannot be read%s", unknownCode_,
                ByteOffset(sectionOffset_ - ilda::kSectionStartLength), trueColourOff ? " (true colour is off)" : "");
    return true;
  }

  // A true-colour table followed by anything but an indexed frame colours nothing.
  static void DropUnused(const std::optional<TrueColourTable> &table) noexcept {
    if (table) {
      NoteFailure("the true-colour table at byte %lu is not followed by a frame it can colour",
                  ByteOffset(table->offset));
    }
  }

  // The file ends inside a section: the reader's own question and words say where.
  SectionEnd CutShort(const char *whereAsked, const char *whereSaid) noexcept {
    std::snprintf(cutQuestion_, sizeof cutQuestion_, "Error:The file ends inside %s%s", whereAsked, kAskAgain);
    NoteFailure("the file ends inside %s", whereSaid);
    return SectionEnd::Cut;
  }

  SectionEnd FrameCutShort(std::int32_t frameIndex, std::int32_t totalFrames) noexcept {
    char asked[64];
    char said[64];
    std::snprintf(asked, sizeof asked, "frame %d (of %d frames)", frameIndex, totalFrames);
    std::snprintf(said, sizeof said, "frame %d of %d", frameIndex, totalFrames);
    return CutShort(asked, said);
  }

  // The records that a header announces, or as many whole ones as the
  // file still holds when it ends inside them. A count below 1 announces none.
  std::span<const std::uint8_t> TakeRecords(std::int32_t count, std::size_t length, bool &complete) noexcept {
    if (count <= 0) {
      complete = true;
      return {};
    }
    const auto records = reader_.Take(static_cast<std::size_t>(count) * length);
    complete = !records.empty();
    return complete ? records : reader_.Take(reader_.Remaining() / length * length);
  }

  // Ends the walk with the cause as its failure.
  SectionEnd Fail(Cause cause) noexcept {
    failure_ = cause;
    return SectionEnd::Failed;
  }

  SectionEnd ReadFrame(const IldaRecordFormat &format, const std::optional<TrueColourTable> &table) noexcept {
    const auto header = reader_.Take(ilda::kFrameHeaderLength);
    if (header.empty()) {
      return CutShort("a frame header", "a frame header");
    }
    const std::int32_t declaredPoints = Count(header, kCountOffset);
    const std::int32_t frameNumber = Count(header, kFrameNumberOffset);
    bool complete = false;
    const auto records = TakeRecords(declaredPoints, format.length, complete);
    if (!complete && records.empty()) {
      // Not one whole point: the section is dropped.
      const std::int32_t first = firstFrameHandled_ ? firstFrameNumber_ : frameNumber;
      const std::int32_t total = firstFrameHandled_ ? movie_.GetNumOfFrames() : Count(header, kTotalFramesOffset);
      return FrameCutShort(frameNumber - first, total);
    }
    const std::int32_t numberOfPoints =
        complete ? declaredPoints : static_cast<std::int32_t>(records.size() / format.length);
    // From here on the section's whole points are in the image and may
    // change the movie.
    lastNumberOfPoints_ = numberOfPoints;
    const auto scannerHead = static_cast<std::int8_t>(header[kScannerHeadOffset]);
    if (scannerHead >= movie_.GetNumOfScannerHeads()) {
      movie_.SetNumOfScannerHeads(scannerHead + 1);
    }
    if (!firstFrameHandled_) {
      firstFrameHandled_ = true;
      firstFrameNumber_ = frameNumber;
      const std::int32_t totalFrames = Count(header, kTotalFramesOffset);
      headerTotal_ = totalFrames;
      // Room for one frame more, for a writer that left a frame out of its
      // total; a total of none is no count that came out short.
      if (!movie_.CreateFrames(totalFrames, totalFrames > 0)) {
        if (totalFrames < 0) {
          NoteFailure("the first frame header declares %d frames", totalFrames);
        }
        return Fail(Cause::OutOfMemory);
      }
    }
    if (numberOfPoints == 0) {
      DropUnused(table);
      return SectionEnd::Next;
    }

    const std::int32_t frameIndex = frameNumber - firstFrameNumber_;
    if (numberOfPoints < 0) {
      NoteFailure("frame %d declares %d points", frameIndex, numberOfPoints);
    }
    // A writer that counted short: each frame numbered just past those held
    // is one more, as long as the movie can number it.
    const bool onePast = frameIndex == movie_.GetNumOfFrames() && headerTotal_ > 0;
    if (onePast && movie_.GetNumOfFrames() < IldaMovie::kMaxFrames && !movie_.AddOneFrame()) {
      return Fail(Cause::OutOfMemory);
    }
    NoteFrameOutside(frameIndex, onePast);
    IldaFrame *frame = movie_.GetFrame(frameIndex);
    if (frame == nullptr) {
      // No frame array to receive the points: they are passed over, and the
      // read ends without frames anyway. A negative count is still an
      // allocation that cannot be made.
      if (numberOfPoints < 0) {
        return Fail(Cause::OutOfMemory);
      }
      return SectionEnd::Next;
    }
    const auto *bytes = reinterpret_cast<const char *>(header.data());
    // A movie read from memory may come without tables: its colours are black.
    const ColorTable *colours = movie_.GetColorTable(currentColorTable_);
    const std::span<const std::uint8_t> tableColours = table ? table->colours : std::span<const std::uint8_t>{};
    if (!frame->Init(format, bytes + kNameOffset, bytes + kCompanyOffset, records, numberOfPoints, scannerHead,
                     currentColorTable_, colours != nullptr ? *colours : ColorTable::Black(), tableColours)) {
      return Fail(Cause::OutOfMemory);
    }
    if (table && tableColours.size() / ilda::kTrueColourEntryLength != static_cast<std::size_t>(numberOfPoints)) {
      NoteFailure("frame %d has %d points and its true-colour table %lu colours", frameIndex, numberOfPoints,
                  ByteOffset(tableColours.size() / ilda::kTrueColourEntryLength));
    }
    if (frameIndex >= movie_.GetNumOfFrames() || frameIndex < 0) {
      // Every point looks its frame up again, so a frame number outside the
      // movie asks once per point until the user silences the movie.
      for (std::int32_t i = 0; i < numberOfPoints; ++i) {
        movie_.GetFrame(frameIndex);
      }
    }
    return complete ? SectionEnd::Next : FrameCutShort(frameIndex, movie_.GetNumOfFrames());
  }

  // Says why a frame goes over the movie's last frame: its number lies
  // outside the frames held, and it is not one the movie can add.
  void NoteFrameOutside(std::int32_t frameIndex, bool onePast) noexcept {
    const std::int32_t held = movie_.GetNumOfFrames();
    if (held == 0 || (frameIndex >= 0 && frameIndex < held)) {
      return;
    }
    if (frameIndex < 0) {
      NoteFailure("frame numbers below the first frame's %d", firstFrameNumber_);
    } else if (onePast) {
      NoteFailure("frames from %d on cannot be held (%d frames is the most a movie holds)", IldaMovie::kMaxFrames,
                  IldaMovie::kMaxFrames);
    } else if (held == headerTotal_) {
      NoteFailure("frame numbers beyond the header's total of %d", held);
    } else {
      NoteFailure("frame numbers beyond the %d frames held (the header's total is %d)", held, headerTotal_);
    }
  }

  SectionEnd ReadPalette() noexcept {
    const auto header = reader_.Take(ilda::kPaletteHeaderLength);
    if (header.empty()) {
      return CutShort("a colour palette", "a colour palette");
    }
    const std::int32_t colours = Count(header, kCountOffset);
    const std::size_t length = colours > 0 ? static_cast<std::size_t>(colours) * ilda::kPaletteEntryLength : 0;
    const auto records = reader_.Take(length);
    if (colours > 0 && records.empty()) {
      return CutShort("a colour palette", "a colour palette");
    }
    const Expected<int> added = movie_.AddColorTable();
    if (!added) {
      if (added.error() == Cause::TooManyColorTables) {
        NoteFailure("%d colour tables already", IldaMovie::kMaxColorTables);
      }
      return Fail(added.error());
    }
    ColorTable &table = *movie_.GetColorTable(*added - 1);
    // Palettes longer than 256 colours wrap onto the same table.
    for (std::size_t k = 0; k < records.size(); k += ilda::kPaletteEntryLength) {
      ColorEntry &entry = table.GetEntry(static_cast<std::int32_t>(k / ilda::kPaletteEntryLength));
      entry.SetRed(records[k]);
      entry.SetGreen(records[k + 1]);
      entry.SetBlue(records[k + 2]);
    }
    return SectionEnd::Next;
  }

  // Files carry these tables in two layouts, told apart by their own
  // fields: the first proposal's 32-bit length and 32-bit count, where the
  // length covers at least the colours the count names and at most the
  // fields around them as well; otherwise the 24-byte header of a palette,
  // whose count is that of the colours. A proposal's table of no colours
  // would not be told from a header of empty names, nor colour anything.
  SectionEnd ReadTrueColourTable() noexcept {
    const std::size_t offset = sectionOffset_;
    std::size_t colours = 0;
    const auto proposed = reader_.Peek(ilda::kProposedTableHeaderLength);
    const std::uint64_t length = proposed.empty() ? 0 : LoadBE32(proposed, 0);
    const std::uint64_t count = proposed.empty() ? 0 : LoadBE32(proposed, 4);
    const std::uint64_t triples = count * ilda::kTrueColourEntryLength;
    if (count > 0 && length >= triples && length <= triples + ilda::kProposedTableHeaderLength + 8) {
      reader_.Take(ilda::kProposedTableHeaderLength);
      colours = static_cast<std::size_t>(count);
    } else {
      const auto header = reader_.Take(ilda::kPaletteHeaderLength);
      if (header.empty()) {
        return CutShort("a true-colour table", "a true-colour table");
      }
      colours = static_cast<std::size_t>(std::max(Count(header, kCountOffset), 0));
    }
    if (colours > reader_.Remaining() / ilda::kTrueColourEntryLength) {
      return CutShort("a true-colour table", "a true-colour table");
    }
    pendingTable_ = TrueColourTable{reader_.Take(colours * ilda::kTrueColourEntryLength), offset};
    return SectionEnd::Next;
  }

  ByteReader reader_;
  const ReadSettings &settings_;
  IldaMovie &movie_;
  bool firstFrameHandled_ = false;
  std::int32_t firstFrameNumber_ = 0;
  // The frames the first frame header counts.
  std::int32_t headerTotal_ = 0;
  // Until a frame header is read nothing marks the end.
  std::int32_t lastNumberOfPoints_ = -1;
  std::uint8_t currentColorTable_ = 0;
  std::uint32_t sectionCount_ = 0;
  std::size_t sectionOffset_ = 0;
  std::size_t readEnd_ = 0;
  // The last section of a code the reader does not read, and where its
  // section start ended; -1 before there is one.
  int unknownCode_ = -1;
  std::size_t unknownCodeEnds_ = 0;
  std::optional<TrueColourTable> pendingTable_;
  // Why the section that ended the walk with Failed did.
  Cause failure_ = Cause::OutOfMemory;
  char cutQuestion_[200] = {};
};

// The first section start, its frame header and its first point, however
// long: as much as the walk reads of a file before it refuses a count of
// the first header.
constexpr std::size_t kFirstFrameHead =
    ilda::kSectionStartLength + ilda::kFrameHeaderLength + ilda::k3DTrueColourPointLength;

// Whether the sections that open a file, as far as `head` holds them,
// settle that the walk refuses it, whatever follows; the walk over `head`
// alone then gives the same answer and words. The walk takes a section of
// a code it does not read as its section start alone, so a run of those
// ends at bytes that are not ILDA, which refuse the file as no frame has
// been read, or at the first section it reads: a first frame header whose
// signed counts turn negative is refused from its fields, once the walk
// has the first of the points it declares.
bool HeadRefuses(std::span<const std::uint8_t> head, const ReadSettings &settings) noexcept {
  for (std::size_t at = 0; at + ilda::kSectionStartLength <= head.size(); at += ilda::kSectionStartLength) {
    const auto start = head.subspan(at, ilda::kSectionStartLength);
    if (!std::equal(std::begin(ilda::kMagic), std::end(ilda::kMagic), start.begin())) {
      return true;
    }
    const std::uint8_t code = start[ilda::kFormatCodeOffset];
    if (!ReadsCode(code, settings)) {
      continue;
    }
    const IldaRecordFormat *records = FrameRecords(code);
    const std::size_t headerAt = at + ilda::kSectionStartLength;
    const std::size_t headerEnd = headerAt + ilda::kFrameHeaderLength;
    if (settings.fullCounts || !records || headerEnd > head.size()) {
      return false;
    }
    const auto header = head.subspan(headerAt, ilda::kFrameHeaderLength);
    const auto points = static_cast<std::int16_t>(LoadBE16(header, kCountOffset));
    const auto frames = static_cast<std::int16_t>(LoadBE16(header, kTotalFramesOffset));
    const bool firstPointHeld = points == 0 || headerEnd + records->length <= head.size();
    return points < 0 || (frames < 0 && firstPointHeld);
  }
  return false;
}

// HeadRefuses as the file layer asks it, with no settings of its own: one
// for each setting the answer depends on.
template <bool kTrueColour, bool kFullCounts>
bool HeadRefusesAs(std::span<const std::uint8_t> head) noexcept {
  return HeadRefuses(head, {.trueColour = kTrueColour, .fullCounts = kFullCounts});
}

HeadSettles HeadRefusesFor(const ReadSettings &settings) noexcept {
  if (settings.trueColour) {
    return settings.fullCounts ? &HeadRefusesAs<true, true> : &HeadRefusesAs<true, false>;
  }
  return settings.fullCounts ? &HeadRefusesAs<false, true> : &HeadRefusesAs<false, false>;
}

}  // namespace

Status ReadIlda::ReadMovie(const ImageSource &source, IldaMovie &movie, LoadSteering &steering, bool previewOnly,
                           const ReadSettings &settings) noexcept {
  return ReadMovieFile(source, "", movie, steering, previewOnly, settings);
}

Status ReadIlda::ReadMovieFile(const ImageSource &source, const char *paletteFile, IldaMovie &movie,
                               LoadSteering &steering, bool previewOnly, const ReadSettings &settings) noexcept {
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

  // A file that does not start as ILDA is refused by the walk from its
  // first section start alone, and one whose opening sections refuse it
  // from their heads, so the rest of it is not read.
  const FileStart start{ilda::kMagic, kFirstFrameHead, HeadRefusesFor(settings)};
  Expected<ByteImage> image = TakeImage(source, start, &LendImageBlock);
  if (!image) {
    return Unexpected{image.error()};
  }
  movie.HoldImage(std::move(*image));
  return WalkImage(movie, steering, previewOnly, settings);
}

Status ReadIlda::ReadSections(std::span<const std::uint8_t> image, IldaMovie &movie, LoadSteering &steering,
                              bool previewOnly, const ReadSettings &settings) noexcept {
  Expected<ByteImage> copy = ByteImage::Allocate(image.size());
  if (!copy) {
    return Unexpected{copy.error()};
  }
  std::copy(image.begin(), image.end(), copy->Bytes().begin());
  movie.HoldImage(std::move(*copy));
  return WalkImage(movie, steering, previewOnly, settings);
}

Status ReadIlda::WalkImage(IldaMovie &movie, LoadSteering &steering, bool previewOnly,
                           const ReadSettings &settings) noexcept {
  SectionWalk walk(movie.Image(), settings, movie);
  const Status walked = walk.Run(steering, previewOnly, showErrors_);
  // Whatever follows the sections read (a file's junk, the rest of a
  // preview) is nothing the movie serves, so it is not held.
  if (walked) {
    movie.KeepImageUpTo(walk.ReadEnd());
  }
  return walked;
}

}  // namespace qln
