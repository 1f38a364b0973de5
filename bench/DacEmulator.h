// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "bench/ChildProcess.h"

namespace qln::bench {

enum class Protocol { EtherDream, Idn, LaserCube };

const char *ProtocolName(Protocol protocol);

// The project's DAC emulator (`quillon dac-emulator`) in a process of its
// own on a free port of this machine, for one stream, writing its timing
// log to `logPath`. Run apart from the suite, its work never counts as the
// player's.
class DacEmulator {
 public:
  DacEmulator(Protocol protocol, std::string logPath);

  // False when it did not come to listen.
  bool Listening() const { return port_ != 0; }
  std::string Url() const;

  // What it said at its end: the stream's end, which --once waits for.
  struct Ending {
    bool ok = false;
    // When its last words came, on the suite's steady clock: a moment
    // after the stream's stop and the end of its connection.
    std::chrono::steady_clock::time_point at{};
    // Ether Dream's and LaserCube's underruns; IDN counts none.
    std::uint32_t underruns = 0;
    // Ether Dream's invalid commands, IDN's malformed messages, LaserCube's
    // violations other than underruns.
    std::uint32_t refused = 0;
    // When it said that frames stopped while the beam was lit, so that it
    // put the beam out itself: an IDN sender gone without a word.
    std::optional<std::chrono::steady_clock::time_point> homed;
  };
  // Waits for it to end, which its stream's end brings.
  Ending Finish();

  // The memory it holds resident now, in kB; 0 when it cannot be read.
  std::uint64_t ResidentKb() const;

 private:
  Protocol protocol_;
  std::string logPath_;
  std::uint16_t port_ = 0;
  std::optional<ChildProcess> process_;
};

}  // namespace qln::bench
