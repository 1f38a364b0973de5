// SPDX-License-Identifier: MIT
#include "OutputPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "LaserOutput.h"
#include "PanelButton.h"

namespace qln::client {
namespace {

constexpr int kFoundRows = 2;
constexpr int kStatusLines = 3;
// The tabs' own frame stands for the pages' margins.
constexpr QMargins kPageMargins(0, 4, 0, 0);

QSpinBox *SettingBox(const char *name, int minimum, int maximum, int value, const QString &suffix, const QString &tip) {
  auto *box = new QSpinBox;
  box->setObjectName(QLatin1String(name));
  box->setRange(minimum, maximum);
  box->setValue(value);
  box->setSuffix(suffix);
  box->setToolTip(tip);
  box->setGroupSeparatorShown(true);
  return box;
}

QString FiguresText(const DacFigures &figures) {
  return OutputPanel::tr("%1 frames, %2 points sent; buffer %3 points; %4 underruns, %5 refusals")
      .arg(figures.framesSent)
      .arg(figures.pointsSent)
      .arg(figures.bufferFullness)
      .arg(figures.underruns)
      .arg(figures.refusals);
}

}  // namespace

OutputPanel::OutputPanel(const DLLFunctions &dll, QWidget *parent)
    : QGroupBox(tr("Laser output"), parent), bound_(LaserOutputBound(dll)), finder_(dll), player_(dll) {
  setObjectName(QStringLiteral("outputPanel"));
  CreateControls();
  connect(&finder_, &DacFinder::finished, this, &OutputPanel::ListFound);
  connect(&player_, &DacPlayer::figuresChanged, this, &OutputPanel::ShowFigures);
  connect(&player_, &DacPlayer::finished, this, &OutputPanel::PlayFinished);
  if (!bound_) {
    status_->setText(tr("This library has no laser output."));
    setEnabled(false);
  }
  UpdateControls();
}

void OutputPanel::CreateControls() {
  found_ = new QListWidget;
  found_->setObjectName(QStringLiteral("foundDacs"));
  found_->setMaximumHeight(found_->fontMetrics().lineSpacing() * kFoundRows + 2 * found_->frameWidth());
  connect(found_, &QListWidget::currentItemChanged, this, [this](const QListWidgetItem *item) {
    if (item != nullptr) {
      address_->setText(item->data(Qt::UserRole).toString());
    }
  });
  findButton_ =
      PanelButton(tr("Find"), "findDacs", tr("Listen %1 s for DACs on the network").arg(DacFinder::kListenMs / 1000));
  connect(findButton_, &QPushButton::clicked, this, &OutputPanel::FindDacs);
  address_ = new QLineEdit;
  address_->setObjectName(QStringLiteral("dacAddress"));
  address_->setAccessibleName(tr("DAC address"));
  address_->setPlaceholderText(QStringLiteral("etherdream://HOST[:PORT]"));
  address_->setToolTip(tr("etherdream://HOST[:PORT] or idn://HOST[:PORT]"));
  connect(address_, &QLineEdit::textChanged, this, &OutputPanel::UpdateControls);

  playMovieButton_ = PanelButton(tr("Play movie"), "playMovieOnDac", tr("Play all frames on the DAC until stopped"));
  connect(playMovieButton_, &QPushButton::clicked, this, [this] { Play(0, -1); });
  playFrameButton_ =
      PanelButton(tr("Play frame"), "playFrameOnDac", tr("Play the frame shown on the DAC until stopped"));
  connect(playFrameButton_, &QPushButton::clicked, this, [this] { Play(frame_, frame_); });
  stopButton_ = PanelButton(tr("Stop"), "stopDac", tr("Blank the output and stop the DAC"));
  connect(stopButton_, &QPushButton::clicked, this, &OutputPanel::Stop);

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("dacStatus"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The address beside the Find button, its placeholder saying what it
  // takes, and the settings on two pages keep the panel as short as the
  // side of the viewer at its first size.
  auto *addressRow = new QHBoxLayout;
  addressRow->addWidget(address_, 1);
  addressRow->addWidget(findButton_);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(playMovieButton_);
  buttons->addWidget(playFrameButton_);
  buttons->addWidget(stopButton_);
  // The status grows to three lines while playing; the settings keep the
  // height of their boxes whatever room is left, and the panel takes the
  // whole of both (the side of the viewer scrolls where it is short).
  status_->setMinimumHeight(status_->fontMetrics().lineSpacing() * kStatusLines);
  QTabWidget *tabs = CreateSettingTabs();
  tabs->setMinimumHeight(tabs->sizeHint().height());
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(found_);
  layout->addLayout(addressRow);
  layout->addWidget(tabs);
  layout->addLayout(buttons);
  layout->addWidget(status_);
}

QTabWidget *OutputPanel::CreateSettingTabs() {
  pointsPerSecond_ = SettingBox("pointsPerSecond", 1, 1000000, kDefaultPointsPerSecond, tr(" points/s"),
                                tr("Points the DAC shows a second"));
  power_ = SettingBox("laserPower", 0, 100, kDefaultPower, tr(" %"),
                      tr("The most power, in percent of the movie's colours"));
  scanSize_ = SettingBox("scanSize", 1, 1000, kDefaultScanSize, tr(" ‰"),
                         tr("The scan area's size, in per mille of the DAC's range"));
  connect(scanSize_, &QSpinBox::valueChanged, this, &OutputPanel::scanSizeChanged);
  colourDelay_ = SettingBox("colourDelay", 0, 100000, kDefaultColourDelayUs, tr(" µs"),
                            tr("The time the colours lag their positions, in microseconds, for a projector "
                               "whose colours answer later than its mirrors"));
  dwellStart_ = SettingBox("dwellStart", 0, 100000, kDefaultDwellStartUs, tr(" µs"),
                           tr("Dark time at a dark move's target before the beam lights, in microseconds"));
  dwellEnd_ = SettingBox("dwellEnd", 0, 100000, kDefaultDwellEndUs, tr(" µs"),
                         tr("Dark time at the end of a lit stretch before a dark move, in microseconds"));
  largestStep_ = SettingBox("largestStep", 1, 65535, kDefaultLargestStep, tr(" units"),
                            tr("The largest dark move, in DAC units of the range -32768..32767"));

  auto *beam = new QWidget;
  auto *beamForm = new QFormLayout(beam);
  beamForm->setContentsMargins(kPageMargins);
  beamForm->addRow(tr("Rate"), pointsPerSecond_);
  beamForm->addRow(tr("Power"), power_);
  beamForm->addRow(tr("Scan size"), scanSize_);
  beamForm->addRow(tr("Colour delay"), colourDelay_);
  auto *blanking = new QWidget;
  auto *blankingForm = new QFormLayout(blanking);
  blankingForm->setContentsMargins(kPageMargins);
  blankingForm->addRow(tr("Dwell start"), dwellStart_);
  blankingForm->addRow(tr("Dwell end"), dwellEnd_);
  blankingForm->addRow(tr("Largest step"), largestStep_);
  auto *tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("outputSettings"));
  tabs->setDocumentMode(true);
  tabs->addTab(beam, tr("Beam"));
  tabs->addTab(blanking, tr("Blanking"));
  return tabs;
}

void OutputPanel::ShowMovie(std::int32_t slot, int frames) {
  slot_ = slot;
  frames_ = frames;
  UpdateControls();
}

void OutputPanel::ShowFrame(int frame) { frame_ = frame; }

void OutputPanel::StopPlayOf(std::int32_t slot) {
  if (player_.PlayingSlot() == slot) {
    Stop();
  }
}

void OutputPanel::Stop() { player_.Stop(); }

void OutputPanel::FindDacs() {
  if (finder_.Start()) {
    status_->setText(tr("Listening for DACs..."));
  }
  UpdateControls();
}

void OutputPanel::ListFound(const QStringList &addresses, const QStringList &names, const QString &failure) {
  found_->clear();
  for (qsizetype i = 0; i < addresses.size(); ++i) {
    const QString name = i < names.size() ? names[i] : QString();
    auto *item = new QListWidgetItem(name.isEmpty() ? addresses[i] : tr("%1  %2").arg(addresses[i], name), found_);
    item->setData(Qt::UserRole, addresses[i]);
  }
  if (!failure.isEmpty()) {
    status_->setText(tr("Could not look for DACs: %1").arg(failure));
  } else if (addresses.isEmpty()) {
    status_->setText(tr("No DAC answered."));
  } else {
    status_->setText(addresses.size() == 1 ? tr("Found 1 DAC.") : tr("Found %1 DACs.").arg(addresses.size()));
  }
  UpdateControls();
}

void OutputPanel::Play(std::int32_t first, std::int32_t last) {
  const int scan = scanSize_->value();
  DacPlay play{address_->text().trimmed(),
               slot_,
               first,
               last,
               {{QLN_DAC_POINTS_PER_SECOND, pointsPerSecond_->value()},
                {QLN_DAC_POWER, power_->value()},
                {QLN_DAC_SCALE_X, scan},
                {QLN_DAC_SCALE_Y, scan},
                {QLN_DAC_COLOR_DELAY_US, colourDelay_->value()},
                {QLN_DAC_DWELL_START_US, dwellStart_->value()},
                {QLN_DAC_DWELL_END_US, dwellEnd_->value()},
                {QLN_DAC_BLANKING_STEP, largestStep_->value()}}};
  if (player_.Start(std::move(play))) {
    status_->setText(tr("Playing on %1...").arg(player_.Address()));
  }
  UpdateControls();
}

void OutputPanel::ShowFigures(const DacFigures &figures) {
  status_->setText(tr("Playing on %1: %2").arg(player_.Address(), FiguresText(figures)));
}

void OutputPanel::PlayFinished(int result, const QString &words, bool stopped, const DacFigures &last) {
  // A failure that comes of the stop itself (the movie deleted as it
  // stopped) is no news to the one who stopped it.
  if (result != QLN_OK && !stopped) {
    status_->setText(tr("Could not play on %1: %2").arg(player_.Address(), words));
  } else {
    status_->setText(tr("Stopped on %1 after %2").arg(player_.Address(), FiguresText(last)));
  }
  UpdateControls();
}

void OutputPanel::UpdateControls() {
  const bool playing = player_.IsPlaying();
  const bool canPlay = bound_ && !playing && frames_ > 0 && !address_->text().trimmed().isEmpty();
  findButton_->setEnabled(bound_ && !finder_.IsFinding());
  playMovieButton_->setEnabled(canPlay);
  playFrameButton_->setEnabled(canPlay);
  stopButton_->setEnabled(playing);
}

}  // namespace qln::client
