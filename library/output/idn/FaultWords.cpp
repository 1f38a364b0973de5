// SPDX-License-Identifier: MIT
#include "output/idn/FaultWords.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "output/idn/FrameChunkHeader.h"
#include "output/idn/HelloHeader.h"

namespace qln::output::idn {

namespace {

const char *Samples(std::uint32_t count) noexcept { return count == 1 ? "sample" : "samples"; }

}  // namespace

FaultWords::FaultWords(const StreamFault &fault) noexcept {
  const unsigned channel = fault.channelId;
  int written = 0;
  switch (fault.kind) {
    case Fault::ShortFrame:
      part_ = "frame";
      written = std::snprintf(what_.data(), what_.size(),
                              "channel %u: a frame of %u %s, which a unit drops: it takes %zu at the least", channel,
                              fault.got, Samples(fault.got), FrameChunkHeader::kLeastFrameSamples);
      break;
    case Fault::ZeroDuration:
      part_ = "chunk";
      written = std::snprintf(what_.data(), what_.size(), "channel %u: %u %s that take 0 us, which a unit drops",
                              channel, fault.got, Samples(fault.got));
      break;
    case Fault::ShortWave:
      part_ = "wave";
      written = std::snprintf(what_.data(), what_.size(),
                              "channel %u: a chunk of %u us, which a unit drops: it takes %u us at the least", channel,
                              fault.got, FrameChunkHeader::kShortestWave);
      break;
    case Fault::NoColour:
      part_ = "configuration";
      written = std::snprintf(what_.data(), what_.size(),
                              "channel %u: its samples carry no colour, so nothing it is sent can be seen", channel);
      break;
    case Fault::SequenceGap: {
      part_ = "packet";
      const auto ahead = static_cast<std::uint16_t>(fault.got - fault.expected);
      written =
          ahead < 0x8000
              ? std::snprintf(what_.data(), what_.size(), "sequence %u came where %u was due: %u %s lost on the way",
                              fault.got, fault.expected, unsigned{ahead}, ahead == 1 ? "packet" : "packets")
              : std::snprintf(what_.data(), what_.size(), "sequence %u came where %u was due: %u behind, out of order",
                              fault.got, fault.expected, 0x10000u - ahead);
      break;
    }
    case Fault::TimestampBackwards:
      part_ = "channel message";
      written =
          std::snprintf(what_.data(), what_.size(), "channel %u: stamped %u us, %u us before the %u us it had reached",
                        channel, fault.got, fault.expected - fault.got, fault.expected);
      break;
    case Fault::SilentSender:
      part_ = "session";
      written = std::snprintf(what_.data(), what_.size(),
                              "nothing came for %lld ms: the session ended and its channels closed, as its sender "
                              "has gone",
                              static_cast<long long>(kSessionTimeout.count()));
      break;
  }
  length_ = written > 0 ? std::min(static_cast<std::size_t>(written), what_.size() - 1) : 0;
}

}  // namespace qln::output::idn
