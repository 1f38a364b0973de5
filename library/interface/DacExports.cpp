// SPDX-License-Identifier: MIT
// Laser output: DACs found, opened, set, played on and stopped. A play runs
// on its caller's thread; it reads the movie a frame at a time with short
// shared looks at the table, so loads, deletes and other plays go on beside
// it, and a movie deleted meanwhile ends the play cleanly.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "common/FailureText.h"
#include "interface/DacTable.h"
#include "interface/DiscoveredDacs.h"
#include "interface/Guarded.h"
#include "interface/MovieFrames.h"
#include "interface/MovieTable.h"
#include "interface/ResultCodes.h"
#include "interface/SourceReader.h"
#include "output/PlayToDac.h"
#include "output/helios/HeliosStream.h"
#include "quillon.h"

namespace qln {
namespace {

std::int32_t Failed(Cause cause) noexcept { return FailWith(CodedExport::Dac, cause); }

std::int32_t Saturated(std::uint64_t value) noexcept {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// A wait set in points, or as a time, in place of what it was.
bool SetPoints(output::PointTime &wait, std::int32_t value) noexcept {
  wait.points = static_cast<std::uint32_t>(value);
  return true;
}
bool SetMicroseconds(output::PointTime &wait, std::int32_t value) noexcept {
  wait = {.microseconds = static_cast<std::uint32_t>(value), .points = std::nullopt};
  return true;
}

// A setting's value into the settings, when it lies in the setting's range.
bool Apply(output::OutputSettings &settings, std::int32_t setting, std::int32_t value) noexcept {
  const auto within = [value](std::int32_t low, std::int32_t high) { return value >= low && value <= high; };
  switch (setting) {
    case QLN_DAC_POINTS_PER_SECOND:
      return within(1, 1000000) && (settings.pointsPerSecond = static_cast<std::uint32_t>(value), true);
    case QLN_DAC_FRAMES_PER_SECOND:
      return within(0, 1000) && (settings.framesPerSecond = static_cast<std::uint32_t>(value), true);
    case QLN_DAC_BLANKING:
      return within(0, 1) && (settings.blanking.enabled = value == 1, true);
    case QLN_DAC_BLANKING_STEP:
      return within(1, 65535) && (settings.blanking.largestStep = static_cast<std::uint16_t>(value), true);
    case QLN_DAC_DWELL_BEFORE:
      return within(0, 1000) && SetPoints(settings.blanking.dwellBefore, value);
    case QLN_DAC_DWELL_AFTER:
      return within(0, 1000) && SetPoints(settings.blanking.dwellAfter, value);
    case QLN_DAC_COLOR_DELAY:
      return within(0, output::kLongestColourDelay) && SetPoints(settings.colourDelay, value);
    case QLN_DAC_DWELL_END_US:
      return within(0, 100000) && SetMicroseconds(settings.blanking.dwellBefore, value);
    case QLN_DAC_DWELL_START_US:
      return within(0, 100000) && SetMicroseconds(settings.blanking.dwellAfter, value);
    case QLN_DAC_COLOR_DELAY_US:
      return within(0, 100000) && SetMicroseconds(settings.colourDelay, value);
    case QLN_DAC_SCALE_X:
      return within(-1000, 1000) && (settings.area.x.scale = value / 1000.0, true);
    case QLN_DAC_SCALE_Y:
      return within(-1000, 1000) && (settings.area.y.scale = value / 1000.0, true);
    case QLN_DAC_OFFSET_X:
      return within(-65535, 65535) && (settings.area.x.offset = value, true);
    case QLN_DAC_OFFSET_Y:
      return within(-65535, 65535) && (settings.area.y.offset = value, true);
    case QLN_DAC_POWER:
      return within(0, 100) && (settings.maxPowerPercent = value, true);
    case QLN_DAC_GUARD:
      return within(0, 1) && (settings.guard.enabled = value == 1, true);
    case QLN_DAC_GUARD_RADIUS:
      return within(1, 65535) && (settings.guard.radius = static_cast<std::uint16_t>(value), true);
    case QLN_DAC_GUARD_STILL_MS:
      return within(1, 10000) &&
             (settings.guard.longestStillMicroseconds = static_cast<std::uint32_t>(value) * 1000u, true);
    case QLN_DAC_GUARD_STILL_US:
      return within(100, 10000000) &&
             (settings.guard.longestStillMicroseconds = static_cast<std::uint32_t>(value), true);
    case QLN_DAC_GUARD_EXTENT:
      return within(0, 65535) && (settings.guard.smallestExtent = static_cast<std::uint16_t>(value), true);
    default:
      return false;
  }
}

// Whether the DAC's kind shows `pointsPerSecond`, in words when not; a
// LaserCube says its fastest only when it is played on.
bool RateTaken(output::net::DacProtocol protocol, std::uint32_t pointsPerSecond) noexcept {
  if (protocol == output::net::DacProtocol::EtherDream && pointsPerSecond > output::net::kEtherDreamFastestRate) {
    NoteFailure("an Ether Dream shows at most %u points a second, not %u",
                unsigned{output::net::kEtherDreamFastestRate}, unsigned{pointsPerSecond});
    return false;
  }
  return protocol != output::net::DacProtocol::Helios || output::helios::CheckHeliosRate(pointsPerSecond);
}

// The play proper, once the DAC is known to be free: the movie's frames
// through the pipeline to the DAC.
Status Play(OpenDac &dac, std::int32_t slot, std::int32_t first, std::int32_t last, std::int32_t loops) {
  output::OutputSettings settings;
  {
    std::lock_guard guard(dac.settingsLock);
    settings = dac.settings;
  }
  MovieTable &table = Table();
  std::optional<SourceReader> source;
  {
    SerialGuard guard(table.Lock());
    if (table.Find(slot) == nullptr) {
      NoteFailure("the slot holds no movie");
      return Unexpected{Cause::NoMovie};
    }
    source.emplace(slot);
  }
  if (first >= source->FrameCount()) {
    NoteFailure("the movie has %d frames, so frame %d is none of them", source->FrameCount(), std::max(first, 0));
    return Unexpected{Cause::NoMovie};
  }
  const output::PlayOrder order{
      .frames = {std::max(first, 0), last < 0 ? std::numeric_limits<std::int32_t>::max() : last},
      .loops = static_cast<std::uint32_t>(std::max(loops, 0))};
  MovieFrames frames(*source, source->FrameCount(), settings, order);
  const output::StreamSettings stream{.pointsPerSecond = settings.pointsPerSecond};
  const Status played = output::PlayToDac(dac.address, frames, stream, dac.stop, dac.status);
  if (!played) {
    return played;
  }
  if (const std::optional<Cause> early = frames.EndedEarly()) {
    return Unexpected{*early};
  }
  return {};
}

// The DAC's play for as long as it runs: it holds the DAC, marks it playing
// and clears what the last play reported.
class PlayingDac {
 public:
  explicit PlayingDac(std::shared_ptr<OpenDac> dac) noexcept : dac_(std::move(dac)) {
    taken_ = !dac_->playing.exchange(true);
    if (taken_) {
      dac_->stop = false;
      dac_->status.pointsSent = 0;
      dac_->status.framesSent = 0;
      dac_->status.bufferFullness = 0;
      dac_->status.underruns = 0;
      dac_->status.refusals = 0;
    }
  }
  PlayingDac(const PlayingDac &) = delete;
  PlayingDac &operator=(const PlayingDac &) = delete;
  ~PlayingDac() {
    if (taken_) {
      dac_->playing = false;
    }
  }
  bool Taken() const noexcept { return taken_; }
  OpenDac &Dac() noexcept { return *dac_; }

 private:
  std::shared_ptr<OpenDac> dac_;
  bool taken_ = false;
};

}  // namespace
}  // namespace qln

using namespace qln;

QLN_API int32_t QLN_CALL QLN_FindDacs(int32_t milliseconds) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    const Expected<std::int32_t> found = FindDacs(std::clamp(milliseconds, 0, 60000));
    return found ? *found : Failed(found.error());
  });
}

