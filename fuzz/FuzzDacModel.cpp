// SPDX-License-Identifier: MIT
// The Ether Dream DAC model fed any command stream in any pieces, with time
// passing between them. It must answer every command it takes with a reply
// the protocol knows and never report more points than its buffer holds.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "output/etherdream/DacModel.h"
#include "output/etherdream/DacReply.h"
#include "tests/output/FakeClock.h"

namespace {

using qln::ByteReader;
using qln::fuzz::Require;
using namespace qln::output::etherdream;

// A small buffer, so that a short input can fill it.
constexpr std::uint16_t kCapacity = 64;

class CountingSink final : public PointSink {
 public:
  void Show(const DacPoint &, qln::output::Clock::TimePoint at) noexcept override {
    Require(at >= last_, "points are shown in the order of their times");
    last_ = at;
  }

 private:
  qln::output::Clock::TimePoint last_{};
};

void CheckReplies(DacModel &model) {
  ByteReader reader{model.Replies()};
  while (!reader.AtEnd()) {
    const qln::Expected<DacReply> reply = DacReply::Parse(reader);
    Require(reply.has_value(), "every reply is one the protocol knows");
    Require(reply->status.bufferFullness <= kCapacity, "no reply reports more points than the buffer holds");
  }
  model.TakeReplies(model.Replies().size());
}

}  // namespace

// The input is pieces, each a byte of its length, a byte of the
// milliseconds that pass before it, and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  qln::output::test::FakeClock clock;
  CountingSink sink;
  DacModel model{clock, sink, DacModelSettings{.bufferCapacity = kCapacity, .maxPointRate = 100000}};
  model.Connect();
  CheckReplies(model);
  ByteReader input{std::span<const std::uint8_t>(data, size)};
  while (input.Remaining() >= 2) {
    const auto head = input.Take(2);
    clock.Advance(std::chrono::milliseconds(head[1]));
    std::span<const std::uint8_t> piece = input.Take(std::min<std::size_t>(head[0], input.Remaining()));
    while (!piece.empty()) {
      const std::size_t taken = model.Receive(piece);
      CheckReplies(model);
      piece = piece.subspan(taken);
    }
    Require(model.Status().bufferFullness <= kCapacity, "the buffer never holds more than its capacity");
    Require(model.PeakFullness() <= kCapacity, "the buffer never held more than its capacity");
  }
  model.Disconnect();
  return 0;
}
