// SPDX-License-Identifier: MIT
#include "output/idn/ServiceMapResponse.h"

#include "output/idn/WireFields.h"

namespace qln::output::idn {

namespace {

bool ReadEntry(ByteReader &reader, std::uint8_t entrySize, ServiceEntry &entry) noexcept {
  if (!Read8(reader, entry.serviceId) || !Read8(reader, entry.serviceType) || !Read8(reader, entry.flags) ||
      !Read8(reader, entry.relayNumber)) {
    return false;
  }
  const auto name = reader.Take(FixedName::kSize);
  if (name.empty()) {
    return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    entry.name.chars[i] = static_cast<char>(name[i]);
  }
  return Skip(reader, entrySize - ServiceEntry::kSize);
}

bool WriteEntry(ByteWriter &writer, const ServiceEntry &entry) noexcept {
  std::array<std::uint8_t, FixedName::kSize> name{};
  for (std::size_t i = 0; i < name.size(); ++i) {
    name[i] = static_cast<std::uint8_t>(entry.name.chars[i]);
  }
  return Write8(writer, entry.serviceId) && Write8(writer, entry.serviceType) && Write8(writer, entry.flags) &&
         Write8(writer, entry.relayNumber) && WriteBytes(writer, name);
}

}  // namespace

bool ServiceMapResponse::AddService(const ServiceEntry &service) noexcept {
  if (relayCount + serviceCount == kMaxEntries) {
    return false;
  }
  entries[relayCount + serviceCount] = service;
  ++serviceCount;
  return true;
}

Expected<ServiceMapResponse> ParseServiceMapResponse(ByteReader &reader) noexcept {
  std::uint8_t headerSize = 0;
  std::uint8_t entrySize = 0;
  std::uint8_t relays = 0;
  std::uint8_t services = 0;
  if (!Read8(reader, headerSize) || headerSize < ServiceMapResponse::kHeaderSize || !Read8(reader, entrySize) ||
      entrySize < ServiceEntry::kSize || !Read8(reader, relays) || !Read8(reader, services) ||
      !Skip(reader, headerSize - ServiceMapResponse::kHeaderSize)) {
    return Unexpected{Cause::Malformed};
  }
  // Counted against what is there before anything is read for them.
  const std::size_t count = std::size_t{relays} + services;
  if (count > ServiceMapResponse::kMaxEntries || count * entrySize > reader.Remaining()) {
    return Unexpected{Cause::Malformed};
  }
  ServiceMapResponse map;
  map.relayCount = relays;
  map.serviceCount = services;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ReadEntry(reader, entrySize, map.entries[i])) {
      return Unexpected{Cause::Malformed};
    }
  }
  return map;
}

bool WriteServiceMapResponse(ByteWriter &writer, const ServiceMapResponse &map) noexcept {
  if (!Write8(writer, ServiceMapResponse::kHeaderSize) || !Write8(writer, ServiceEntry::kSize) ||
      !Write8(writer, static_cast<std::uint8_t>(map.relayCount)) ||
      !Write8(writer, static_cast<std::uint8_t>(map.serviceCount))) {
    return false;
  }
  for (std::size_t i = 0; i < map.relayCount + map.serviceCount; ++i) {
    if (!WriteEntry(writer, map.entries[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace qln::output::idn
