// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace qln::client {

class Playback;

// The bottom of the viewer: the buttons, slider and boxes that drive the
// playback, and follow it as it moves on by itself. The pace is frames per
// second or points per second, each with its own box.
class PlaybackBar final : public QWidget {
  Q_OBJECT

 public:
  // `playback` must outlive the bar.
  explicit PlaybackBar(Playback &playback, QWidget *parent = nullptr);

  // A new movie in the playback: the slider reaches each frame played, the
  // frame box the movie's frame numbers.
  void ShowMovie();

 private:
  void ShowFrame(int frame);
  void ChoosePace(int index);

  Playback &playback_;
  QPushButton *playButton_ = nullptr;
  QSlider *frameSlider_ = nullptr;
  QSpinBox *frameNumber_ = nullptr;
  // The frame box holds digits typed and not yet taken.
  bool typingFrame_ = false;
  QComboBox *pace_ = nullptr;
  QSpinBox *fps_ = nullptr;
  QSpinBox *pointsPerSecond_ = nullptr;
  QCheckBox *loop_ = nullptr;
};

}  // namespace qln::client
