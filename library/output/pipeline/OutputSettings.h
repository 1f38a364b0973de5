// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace qln::output {

// How movies are played on a DAC. Each default is the safe choice: the
// full scan range at full power, every jump dark, and a still beam blanked.

// A wait of the output, set as a time, or as a count of points that keeps
// its length in points whatever the rate.
struct PointTime {
  std::uint32_t microseconds = 0;
  // When set, the wait in points, and the time is not used.
  std::optional<std::uint32_t> points{};

  // The points it takes at `pointsPerSecond` (0 counts as 1): the count
  // when one is set, or else the time rounded up to a whole point, so that
  // a wait is never shorter than asked; a time longer than the most points
  // a count holds is that most.
  std::uint32_t PointsAt(std::uint32_t pointsPerSecond) const noexcept;
};

// The whole points that fit in `microseconds` at `pointsPerSecond` (0
// counts as 1), rounded down, so that a limit is never longer than set.
std::uint64_t PointsWithin(std::uint32_t microseconds, std::uint32_t pointsPerSecond) noexcept;

// Dark moves of the beam, so that the galvos are never asked to jump
// further than they can follow while the beam is off.
struct TransitionBlankingSettings {
  // Whether dark points are added between frames and across a frame's dark
  // jumps. Default on.
  bool enabled = true;
  // The largest move between two dark points, in DAC units of the 16-bit
  // range, on either axis; 0 counts as 1. Default 2048, a 32nd of the range.
  std::uint16_t largestStep = 2048;
  // The dark wait at the start of a dark move, so that the colours are off
  // before the mirrors move (a lit stretch's end dwell). Default 100 us.
  PointTime dwellBefore{.microseconds = 100};
  // The dark wait at the end of a dark move, so that the mirrors have
  // settled before the colours light (the next stretch's start dwell).
  // Default 400 us.
  PointTime dwellAfter{.microseconds = 400};
};

// Where on the scan range the movie is drawn, per axis.
struct AxisArea {
  // The factor each position is multiplied by, in -1..1 (a negative one
  // mirrors the axis; values beyond are taken as -1 or 1). Default 1.
  double scale = 1.0;
  // Added after the scale, in DAC units; positions that end beyond the
  // range are held at its edge. Default 0.
  std::int32_t offset = 0;
};

struct ScanAreaSettings {
  AxisArea x;
  AxisArea y;
};

// A beam that does not move concentrates its power on one spot, which can
// burn what it hits and is unsafe for an audience; so does a beam that
// keeps to a few spots or draws a figure too small to spread its power.
// StaticBeamGuard.h tells exactly what counts as still.
struct StaticBeamGuardSettings {
  // Whether a lit beam that stays still too long is blanked. Default on.
  bool enabled = true;
  // How far the beam may wander about a spot, in DAC units, and still count
  // as still there; a lit point further than this from the one before it
  // jumps. Default 512.
  std::uint16_t radius = 512;
  // Lit points that stay within a box this wide on both axes count as
  // still, however many spots they visit: a figure too small to spread
  // the power; at 0 the box holds one position. Default 1024.
  std::uint16_t smallestExtent = 1024;
  // The longest a lit beam may stay on a few spots or within the smallest
  // extent, in microseconds, taken in whole points at the point rate
  // rounded down; at least one point always lights. Default 10 000.
  std::uint32_t longestStillMicroseconds = 10000;
};

struct OutputSettings {
  // Points a second the DAC shows; 0 counts as 1. Default 30000.
  std::uint32_t pointsPerSecond = 30000;
  // Frames a second of the movie's time; 0 shows each frame once, for as
  // long as its points take. Default 0.
  std::uint32_t framesPerSecond = 0;
  TransitionBlankingSettings blanking;
  // How long the colours are shown after their positions, to make up for
  // colour modulators that switch faster than the mirrors move; at most
  // kLongestColourDelay points. Default 0.
  PointTime colourDelay;
  ScanAreaSettings area;
  // The brightest the colours may be, in percent (0..100) of the movie's
  // own; values beyond are held at the nearer end. Default 100.
  double maxPowerPercent = 100.0;
  StaticBeamGuardSettings guard;
};

// The longest colour delay, in points: 2.5 ms at 100 000 points a second,
// beyond what any modulator lags.
inline constexpr std::uint16_t kLongestColourDelay = 256;

}  // namespace qln::output