QLN_API int32_t QLN_CALL QLN_FindDacsAt(const char *address, int32_t how, int32_t milliseconds) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    const Expected<std::int32_t> found = FindDacsAt(address, how, std::clamp(milliseconds, 0, 60000));
    return found ? *found : Failed(found.error());
  });
}

QLN_API const char *QLN_CALL QLN_GetFoundDac(int32_t index) {
  return Guarded(static_cast<const char *>(nullptr), [&] { return FoundDac(index); });
}

QLN_API const char *QLN_CALL QLN_GetFoundDacName(int32_t index) {
  return Guarded(static_cast<const char *>(nullptr), [&] { return FoundDacName(index); });
}

QLN_API int32_t QLN_CALL QLN_OpenDac(const char *url) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    const Expected<output::net::DacAddress> address = output::net::ParseDacAddress(url);
    if (!address) {
      return Failed(address.error());
    }
    const Expected<std::int32_t> opened = Dacs().Open(*address);
    if (!opened) {
      if (opened.error() == Cause::NoEmptySlot) {
        NoteFailure("four DACs are open already");
        return QLN_FAILED;
      }
      return Failed(opened.error());
    }
    return *opened;
  });
}

QLN_API int32_t QLN_CALL QLN_SetDacSetting(int32_t dac, int32_t setting, int32_t value) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    const std::shared_ptr<OpenDac> open = Dacs().Find(dac);
    if (!open) {
      NoteFailure("DAC %d is not open", dac);
      return QLN_FAILED;
    }
    std::lock_guard guard(open->settingsLock);
    output::OutputSettings changed = open->settings;
    if (!Apply(changed, setting, value)) {
      NoteFailure("setting %d does not take %d", setting, value);
      return QLN_FAILED;
    }
    // Checked once in range, so that the kind's words name a rate.
    if (setting == QLN_DAC_POINTS_PER_SECOND && !RateTaken(open->address.protocol, changed.pointsPerSecond)) {
      return QLN_FAILED;
    }
    open->settings = changed;
    return QLN_OK;
  });
}

