// SPDX-License-Identifier: MIT
#include "interface/DiscoveredDacs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "output/FindDacs.h"

namespace qln {
namespace {

thread_local std::vector<std::string> found;

std::string UrlOf(const output::net::DacAddress &dac) {
  char url[48];
  std::snprintf(url, sizeof url, "%s://%s:%u",
                dac.protocol == output::net::DacProtocol::EtherDream ? "etherdream" : "idn",
                output::net::Dotted(dac.endpoint.address).text, static_cast<unsigned>(dac.endpoint.port));
  return url;
}

}  // namespace

Expected<std::int32_t> FindDacs(std::int32_t milliseconds) noexcept {
  try {
    found.clear();
    const Expected<std::vector<output::net::DacAddress>> dacs =
        output::FindDacs(std::chrono::milliseconds(milliseconds));
    if (!dacs) {
      return Unexpected{dacs.error()};
    }
    for (const output::net::DacAddress &dac : *dacs) {
      found.push_back(UrlOf(dac));
    }
    return static_cast<std::int32_t>(found.size());
  } catch (...) {
    return Unexpected{Cause::OutOfMemory};
  }
}

Expected<std::int32_t> FindDacsAt(const char *, std::int32_t, std::int32_t) noexcept {
  found.clear();
  return Unexpected{Cause::Unreachable};
}

const char *FoundDac(std::int32_t index) noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < found.size() ? found[static_cast<std::size_t>(index)].c_str()
                                                                      : nullptr;
}

}  // namespace qln
