// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/FailureText.h"
#include "output/net/DacAddress.h"

namespace qln::output::net {
namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

TEST(DacAddress, TheProtocolAndItsPortOrTheOneGiven) {
  using idn::StreamMode;
  struct Case {
    const char *url;
    DacProtocol protocol;
    Endpoint endpoint;
    StreamMode mode;
  };
  const Case cases[] = {
      {"etherdream://127.0.0.1", DacProtocol::EtherDream, {kLoopback, 7765}, StreamMode::Frames},
      {"etherdream://127.0.0.1:9000", DacProtocol::EtherDream, {kLoopback, 9000}, StreamMode::Frames},
      {"idn://localhost", DacProtocol::Idn, {kLoopback, 7255}, StreamMode::Frames},
      {"idn://10.1.2.3:7256", DacProtocol::Idn, {0x0A010203, 7256}, StreamMode::Frames},
      {"idn://10.1.2.3?mode=wave", DacProtocol::Idn, {0x0A010203, 7255}, StreamMode::Wave},
      {"idn://10.1.2.3:7256?mode=wave", DacProtocol::Idn, {0x0A010203, 7256}, StreamMode::Wave},
      {"idn://localhost:7300?mode=frame", DacProtocol::Idn, {kLoopback, 7300}, StreamMode::Frames},
      {"lasercube://127.0.0.1", DacProtocol::LaserCube, {kLoopback, 45457}, StreamMode::Frames},
      {"lasercube://127.0.0.1:9001", DacProtocol::LaserCube, {kLoopback, 9001}, StreamMode::Frames},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    const Expected<DacAddress> address = ParseDacAddress(c.url);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->protocol, c.protocol);
    EXPECT_EQ(address->endpoint, c.endpoint);
    EXPECT_EQ(address->idnMode, c.mode);
  }
}

// A Helios DAC is named by its place among those plugged in or by the
// name it reports, as it has no network address.
TEST(DacAddress, AHeliosByItsPlaceOrItsName) {
  struct Case {
    const char *url;
    std::optional<std::uint32_t> index;
    const char *name;
  };
  const Case cases[] = {
      {"helios://", std::nullopt, ""},
      {"helios://0", 0, ""},
      {"helios://12", 12, ""},
      {"helios://Stage left", std::nullopt, "Stage left"},
      {"helios://2nd", std::nullopt, "2nd"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    const Expected<DacAddress> address = ParseDacAddress(c.url);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->protocol, DacProtocol::Helios);
    EXPECT_EQ(address->helios.index, c.index);
    EXPECT_EQ(address->helios.name, c.name);
  }
}

TEST(DacAddress, WhatNamesNoDacIsRefusedInWords) {
  struct Case {
    const char *url;
    const char *words;
  };
  const Case cases[] = {
      {"http://127.0.0.1",
       "not a DAC address (etherdream://HOST[:PORT], idn://HOST[:PORT], lasercube://HOST[:PORT] or helios://[N|NAME]): "
       "http://127.0.0.1"},
      {"etherdream://", "no host in etherdream://"},
      {"idn://127.0.0.1:0", "not a port: 0"},
      {"idn://127.0.0.1:70000", "not a port: 70000"},
      {"idn://127.0.0.1:", "not a port: "},
      {"idn://127.0.0.1?mode=waves", "not an IDN mode (frame or wave): waves"},
      {"idn://127.0.0.1:7255?mode=", "not an IDN mode (frame or wave): "},
      {"idn://127.0.0.1?mode=wave&rate=9", "not an IDN mode (frame or wave): wave&rate=9"},
      {"idn://127.0.0.1?wave", "not an option of an IDN address (mode=frame or mode=wave): wave"},
      {"idn://127.0.0.1?", "not an option of an IDN address (mode=frame or mode=wave): "},
      {"idn://?mode=wave", "no host in idn://?mode=wave"},
      {"etherdream://127.0.0.1?mode=wave", "an Ether Dream address takes no options: ?mode=wave"},
      {"lasercube://127.0.0.1?mode=wave", "a LaserCube address takes no options: ?mode=wave"},
      {"helios://12345678901", "not a Helios DAC's number: 12345678901"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    ClearFailureText();
    const Expected<DacAddress> address = ParseDacAddress(c.url);
    ASSERT_FALSE(address);
    EXPECT_EQ(address.error(), Cause::Unreachable);
    EXPECT_STREQ(FailureText(), c.words);
  }
  EXPECT_FALSE(ParseDacAddress(nullptr));
}

TEST(DacAddress, DottedForWords) {
  EXPECT_STREQ(Dotted(kLoopback).text, "127.0.0.1");
  EXPECT_STREQ(Dotted(0xFFFFFFFF).text, "255.255.255.255");
}

}  // namespace
}  // namespace qln::output::net
