// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <cstdint>

#include "DLLFunctions.h"
#include "FileChooser.h"
#include "MovieLoader.h"
#include "Playback.h"
#include "RecentFiles.h"
#include "SaveFileChooser.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSettings;
class QSlider;
class QSpinBox;

namespace qln::client {

class FrameWidget;
class OutputPanel;

// Quillscope's second window: shows what a movie looks like and plays it.
// It works on the same library slots as Form1 and loads on a worker thread.
class ViewerWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // All references must outlive the window; the library must be bound
  // before the first movie is opened.
  ViewerWindow(const DLLFunctions &dll, FileChooser &openChooser, SaveFileChooser &saveChooser, QSettings &settings,
               PlaybackClock &clock, QWidget *parent = nullptr);

  // Loads the movie in the background; queued while another load runs.
  void Open(const QString &path);
  // Shows the movie of a slot, loaded elsewhere, and plays it.
  void ShowSlot(std::int32_t slot);
  // Without saved geometry, moves beside `other`, on its screen. Called once
  // shown, when the window's frame is known.
  void PlaceBeside(const QWidget &other);

  std::int32_t CurrentSlot() const { return slot_; }
  // A load runs or waits its turn.
  bool IsLoading() const { return loader_.IsLoading() || !pending_.isEmpty(); }
  Playback &Player() { return playback_; }

 signals:
  // A load of this window put a movie into the slot.
  void movieLoaded(int slot);

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void CreateMenus();
  QWidget *CreateSlotBar();
  QWidget *CreatePlaybackBar();
  QWidget *CreateInformation();
  void CreateStatusBar();

  void ChooseAndOpen();
  void StartNextLoad();
  void LoadProgressed(int percent);
  void LoadFinished(const QString &path, int result, bool stopped);
  void CloseMovie();
  void RefreshSlots();
  void SelectSlot(std::int32_t slot);
  void ShowFrame(int frame);
  void ShowPointInfo(int point);
  void UpdateOptions();
  void TurnView();
  void RefreshRecentMenu();
  void SaveFrame(bool svg);
  void SaveSheet();
  void Notify(const QString &text);

  const DLLFunctions &dll_;
  FileChooser &openChooser_;
  SaveFileChooser &saveChooser_;
  QSettings &settings_;
  RecentFiles recent_;
  Playback playback_;
  MovieLoader loader_;
  QStringList pending_;
  std::int32_t slot_ = -1;
  QTimer turnTimer_;
  QElapsedTimer turnClock_;

  FrameWidget *view_ = nullptr;
  OutputPanel *output_ = nullptr;
  QComboBox *slotChooser_ = nullptr;
  QPushButton *closeButton_ = nullptr;
  QSpinBox *readingPriority_ = nullptr;
  QPushButton *playButton_ = nullptr;
  QSlider *frameSlider_ = nullptr;
  QSpinBox *frameNumber_ = nullptr;
  QSpinBox *fps_ = nullptr;
  QCheckBox *loop_ = nullptr;
  QAction *showBlanked_ = nullptr;
  QAction *showPoints_ = nullptr;
  QAction *perspective_ = nullptr;
  QAction *beamLook_ = nullptr;
  QMenu *recentMenu_ = nullptr;
  QLabel *frameInfo_ = nullptr;
  QLabel *frameName_ = nullptr;
  QLabel *pointCount_ = nullptr;
  QLabel *litCount_ = nullptr;
  QLabel *blankedCount_ = nullptr;
  QLabel *dimensions_ = nullptr;
  QLabel *colourTables_ = nullptr;
  QLabel *hoverInfo_ = nullptr;
  QProgressBar *progress_ = nullptr;
  QPushButton *stopButton_ = nullptr;
};

}  // namespace qln::client
