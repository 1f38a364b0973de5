// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "output/Connection.h"
#include "output/FakeClock.h"
#include "output/lasercube/DeviceModel.h"

namespace qln::output::lasercube::test {

using output::test::FakeClock;

inline constexpr std::uint32_t kBroadcast = 0xFFFFFFFF;

// Sockets and LaserCube models in the same process, on one fake clock:
// what is sent to a device's port is answered at once, back to the socket
// it came from, and a wait with nothing to receive sleeps the clock to its
// deadline. Faults make the network lose or hold what goes through it.
class ModelNetwork {
 public:
  struct Sent {
    DevicePort port;
    Clock::TimePoint at;
    std::vector<std::uint8_t> bytes;
  };

  explicit ModelNetwork(FakeClock &clock);
  ~ModelNetwork();

  // A device at `address` with the real ports (Ports.h).
  void AddDevice(std::uint32_t address, DeviceModel &model) { devices_.push_back({address, &model}); }
  // Something at `from` that answers every datagram to it with `answer`.
  void AddStranger(const Endpoint &from, std::vector<std::uint8_t> answer) {
    strangers_.push_back({from, std::move(answer)});
  }
  // A socket of this machine's.
  Datagrams &Socket();

  // From `at` on nothing reaches the devices and nothing comes back, as if
  // they had vanished (or the link had).
  void VanishAt(Clock::TimePoint at) { vanishAt_ = at; }
  // The first sample packet sent at or after `at` reaches its device
  // `late` later, the clock running on meanwhile, as a busy network may
  // hold one.
  void HoldSamplesOnce(Clock::TimePoint at, Clock::Duration late) {
    holdAt_ = at;
    holdFor_ = late;
  }
  // The devices' answers to `command` say it failed.
  void Refuse(std::uint8_t command) { refused_ = command; }

  // Every datagram sent to a device's ports, those lost on the way too.
  const std::vector<Sent> &SentToDevices() const { return sent_; }

 private:
  class End;
  struct Device {
    std::uint32_t address;
    DeviceModel *model;
  };
  struct Stranger {
    Endpoint at;
    std::vector<std::uint8_t> answer;
  };

  void Deliver(End &from, const Endpoint &to, std::span<const std::uint8_t> datagram);

  FakeClock &clock_;
  std::vector<Device> devices_;
  std::vector<Stranger> strangers_;
  std::vector<std::unique_ptr<End>> ends_;
  std::vector<Sent> sent_;
  Clock::TimePoint vanishAt_ = Clock::TimePoint::max();
  Clock::TimePoint holdAt_ = Clock::TimePoint::max();
  Clock::Duration holdFor_{};
  int refused_ = -1;
};

}  // namespace qln::output::lasercube::test
