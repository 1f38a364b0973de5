// SPDX-License-Identifier: MIT
#include "output/etherdream/DacStateTable.h"

#include <array>

namespace qln::output::etherdream {
namespace {

template <typename Enum>
constexpr unsigned Bit(Enum value) noexcept {
  return 1u << static_cast<unsigned>(value);
}

constexpr unsigned kReady = Bit(LightEngineState::Ready);
constexpr unsigned kStopped = Bit(LightEngineState::EmergencyStop);
constexpr unsigned kAnyLight = kReady | Bit(LightEngineState::Warmup) | Bit(LightEngineState::Cooldown) | kStopped;

constexpr unsigned kIdle = Bit(PlaybackState::Idle);
constexpr unsigned kPrepared = Bit(PlaybackState::Prepared);
constexpr unsigned kPlaying = Bit(PlaybackState::Playing);
constexpr unsigned kStreaming = kPrepared | kPlaying;
constexpr unsigned kAnyPlayback = kIdle | kStreaming;

constexpr unsigned kAnyCommand = ~Bit(DacEvent::BufferRanDry);

constexpr auto Ack = Response::Ack;
constexpr auto Full = Response::Full;
constexpr auto Invalid = Response::Invalid;
constexpr auto StopCondition = Response::StopCondition;
constexpr std::optional<Response> kNoReply;

using enum DacAction;

struct Row {
  unsigned lightEngines;
  unsigned playbacks;
  unsigned events;
  std::optional<Response> reply;
  DacAction action;
  // Empty: the state stays.
  std::optional<LightEngineState> nextLightEngine;
  std::optional<PlaybackState> nextPlayback;
};

constexpr std::optional<LightEngineState> kReadyNext = LightEngineState::Ready;
constexpr std::optional<LightEngineState> kStoppedNext = LightEngineState::EmergencyStop;
constexpr std::optional<PlaybackState> kIdleNext = PlaybackState::Idle;
constexpr std::optional<PlaybackState> kPreparedNext = PlaybackState::Prepared;
constexpr std::optional<PlaybackState> kPlayingNext = PlaybackState::Playing;
constexpr std::nullopt_t kSame = std::nullopt;

// The first row that holds the states and the event decides. An unknown
// command stops the light engine as an emergency stop does, so that a host
// that lost its place in the stream cannot go on steering the beam.
// clang-format off
constexpr std::array kRows{
    //  light engine playback      event                               reply          action              light engine  playback
    Row{kAnyLight,   kAnyPlayback, Bit(DacEvent::EmergencyStop),       Ack,           EmergencyStop,      kStoppedNext, kIdleNext},
    Row{kAnyLight,   kAnyPlayback, Bit(DacEvent::UnknownCommand),      Invalid,       EmergencyStop,      kStoppedNext, kIdleNext},
    Row{kAnyLight,   kAnyPlayback, Bit(DacEvent::Ping),                Ack,           None,               kSame,        kSame},
    Row{kStopped,    kAnyPlayback, Bit(DacEvent::ClearEmergencyStop),  Ack,           ClearEmergencyStop, kReadyNext,   kSame},
    Row{kReady,      kAnyPlayback, Bit(DacEvent::ClearEmergencyStop),  Ack,           None,               kSame,        kSame},
    Row{kStopped,    kAnyPlayback, kAnyCommand,                        StopCondition, None,               kSame,        kSame},
    Row{kReady,      kIdle,        Bit(DacEvent::Prepare),             Ack,           Prepare,            kSame,        kPreparedNext},
    Row{kReady,      kPrepared,    Bit(DacEvent::BeginWithPoints),     Ack,           Begin,              kSame,        kPlayingNext},
    Row{kReady,      kStreaming,   Bit(DacEvent::PointsFit),           Ack,           StorePoints,        kSame,        kSame},
    Row{kReady,      kStreaming,   Bit(DacEvent::TooManyPoints),       Full,          None,               kSame,        kSame},
    Row{kReady,      kStreaming,   Bit(DacEvent::RateFits),            Ack,           QueueRate,          kSame,        kSame},
    Row{kReady,      kStreaming,   Bit(DacEvent::RateQueueFull),       Full,          None,               kSame,        kSame},
    Row{kReady,      kStreaming,   Bit(DacEvent::Stop),                Ack,           Stop,               kSame,        kIdleNext},
    Row{kReady,      kPlaying,     Bit(DacEvent::BufferRanDry),        kNoReply,      Underflow,          kSame,        kIdleNext},
    // Any other command is not for this state, and any other event none.
    Row{kAnyLight,   kAnyPlayback, kAnyCommand,                        Invalid,       None,               kSame,        kSame},
};
// clang-format on

}  // namespace

DacTransition Transition(LightEngineState lightEngine, PlaybackState playback, DacEvent event) noexcept {
  for (const Row &row : kRows) {
    if ((row.lightEngines & Bit(lightEngine)) != 0 && (row.playbacks & Bit(playback)) != 0 &&
        (row.events & Bit(event)) != 0) {
      return {row.reply, row.action, row.nextLightEngine.value_or(lightEngine), row.nextPlayback.value_or(playback)};
    }
  }
  return {kNoReply, None, lightEngine, playback};
}

}  // namespace qln::output::etherdream
