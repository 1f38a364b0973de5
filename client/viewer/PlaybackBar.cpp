// SPDX-License-Identifier: MIT
#include "PlaybackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "PanelButton.h"
#include "Playback.h"

namespace qln::client {
namespace {

constexpr int kPointsPerSecondStep = 1000;
// The narrowest an arrow's button gets, in heights of its text.
constexpr int kArrowButtonHeights = 2;

}  // namespace

PlaybackBar::PlaybackBar(Playback &playback, QWidget *parent) : QWidget(parent), playback_(playback) {
  // The slider has a row of its own, the width of the window: room to find
  // a frame by hand, and the controls fit beside the side panels.
  auto *rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  auto *layout = new QHBoxLayout;
  const auto add = [&](const QString &text, const char *name, const QString &tip, auto slot) {
    QPushButton *button = PanelButton(text, name, tip);
    connect(button, &QPushButton::clicked, &playback_, slot);
    layout->addWidget(button);
    return button;
  };
  // The arrows' buttons may narrow below a text button's width, so that
  // the viewer fits beside Form1 on a small screen.
  const auto arrow = [&](const char *text, const char *name, const QString &tip, auto slot) {
    QPushButton *button = add(QLatin1String(text), name, tip, slot);
    button->setMinimumWidth(button->fontMetrics().height() * kArrowButtonHeights);
  };
  arrow("|<", "firstFrame", tr("First frame (Home)"), &Playback::First);
  arrow("<", "previousFrame", tr("Previous frame (Left)"), &Playback::StepBack);
  playButton_ = add(tr("Play"), "playPause", tr("Play or pause (Space)"), &Playback::TogglePlay);
  arrow(">", "nextFrame", tr("Next frame (Right)"), &Playback::StepForward);
  arrow(">|", "lastFrame", tr("Last frame (End)"), &Playback::Last);

  frameSlider_ = new QSlider(Qt::Horizontal);
  frameSlider_->setObjectName(QStringLiteral("frameSlider"));
  frameSlider_->setFocusPolicy(Qt::NoFocus);
  connect(frameSlider_, &QSlider::valueChanged, &playback_, &Playback::SeekPosition);
  frameNumber_ = new QSpinBox;
  frameNumber_->setObjectName(QStringLiteral("frameNumber"));
  // A number typed is taken when it is whole (Enter, or the focus leaving),
  // not digit by digit, and until then the box shows what is typed however
  // the playback moves on; the arrows and the wheel still step at once.
  frameNumber_->setKeyboardTracking(false);
  connect(frameNumber_->findChild<QLineEdit *>(), &QLineEdit::textEdited, this, [this] { typingFrame_ = true; });
  connect(frameNumber_, &QSpinBox::valueChanged, this, [this](int frame) {
    typingFrame_ = false;
    // Down steps back past the frames not played, as Up steps on past them.
    if (frame < playback_.Frame()) {
      playback_.SeekAtOrBefore(frame);
    } else {
      playback_.Seek(frame);
    }
  });
  connect(frameNumber_, &QSpinBox::editingFinished, this, [this] {
    if (typingFrame_) {
      // The number typed is the frame the box held when typing began, which
      // is no change to the box but is one to the playback.
      typingFrame_ = false;
      playback_.Seek(frameNumber_->value());
    }
  });
  fps_ = new QSpinBox;
  fps_->setObjectName(QStringLiteral("fps"));
  fps_->setRange(Playback::kMinFps, Playback::kMaxFps);
  fps_->setValue(Playback::kDefaultFps);
  connect(fps_, &QSpinBox::valueChanged, &playback_, &Playback::SetFps);
  pointsPerSecond_ = new QSpinBox;
  pointsPerSecond_->setObjectName(QStringLiteral("playPointsPerSecond"));
  pointsPerSecond_->setRange(Playback::kMinPointsPerSecond, Playback::kMaxPointsPerSecond);
  pointsPerSecond_->setSingleStep(kPointsPerSecondStep);
  pointsPerSecond_->setValue(playback_.PointsPerSecond());
  pointsPerSecond_->setToolTip(
      tr("Each frame stays as long as a scanner takes to draw its points at this rate; "
         "frames shorter than the screen shows one are left out"));
  connect(pointsPerSecond_, &QSpinBox::valueChanged, &playback_, &Playback::SetPointsPerSecond);
  pace_ = new QComboBox;
  pace_->setObjectName(QStringLiteral("pace"));
  // In the order of Playback::Pace; the unit of the box before it.
  pace_->addItems({tr("fps"), tr("pps")});
  pace_->setToolTip(tr("Play at frames per second, or as a scanner at points per second"));
  pace_->setFocusPolicy(Qt::NoFocus);
  connect(pace_, &QComboBox::currentIndexChanged, this, &PlaybackBar::ChoosePace);
  loop_ = new QCheckBox(tr("Loop"));
  loop_->setObjectName(QStringLiteral("loop"));
  loop_->setChecked(playback_.Loops());
  loop_->setFocusPolicy(Qt::NoFocus);
  connect(loop_, &QCheckBox::toggled, &playback_, &Playback::SetLoop);

  rows->addWidget(frameSlider_);
  rows->addLayout(layout);
  layout->addStretch(1);
  layout->addWidget(new QLabel(tr("Frame")));
  layout->addWidget(frameNumber_);
  layout->addWidget(fps_);
  layout->addWidget(pointsPerSecond_);
  layout->addWidget(pace_);
  layout->addWidget(loop_);
  ChoosePace(pace_->currentIndex());

  connect(&playback_, &Playback::frameChanged, this, &PlaybackBar::ShowFrame);
  connect(&playback_, &Playback::playingChanged, this,
          [this](bool playing) { playButton_->setText(playing ? tr("Pause") : tr("Play")); });
}

void PlaybackBar::ShowMovie() {
  // The controls follow the playback, which reports the frame itself.
  const QSignalBlocker sliderBlock(frameSlider_);
  const QSignalBlocker numberBlock(frameNumber_);
  const std::vector<int> &frames = playback_.Frames();
  frameSlider_->setRange(0, std::max(0, playback_.FrameCount() - 1));
  frameNumber_->setRange(frames.empty() ? 0 : frames.front(), frames.empty() ? 0 : frames.back());
  typingFrame_ = false;
  ShowFrame(playback_.Frame());
}

void PlaybackBar::ShowFrame(int frame) {
  const QSignalBlocker sliderBlock(frameSlider_);
  frameSlider_->setValue(playback_.Position());
  if (!typingFrame_) {
    const QSignalBlocker numberBlock(frameNumber_);
    frameNumber_->setValue(frame);
  }
}

void PlaybackBar::ChoosePace(int index) {
  const auto pace = static_cast<Playback::Pace>(index);
  playback_.SetPace(pace);
  fps_->setVisible(pace == Playback::Pace::FramesPerSecond);
  pointsPerSecond_->setVisible(pace == Playback::Pace::PointsPerSecond);
}

}  // namespace qln::client
