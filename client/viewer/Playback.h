// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "PlaybackClock.h"

namespace qln::client {

// Which frame of a movie is showing and how it moves on, over the frames it
// is given (all of a movie's, or those with points): playing at a rate of
// frames per second, or as a scanner would at a rate of points per
// second (each frame as long as its points take), stepping, jumping,
// looping or stopping at the end. The frame shown is the one whose time is
// the clock's present, so a late tick skips frames rather than slowing the
// movie down, and frames shorter than a screen's refresh are left out as
// the ticks pass them by.
class Playback final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultFps = 30;
  static constexpr int kMinFps = 1;
  static constexpr int kMaxFps = 120;
  static constexpr int kMinPointsPerSecond = 1000;
  static constexpr int kMaxPointsPerSecond = 100000;
  static constexpr int kDefaultPointsPerSecond = 30000;
  // A tick a 60 Hz screen's frame at the pace by points: more would show
  // nothing more.
  static constexpr std::chrono::milliseconds kPointsTick{16};

  enum class Pace { FramesPerSecond, PointsPerSecond };
  // The points of a frame, which the pace by points plays.
  using PointCounter = std::function<std::int32_t(int frame)>;

  explicit Playback(PlaybackClock &clock, QObject *parent = nullptr);

  // A new movie of frames 0 to count - 1, at frame 0, paused.
  void SetFrameCount(int count);
  // A new movie of these frames (rising numbers), at the first, paused.
  void SetFrames(std::vector<int> frames);
  const std::vector<int> &Frames() const { return frames_; }
  // The frames played, not the movie's frame numbers.
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  // The movie's number of the frame shown; 0 without frames.
  int Frame() const { return frames_.empty() ? 0 : frames_[static_cast<std::size_t>(position_)]; }
  // Where that frame is among the frames played.
  int Position() const { return position_; }
  bool IsPlaying() const { return playing_; }
  int Fps() const { return fps_; }
  bool Loops() const { return loop_; }
  Pace CurrentPace() const { return pace_; }
  int PointsPerSecond() const { return pointsPerSecond_; }
  // How long the frame stays at the pace by points: as long as a scanner
  // takes to draw its points, and a frame without points one point's time.
  std::chrono::microseconds Hold(int frame) const;
  // The frames a second a scanner draws of the frames played at the rate
  // of points; 0 without frames.
  double ScannerFramesPerSecond() const;

  // Playing at the last frame without looping starts over from frame 0.
  void Play();
  void Pause();
  void TogglePlay();
  // Steps pause; past either end they wrap when looping and stay otherwise.
  void StepForward();
  void StepBack();
  void First();
  void Last();
  // To the frame of that number, or the next one played (the last one past
  // the end).
  void Seek(int frame);
  // To the frame of that number, or the one played before it (the first
  // one before the start).
  void SeekAtOrBefore(int frame);
  // To the frame at that place among the frames played, clamped to them.
  void SeekPosition(int position);
  // Clamped to kMinFps..kMaxFps.
  void SetFps(int fps);
  void SetLoop(bool loop);
  void SetPace(Pace pace);
  // Clamped to kMinPointsPerSecond..kMaxPointsPerSecond.
  void SetPointsPerSecond(int pointsPerSecond);
  // Without one, every frame counts as pointless.
  void SetPointCounter(PointCounter counter);

 signals:
  void frameChanged(int frame);
  void playingChanged(bool playing);
  // The pace, the rate of points or the frames played changed.
  void paceChanged();

 private:
  void Tick();
  void TickByFrames(std::chrono::microseconds elapsed);
  void TickByPoints(std::chrono::microseconds elapsed);
  void Anchor();
  void StartTicking();
  void SetPlaying(bool playing);
  void Show(int position);
  void Step(int by);

  PlaybackClock &clock_;
  std::vector<int> frames_;
  int position_ = 0;
  int fps_ = kDefaultFps;
  bool loop_ = true;
  bool playing_ = false;
  Pace pace_ = Pace::FramesPerSecond;
  int pointsPerSecond_ = kDefaultPointsPerSecond;
  PointCounter pointCounter_;
  // Where playing last started or changed speed: that time showed that
  // place. At the pace by points, the time the frame shown came up.
  std::chrono::microseconds anchorTime_{0};
  int anchorPosition_ = 0;
};

// Pauses the playback for its lifetime (a dialog's, say) and plays on
// afterwards if it was playing.
class PauseWhile final {
 public:
  explicit PauseWhile(Playback &playback) : playback_(playback), wasPlaying_(playback.IsPlaying()) {
    playback_.Pause();
  }
  ~PauseWhile() {
    if (wasPlaying_) {
      playback_.Play();
    }
  }
  PauseWhile(const PauseWhile &) = delete;
  PauseWhile &operator=(const PauseWhile &) = delete;

 private:
  Playback &playback_;
  bool wasPlaying_;
};

}  // namespace qln::client