QLN_API int32_t QLN_CALL QLN_PlayOnDac(int32_t dac, int32_t slot, int32_t first, int32_t last, int32_t loops) {
  ClearFailureText();
  return Guarded(int32_t{QLN_FAILED}, [&]() -> int32_t {
    std::shared_ptr<OpenDac> open = Dacs().Find(dac);
    if (!open) {
      NoteFailure("DAC %d is not open", dac);
      return QLN_FAILED;
    }
    PlayingDac playing(std::move(open));
    if (!playing.Taken()) {
      NoteFailure("DAC %d is playing already", dac);
      return QLN_FAILED;
    }
    const Status played = Play(playing.Dac(), slot, first, last, loops);
    return played ? int32_t{QLN_OK} : Failed(played.error());
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_StopDac(int32_t dac) {
  return Guarded(false, [&] {
    const std::shared_ptr<OpenDac> open = Dacs().Find(dac);
    if (open) {
      open->stop = true;
    }
    return open != nullptr;
  });
}

QLN_API int32_t QLN_CALL QLN_GetDacStatus(int32_t dac, int32_t figure) {
  return Guarded(int32_t{-1}, [&]() -> int32_t {
    const std::shared_ptr<OpenDac> open = Dacs().Find(dac);
    if (!open) {
      return -1;
    }
    switch (figure) {
      case QLN_DAC_STATE:
        return open->playing ? 1 : 0;
      case QLN_DAC_POINTS_SENT:
        return Saturated(open->status.pointsSent);
      case QLN_DAC_FRAMES_SENT:
        return Saturated(open->status.framesSent);
      case QLN_DAC_BUFFER_FULLNESS:
        return open->status.bufferFullness;
      case QLN_DAC_UNDERRUNS:
        return Saturated(open->status.underruns);
      case QLN_DAC_REFUSALS:
        return Saturated(open->status.refusals);
      default:
        return -1;
    }
  });
}

QLN_API QLN_BOOL QLN_CALL QLN_CloseDac(int32_t dac) {
  return Guarded(false, [&] { return Dacs().Close(dac); });
}
