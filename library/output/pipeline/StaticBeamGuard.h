// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "output/OutputPoint.h"
#include "output/pipeline/OutputSettings.h"

namespace qln::output {

// Blanks a lit beam that keeps its power on a small area for longer than it
// may, and keeps it dark until the beam moves on; a moving beam passes as it
// is. A beam burns as surely on a few still spots it goes back and forth
// between, or on a figure too small to spread its power, as on one spot.
//
// The guard follows the lit points in episodes. An episode holds up to
// kSpots spots, each the disc of the radius about the lit point that opened
// it, and one box no wider than the smallest extent on either axis. A lit
// point
//  - within the radius of one of the spots stays in the episode;
//  - else, if it jumped there (lies further than the radius from the lit
//    point before it) while a spot is free, opens a spot;
//  - else joins the box, together with the centre of the spot it slid out
//    of, if the box then still fits within the smallest extent;
//  - else starts a new episode, and opens its first spot.
// The lit points of an episode beyond the longest still time are blanked.
// So a beam that keeps to five spots (the box holding the fifth), or to a
// figure within the smallest extent and up to three spots beside it, is
// blanked once its time is up, and lights again where a lit point fits none
// of them; a beam that goes on to new ground starts one short episode after
// another and is never blanked. As a sliding beam opens no spots, a slow one
// starts a new episode each time it has gone the smallest extent.
//
// Dark points put no power on a spot: they neither count time nor move the
// beam on, so a beam that goes dark and comes back to the same spot is
// still there. The time is counted in lit points at the point rate; a time
// shorter than five points also darkens part of a beam that jumps to a new
// place at every point, as its first places fill the spots.
//
// Each point costs a look at the spots and the box, whatever the stream,
// and the episode carries on across frames. It is the last step before the
// DAC, so that nothing after it can light what it blanked.
class StaticBeamGuard {
 public:
  StaticBeamGuard(const StaticBeamGuardSettings &settings, std::uint32_t pointsPerSecond) noexcept;

  void Apply(std::span<OutputPoint> points) noexcept;

  // The most spots an episode holds: enough for the few places a beam
  // effect plays between, too few for the outline of any figure.
  static constexpr std::size_t kSpots = 4;

 private:
  struct Place {
    std::int32_t x = 0;
    std::int32_t y = 0;
  };
  struct Box {
    Place least;
    Place most;
    void Add(Place place) noexcept;
  };

  bool Near(Place a, Place b) const noexcept;
  // Whether `place` belongs to the episode, taking it into a spot or the
  // box if so.
  bool Takes(Place place) noexcept;
  void StartEpisode(Place place) noexcept;

  bool enabled_;
  std::int64_t squaredRadius_;
  std::int32_t smallestExtent_;
  // The lit points an episode may show, at least one.
  std::uint64_t longestStill_;

  std::array<Place, kSpots> spots_{};
  std::size_t spotCount_ = 0;
  // The spot the last lit point lay in; none when it lay in the box.
  std::optional<std::size_t> lastSpot_;
  std::optional<Box> box_;
  std::optional<Place> lastLit_;
  std::uint64_t litInEpisode_ = 0;
};

}  // namespace qln::output
