// SPDX-License-Identifier: MIT
#include "Playback.h"

#include <algorithm>
#include <numeric>

namespace qln::client {

Playback::Playback(PlaybackClock &clock, QObject *parent) : QObject(parent), clock_(clock) {}

void Playback::SetFrameCount(int count) {
  std::vector<int> frames(static_cast<std::size_t>(std::max(0, count)));
  std::iota(frames.begin(), frames.end(), 0);
  SetFrames(std::move(frames));
}

void Playback::SetFrames(std::vector<int> frames) {
  SetPlaying(false);
  frames_ = std::move(frames);
  // Told again, whether or not the number changed: it is another movie.
  position_ = -1;
  Show(0);
  emit paceChanged();
}

void Playback::Play() {
  if (frames_.empty() || playing_) {
    return;
  }
  if (!loop_ && position_ == FrameCount() - 1) {
    Show(0);
  }
  SetPlaying(true);
}

void Playback::Pause() { SetPlaying(false); }

void Playback::TogglePlay() { playing_ ? Pause() : Play(); }

void Playback::StepForward() { Step(1); }

void Playback::StepBack() { Step(-1); }

void Playback::Step(int by) {
  Pause();
  if (frames_.empty()) {
    return;
  }
  const int next = position_ + by;
  if (loop_) {
    Show((next + FrameCount()) % FrameCount());
  } else {
    SeekPosition(next);
  }
}

void Playback::First() { SeekPosition(0); }

void Playback::Last() { SeekPosition(FrameCount() - 1); }

void Playback::Seek(int frame) {
  SeekPosition(static_cast<int>(std::lower_bound(frames_.begin(), frames_.end(), frame) - frames_.begin()));
}

void Playback::SeekAtOrBefore(int frame) {
  SeekPosition(static_cast<int>(std::upper_bound(frames_.begin(), frames_.end(), frame) - frames_.begin()) - 1);
}

void Playback::SeekPosition(int position) {
  if (frames_.empty()) {
    return;
  }
  Show(std::clamp(position, 0, FrameCount() - 1));
  Anchor();
}

void Playback::SetFps(int fps) {
  // The time played so far counts at the old rate, the rest at the new one.
  Tick();
  fps_ = std::clamp(fps, kMinFps, kMaxFps);
  if (playing_ && pace_ == Pace::FramesPerSecond) {
    Anchor();
    StartTicking();
  }
}

void Playback::SetLoop(bool loop) { loop_ = loop; }

void Playback::SetPace(Pace pace) {
  Tick();
  pace_ = pace;
  if (playing_) {
    Anchor();
    StartTicking();
  }
  emit paceChanged();
}

void Playback::SetPointsPerSecond(int pointsPerSecond) {
  Tick();
  const std::chrono::microseconds oldHold = Hold(Frame());
  pointsPerSecond_ = std::clamp(pointsPerSecond, kMinPointsPerSecond, kMaxPointsPerSecond);
  if (playing_ && pace_ == Pace::PointsPerSecond) {
    // The frame showing plays the rest of its points at the new rate.
    const std::chrono::microseconds done = clock_.Now() - anchorTime_;
    anchorTime_ = clock_.Now() - done * Hold(Frame()).count() / oldHold.count();
  }
  emit paceChanged();
}

void Playback::SetPointCounter(PointCounter counter) { pointCounter_ = std::move(counter); }

std::chrono::microseconds Playback::Hold(int frame) const {
  // A point at least, so that time moves on through frames without points.
  const std::int64_t points = pointCounter_ ? std::max<std::int32_t>(1, pointCounter_(frame)) : 1;
  return std::max(std::chrono::microseconds(1), std::chrono::microseconds(points * 1'000'000 / pointsPerSecond_));
}

double Playback::ScannerFramesPerSecond() const {
  std::chrono::microseconds total{0};
  for (const int frame : frames_) {
    total += Hold(frame);
  }
  return total.count() == 0 ? 0 : static_cast<double>(frames_.size()) * 1e6 / static_cast<double>(total.count());
}

void Playback::SetPlaying(bool playing) {
  if (playing == playing_) {
    return;
  }
  playing_ = playing;
  if (playing_) {
    Anchor();
    StartTicking();
  } else {
    clock_.Stop();
  }
  emit playingChanged(playing_);
}

void Playback::Anchor() {
  anchorTime_ = clock_.Now();
  anchorPosition_ = position_;
}

void Playback::StartTicking() {
  const auto interval = pace_ == Pace::FramesPerSecond ? std::chrono::milliseconds(1000 / fps_) : kPointsTick;
  clock_.Start(interval, [this] { Tick(); });
}

void Playback::Tick() {
  if (!playing_) {
    return;
  }
  const std::chrono::microseconds elapsed = clock_.Now() - anchorTime_;
  if (pace_ == Pace::FramesPerSecond) {
    TickByFrames(elapsed);
  } else {
    TickByPoints(elapsed);
  }
}

void Playback::TickByPoints(std::chrono::microseconds elapsed) {
  int position = position_;
  const auto holdAt = [this](int at) { return Hold(frames_[static_cast<std::size_t>(at)]); };
  // Each step passes a point's time at least, so a late tick walks no
  // further than the frames that time held.
  for (std::chrono::microseconds hold = holdAt(position); elapsed >= hold; hold = holdAt(position)) {
    elapsed -= hold;
    anchorTime_ += hold;
    if (position + 1 < FrameCount()) {
      ++position;
    } else if (loop_) {
      position = 0;
    } else {
      Show(FrameCount() - 1);
      SetPlaying(false);
      return;
    }
  }
  Show(position);
}

void Playback::TickByFrames(std::chrono::microseconds elapsed) {
  const std::int64_t target = anchorPosition_ + (elapsed.count() * fps_ + 500'000) / 1'000'000;
  if (target < FrameCount()) {
    Show(static_cast<int>(target));
  } else if (loop_) {
    Show(static_cast<int>(target % FrameCount()));
  } else {
    Show(FrameCount() - 1);
    SetPlaying(false);
  }
}

void Playback::Show(int position) {
  if (position != position_) {
    position_ = position;
    emit frameChanged(Frame());
  }
}

}  // namespace qln::client
