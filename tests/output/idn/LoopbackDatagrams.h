// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "common/FailureText.h"
#include "output/Connection.h"
#include "output/FakeClock.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/ServiceModel.h"

namespace qln::output::idn::test {

inline constexpr std::uint32_t kBroadcast = 0xFFFFFFFF;

// Datagrams between a player and units in the same process, on one fake
// clock: what is sent to a unit is answered at once, and a wait with
// nothing to receive sleeps the clock to its deadline.
class LoopbackDatagrams final : public Datagrams {
 public:
  // The unit's answer to a datagram, written into the room given: its
  // length, 0 for none.
  using Answer = std::function<std::size_t(std::span<const std::uint8_t>, std::span<std::uint8_t>)>;
  struct Sent {
    Endpoint to;
    Clock::TimePoint at;
    std::vector<std::uint8_t> bytes;
  };

  explicit LoopbackDatagrams(output::test::FakeClock &clock) : clock_(clock) {}

  void AddUnit(const Endpoint &at, Answer answer) { units_.push_back({at, at, std::move(answer)}); }
  void AddModel(const Endpoint &at, ServiceModel &model) {
    AddUnit(at, [this, &model](std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
      return model.Receive(in, clock_.Now(), out);
    });
  }

  // The unit at `unit` answers as if from `from`.
  void ReplyFrom(const Endpoint &unit, const Endpoint &from) {
    for (Unit &u : units_) {
      if (u.at == unit) {
        u.from = from;
      }
    }
  }
  // From `at` on, the unit's answers are lost on the way; with `deaf`, what
  // is sent to it is too, as if it had vanished (or its sender died).
  void CutFrom(const Endpoint &unit, Clock::TimePoint at, bool deaf) {
    for (Unit &u : units_) {
      if (u.at == unit) {
        u.cutFrom = at;
        u.deaf = deaf;
      }
    }
  }

  Status SendTo(const Endpoint &to, std::span<const std::uint8_t> datagram) noexcept override {
    sent.push_back({to, clock_.Now(), {datagram.begin(), datagram.end()}});
    for (const Unit &unit : units_) {
      const bool cut = clock_.Now() >= unit.cutFrom;
      if ((unit.at == to || (to.address == kBroadcast && to.port == unit.at.port)) && !(cut && unit.deaf)) {
        std::array<std::uint8_t, kMaxDatagram> room{};
        const std::size_t length = unit.answer(datagram, room);
        if (length > 0 && !cut) {
          inbox_.push_back({unit.from, {room.begin(), room.begin() + static_cast<std::ptrdiff_t>(length)}});
        }
      }
    }
    return {};
  }

  Expected<Received> ReceiveFrom(std::span<std::uint8_t> buffer, Clock::TimePoint deadline) noexcept override {
    if (inbox_.empty()) {
      clock_.SleepUntil(deadline);
      NoteFailure("no datagram came");
      return Unexpected{Cause::TimedOut};
    }
    const Waiting next = inbox_.front();
    inbox_.pop_front();
    const std::size_t length = std::min(buffer.size(), next.bytes.size());
    std::copy_n(next.bytes.begin(), length, buffer.begin());
    return Received{length, next.from};
  }

  std::vector<Sent> sent;

 private:
  struct Unit {
    Endpoint at;
    Endpoint from;
    Answer answer;
    Clock::TimePoint cutFrom = Clock::TimePoint::max();
    bool deaf = false;
  };
  struct Waiting {
    Endpoint from;
    std::vector<std::uint8_t> bytes;
  };

  output::test::FakeClock &clock_;
  std::vector<Unit> units_;
  std::deque<Waiting> inbox_;
};

}  // namespace qln::output::idn::test
