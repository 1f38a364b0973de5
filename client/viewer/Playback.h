// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>

#include "PlaybackClock.h"

namespace qln::client {

// Which frame of a movie is showing and how it moves on: playing at a rate
// of frames per second, stepping, jumping, looping or stopping at the end.
// The frame shown is the one whose time is nearest the clock's present, so
// a late tick skips frames rather than slowing the movie down.
class Playback final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultFps = 30;
  static constexpr int kMinFps = 1;
  static constexpr int kMaxFps = 120;

  explicit Playback(PlaybackClock &clock, QObject *parent = nullptr);

  // A new movie: frame 0, paused.
  void SetFrameCount(int count);
  int FrameCount() const { return frameCount_; }
  int Frame() const { return frame_; }
  bool IsPlaying() const { return playing_; }
  int Fps() const { return fps_; }
  bool Loops() const { return loop_; }

  // Playing at the last frame without looping starts over from frame 0.
  void Play();
  void Pause();
  void TogglePlay();
  // Steps pause; past either end they wrap when looping and stay otherwise.
  void StepForward();
  void StepBack();
  void First();
  void Last();
  // Clamped to the movie's frames.
  void Seek(int frame);
  // Clamped to kMinFps..kMaxFps.
  void SetFps(int fps);
  void SetLoop(bool loop);

 signals:
  void frameChanged(int frame);
  void playingChanged(bool playing);

 private:
  void Tick();
  void Anchor();
  void SetPlaying(bool playing);
  void Show(int frame);
  void Step(int by);

  PlaybackClock &clock_;
  int frameCount_ = 0;
  int frame_ = 0;
  int fps_ = kDefaultFps;
  bool loop_ = true;
  bool playing_ = false;
  // Where playing last started or changed speed: that time showed that frame.
  std::chrono::milliseconds anchorTime_{0};
  int anchorFrame_ = 0;
};

}  // namespace qln::client
