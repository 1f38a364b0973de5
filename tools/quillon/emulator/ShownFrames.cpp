// SPDX-License-Identifier: MIT
#include "emulator/ShownFrames.h"

#include <chrono>

#include "common/StdioFile.h"

namespace qln::tool {
namespace {

constexpr auto kFrameTime = std::chrono::nanoseconds(std::chrono::seconds(1)) / 30;

}  // namespace

void ShownFrames::Show(const output::OutputPoint &point, output::Clock::TimePoint at) {
  if (frame_.empty()) {
    frameStart_ = at;
  } else if (at - frameStart_ >= kFrameTime) {
    Flush();
    frameStart_ = at;
  }
  frame_.push_back(point);
  lit_ = !point.IsDark();
}

void ShownFrames::Blank(output::Clock::TimePoint at) {
  if (lit_) {
    Show(output::OutputPoint{}, at);
  }
}

void ShownFrames::Flush() {
  if (!frame_.empty()) {
    recording_.AddFrame(frame_);
    frame_.clear();
  }
}

bool TimingLog::Open(const std::string &path) {
  if (path.empty()) {
    return true;
  }
  file_ = OpenStdioFile(path.c_str(), "w");
  if (file_ != nullptr) {
    std::fputs("time_s,points_received,buffer_fullness,point_rate\n", file_);
  }
  return file_ != nullptr;
}

TimingLog::~TimingLog() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

void TimingLog::Line(double seconds, std::uint64_t pointsReceived, std::uint32_t fullness, std::uint32_t rate) {
  if (file_ != nullptr) {
    std::fprintf(file_, "%.6f,%llu,%u,%u\n", seconds, static_cast<unsigned long long>(pointsReceived), fullness, rate);
  }
}

}  // namespace qln::tool
