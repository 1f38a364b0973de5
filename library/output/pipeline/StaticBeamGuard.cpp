// SPDX-License-Identifier: MIT
#include "output/pipeline/StaticBeamGuard.h"

#include <algorithm>

namespace qln::output {

StaticBeamGuard::StaticBeamGuard(const StaticBeamGuardSettings &settings, std::uint32_t pointsPerSecond) noexcept
    : enabled_(settings.enabled),
      squaredRadius_(std::int64_t{settings.radius} * settings.radius),
      smallestExtent_(settings.smallestExtent),
      longestStill_(std::max<std::uint64_t>(PointsWithin(settings.longestStillMicroseconds, pointsPerSecond), 1)) {}

void StaticBeamGuard::Box::Add(Place place) noexcept {
  least = {std::min(least.x, place.x), std::min(least.y, place.y)};
  most = {std::max(most.x, place.x), std::max(most.y, place.y)};
}

bool StaticBeamGuard::Near(Place a, Place b) const noexcept {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy <= squaredRadius_;
}

bool StaticBeamGuard::Takes(Place place) noexcept {
  for (std::size_t spot = 0; spot < spotCount_; ++spot) {
    if (Near(spots_[spot], place)) {
      lastSpot_ = spot;
      return true;
    }
  }
  const bool jumped = !lastLit_ || !Near(*lastLit_, place);
  if (jumped && spotCount_ < kSpots) {
    spots_[spotCount_] = place;
    lastSpot_ = spotCount_++;
    return true;
  }
  // A beam sliding out of a spot takes the spot into the box, so that a slow
  // beam has moved on once it is the smallest extent away from where it
  // stood, not that and a radius.
  Box grown = box_.value_or(Box{place, place});
  grown.Add(place);
  if (!jumped && lastSpot_) {
    grown.Add(spots_[*lastSpot_]);
  }
  if (grown.most.x - grown.least.x > smallestExtent_ || grown.most.y - grown.least.y > smallestExtent_) {
    return false;
  }
  box_ = grown;
  lastSpot_.reset();
  return true;
}

void StaticBeamGuard::StartEpisode(Place place) noexcept {
  spots_[0] = place;
  spotCount_ = 1;
  lastSpot_ = 0;
  box_.reset();
  litInEpisode_ = 0;
}

void StaticBeamGuard::Apply(std::span<OutputPoint> points) noexcept {
  if (!enabled_) {
    return;
  }
  for (OutputPoint &point : points) {
    if (point.IsDark()) {
      continue;
    }
    const Place place{point.x, point.y};
    if (!Takes(place)) {
      StartEpisode(place);
    }
    lastLit_ = place;
    if (++litInEpisode_ > longestStill_) {
      point = {point.x, point.y, 0, 0, 0, 0};
    }
  }
}

}  // namespace qln::output
