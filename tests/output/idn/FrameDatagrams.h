// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "output/OutputPoint.h"
#include "output/idn/ChunkMessage.h"
#include "output/idn/FrameFragments.h"
#include "output/idn/HelloHeader.h"
#include "output/idn/SampleLayout.h"

namespace qln::output::idn::test {

inline ChannelConfiguration PointConfiguration(std::uint8_t serviceId = 0, bool withIntensity = false) {
  ChannelConfiguration configuration;
  configuration.serviceId = serviceId;
  for (std::uint16_t t : PointTags(withIntensity)) {
    configuration.tags[configuration.tagCount++] = t;
  }
  return configuration;
}

inline ChannelConfiguration WaveConfiguration() {
  ChannelConfiguration configuration = PointConfiguration();
  configuration.serviceMode = service_mode::kGraphicContinuous;
  return configuration;
}

inline std::vector<std::uint8_t> SamplesOf(const std::vector<OutputPoint> &points) {
  const auto layout = SampleLayout::FromTags(PointTags(false));
  std::vector<std::uint8_t> samples(points.size() * layout->SampleSize());
  ByteWriter writer(samples);
  for (const OutputPoint &point : points) {
    layout->Write(writer, point);
  }
  return samples;
}

struct FrameToSend {
  std::vector<OutputPoint> points;
  std::uint32_t duration = 1000;
  std::uint32_t timestamp = 0;
  // Sent with the frame when given.
  const ChannelConfiguration *configuration = nullptr;
  std::uint8_t channelId = 0;
  std::uint8_t chunkFlags = 0;
};

// The datagrams of a frame, with packet sequences from `sequence` on, as
// the library's writers make them.
inline std::vector<std::vector<std::uint8_t>> FrameDatagrams(const FrameToSend &frame, std::uint16_t &sequence) {
  const std::vector<std::uint8_t> samples = SamplesOf(frame.points);
  FrameFragments fragments({.channelId = frame.channelId,
                            .configuration = frame.configuration,
                            .chunk = {.flags = frame.chunkFlags, .duration = frame.duration},
                            .timestamp = frame.timestamp,
                            .samples = samples});
  std::vector<std::vector<std::uint8_t>> datagrams;
  std::array<std::uint8_t, kMaxDatagram> room{};
  while (!fragments.Done()) {
    const std::size_t length = fragments.WriteNext(room, sequence++);
    if (length == 0) {
      break;
    }
    datagrams.emplace_back(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return datagrams;
}

// A piece of a wave in its one datagram, with the packet sequence given
// and counted on, as the library's writer makes it.
inline std::vector<std::uint8_t> WaveDatagram(const FrameToSend &wave, std::uint16_t &sequence) {
  const std::vector<std::uint8_t> samples = SamplesOf(wave.points);
  std::vector<std::uint8_t> room(kMaxDatagram);
  ByteWriter writer(room);
  WriteChunkDatagram(writer, sequence++,
                     {.channelId = wave.channelId,
                      .chunkType = chunk_type::kWave,
                      .configuration = wave.configuration,
                      .chunk = {.flags = wave.chunkFlags, .duration = wave.duration},
                      .timestamp = wave.timestamp,
                      .samples = samples});
  room.resize(writer.Position());
  return room;
}

// Points whose colours survive the 8 bits a colour is sent with.
inline std::vector<OutputPoint> Points(std::size_t count, int seed = 0) {
  std::vector<OutputPoint> points(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto n = static_cast<int>(i) + seed * 1000;
    const auto colour = [&](int k) { return static_cast<std::uint16_t>(((n * k) & 0xFF) * 0x101); };
    points[i] = {.x = static_cast<std::int16_t>(n * 37 - 30000),
                 .y = static_cast<std::int16_t>(20000 - n * 11),
                 .r = colour(3),
                 .g = colour(5),
                 .b = colour(7)};
  }
  return points;
}

}  // namespace qln::output::idn::test
