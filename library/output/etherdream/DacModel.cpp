// SPDX-License-Identifier: MIT
#include "output/etherdream/DacModel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "output/etherdream/CommandBytes.h"
#include "output/etherdream/CommandName.h"

namespace qln::output::etherdream {
namespace {

template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

DacModel::DacModel(const Clock &clock, PointSink &sink, DacModelSettings settings, ViolationSink *violations)
    : clock_(clock), sink_(sink), settings_(settings), violations_(violations), points_(settings.bufferCapacity) {}

void DacModel::Connect() noexcept {
  reader_.Reset();
  storingData_ = false;
  // Replies a host went without were for it alone.
  replyBytes_ = 0;
  CatchUp();
  Reply(Response::Ack, command::kPing);
}

void DacModel::Disconnect() noexcept {
  CatchUp();
  reader_.Reset();
  storingData_ = false;
  if (playback_ == PlaybackState::Playing) {
    sink_.Blank(clock_.Now());
  }
  if (playback_ != PlaybackState::Idle) {
    EmptyBuffers();
    playback_ = PlaybackState::Idle;
  }
}

std::size_t DacModel::Receive(std::span<const std::uint8_t> bytes) noexcept {
  ByteReader input{bytes};
  while (replies_.size() - replyBytes_ >= DacReply::kSize) {
    const std::optional<CommandPiece> piece = reader_.Next(input);
    if (!piece) {
      break;
    }
    // A point due as the command is handled is shown first, however the
    // bytes before it were split.
    CatchUp();
    Handle(*piece);
  }
  return input.Position();
}

std::span<const std::uint8_t> DacModel::Replies() const noexcept {
  return std::span<const std::uint8_t>(replies_).first(replyBytes_);
}

void DacModel::TakeReplies(std::size_t count) noexcept {
  count = std::min(count, replyBytes_);
  std::copy(replies_.begin() + static_cast<std::ptrdiff_t>(count),
            replies_.begin() + static_cast<std::ptrdiff_t>(replyBytes_), replies_.begin());
  replyBytes_ -= count;
}

void DacModel::Handle(const CommandPiece &piece) noexcept {
  std::visit(
      Overloaded{
          [this](const SimpleCommand &simple) { Apply(EventOf(simple), simple.command, clock_.Now()); },
          [this](const BeginCommand &begin) {
            DacEvent event = DacEvent::RateOutOfRange;
            if (RateInRange(begin.pointRate)) {
              event = pointCount_ > 0 ? DacEvent::BeginWithPoints : DacEvent::BeginWithoutPoints;
            }
            commandRate_ = begin.pointRate;
            Apply(event, command::kBegin, clock_.Now());
          },
          [this](const RateCommand &rate) {
            DacEvent event = DacEvent::RateOutOfRange;
            if (RateInRange(rate.pointRate)) {
              event = rateCount_ < rates_.size() ? DacEvent::RateFits : DacEvent::RateQueueFull;
            }
            commandRate_ = rate.pointRate;
            Apply(event, command::kQueueRate, clock_.Now());
          },
          [this](const DataHeader &head) {
            // The points go in as they come, so the room is judged by
            // the head; it only grows while they come.
            const bool fits = head.count <= settings_.bufferCapacity - pointCount_;
            storingData_ = false;
            commandPoints_ = head.count;
            const DacTransition transition = Apply(fits ? DacEvent::PointsFit : DacEvent::TooManyPoints, command::kData,
                                                   clock_.Now(), head.count == 0);
            dataReply_ = transition.reply.value_or(Response::Invalid);
          },
          [this](const DataPoint &data) {
            if (storingData_) {
              Store(data.point);
            }
            if (data.last) {
              Reply(dataReply_, command::kData);
              storingData_ = false;
            }
          },
          [this](const UnknownCommand &unknown) { Apply(DacEvent::UnknownCommand, unknown.command, clock_.Now()); },
      },
      piece);
}

DacEvent DacModel::EventOf(const SimpleCommand &simple) const noexcept {
  switch (simple.command) {
    case command::kPrepare:
      return DacEvent::Prepare;
    case command::kStop:
      return DacEvent::Stop;
    case command::kClearEmergencyStop:
      return DacEvent::ClearEmergencyStop;
    case command::kPing:
      return DacEvent::Ping;
    default:
      return DacEvent::EmergencyStop;
  }
}

bool DacModel::RateInRange(std::uint32_t rate) const noexcept { return rate > 0 && rate <= settings_.maxPointRate; }

DacTransition DacModel::Apply(DacEvent event, std::uint8_t command, Clock::TimePoint at, bool replyNow) noexcept {
  const DacTransition transition = Transition(lightEngine_, playback_, event);
  NoteViolation(event, command, transition, at);
  const bool wasPlaying = playback_ == PlaybackState::Playing;
  Perform(transition.action);
  lightEngine_ = transition.lightEngine;
  playback_ = transition.playback;
  if (wasPlaying && playback_ != PlaybackState::Playing) {
    sink_.Blank(at);
  }
  if (transition.reply && replyNow) {
    Reply(*transition.reply, command);
  }
  return transition;
}

void DacModel::NoteViolation(DacEvent event, std::uint8_t command, const DacTransition &transition,
                             Clock::TimePoint at) const noexcept {
  const bool refused = transition.reply.has_value() && *transition.reply != Response::Ack;
  if (violations_ == nullptr || (!refused && transition.action != DacAction::Underflow)) {
    return;
  }
  std::array<char, 160> what{};
  const char *name = CommandName(command);
  if (transition.action == DacAction::Underflow) {
    name = "the playback";
    std::snprintf(what.data(), what.size(), "the buffer ran dry after %u points: an underrun",
                  unsigned{shownInStream_});
  } else if (*transition.reply == Response::StopCondition) {
    std::snprintf(what.data(), what.size(), "refused in emergency stop (a clear emergency stop comes first)");
  } else if (event == DacEvent::UnknownCommand) {
    std::snprintf(what.data(), what.size(),
                  "byte 0x%02X opens no command, so the light engine stops as on an emergency stop", unsigned{command});
  } else if (*transition.reply == Response::Full && event == DacEvent::TooManyPoints) {
    std::snprintf(what.data(), what.size(), "%u points overflow the buffer (%zu of %u held)", unsigned{commandPoints_},
                  pointCount_, unsigned{settings_.bufferCapacity});
  } else if (*transition.reply == Response::Full) {
    std::snprintf(what.data(), what.size(), "the queue of rates is full (%zu held)", rateCount_);
  } else if (event == DacEvent::RateOutOfRange && playback_ != PlaybackState::Idle) {
    std::snprintf(what.data(), what.size(), "a rate of %u points a second is outside 1 to %u", unsigned{commandRate_},
                  unsigned{settings_.maxPointRate});
  } else if (event == DacEvent::BeginWithoutPoints && playback_ == PlaybackState::Prepared) {
    std::snprintf(what.data(), what.size(), "nothing in the buffer to begin with");
  } else {
    const bool ranDry = playback_ == PlaybackState::Idle && (playbackFlags_ & kEndedInUnderflow) != 0;
    std::snprintf(what.data(), what.size(), "not taken while the DAC is %s%s", StateName(playback_),
                  ranDry ? " (its buffer ran dry)" : "");
  }
  violations_->Violation(at, name, what.data());
}

void DacModel::Perform(DacAction action) noexcept {
  switch (action) {
    case DacAction::Prepare:
      EmptyBuffers();
      shownInStream_ = 0;
      playbackFlags_ = 0;
      break;
    case DacAction::Stop:
      EmptyBuffers();
      break;
    case DacAction::EmergencyStop:
      lightEngineFlags_ |= kStoppedByCommand;
      if (playback_ != PlaybackState::Idle) {
        playbackFlags_ |= kEndedInEmergencyStop;
      }
      EmptyBuffers();
      break;
    case DacAction::ClearEmergencyStop:
      lightEngineFlags_ = 0;
      break;
    case DacAction::Underflow:
      playbackFlags_ |= kEndedInUnderflow;
      ++underruns_;
      EmptyBuffers();
      break;
    case DacAction::Begin:
      pointRate_ = commandRate_;
      rateSince_ = clock_.Now();
      shownSinceRate_ = 0;
      break;
    case DacAction::StorePoints:
      storingData_ = true;
      break;
    case DacAction::QueueRate:
      rates_[(firstRate_ + rateCount_) % rates_.size()] = commandRate_;
      ++rateCount_;
      break;
    case DacAction::None:
      break;
  }
}

void DacModel::Reply(Response response, std::uint8_t command) noexcept {
  if (response == Response::Invalid) {
    ++invalidCommands_;
  } else if (response == Response::Full) {
    ++fullReplies_;
  }
  ByteWriter writer{std::span<std::uint8_t>(replies_).subspan(replyBytes_)};
  // Receive takes no command without room for its reply, and Connect
  // comes before any.
  if (DacReply{.response = response, .command = command, .status = Status()}.Write(writer)) {
    replyBytes_ += DacReply::kSize;
  }
}

Clock::TimePoint DacModel::NextPointDue() const noexcept {
  return rateSince_ + Clock::Duration(shownSinceRate_ * 1'000'000'000u / pointRate_);
}

void DacModel::CatchUp() noexcept {
  const Clock::TimePoint now = clock_.Now();
  while (playback_ == PlaybackState::Playing) {
    const Clock::TimePoint due = NextPointDue();
    if (due > now) {
      return;
    }
    if (pointCount_ == 0) {
      Apply(DacEvent::BufferRanDry, 0, due);
      return;
    }
    const DacPoint point = points_[firstPoint_];
    firstPoint_ = (firstPoint_ + 1) % points_.size();
    --pointCount_;
    sink_.Show(point, due);
    ++shownInStream_;
    ++shownSinceRate_;
    if ((point.control & DacPoint::kRateChange) != 0 && rateCount_ > 0) {
      pointRate_ = rates_[firstRate_];
      firstRate_ = (firstRate_ + 1) % rates_.size();
      --rateCount_;
      rateSince_ = due;
      shownSinceRate_ = 1;
    }
  }
}

DacStatus DacModel::Status() const noexcept {
  return DacStatus{.protocol = 0,
                   .lightEngine = lightEngine_,
                   .playback = playback_,
                   .source = Source::Network,
                   .lightEngineFlags = lightEngineFlags_,
                   .playbackFlags = static_cast<std::uint16_t>(
                       playbackFlags_ | (playback_ == PlaybackState::Playing ? kShutterOpen : 0)),
                   .sourceFlags = 0,
                   .bufferFullness = static_cast<std::uint16_t>(pointCount_),
                   .pointRate = pointRate_,
                   .pointCount = shownInStream_};
}

void DacModel::Store(const DacPoint &point) noexcept {
  if (pointCount_ == points_.size()) {
    return;
  }
  points_[(firstPoint_ + pointCount_) % points_.size()] = point;
  ++pointCount_;
  peakFullness_ = std::max(peakFullness_, static_cast<std::uint16_t>(pointCount_));
}

void DacModel::EmptyBuffers() noexcept {
  firstPoint_ = 0;
  pointCount_ = 0;
  firstRate_ = 0;
  rateCount_ = 0;
}

}  // namespace qln::output::etherdream
