#pragma once

#include <cstdint>
#include <string>

namespace qln::tool {

// How an emulated DAC is run.
struct EmulatorOptions {
  // The port it takes its stream on; 0: the protocol's own.
  std::uint16_t port = 0;
  // Where its discovery answers go: the network's broadcast address unless
  // told (127.0.0.1 tests discovery over loopback).
  std::uint32_t broadcast = 0xFFFFFFFF;
  std::string record;
  std::string log;
  // Ends when its first host has gone.
  bool once = false;
};

}  // namespace qln::tool
