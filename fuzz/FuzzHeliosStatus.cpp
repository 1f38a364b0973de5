// SPDX-License-Identifier: MIT
// The Helios DAC's replies, as the player reads them: each parser over any
// bytes, and a DAC opened and asked its status whose replies are any bytes.
// What parses must say what the bytes say; the conversation must end, in
// bounded time, with a result or a failure in words.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/ByteCursor.h"
#include "common/ByteOrder.h"
#include "common/FailureText.h"
#include "fuzz/FuzzSupport.h"
#include "output/helios/HeliosDevice.h"
#include "output/helios/Replies.h"
#include "tests/output/FakeClock.h"

namespace {

using namespace std::chrono_literals;
using namespace qln::output::helios;
using qln::ByteReader;
using qln::fuzz::Require;
using qln::output::test::FakeClock;

void CheckParsers(std::span<const std::uint8_t> reply) {
  if (const std::optional<bool> ready = ParseStatusReply(reply)) {
    Require(reply.size() >= 2 && reply[0] == 0x83 && *ready == (reply[1] != 0), "a status says its second byte");
  }
  if (const std::optional<std::uint32_t> firmware = ParseFirmwareReply(reply)) {
    Require(reply.size() >= 5 && reply[0] == 0x84 && *firmware == qln::LoadLE32(reply, 1),
            "a firmware version is its four bytes");
  }
  if (const std::optional<DeviceName> name = ParseNameReply(reply)) {
    const std::size_t length = std::strlen(name->text.data());
    Require(reply[0] == 0x85 && length < name->text.size() && length < reply.size(), "a name fits its reply");
    Require(std::equal(name->text.begin(), name->text.begin() + static_cast<std::ptrdiff_t>(length), reply.begin() + 1,
                       [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }),
            "a name is the reply's bytes");
    Require(length == reply.size() - 1 || length == name->text.size() - 1 || reply[1 + length] == 0,
            "a name ends at its 0 or the reply's end");
  }
}

// A DAC whose replies are the input's, each a byte of its length and its
// bytes, a length of 0 a wait for a reply that does not come; once they run
// out, the DAC is silent.
class ScriptedDevice final : public UsbDevice {
 public:
  ScriptedDevice(ByteReader &script, FakeClock &clock) : script_(script), clock_(clock) {}
  UsbOutcome Claim(std::uint8_t, std::uint8_t) noexcept override { return UsbOutcome::Done; }
  UsbOutcome Send(UsbEndpoint, std::span<const std::uint8_t>, std::chrono::milliseconds,
                  const std::atomic<bool> *) noexcept override {
    clock_.Advance(500us);
    return UsbOutcome::Done;
  }
  UsbOutcome Receive(UsbEndpoint, std::span<std::uint8_t> bytes, std::size_t &received,
                     std::chrono::milliseconds timeout, const std::atomic<bool> *) noexcept override {
    received = 0;
    const std::size_t length = script_.AtEnd() ? 0 : script_.Take(1)[0];
    if (length == 0) {
      clock_.Advance(timeout);
      return UsbOutcome::TimedOut;
    }
    const std::span<const std::uint8_t> reply = script_.Take(std::min(length, script_.Remaining()));
    received = std::min(reply.size(), bytes.size());
    std::copy_n(reply.begin(), received, bytes.begin());
    clock_.Advance(500us);
    return UsbOutcome::Done;
  }

 private:
  ByteReader &script_;
  FakeClock &clock_;
};

class ScriptedBus final : public UsbBus {
 public:
  ScriptedBus(ByteReader &script, FakeClock &clock) : script_(script), clock_(clock) {}
  UsbOutcome Count(std::uint16_t, std::uint16_t, std::uint32_t &count) noexcept override {
    count = 1;
    return UsbOutcome::Done;
  }
  UsbOutcome Open(std::uint16_t, std::uint16_t, std::uint32_t, std::unique_ptr<UsbDevice> &device) noexcept override {
    device = std::make_unique<ScriptedDevice>(script_, clock_);
    return UsbOutcome::Done;
  }

 private:
  ByteReader &script_;
  FakeClock &clock_;
};

// Each wait is bounded by the reply timeout, so that the conversation's time
// is bounded by its requests and the replies it was given.
void CheckConversation(std::span<const std::uint8_t> input) {
  constexpr auto kReplyTimeout = 100ms;
  FakeClock clock;
  ByteReader script{input};
  ScriptedBus bus(script, clock);
  qln::ClearFailureText();
  qln::Expected<HeliosDevice> device = HeliosDevice::Open(bus, 0, clock, kReplyTimeout, nullptr);
  int asked = 3;
  if (device) {
    Require(std::strlen(device->Name().text.data()) < device->Name().text.size(), "a name is ended");
    for (; asked < 8; ++asked) {
      if (!device->Ready(nullptr)) {
        break;
      }
    }
  }
  if (!device || asked < 8) {
    Require(qln::HasFailureText(), "a failed conversation says why");
  }
  const auto bound = 30 * kReplyTimeout + std::chrono::milliseconds(input.size());
  Require(clock.Now().time_since_epoch() <= bound, "the conversation ends within its timeouts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  CheckParsers(input);
  CheckConversation(input);
  return 0;
}
