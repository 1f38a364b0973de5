// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

#include "PlaybackClock.h"

namespace qln::client {

// Which frame of a movie is showing and how it moves on: playing at a rate
// of frames per second, or as a scanner would at a rate of points per
// second (each frame as long as its points take), stepping, jumping,
// looping or stopping at the end. The frame shown is the one whose time is
// the clock's present, so a late tick skips frames rather than slowing the
// movie down.
class Playback final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultFps = 30;
  static constexpr int kMinFps = 1;
  static constexpr int kMaxFps = 120;
  static constexpr int kMinPointsPerSecond = 1000;
  static constexpr int kMaxPointsPerSecond = 100000;
  static constexpr int kDefaultPointsPerSecond = 30000;
  // No frame is shown for less than a 60 Hz screen shows one, however few
  // its points.
  static constexpr std::chrono::microseconds kMinHold{16667};

  enum class Pace { FramesPerSecond, PointsPerSecond };
  // The points of a frame, which the pace by points plays.
  using PointCounter = std::function<std::int32_t(int frame)>;

  explicit Playback(PlaybackClock &clock, QObject *parent = nullptr);

  // A new movie: frame 0, paused.
  void SetFrameCount(int count);
  int FrameCount() const { return frameCount_; }
  int Frame() const { return frame_; }
  bool IsPlaying() const { return playing_; }
  int Fps() const { return fps_; }
  bool Loops() const { return loop_; }
  Pace CurrentPace() const { return pace_; }
  int PointsPerSecond() const { return pointsPerSecond_; }
  // How long the frame stays at the pace by points.
  std::chrono::microseconds Hold(int frame) const;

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
  void SetPace(Pace pace);
  // Clamped to kMinPointsPerSecond..kMaxPointsPerSecond.
  void SetPointsPerSecond(int pointsPerSecond);
  // Without one, every frame counts as pointless and stays kMinHold.
  void SetPointCounter(PointCounter counter);

 signals:
  void frameChanged(int frame);
  void playingChanged(bool playing);

 private:
  void Tick();
  void TickByFrames(std::chrono::microseconds elapsed);
  void TickByPoints(std::chrono::microseconds elapsed);
  void Anchor();
  void StartTicking();
  void SetPlaying(bool playing);
  void Show(int frame);
  void Step(int by);

  PlaybackClock &clock_;
  int frameCount_ = 0;
  int frame_ = 0;
  int fps_ = kDefaultFps;
  bool loop_ = true;
  bool playing_ = false;
  Pace pace_ = Pace::FramesPerSecond;
  int pointsPerSecond_ = kDefaultPointsPerSecond;
  PointCounter pointCounter_;
  // Where playing last started or changed speed: that time showed that
  // frame. At the pace by points, the time the frame shown came up.
  std::chrono::microseconds anchorTime_{0};
  int anchorFrame_ = 0;
};

}  // namespace qln::client
