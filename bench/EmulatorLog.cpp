// SPDX-License-Identifier: MIT
#include "bench/EmulatorLog.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qln::bench {
namespace {

std::optional<LogLine> ParseLine(const std::string &text) {
  std::istringstream fields(text);
  LogLine line;
  char comma1 = 0;
  char comma2 = 0;
  char comma3 = 0;
  fields >> line.seconds >> comma1 >> line.received >> comma2 >> line.fullness >> comma3 >> line.rate;
  if (!fields || comma1 != ',' || comma2 != ',' || comma3 != ',' || line.fullness > line.received) {
    return std::nullopt;
  }
  return line;
}

// The first line at `seconds` or later.
std::vector<LogLine>::const_iterator LineAt(const std::vector<LogLine> &lines, double seconds) {
  return std::find_if(lines.begin(), lines.end(), [seconds](const LogLine &line) { return line.seconds >= seconds; });
}

}  // namespace

std::optional<std::vector<LogLine>> ReadEmulatorLog(const std::string &path) {
  std::ifstream file(path);
  std::string text;
  if (!std::getline(file, text)) {
    return std::nullopt;  // not even its heading
  }
  std::vector<LogLine> lines;
  while (std::getline(file, text)) {
    const std::optional<LogLine> line = ParseLine(text);
    if (!line) {
      return std::nullopt;
    }
    lines.push_back(*line);
  }
  return lines;
}

std::optional<ShownOutput> MeasureShownOutput(const std::vector<LogLine> &lines, double settle) {
  const auto first = std::find_if(lines.begin(), lines.end(), [](const LogLine &line) { return line.Shown() > 0; });
  if (first == lines.end()) {
    return std::nullopt;
  }
  const auto from = LineAt(lines, first->seconds + settle);
  const auto last = std::max_element(lines.begin(), lines.end(),
                                     [](const LogLine &a, const LogLine &b) { return a.Shown() < b.Shown(); });
  if (from == lines.end() || last->seconds <= from->seconds) {
    return std::nullopt;
  }
  ShownOutput output;
  output.pointsPerSecond = static_cast<double>(last->Shown() - from->Shown()) / (last->seconds - from->seconds);
  for (const LogLine &line : lines) {
    output.peakFullness = std::max(output.peakFullness, line.fullness);
  }
  return output;
}

std::uint32_t LateFrames(const std::vector<LogLine> &lines, double settle, double pointsPerSecond, double lead) {
  if (lines.empty()) {
    return 0;
  }
  // Each frame's arrival less the time of the points before it.
  std::vector<double> lags;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].seconds >= lines.front().seconds + settle) {
      lags.push_back(lines[i].seconds - static_cast<double>(lines[i - 1].received) / pointsPerSecond);
    }
  }
  if (lags.empty()) {
    return 0;
  }
  const double earliest = *std::min_element(lags.begin(), lags.end());
  return static_cast<std::uint32_t>(
      std::count_if(lags.begin(), lags.end(), [&](double lag) { return lag - earliest > lead; }));
}

}  // namespace qln::bench
