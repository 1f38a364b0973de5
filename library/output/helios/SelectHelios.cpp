// SPDX-License-Identifier: MIT
#include "output/helios/SelectHelios.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "common/FailureText.h"
#include "output/helios/HeliosProtocol.h"

namespace qln::output::helios {
namespace {

using namespace std::chrono_literals;

// The reply timeout of a listing, which has no stream settings of its own.
constexpr std::chrono::milliseconds kListingReplyTimeout = 1000ms;

Expected<std::uint32_t> CountHelios(UsbBus &bus) noexcept {
  std::uint32_t count = 0;
  if (bus.Count(kVendor, kProduct, count) != UsbOutcome::Done) {
    return Unexpected{Cause::Unreachable};
  }
  return count;
}

bool Named(const HeliosDevice &device, const std::string &name) noexcept { return name == device.Name().text.data(); }

// Words of a search by name that found no DAC of that name: the names of
// those that answered, and how many could not be asked.
Unexpected NoneNamed(const std::string &name, const std::string &heard, std::uint32_t unasked) noexcept {
  std::array<char, 24> others{};
  if (unasked > 0) {
    std::snprintf(others.data(), others.size(), "; %u cannot be opened", unsigned{unasked});
  }
  NoteFailure("no Helios DAC plugged in is named \"%s\" (%s%s)", name.c_str(),
              heard.empty() ? "none answers" : heard.c_str(), others.data());
  return Unexpected{Cause::Unreachable};
}

Expected<HeliosDevice> OpenByName(UsbBus &bus, std::uint32_t count, const std::string &name, Clock &clock,
                                  std::chrono::milliseconds replyTimeout, const std::atomic<bool> *stop) noexcept {
  std::string heard;
  std::uint32_t unasked = 0;
  std::optional<std::array<char, 256>> firstFailure;
  try {
    for (std::uint32_t index = 0; index < count; ++index) {
      Expected<HeliosDevice> device = HeliosDevice::Open(bus, index, clock, replyTimeout, stop);
      if (!device) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
          return device;
        }
        if (!firstFailure) {
          firstFailure.emplace();
          std::snprintf(firstFailure->data(), firstFailure->size(), "%s", FailureText());
        }
        ++unasked;
        continue;
      }
      if (Named(*device, name)) {
        return device;
      }
      heard += heard.empty() ? "those that answer: \"" : ", \"";
      heard += device->Name().text.data();
      heard += '"';
    }
  } catch (const std::bad_alloc &) {
    return Unexpected{Cause::OutOfMemory};
  }
  if (unasked == count && firstFailure) {
    // None could be asked: why is what helps.
    NoteFailure("%s", firstFailure->data());
    return Unexpected{Cause::Unreachable};
  }
  return NoneNamed(name, heard, unasked);
}

}  // namespace

Expected<HeliosDevice> OpenHeliosTarget(UsbBus &bus, const HeliosTarget &target, Clock &clock,
                                        std::chrono::milliseconds replyTimeout,
                                        const std::atomic<bool> *stop) noexcept {
  const Expected<std::uint32_t> count = CountHelios(bus);
  if (!count) {
    return Unexpected{count.error()};
  }
  if (*count == 0) {
    NoteFailure("no Helios DAC is plugged in");
    return Unexpected{Cause::Unreachable};
  }
  if (!target.index && !target.name.empty()) {
    return OpenByName(bus, *count, target.name, clock, replyTimeout, stop);
  }
  const std::uint32_t index = target.index.value_or(0);
  if (index >= *count) {
    NoteFailure("there is no Helios DAC %u: %u %s plugged in", unsigned{index}, unsigned{*count},
                *count == 1 ? "is" : "are");
    return Unexpected{Cause::Unreachable};
  }
  Expected<HeliosDevice> device = HeliosDevice::Open(bus, index, clock, replyTimeout, stop);
  if (device && !target.name.empty() && !Named(*device, target.name)) {
    NoteFailure("the Helios DAC %u is named \"%s\", not \"%s\"", unsigned{index}, device->Name().text.data(),
                target.name.c_str());
    return Unexpected{Cause::Unreachable};
  }
  return device;
}

Expected<std::vector<FoundHelios>> FindHeliosDacs(UsbBus &bus, Clock &clock) noexcept {
  const Expected<std::uint32_t> count = CountHelios(bus);
  if (!count) {
    return Unexpected{count.error()};
  }
  try {
    std::vector<FoundHelios> found;
    for (std::uint32_t index = 0; index < *count; ++index) {
      const Expected<HeliosDevice> device = HeliosDevice::Open(bus, index, clock, kListingReplyTimeout, nullptr);
      found.push_back(device ? FoundHelios{index, device->Name().text.data(), device->Firmware()}
                             : FoundHelios{.index = index, .name = {}, .firmware = 0});
    }
    // What a DAC that could not be opened said is no failure of the listing.
    ClearFailureText();
    return found;
  } catch (const std::bad_alloc &) {
    return Unexpected{Cause::OutOfMemory};
  }
}

}  // namespace qln::output::helios
