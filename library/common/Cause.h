// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace qln {

// Why an operation of the library failed. Every reader, writer, the file
// layer and the movie table report their failures as one of these; which
// result code a caller sees for each is the interface's business alone.
enum class Cause : std::uint8_t {
  NoMovie,         // the slot holds no movie (or one still being built)
  NoEmptySlot,     // all slots hold movies
  Locked,          // all movies are being deleted
  Busy,            // loads or conversions are running
  NothingRead,     // the file is missing, unreadable or empty, or it holds no frame
  NotPreviewable,  // the movie's format has no preview
  OutOfMemory,
  TooManyColorTables,  // an ILDA movie would need a 256th colour table
  Malformed,           // a record's magic does not match, or the image ends before it
  TooLarge,            // more frames or points than the format's counts carry
  PaletteCannotOpen,
  PaletteOutOfSequence,   // a palette line's index is not the next entry
  PaletteTooManyEntries,  // more than 256 palette lines
  WriteFailed,            // the file could not be written whole
  SourceVanished,         // the movie was deleted while it was copied
  NotRegularFile,         // a folder, device, FIFO or socket stands where a file is to be written
  ReadOnly,               // the file to be replaced, or its folder, may not be written
  InUse,                  // another program holds the file open, so that it may not be read or replaced
  NoSuchFolder,           // the folder of a file to be written does not exist
  NameTooLong,            // the path is longer than the system takes
  DiskFull,
  UnknownFormat,   // a file format that is not written
  Unreachable,     // no DAC answers at the address
  TimedOut,        // a DAC did not answer in time
  ConnectionLost,  // a DAC closed or reset the connection
  DacRefused,      // a DAC refused a command, or stopped on a condition of its own
  BadReply,        // a DAC's reply is not one the protocol knows
};

inline constexpr std::size_t kCauses = static_cast<std::size_t>(Cause::BadReply) + 1;

}  // namespace qln
