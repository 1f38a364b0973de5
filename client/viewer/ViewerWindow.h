// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "DLLFunctions.h"
#include "FileChooser.h"
#include "LibrarySlots.h"
#include "MovieLoader.h"
#include "OpenFolder.h"
#include "Playback.h"
#include "RecentFiles.h"
#include "SaveFileChooser.h"
#include "SlotEvents.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSettings;

namespace qln::client {

class FrameWidget;
class InformationPanel;
class OutputPanel;
class PictureArea;
class PlaybackBar;
class PointTable;
class SlotBar;
class Timeline;

// Quillscope's second window: shows what a movie looks like and plays it.
// It works on the same library slots as Form1, told of their changes by
// the shared SlotEvents, and loads on a worker thread. A load that fails
// is said in the library's words in place of the picture and in the status
// bar; a movie that loaded with damage keeps a warning line above it.
class ViewerWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // All references must outlive the window; the library must be bound
  // before the first movie is opened.
  ViewerWindow(const DLLFunctions &dll, FileChooser &openChooser, SaveFileChooser &saveChooser, QSettings &settings,
               PlaybackClock &clock, SlotEvents &events, QWidget *parent = nullptr);

  // Loads the movie in the background; queued while another load runs.
  void Open(const QString &path);
  // Where the window was when it last closed, restored on creation.
  bool HasSavedGeometry() const;

  std::int32_t CurrentSlot() const { return slot_; }
  // A load runs or waits its turn.
  bool IsLoading() const { return loader_.IsLoading() || !pending_.isEmpty(); }
  Playback &Player() { return playback_; }

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void CreateMenus();
  void CreateStatusBar();
  void CreatePointPanels();
  // At the pace by points, what a scanner makes of the movie.
  void ShowScannerRate();

  void ChooseAndOpen();
  void StartNextLoad();
  void LoadProgressed(int percent);
  void LoadFinished(const LoadOutcome &load);
  void SlotLoaded(int slot, const QString &damage, const QObject *by);
  void SlotClosed(int slot, const QObject *by);
  void CloseMovie();
  void ChooseSlot(std::int32_t slot);
  // Shows the slot's movie and plays it.
  void ShowSlot(std::int32_t slot);
  // The frames of the slot's movie that play: those read, and of them only
  // the ones with points unless empty frames are shown.
  std::vector<int> FramesPlayed(std::int32_t slot) const;
  void PlayFrames(std::vector<int> frames);
  void ShowEmptyFrames();
  void RefreshSlots();
  void SelectSlot(std::int32_t slot);
  void ShowFrame(int frame);
  void ShowPointInfo(int point);
  void UpdateOptions();
  void TurnView();
  void RefreshRecentMenu();
  void SaveFrame(bool svg);
  void SaveSheet();
  QString DamageText(std::int32_t slot) const;
  // For a while.
  void Notify(const QString &text);
  // Until the next action, for what the user must not miss.
  void Say(const QString &text);

  const DLLFunctions &dll_;
  FileChooser &openChooser_;
  SaveFileChooser &saveChooser_;
  QSettings &settings_;
  SlotEvents &events_;
  RecentFiles recent_;
  OpenFolder openFolder_;
  Playback playback_;
  MovieLoader loader_;
  QStringList pending_;
  std::int32_t slot_ = -1;
  // What the viewer knows of each slot's movie beyond the library's answers.
  struct SlotNote {
    QString damage;
    // Of a stopped load: the frames it read, which are the ones played.
    std::optional<int> framesRead;
  };
  std::array<SlotNote, kSlotCount> notes_{};
  QTimer turnTimer_;
  QElapsedTimer turnClock_;

  FrameWidget *view_ = nullptr;
  PictureArea *picture_ = nullptr;
  OutputPanel *output_ = nullptr;
  SlotBar *slotBar_ = nullptr;
  PlaybackBar *playbackBar_ = nullptr;
  InformationPanel *information_ = nullptr;
  QAction *showBlanked_ = nullptr;
  QAction *showEmpty_ = nullptr;
  QAction *showPoints_ = nullptr;
  QAction *perspective_ = nullptr;
  QAction *beamLook_ = nullptr;
  QMenu *recentMenu_ = nullptr;
  QLabel *hoverInfo_ = nullptr;
  QLabel *scannerRate_ = nullptr;
  QProgressBar *progress_ = nullptr;
  QPushButton *stopButton_ = nullptr;
  Timeline *timeline_ = nullptr;
  PointTable *pointTable_ = nullptr;
  QDockWidget *timelineDock_ = nullptr;
  QDockWidget *pointTableDock_ = nullptr;
};

}  // namespace qln::client
