// SPDX-License-Identifier: MIT
// The sockets over loopback: every wait ends by its deadline, and every
// failure says what it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "common/FailureText.h"
#include "output/net/DacAddress.h"
#include "output/net/Sockets.h"

namespace qln::output::net {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kLoopback = 0x7F000001;

Clock::TimePoint In(Clock::Duration duration) { return SteadyClock().Now() + duration; }

struct ConnectedPair {
  std::unique_ptr<Listener> listener;
  std::unique_ptr<Connection> client;
  std::unique_ptr<Connection> server;
};

ConnectedPair Connect() {
  ConnectedPair pair;
  Expected<std::unique_ptr<Listener>> listener = ListenTcp({kLoopback, 0});
  EXPECT_TRUE(listener) << FailureText();
  if (!listener) {
    return pair;
  }
  pair.listener = std::move(*listener);
  Expected<std::unique_ptr<Connection>> client = ConnectTcp({kLoopback, pair.listener->Port()}, In(2s));
  EXPECT_TRUE(client) << FailureText();
  Expected<std::unique_ptr<Connection>> server = pair.listener->Accept(In(2s));
  EXPECT_TRUE(server) << FailureText();
  if (client && server) {
    pair.client = std::move(*client);
    pair.server = std::move(*server);
  }
  return pair;
}

TEST(Sockets, BytesCrossAConnectionBothWays) {
  ConnectedPair pair = Connect();
  ASSERT_TRUE(pair.client && pair.server);
  const std::array<std::uint8_t, 5> sent{1, 2, 3, 4, 5};
  ASSERT_TRUE(pair.client->Send(sent));
  std::array<std::uint8_t, 5> got{};
  ASSERT_TRUE(pair.server->Receive(got, In(2s)));
  EXPECT_EQ(got, sent);
  ASSERT_TRUE(pair.server->Send(std::span(sent).first(2)));
  std::array<std::uint8_t, 2> back{};
  ASSERT_TRUE(pair.client->Receive(back, In(2s)));
  EXPECT_EQ(back[1], 2);
}

// The words of a failure before stay: a wait that ends at its deadline is
// a failure only as its caller says.
TEST(Sockets, AReplyThatDoesNotComeEndsAtItsDeadline) {
  ConnectedPair pair = Connect();
  ASSERT_TRUE(pair.client && pair.server);
  std::array<std::uint8_t, 1> got{};
  NoteFailure("the movie was deleted while it played");
  const Status received = pair.client->Receive(got, In(50ms));
  ASSERT_FALSE(received);
  EXPECT_EQ(received.error(), Cause::TimedOut);
  EXPECT_STREQ(FailureText(), "the movie was deleted while it played");
}

TEST(Sockets, APeerThatClosesIsALostConnection) {
  ConnectedPair pair = Connect();
  ASSERT_TRUE(pair.client && pair.server);
  pair.server.reset();
  std::array<std::uint8_t, 1> got{};
  const Status received = pair.client->Receive(got, In(2s));
  ASSERT_FALSE(received);
  EXPECT_EQ(received.error(), Cause::ConnectionLost);
  EXPECT_STREQ(FailureText(), "the DAC closed the connection");
}

TEST(Sockets, APortThatNothingTakesIsUnreachable) {
  std::uint16_t closed = 0;
  {
    Expected<std::unique_ptr<Listener>> listener = ListenTcp({kLoopback, 0});
    ASSERT_TRUE(listener);
    closed = (*listener)->Port();
  }
  const Expected<std::unique_ptr<Connection>> connection = ConnectTcp({kLoopback, closed}, In(2s));
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), Cause::Unreachable);
}

TEST(Sockets, DatagramsCrossWithTheirSender) {
  Expected<std::unique_ptr<DatagramSocket>> a = OpenUdp({kLoopback, 0});
  Expected<std::unique_ptr<DatagramSocket>> b = OpenUdp({kLoopback, 0});
  ASSERT_TRUE(a && b) << FailureText();
  const std::array<std::uint8_t, 3> datagram{7, 8, 9};
  ASSERT_TRUE((*a)->SendTo({kLoopback, (*b)->Port()}, datagram));
  std::array<std::uint8_t, 16> buffer{};
  const Expected<Datagrams::Received> received = (*b)->ReceiveFrom(buffer, In(2s));
  ASSERT_TRUE(received) << FailureText();
  EXPECT_EQ(received->length, 3u);
  EXPECT_EQ(buffer[2], 9);
  EXPECT_EQ(received->from, (Endpoint{kLoopback, (*a)->Port()}));

  const Expected<Datagrams::Received> none = (*b)->ReceiveFrom(buffer, In(50ms));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), Cause::TimedOut);
}

// A scan is sent to each interface's broadcast address and to loopback: the
// list must hold loopback, and each broadcast address must lie on its own
// interface's network with every host bit set, so that it reaches that
// network's hosts and no other network.
TEST(Sockets, TheInterfacesHoldLoopbackAndEachBroadcastsOnItsOwnNetwork) {
  const Expected<std::vector<NetworkInterface>> interfaces = Ipv4Interfaces();
  ASSERT_TRUE(interfaces) << FailureText();
  const NetworkInterface loopback{.address = kLoopback, .netmask = 0xFF000000, .broadcast = 0};
  EXPECT_NE(std::find(interfaces->begin(), interfaces->end(), loopback), interfaces->end());
  for (const NetworkInterface &each : *interfaces) {
    if (each.broadcast != 0) {
      EXPECT_EQ(each.broadcast & each.netmask, each.address & each.netmask) << Dotted(each.address).text;
      EXPECT_EQ(each.broadcast | each.netmask, 0xFFFFFFFFu) << Dotted(each.address).text;
    }
  }
}

}  // namespace
}  // namespace qln::output::net
