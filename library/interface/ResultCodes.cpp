#include "interface/ResultCodes.h"

#include <array>
#include <cstddef>

#include "quillon.h"

namespace qln {
namespace {

// A cause the export never meets: should it ever, the general failure.
constexpr std::int32_t kNotMet = QLN_FAILED;

struct Row {
  Cause cause;
  std::int32_t load;     // QLN_Readmovie, QLN_Previewmovie
  std::int32_t remove;   // QLN_DeleteMovie, QLN_DeleteAllmovies
  std::int32_t convert;  // QLN_SaveAsZPM
  std::int32_t palette;  // QLN_ReadPalette
};

// One row a cause, in the order of the enum.
constexpr std::array<Row, kCauses> kCodes{{
    //  cause                      load            remove       convert           palette
    {Cause::NoMovie,               kNotMet,        QLN_FAILED,  QLN_FAILED,       QLN_BAD_SLOT},
    {Cause::NoEmptySlot,           QLN_FAILED,     kNotMet,     QLN_FAILED,       kNotMet},
    {Cause::Locked,                QLN_LOCKED,     kNotMet,     QLN_LOCKED,       kNotMet},
    {Cause::Busy,                  kNotMet,        QLN_FAILED,  kNotMet,          kNotMet},
    {Cause::NothingRead,           QLN_FAILED,     kNotMet,     kNotMet,          kNotMet},
    {Cause::NotPreviewable,        QLN_FAILED,     kNotMet,     kNotMet,          kNotMet},
    {Cause::OutOfMemory,           QLN_NO_MEMORY,  kNotMet,     QLN_NO_MEMORY,    kNotMet},
    {Cause::TooManyColorTables,    QLN_NO_MEMORY,  kNotMet,     kNotMet,          kNotMet},
    {Cause::Malformed,             QLN_FAILED,     kNotMet,     kNotMet,          kNotMet},
    {Cause::TooLarge,              kNotMet,        kNotMet,     QLN_NO_MEMORY,    kNotMet},
    {Cause::PaletteCannotOpen,     kNotMet,        kNotMet,     kNotMet,          QLN_PALETTE_CANNOT_OPEN},
    {Cause::PaletteOutOfSequence,  kNotMet,        kNotMet,     kNotMet,          QLN_PALETTE_OUT_OF_SEQUENCE},
    {Cause::PaletteTooManyEntries, kNotMet,        kNotMet,     kNotMet,          QLN_PALETTE_TOO_MANY_ENTRIES},
    {Cause::WriteFailed,           kNotMet,        kNotMet,     QLN_WRITE_FAILED, kNotMet},
    {Cause::SourceVanished,        kNotMet,        kNotMet,     QLN_FAILED,       kNotMet},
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
  }
  return QLN_FAILED;
}

}  // namespace qln
