// SPDX-License-Identifier: MIT
#include "Playback.h"

#include <algorithm>

namespace qln::client {

Playback::Playback(PlaybackClock &clock, QObject *parent) : QObject(parent), clock_(clock) {}

void Playback::SetFrameCount(int count) {
  SetPlaying(false);
  frameCount_ = std::max(0, count);
  frame_ = -1;
  Show(0);
}

void Playback::Play() {
  if (frameCount_ == 0 || playing_) {
    return;
  }
  if (!loop_ && frame_ == frameCount_ - 1) {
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
  if (frameCount_ == 0) {
    return;
  }
  const int next = frame_ + by;
  if (loop_) {
    Show((next + frameCount_) % frameCount_);
  } else {
    Seek(next);
  }
}

void Playback::First() { Seek(0); }

void Playback::Last() { Seek(frameCount_ - 1); }

void Playback::Seek(int frame) {
  if (frameCount_ == 0) {
    return;
  }
  Show(std::clamp(frame, 0, frameCount_ - 1));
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
}

void Playback::SetPointsPerSecond(int pointsPerSecond) {
  Tick();
  const std::chrono::microseconds oldHold = Hold(frame_);
  pointsPerSecond_ = std::clamp(pointsPerSecond, kMinPointsPerSecond, kMaxPointsPerSecond);
  if (playing_ && pace_ == Pace::PointsPerSecond) {
    // The frame showing plays the rest of its points at the new rate.
    const std::chrono::microseconds done = clock_.Now() - anchorTime_;
    anchorTime_ = clock_.Now() - done * Hold(frame_).count() / oldHold.count();
  }
}

void Playback::SetPointCounter(PointCounter counter) { pointCounter_ = std::move(counter); }

std::chrono::microseconds Playback::Hold(int frame) const {
  const std::int64_t points = pointCounter_ ? std::max<std::int32_t>(0, pointCounter_(frame)) : 0;
  return std::max(kMinHold, std::chrono::microseconds(points * 1'000'000 / pointsPerSecond_));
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
  anchorFrame_ = frame_;
}

void Playback::StartTicking() {
  const auto interval = pace_ == Pace::FramesPerSecond ? std::chrono::milliseconds(1000 / fps_)
                                                       : std::chrono::floor<std::chrono::milliseconds>(kMinHold);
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
  int frame = frame_;
  // Each step passes at least kMinHold, so a late tick walks no further
  // than the frames that time held.
  for (std::chrono::microseconds hold = Hold(frame); elapsed >= hold; hold = Hold(frame)) {
    elapsed -= hold;
    anchorTime_ += hold;
    if (frame + 1 < frameCount_) {
      ++frame;
    } else if (loop_) {
      frame = 0;
    } else {
      Show(frameCount_ - 1);
      SetPlaying(false);
      return;
    }
  }
  Show(frame);
}

void Playback::TickByFrames(std::chrono::microseconds elapsed) {
  const std::int64_t target = anchorFrame_ + (elapsed.count() * fps_ + 500'000) / 1'000'000;
  if (target < frameCount_) {
    Show(static_cast<int>(target));
  } else if (loop_) {
    Show(static_cast<int>(target % frameCount_));
  } else {
    Show(frameCount_ - 1);
    SetPlaying(false);
  }
}

void Playback::Show(int frame) {
  if (frame != frame_) {
    frame_ = frame;
    emit frameChanged(frame_);
  }
}

}  // namespace qln::client
