// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace qln::output::etherdream {

// How full a stream keeps an Ether Dream's buffer, in points.
struct PlayMarks {
  // The most it is ever sent to hold: the points a host that dies without
  // a word leaves to be shown play out within 50 ms at 20 000 points a
  // second and above, within 100 ms below (a few points at the least), and
  // never fill more than seven eighths of the buffer, the rest left for a
  // DAC whose clock runs a little slow.
  std::uint32_t high = 0;
  // It is filled up to `high` again when its estimate falls to this: a
  // quarter of the high mark below it, so that a sleep that overruns or a
  // slow reply still finds points to show.
  std::uint32_t low = 0;
  // Dark points at the show's last place after its last point: some 20 ms
  // of them, half the high mark at most. The stop goes out once half of
  // them are left, so that it lands while the DAC shows them.
  std::uint32_t tail = 0;
};

PlayMarks PlayMarksFor(std::uint32_t pointsPerSecond, std::uint16_t bufferCapacity) noexcept;

}  // namespace qln::output::etherdream
