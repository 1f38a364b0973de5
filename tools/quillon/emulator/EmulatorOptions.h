// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qln::tool {

// How an emulated DAC is run.
struct EmulatorOptions {
  // The port it takes its stream on: the protocol's own unless told; 0 lets
  // the system choose one, which the emulator says when it starts.
  std::optional<std::uint16_t> port;
  // The address it listens on: every one of the machine's unless told
  // (127.0.0.1 keeps it to this machine, as the tests do).
  std::uint32_t bind = 0;
  // Where its discovery answers go: the network's broadcast address unless
  // told (127.0.0.1 tests discovery over loopback).
  std::uint32_t broadcast = 0xFFFFFFFF;
  std::string record;
  std::string log;
  // Ends when its first host has gone.
  bool once = false;
};

}  // namespace qln::tool
