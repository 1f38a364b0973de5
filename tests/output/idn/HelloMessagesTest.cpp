// SPDX-License-Identifier: MIT
// The IDN-Hello messages against byte arrays laid out as the protocol
// documents them, read and written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WrittenBytes.h"
#include "output/idn/Acknowledge.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/Ping.h"
#include "output/idn/ScanResponse.h"
#include "output/idn/ServiceMapResponse.h"

namespace qln::output::idn {
namespace {

using test::Joined;
using test::Written;
using Bytes = std::vector<std::uint8_t>;

Bytes Padded(const char *text, std::size_t size) {
  Bytes bytes(size, 0);
  for (std::size_t i = 0; text[i] != '\0' && i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(text[i]);
  }
  return bytes;
}

TEST(PacketHeader, ReadsAndWritesCommandFlagsAndSequence) {
  const Bytes bytes = {0x40, 0x03, 0x12, 0x34};
  const PacketHeader header{.command = Command::ChannelMessage, .flags = 0x03, .sequence = 0x1234};
  ByteReader reader(bytes);
  const auto parsed = ParsePacketHeader(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, header);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(Written([&](ByteWriter &w) { return WritePacketHeader(w, header); }), bytes);
}

TEST(PacketHeader, AnUnknownCommandParsesAShortHeaderDoesNot) {
  const Bytes unknown = {0x7E, 0x00, 0x00, 0x01};
  ByteReader reader(unknown);
  const auto parsed = ParsePacketHeader(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(static_cast<std::uint8_t>(parsed->command), 0x7E);
  const Bytes shortHeader = {0x10, 0x00, 0x00};
  ByteReader shortReader(shortHeader);
  EXPECT_FALSE(ParsePacketHeader(shortReader));
}

Bytes ScanResponseBytes(std::uint8_t size) {
  Bytes bytes = {size, 0x10, scan_status::kRealtime | scan_status::kOccupied, 0x00};
  bytes = Joined(bytes, {0x07, 0x01, 'Q', 'L', 'N', 0x00, 0x2A, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
  bytes = Joined(bytes, Padded("Emulated unit", 20));
  bytes.resize(size - 40 + bytes.size(), 0xEE);
  return bytes;
}

ScanResponse ScanResponseValue() {
  return {.protocolVersion = 0x10,
          .status = scan_status::kRealtime | scan_status::kOccupied,
          .unitId = {0x07, 0x01, 'Q', 'L', 'N', 0x00, 0x2A, 0x01},
          .name = FixedName::Of("Emulated unit")};
}

TEST(ScanResponse, ReadsAndWritesTheUnitsIdentityAndStatus) {
  const Bytes bytes = ScanResponseBytes(40);
  ByteReader reader(bytes);
  const auto parsed = ParseScanResponse(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, ScanResponseValue());
  EXPECT_EQ(parsed->name.View(), "Emulated unit");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(Written([](ByteWriter &w) { return WriteScanResponse(w, ScanResponseValue()); }), bytes);
}

TEST(ScanResponse, ANewerUnitsLargerBodyParsesItsTailSkipped) {
  const Bytes bytes = ScanResponseBytes(44);
  ByteReader reader(bytes);
  const auto parsed = ParseScanResponse(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, ScanResponseValue());
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ScanResponse, ATwentyByteNameIsNotTerminatedALongerOneIsCut) {
  EXPECT_EQ(FixedName::Of("abcdefghijklmnopqrst").View(), "abcdefghijklmnopqrst");
  EXPECT_EQ(FixedName::Of("abcdefghijklmnopqrstuvw").View(), "abcdefghijklmnopqrst");
}

TEST(ScanResponse, RefusesWhatCannotBeOne) {
  Bytes declaredShort = ScanResponseBytes(40);
  declaredShort[0] = 39;
  Bytes cut = ScanResponseBytes(40);
  cut.pop_back();
  Bytes tailMissing = ScanResponseBytes(44);
  tailMissing.pop_back();
  for (const Bytes &bytes : {declaredShort, cut, tailMissing, Bytes{}}) {
    ByteReader reader(bytes);
    EXPECT_FALSE(ParseScanResponse(reader)) << bytes.size() << " bytes";
  }
}

Bytes EntryBytes(std::uint8_t id, std::uint8_t type, std::uint8_t relay, const char *name) {
  return Joined({id, type, 0x00, relay}, Padded(name, 20));
}

TEST(ServiceMapResponse, ReadsAndWritesRelaysAndServices) {
  const Bytes bytes = Joined(Joined({0x04, 0x18, 0x01, 0x02}, EntryBytes(0, 0, 1, "Relay one")),
                             Joined(EntryBytes(1, 0x80, 0, "Projector"), EntryBytes(2, 0x80, 1, "Behind relay")));
  ServiceMapResponse map;
  map.entries[0] = {.relayNumber = 1, .name = FixedName::Of("Relay one")};
  map.relayCount = 1;
  ASSERT_TRUE(map.AddService({.serviceId = 1, .serviceType = 0x80, .name = FixedName::Of("Projector")}));
  ASSERT_TRUE(
      map.AddService({.serviceId = 2, .serviceType = 0x80, .relayNumber = 1, .name = FixedName::Of("Behind relay")}));

  ByteReader reader(bytes);
  const auto parsed = ParseServiceMapResponse(reader);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->Relays().size(), 1u);
  ASSERT_EQ(parsed->Services().size(), 2u);
  EXPECT_EQ(parsed->Relays()[0], map.Relays()[0]);
  EXPECT_EQ(parsed->Services()[0], map.Services()[0]);
  EXPECT_EQ(parsed->Services()[1], map.Services()[1]);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(Written([&](ByteWriter &w) { return WriteServiceMapResponse(w, map); }), bytes);
}

TEST(ServiceMapResponse, LargerEntriesAndHeadersOfANewerUnitParse) {
  const Bytes bytes =
      Joined({0x06, 0x1A, 0x00, 0x01, 0xAA, 0xBB}, Joined(EntryBytes(3, 0x80, 0, "Wide"), {0xCC, 0xDD}));
  ByteReader reader(bytes);
  const auto parsed = ParseServiceMapResponse(reader);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->Services().size(), 1u);
  EXPECT_EQ(parsed->Services()[0].serviceId, 3);
  EXPECT_EQ(parsed->Services()[0].name.View(), "Wide");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ServiceMapResponse, RefusesWhatCannotBeOne) {
  const Bytes entry = EntryBytes(1, 0x80, 0, "P");
  const struct {
    const char *why;
    Bytes bytes;
  } cases[] = {
      {"header smaller than its fields", Joined({0x03, 0x18, 0x00, 0x01}, entry)},
      {"entry smaller than its fields", Joined({0x04, 0x17, 0x00, 0x01}, entry)},
      {"more entries counted than are there", Joined({0x04, 0x18, 0x00, 0x02}, entry)},
      {"more entries than a datagram holds", Joined({0x04, 0x18, 0xFF, 0xFF}, entry)},
      {"cut inside the header", {0x04, 0x18, 0x00}},
  };
  for (const auto &c : cases) {
    ByteReader reader(c.bytes);
    EXPECT_FALSE(ParseServiceMapResponse(reader)) << c.why;
  }
}

TEST(ServiceMapResponse, AFullMapTakesNoMoreServices) {
  ServiceMapResponse map;
  for (std::size_t i = 0; i < ServiceMapResponse::kMaxEntries; ++i) {
    ASSERT_TRUE(map.AddService({.serviceId = static_cast<std::uint8_t>(i + 1)}));
  }
  EXPECT_FALSE(map.AddService({.serviceId = 0xFF}));
  const Bytes written = Written([&](ByteWriter &w) { return WriteServiceMapResponse(w, map); });
  EXPECT_LE(written.size() + PacketHeader::kSize, kMaxDatagram);
}

TEST(Acknowledge, ReadsAndWritesResultAndEvents) {
  const Bytes bytes = {0x04, 0xEE, 0x00, 0x11};
  const Acknowledge ack{.result = ack_result::kBadPayload,
                        .events = ack_event::kNewSession | ack_event::kSequenceBroken};
  ByteReader reader(bytes);
  const auto parsed = ParseAcknowledge(reader);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, ack);
  EXPECT_EQ(Written([&](ByteWriter &w) { return WriteAcknowledge(w, ack); }), bytes);
  for (const Bytes &bad : {Bytes{0x03, 0x00, 0x00, 0x00}, Bytes{0x04, 0x00, 0x00}, Bytes{0x05, 0x00, 0x00, 0x00}}) {
    ByteReader badReader(bad);
    EXPECT_FALSE(ParseAcknowledge(badReader));
  }
}

TEST(Ping, ThePayloadIsAllThatFollowsTheHeader) {
  const Bytes bytes = {0x08, 0x00, 0x00, 0x05, 0xDE, 0xAD, 0xBE, 0xEF};
  ByteReader reader(bytes);
  ASSERT_TRUE(ParsePacketHeader(reader));
  const auto payload = ParsePingPayload(reader);
  EXPECT_EQ(Bytes(payload.begin(), payload.end()), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
  const Bytes echoed = Written([&](ByteWriter &w) {
    return WritePacketHeader(w, {.command = Command::PingResponse, .sequence = 5}) && WritePingPayload(w, payload);
  });
  EXPECT_EQ(echoed, (Bytes{0x09, 0x00, 0x00, 0x05, 0xDE, 0xAD, 0xBE, 0xEF}));
}

}  // namespace
}  // namespace qln::output::idn
