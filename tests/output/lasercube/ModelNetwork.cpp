// SPDX-License-Identifier: MIT
#include "ModelNetwork.h"

#include <algorithm>

#include "common/FailureText.h"
#include "output/lasercube/CommandBytes.h"
#include "output/lasercube/Ports.h"

namespace qln::output::lasercube::test {

// Carries datagrams between sockets and device models without a thread or a real network. SendTo
// hands a datagram straight to Deliver, which runs the matching models and puts their answers into
// the sender's inbox before it returns. ReceiveFrom takes the oldest answer, or moves the shared
// clock to the deadline when there is none.
class ModelNetwork::End final : public Datagrams {
 public:
  explicit End(ModelNetwork &network) : network_(network) {}

  Status SendTo(const Endpoint &to, std::span<const std::uint8_t> datagram) noexcept override {
    network_.Deliver(*this, to, datagram);
    return {};
  }

  Expected<Received> ReceiveFrom(std::span<std::uint8_t> buffer, Clock::TimePoint deadline) noexcept override {
    if (inbox.empty()) {
      network_.clock_.SleepUntil(deadline);
      NoteFailure("no datagram came");
      return Unexpected{Cause::TimedOut};
    }
    const Waiting next = inbox.front();
    // The whole datagram leaves the inbox even if the buffer took just its start; as with UDP, the
    // rest is lost.
    inbox.pop_front();
    const std::size_t length = std::min(buffer.size(), next.bytes.size());
    std::copy_n(next.bytes.begin(), length, buffer.begin());
    return Received{length, next.from};
  }

  struct Waiting {
    Endpoint from;
    std::vector<std::uint8_t> bytes;
  };
  std::deque<Waiting> inbox;

 private:
  ModelNetwork &network_;
};

ModelNetwork::ModelNetwork(FakeClock &clock) : clock_(clock) {}

ModelNetwork::~ModelNetwork() = default;

Datagrams &ModelNetwork::Socket() {
  // Each socket has its own allocation, so references handed out earlier stay valid when the
  // vector grows.
  ends_.push_back(std::make_unique<End>(*this));
  return *ends_.back();
}

void ModelNetwork::Deliver(End &from, const Endpoint &to, std::span<const std::uint8_t> datagram) {
  for (const Stranger &stranger : strangers_) {
    if (stranger.at == to || (to.address == kBroadcast && to.port == stranger.at.port)) {
      from.inbox.push_back({stranger.at, stranger.answer});
    }
  }
  for (const Device &device : devices_) {
    if (to.address != device.address && to.address != kBroadcast) {
      continue;
    }
    DevicePort port = DevicePort::Command;
    if (to.port == kAlivePort) {
      port = DevicePort::Alive;
    } else if (to.port == kDataPort) {
      port = DevicePort::Data;
    } else if (to.port != kCommandPort) {
      continue;
    }
    sent_.push_back({port, clock_.Now(), {datagram.begin(), datagram.end()}});
    if (port == DevicePort::Data && clock_.Now() >= holdAt_) {
      // Disarmed first, so that one packet is held. The clock then moves before the model receives
      // the packet, while sent_ keeps the time it was sent.
      holdAt_ = Clock::TimePoint::max();
      clock_.Advance(holdFor_);
    }
    // Checked after the hold, so a packet held past the vanishing is lost as well.
    if (clock_.Now() >= vanishAt_) {
      continue;
    }
    std::array<std::uint8_t, DeviceModel::kMostReply> reply{};
    const std::size_t length = device.model->Receive(port, datagram, reply);
    if (length == 0) {
      continue;
    }
    // The model has already acted on the command; only its answer is changed. The initial -1
    // matches no byte.
    if (refused_ >= 0 && length >= 2 && reply[0] == refused_) {
      reply[1] = result::kFailed;
    }
    // The answer bears the device's own address, even to a broadcast.
    from.inbox.push_back(
        {{device.address, to.port}, {reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(length)}});
  }
}

}  // namespace qln::output::lasercube::test
