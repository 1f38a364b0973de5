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
  if (playing_) {
    Anchor();
    clock_.Start(std::chrono::milliseconds(1000 / fps_), [this] { Tick(); });
  }
}

void Playback::SetLoop(bool loop) { loop_ = loop; }

void Playback::SetPlaying(bool playing) {
  if (playing == playing_) {
    return;
  }
  playing_ = playing;
  if (playing_) {
    Anchor();
    clock_.Start(std::chrono::milliseconds(1000 / fps_), [this] { Tick(); });
  } else {
    clock_.Stop();
  }
  emit playingChanged(playing_);
}

void Playback::Anchor() {
  anchorTime_ = clock_.Now();
  anchorFrame_ = frame_;
}

void Playback::Tick() {
  if (!playing_) {
    return;
  }
  const std::int64_t elapsed = (clock_.Now() - anchorTime_).count();
  const std::int64_t target = anchorFrame_ + (elapsed * fps_ + 500) / 1000;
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
