// SPDX-License-Identifier: MIT
#include "interface/ResultCodes.h"

#include <array>
#include <cstddef>

#include "common/FailureText.h"
#include "quillon.h"

namespace qln {
namespace {

// A cause the export never meets: should it ever, the general failure.
constexpr std::int32_t kNotMet = QLN_FAILED;

struct Row {
  Cause cause;
  std::int32_t load;     // QLN_Readmovie, QLN_Previewmovie
  std::int32_t remove;   // QLN_DeleteMovie, QLN_DeleteAllmovies
  std::int32_t convert;  // QLN_SaveAsZPM, QLN_SaveAsIlda
  std::int32_t palette;  // QLN_ReadPalette
  std::int32_t dac;      // the DAC exports
  const char *words;
};

// One row a cause, in the order of the enum.
constexpr std::array<Row, kCauses> kCodes{{
    //  cause                      load            remove       convert           palette      dac
    {Cause::NoMovie, kNotMet, QLN_FAILED, QLN_FAILED, QLN_BAD_SLOT, QLN_FAILED, "the slot holds no movie"},
    {Cause::NoEmptySlot, QLN_FAILED, kNotMet, QLN_FAILED, kNotMet, kNotMet, "no free slot (five movies are loaded)"},
    {Cause::Locked, QLN_LOCKED, kNotMet, QLN_LOCKED, kNotMet, kNotMet, "all movies are being deleted"},
    {Cause::Busy, kNotMet, QLN_FAILED, kNotMet, kNotMet, QLN_FAILED, "loads or conversions are running"},
    {Cause::NothingRead, QLN_FAILED, kNotMet, kNotMet, kNotMet, QLN_FAILED, "no frame could be read"},
    {Cause::NotPreviewable, QLN_FAILED, kNotMet, kNotMet, kNotMet, kNotMet, "this kind of movie has no preview"},
    {Cause::OutOfMemory, QLN_NO_MEMORY, kNotMet, QLN_NO_MEMORY, kNotMet, QLN_NO_MEMORY, "out of memory"},
    {Cause::TooManyColorTables, QLN_NO_MEMORY, kNotMet, QLN_NO_MEMORY, kNotMet, kNotMet,
     "more colour tables than a movie can hold"},
    {Cause::Malformed, QLN_FAILED, kNotMet, kNotMet, kNotMet, kNotMet, "the file is damaged"},
    {Cause::TooLarge, kNotMet, kNotMet, QLN_NO_MEMORY, kNotMet, kNotMet,
     "more frames or points than the file format can hold"},
    {Cause::PaletteCannotOpen, kNotMet, kNotMet, kNotMet, QLN_PALETTE_CANNOT_OPEN, kNotMet,
     "the palette file cannot be opened"},
    {Cause::PaletteOutOfSequence, kNotMet, kNotMet, kNotMet, QLN_PALETTE_OUT_OF_SEQUENCE, kNotMet,
     "a palette line's number is not the next entry's"},
    {Cause::PaletteTooManyEntries, kNotMet, kNotMet, kNotMet, QLN_PALETTE_TOO_MANY_ENTRIES, kNotMet,
     "more than 256 palette lines"},
    {Cause::WriteFailed, kNotMet, kNotMet, QLN_WRITE_FAILED, kNotMet, kNotMet, "the file could not be written"},
    {Cause::SourceVanished, kNotMet, kNotMet, QLN_FAILED, kNotMet, QLN_FAILED,
     "the movie was deleted while it was copied"},
    {Cause::NotRegularFile, kNotMet, kNotMet, QLN_WRITE_FAILED, kNotMet, kNotMet,
     "not a regular file (a folder, device, FIFO or socket stands there)"},
    {Cause::ReadOnly, kNotMet, kNotMet, QLN_WRITE_FAILED, kNotMet, kNotMet, "the file or its folder is read-only"},
    {Cause::InUse, QLN_FAILED, kNotMet, QLN_WRITE_FAILED, kNotMet, kNotMet, "the file is in use by another program"},
    {Cause::NoSuchFolder, kNotMet, kNotMet, QLN_WRITE_FAILED, kNotMet, kNotMet, "no such folder"},
    {Cause::NameTooLong, kNotMet, kNotMet, QLN_WRITE_FAILED, kNotMet, kNotMet, "the file name is too long"},
    {Cause::DiskFull, kNotMet, kNotMet, QLN_WRITE_FAILED, kNotMet, kNotMet, "the disk is full"},
    {Cause::UnknownFormat, kNotMet, kNotMet, QLN_BAD_FORMAT, kNotMet, kNotMet, "not a format that can be written"},
    {Cause::Unreachable, kNotMet, kNotMet, kNotMet, kNotMet, QLN_DAC_UNREACHABLE, "no DAC answers at that address"},
    {Cause::TimedOut, kNotMet, kNotMet, kNotMet, kNotMet, QLN_DAC_TIMED_OUT, "the DAC did not answer in time"},
    {Cause::ConnectionLost, kNotMet, kNotMet, kNotMet, kNotMet, QLN_DAC_CONNECTION_LOST,
     "the DAC closed the connection"},
    {Cause::DacRefused, kNotMet, kNotMet, kNotMet, kNotMet, QLN_DAC_REFUSED, "the DAC refused a command"},
    {Cause::BadReply, kNotMet, kNotMet, kNotMet, kNotMet, QLN_DAC_BAD_REPLY,
     "the DAC's reply is not one the protocol knows"},
}};

constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (static_cast<std::size_t>(kCodes[i].cause) != i) {
      return false;
    }
  }
  return true;
}
static_assert(InEnumOrder(), "one row a cause, in the order of the enum");

}  // namespace

std::int32_t CodeFor(CodedExport which, Cause cause) noexcept {
  const Row &row = kCodes[static_cast<std::size_t>(cause)];
  switch (which) {
    case CodedExport::Load:
      return row.load;
    case CodedExport::Delete:
      return row.remove;
    case CodedExport::Convert:
      return row.convert;
    case CodedExport::Palette:
      return row.palette;
    case CodedExport::Dac:
      return row.dac;
  }
  return QLN_FAILED;
}

const char *WordsFor(Cause cause) noexcept { return kCodes[static_cast<std::size_t>(cause)].words; }

std::int32_t FailWith(CodedExport which, Cause cause) noexcept {
  if (!HasFailureText()) {
    NoteFailure("%s", WordsFor(cause));
  }
  return CodeFor(which, cause);
}

}  // namespace qln
