// SPDX-License-Identifier: MIT
#include "PlaybackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "PanelButton.h"
#include "Playback.h"
#include "PlaybackKeys.h"

namespace qln::client {
namespace {

constexpr int kPointsPerSecondStep = 1000;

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
  add(QStringLiteral("|<"), "firstFrame", tr("First frame (Home)"), &Playback::First);
  add(QStringLiteral("<"), "previousFrame", tr("Previous frame (Left)"), &Playback::StepBack);
  playButton_ = add(tr("Play"), "playPause", tr("Play or pause (Space)"), &Playback::TogglePlay);
  add(QStringLiteral(">"), "nextFrame", tr("Next frame (Right)"), &Playback::StepForward);
  add(QStringLiteral(">|"), "lastFrame", tr("Last frame (End)"), &Playback::Last);

  frameSlider_ = new QSlider(Qt::Horizontal);
  frameSlider_->setObjectName(QStringLiteral("frameSlider"));
  frameSlider_->setFocusPolicy(Qt::NoFocus);
  connect(frameSlider_, &QSlider::valueChanged, &playback_, &Playback::Seek);
  frameNumber_ = new QSpinBox;
  frameNumber_->setObjectName(QStringLiteral("frameNumber"));
  connect(frameNumber_, &QSpinBox::valueChanged, &playback_, &Playback::Seek);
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
  pointsPerSecond_->setToolTip(tr("Each frame stays as long as a scanner takes to draw its points at this rate"));
  connect(pointsPerSecond_, &QSpinBox::valueChanged, &playback_, &Playback::SetPointsPerSecond);
  pace_ = new QComboBox;
  pace_->setObjectName(QStringLiteral("pace"));
  // In the order of Playback::Pace; the unit of the box before it.
  pace_->addItems({tr("fps"), tr("pps")});
  pace_->setToolTip(tr("Play at frames per second, or as a scanner at points per second"));
  pace_->setFocusPolicy(Qt::NoFocus);
  connect(pace_, &QComboBox::currentIndexChanged, this, &PlaybackBar::ChoosePace);
  auto *keys = new PlaybackKeys(this);
  keys->Watch(frameNumber_);
  keys->Watch(fps_);
  keys->Watch(pointsPerSecond_);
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

void PlaybackBar::SetFrameCount(int frames) {
  // The controls follow the playback, which reports the frame itself.
  const QSignalBlocker sliderBlock(frameSlider_);
  const QSignalBlocker numberBlock(frameNumber_);
  frameSlider_->setRange(0, std::max(0, frames - 1));
  frameNumber_->setRange(0, std::max(0, frames - 1));
}

void PlaybackBar::ShowFrame(int frame) {
  const QSignalBlocker sliderBlock(frameSlider_);
  const QSignalBlocker numberBlock(frameNumber_);
  frameSlider_->setValue(frame);
  frameNumber_->setValue(frame);
}

void PlaybackBar::ChoosePace(int index) {
  const auto pace = static_cast<Playback::Pace>(index);
  playback_.SetPace(pace);
  fps_->setVisible(pace == Playback::Pace::FramesPerSecond);
  pointsPerSecond_->setVisible(pace == Playback::Pace::PointsPerSecond);
}

}  // namespace qln::client
