// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <cstdint>

#include "DLLFunctions.h"
#include "DacFinder.h"
#include "DacPlayer.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace qln::client {

// The viewer's laser output: finds DACs, takes the settings people change
// most, and plays the movie shown, or its current frame, on a DAC until
// stopped. Without the library's laser output it stays disabled and says so.
class OutputPanel final : public QGroupBox {
  Q_OBJECT

 public:
  // Safe as the library's own defaults: its full scan area at full power,
  // at a rate every DAC it knows can show.
  static constexpr int kDefaultPointsPerSecond = 30000;
  static constexpr int kDefaultPower = 100;
  static constexpr int kDefaultScanSize = 1000;
  // The library's own blanking and colour timing: times in microseconds,
  // the step in DAC units.
  static constexpr int kDefaultDwellStartUs = 400;
  static constexpr int kDefaultDwellEndUs = 100;
  static constexpr int kDefaultColourDelayUs = 0;
  static constexpr int kDefaultLargestStep = 2048;

  // The library must be bound before the panel is made, and outlive it.
  explicit OutputPanel(const DLLFunctions &dll, QWidget *parent = nullptr);

  // The movie the viewer shows, which the play buttons play; no frames, no play.
  void ShowMovie(std::int32_t slot, int frames);
  void ShowFrame(int frame);
  // The slot's movie is about to go or be replaced.
  void StopPlayOf(std::int32_t slot);
  void Stop();
  bool IsPlaying() const { return player_.IsPlaying(); }

 signals:
  // The scan area's size, in per mille of the DAC's range, was changed.
  void scanSizeChanged(int perMille);

 private:
  void CreateControls();
  QTabWidget *CreateSettingTabs();
  void FindDacs();
  void ListFound(const QStringList &addresses, const QStringList &names, const QString &failure);
  void Play(std::int32_t first, std::int32_t last);
  void ShowFigures(const DacFigures &figures);
  void PlayFinished(int result, const QString &words, bool stopped, const DacFigures &last);
  void UpdateControls();

  const bool bound_;
  DacFinder finder_;
  DacPlayer player_;
  std::int32_t slot_ = -1;
  int frames_ = 0;
  int frame_ = 0;

  QListWidget *found_ = nullptr;
  QPushButton *findButton_ = nullptr;
  QLineEdit *address_ = nullptr;
  QSpinBox *pointsPerSecond_ = nullptr;
  QSpinBox *power_ = nullptr;
  QSpinBox *scanSize_ = nullptr;
  QSpinBox *colourDelay_ = nullptr;
  QSpinBox *dwellStart_ = nullptr;
  QSpinBox *dwellEnd_ = nullptr;
  QSpinBox *largestStep_ = nullptr;
  QPushButton *playMovieButton_ = nullptr;
  QPushButton *playFrameButton_ = nullptr;
  QPushButton *stopButton_ = nullptr;
  QLabel *status_ = nullptr;
};

}  // namespace qln::client
