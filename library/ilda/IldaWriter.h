// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ByteImage.h"
#include "common/Expected.h"
#include "ilda/IldaDraft.h"

namespace qln {

// What the 16-bit counts of frames and points carry, read signed as most
// readers read them: WriteIlda refuses a movie of more frames, or a frame
// of more points, as TooLarge.
inline constexpr std::size_t kIldaMaxCount = 32767;

// The ILDA formats the writer writes; Keeping writes each frame in the one
// that keeps it whole: an indexed frame in 0 or 1 by its dimensions, a frame
// whose points carry their own colours in 4 or 5.
enum class IldaFormat : std::int8_t {
  Keeping = -1,
  Indexed3D = 0,
  Indexed2D = 1,
  TrueColour3D = 4,
  TrueColour2D = 5,
};

// The whole ILDA file of the draft: frame sections numbered 0 .. n - 1 of a
// total n, each frame's last point marked, and an end header whose scanner
// head keeps the movie's count of heads. Before each indexed frame whose
// colours are not those in force (the default palette at first), a
// palette section of all 256 colours.
//
// A reader holds 255 colour tables, the default palette and 254 sections.
// Where the colours change more often than that, the frames between two
// sections share one palette instead: the colours their points keep, as
// many frames as 256 entries hold, their indexes renumbered. Should that
// still need more sections, TooManyColorTables, after words that say how
// many.
//
// A lit point at the origin of a 3D indexed frame takes entry 0 of a
// palette made here only where every other entry is taken by such points
// too: that record, all zero, reads back absent.
//
// A frame without points is not written: a header with no points ends an
// ILDA file. The frames around it keep their numbers, so a reader that
// places frames by number finds it empty again; only frame 0, which a file
// cannot leave out, is written as one blanked point at the origin. A movie
// without frames is written as one whose frame 0 is empty, of a total of 1.
//
// A point position the source does not serve is written so that nothing
// lit stands in its place: in formats 0 and 4 all zero, which reads back
// absent; in 1 and 5, where every record reads back as a point, as a
// blanked point at the origin (colour index 0, or black).
//
// Frames that carry their own colours, written indexed, share one palette
// made for the whole movie: their exact colours when there are at most
// 256, else a median-cut reduction with each point on its nearest entry.
// That is where colours change; every other output keeps them.
//
// TooLarge for more frames than a 16-bit count carries.
Expected<ByteImage> WriteIlda(const IldaDraft &draft, IldaFormat format) noexcept;

}  // namespace qln
