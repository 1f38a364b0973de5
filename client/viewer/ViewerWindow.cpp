// SPDX-License-Identifier: MIT
#include "ViewerWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "FrameExport.h"
#include "FrameWidget.h"
#include "InformationPanel.h"
#include "LibrarySlots.h"
#include "LibraryText.h"
#include "OutputPanel.h"
#include "PanelButton.h"
#include "PictureArea.h"
#include "PlaybackBar.h"
#include "PlaybackKeys.h"
#include "PointTable.h"
#include "SlotBar.h"
#include "Timeline.h"

namespace qln::client {
namespace {

const QString kGeometryKey = QStringLiteral("viewer/geometry");
constexpr QSize kStartSize(760, 600);
constexpr int kNoticeMs = 6000;
constexpr int kTurnTickMs = 33;
// One turn of the perspective view in this many seconds.
constexpr double kTurnSeconds = 8.0;
constexpr QSize kExportSize(1024, 1024);
constexpr int kSheetCell = 160;

const QString kMovieFilter = QStringLiteral("Laser movies (*.ild *.zpm)");

QString PointText(int index, const MoviePoint &point) {
  return QStringLiteral("Point %1: X %2  Y %3  Z %4  R %5  G %6  B %7  %8")
      .arg(index)
      .arg(point.X)
      .arg(point.Y)
      .arg(point.Z)
      .arg(point.R)
      .arg(point.G)
      .arg(point.B)
      .arg(render::IsBlanked(point) ? QStringLiteral("blanked") : QStringLiteral("lit"));
}

}  // namespace

ViewerWindow::ViewerWindow(const DLLFunctions &dll, FileChooser &openChooser, SaveFileChooser &saveChooser,
                           QSettings &settings, PlaybackClock &clock, SlotEvents &events, QWidget *parent)
    : QMainWindow(parent),
      dll_(dll),
      openChooser_(openChooser),
      saveChooser_(saveChooser),
      settings_(settings),
      events_(events),
      recent_(settings),
      openFolder_(settings, QCoreApplication::applicationDirPath()),
      playback_(clock),
      loader_(dll) {
  setObjectName(QStringLiteral("Viewer"));
  setWindowTitle(QStringLiteral("Quillscope viewer"));
  resize(kStartSize);

  view_ = new FrameWidget;
  output_ = new OutputPanel(dll_);
  slotBar_ = new SlotBar;
  playbackBar_ = new PlaybackBar(playback_);
  playback_.SetPointCounter([this](int frame) { return slot_ < 0 ? 0 : dll_.QLN_GetPointsOfFrame(slot_, frame); });
  information_ = new InformationPanel;
  // The panels beside the picture scroll rather than squash when the
  // window is short (a small screen, or the output's status grown long):
  // each keeps the height its controls need.
  auto *sideColumn = new QWidget;
  auto *side = new QVBoxLayout(sideColumn);
  side->setContentsMargins(0, 0, 0, 0);
  side->addWidget(information_);
  side->addStretch(1);
  side->addWidget(output_);
  auto *sidePanels = new QScrollArea;
  sidePanels->setObjectName(QStringLiteral("sidePanels"));
  sidePanels->setFrameShape(QFrame::NoFrame);
  sidePanels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sidePanels->setWidgetResizable(true);
  sidePanels->setWidget(sideColumn);
  sidePanels->setMinimumWidth(sideColumn->minimumSizeHint().width() +
                              sidePanels->verticalScrollBar()->sizeHint().width());
  auto *middle = new QHBoxLayout;
  picture_ = new PictureArea(view_);
  middle->addWidget(picture_, 1);
  middle->addWidget(sidePanels);
  auto *central = new QWidget;
  auto *layout = new QVBoxLayout(central);
  layout->addWidget(slotBar_);
  layout->addLayout(middle, 1);
  layout->addWidget(playbackBar_);
  setCentralWidget(central);
  CreatePointPanels();
  CreateMenus();
  CreateStatusBar();

  connect(slotBar_, &SlotBar::slotChosen, this, &ViewerWindow::ChooseSlot);
  connect(slotBar_, &SlotBar::closeClicked, this, &ViewerWindow::CloseMovie);
  connect(slotBar_, &SlotBar::openClicked, this, &ViewerWindow::ChooseAndOpen);
  connect(&playback_, &Playback::frameChanged, this, &ViewerWindow::ShowFrame);
  connect(&playback_, &Playback::playingChanged, this, [this](bool playing) {
    if (playing) {
      picture_->ShowPicture();
    }
  });
  connect(view_, &FrameWidget::pointHovered, this, &ViewerWindow::ShowPointInfo);
  connect(output_, &OutputPanel::scanSizeChanged, view_,
          [this](int perMille) { view_->SetScanArea(perMille / double{OutputPanel::kDefaultScanSize}); });
  connect(&loader_, &MovieLoader::progressed, this, &ViewerWindow::LoadProgressed);
  connect(&loader_, &MovieLoader::finished, this, &ViewerWindow::LoadFinished);
  // Said where a failure is, rather than asked in a box over both windows.
  connect(&loader_, &MovieLoader::libraryMessage, this, [this](const QString &caption, const QString &words) {
    QString said = caption.isEmpty() ? words : tr("%1: %2").arg(caption, words);
    said.replace(QLatin1Char('\n'), QLatin1Char(' '));
    picture_->SetWarning(said);
    Say(said);
  });
  connect(&events_, &SlotEvents::loaded, this, &ViewerWindow::SlotLoaded);
  connect(&events_, &SlotEvents::closed, this, &ViewerWindow::SlotClosed);
  turnTimer_.setInterval(kTurnTickMs);
  connect(&turnTimer_, &QTimer::timeout, this, &ViewerWindow::TurnView);

  // Every number box of the window's panels, built by now: the playback
  // keys pass through them, and digits typed stay theirs.
  auto *keys = new PlaybackKeys(this);
  for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>()) {
    keys->Watch(box);
  }

  restoreGeometry(settings_.value(kGeometryKey).toByteArray());
  RefreshSlots();
  RefreshRecentMenu();
  ShowFrame(0);
  view_->setFocus();
}

void ViewerWindow::CreateMenus() {
  QMenu *file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, &ViewerWindow::ChooseAndOpen);
  recentMenu_ = file->addMenu(tr("Open &recent"));
  recentMenu_->setObjectName(QStringLiteral("recentMenu"));
  file->addAction(tr("&Close movie"), QKeySequence::Close, this, &ViewerWindow::CloseMovie)
      ->setObjectName(QStringLiteral("closeMovieAction"));
  file->addSeparator();
  file->addAction(tr("Save frame as &PNG..."), this, [this] { SaveFrame(false); })
      ->setObjectName(QStringLiteral("saveFramePng"));
  file->addAction(tr("Save frame as &SVG..."), this, [this] { SaveFrame(true); })
      ->setObjectName(QStringLiteral("saveFrameSvg"));
  file->addAction(tr("Save contact &sheet..."), this, &ViewerWindow::SaveSheet)
      ->setObjectName(QStringLiteral("saveContactSheet"));
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &ViewerWindow::close);

  QMenu *viewMenu = menuBar()->addMenu(tr("&View"));
  const auto toggle = [&](const QString &text, const char *name, const QKeySequence &key) {
    QAction *action = viewMenu->addAction(text, key, this, &ViewerWindow::UpdateOptions);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    return action;
  };
  showBlanked_ = toggle(tr("Show &blanked moves"), "showBlanked", Qt::Key_B);
  showPoints_ = toggle(tr("Show &points"), "showPoints", Qt::Key_P);
  perspective_ = toggle(tr("&Turning perspective (3D)"), "perspective", Qt::Key_T);
  beamLook_ = toggle(tr("Beam &look"), "beamLook", Qt::Key_L);
  QAction *grid =
      viewMenu->addAction(tr("Show &grid"), Qt::Key_G, this, [this](bool shown) { view_->SetGridShown(shown); });
  grid->setObjectName(QStringLiteral("showGrid"));
  grid->setCheckable(true);
  showEmpty_ = viewMenu->addAction(tr("Show &empty frames"), this, &ViewerWindow::ShowEmptyFrames);
  showEmpty_->setObjectName(QStringLiteral("showEmptyFrames"));
  showEmpty_->setCheckable(true);
  showEmpty_->setToolTip(tr("Also play the frames the library serves no point of"));
  viewMenu->addSeparator();
  viewMenu->addAction(tr("&Fit"), Qt::Key_F, view_, &FrameWidget::Fit)->setObjectName(QStringLiteral("fitView"));
  const auto lookFrom = [&](const QString &text, const char *name, const QKeySequence &key,
                            FrameWidget::Viewpoint viewpoint) {
    viewMenu->addAction(text, key, this, [this, viewpoint] { view_->LookFrom(viewpoint); })
        ->setObjectName(QLatin1String(name));
  };
  lookFrom(tr("F&ront"), "viewFront", Qt::Key_1, FrameWidget::Viewpoint::Front);
  lookFrom(tr("T&op"), "viewTop", Qt::Key_2, FrameWidget::Viewpoint::Top);
  lookFrom(tr("&Side"), "viewSide", Qt::Key_3, FrameWidget::Viewpoint::Side);
  viewMenu->addSeparator();
  viewMenu->addAction(timelineDock_->toggleViewAction());
  viewMenu->addAction(pointTableDock_->toggleViewAction());

  QMenu *play = menuBar()->addMenu(tr("&Play"));
  const auto key = [&](const QString &text, const QKeySequence &sequence, auto slot) {
    QAction *action = play->addAction(text, sequence, &playback_, slot);
    // Also while the slider or a button has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
  };
  key(tr("Play / pause"), Qt::Key_Space, &Playback::TogglePlay);
  key(tr("Next frame"), Qt::Key_Right, &Playback::StepForward);
  key(tr("Previous frame"), Qt::Key_Left, &Playback::StepBack);
  key(tr("First frame"), Qt::Key_Home, &Playback::First);
  key(tr("Last frame"), Qt::Key_End, &Playback::Last);
}

void ViewerWindow::CreateStatusBar() {
  hoverInfo_ = new QLabel;
  hoverInfo_->setObjectName(QStringLiteral("pointInfo"));
  statusBar()->addWidget(hoverInfo_, 1);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("loadProgress"));
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(200);
  stopButton_ = PanelButton(tr("Stop"), "stopLoading", tr("Stop loading; the frames read so far stay"));
  connect(stopButton_, &QPushButton::clicked, &loader_, &MovieLoader::Stop);
  scannerRate_ = new QLabel;
  scannerRate_->setObjectName(QStringLiteral("scannerRate"));
  scannerRate_->setToolTip(tr("How many of the movie's frames a second a scanner draws at the rate of points"));
  statusBar()->addPermanentWidget(scannerRate_);
  connect(&playback_, &Playback::paceChanged, this, &ViewerWindow::ShowScannerRate);
  ShowScannerRate();
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(stopButton_);
  progress_->hide();
  stopButton_->hide();
}

void ViewerWindow::ShowScannerRate() {
  const bool byPoints = playback_.CurrentPace() == Playback::Pace::PointsPerSecond && playback_.FrameCount() > 0;
  scannerRate_->setVisible(byPoints);
  if (byPoints) {
    scannerRate_->setText(tr("A scanner draws %1 frames a second").arg(playback_.ScannerFramesPerSecond(), 0, 'f', 1));
  }
}

void ViewerWindow::CreatePointPanels() {
  timeline_ = new Timeline(dll_);
  pointTable_ = new PointTable(dll_);
  const auto dock = [this](QWidget *panel, const QString &title, const char *name, Qt::DockWidgetArea area) {
    auto *dockWidget = new QDockWidget(title, this);
    dockWidget->setObjectName(QLatin1String(name));
    dockWidget->toggleViewAction()->setObjectName(QLatin1String(name) + QLatin1String("Action"));
    dockWidget->setWidget(panel);
    addDockWidget(area, dockWidget);
    return dockWidget;
  };
  timelineDock_ = dock(timeline_, tr("Timeline"), "timelineDock", Qt::BottomDockWidgetArea);
  pointTableDock_ = dock(pointTable_, tr("Point table"), "pointTableDock", Qt::RightDockWidgetArea);
  // Room for both beside the picture, as far as the screen has it with the
  // window's frame, which is not known yet.
  const QSize wanted = size().grownBy({0, 0, pointTable_->sizeHint().width(), timeline_->sizeHint().height()});
  resize(wanted.boundedTo(screen()->availableGeometry().size() * 0.9).expandedTo(size()));
  connect(timeline_, &Timeline::frameClicked, &playback_, &Playback::Seek);
  connect(&playback_, &Playback::frameChanged, this, [this](int frame) {
    timeline_->SetCurrentFrame(frame);
    pointTable_->ShowFrame(slot_, frame);
  });
  connect(view_, &FrameWidget::pointHovered, pointTable_, &PointTable::SelectPoint);
  connect(pointTable_, &PointTable::pointSelected, view_, &FrameWidget::MarkPoint);
}

bool ViewerWindow::HasSavedGeometry() const { return settings_.contains(kGeometryKey); }

void ViewerWindow::closeEvent(QCloseEvent *event) {
  output_->Stop();
  settings_.setValue(kGeometryKey, saveGeometry());
  QMainWindow::closeEvent(event);
}

void ViewerWindow::ChooseAndOpen() {
  const std::optional<QString> path = openChooser_.ChooseFile({kMovieFilter}, openFolder_.Start());
  if (path) {
    openFolder_.Chosen(*path);
    Open(*path);
  }
}

void ViewerWindow::Open(const QString &path) {
  if (!ViewerEntryPointsBound(dll_)) {
    Notify(tr("The library is missing or lacks what the viewer needs."));
    return;
  }
  pending_.append(path);
  StartNextLoad();
}

void ViewerWindow::StartNextLoad() {
  if (loader_.IsLoading() || pending_.isEmpty()) {
    return;
  }
  dll_.QLN_SetReadingPriority(slotBar_->ReadingPriority());
  const QString path = pending_.takeFirst();
  loader_.Start(path);
  picture_->ShowPicture();
  progress_->show();
  stopButton_->show();
  Notify(tr("Loading %1...").arg(QFileInfo(path).fileName()));
}

void ViewerWindow::LoadProgressed(int percent) {
  if (percent == MovieLoader::kProgressUnknown) {
    // Busy, rather than another slot's figure.
    progress_->setRange(0, 0);
    return;
  }
  progress_->setRange(0, 100);
  progress_->setValue(percent);
}

void ViewerWindow::LoadFinished(const LoadOutcome &load) {
  progress_->hide();
  stopButton_->hide();
  const QString file = QFileInfo(load.path).fileName();
  if (load.result < 0) {
    // Only the file's own failure takes it off the list; full slots, a
    // stop or the library short of memory say nothing of the file.
    if (load.result == QLN_FAILED && !load.slotsFull && !load.stopped) {
      recent_.Remove(load.path);
      RefreshRecentMenu();
    }
    const QString words =
        load.words.isEmpty()
            ? tr("Could not open %1 (the library says no more than code %2)").arg(file).arg(load.result)
            : tr("Could not open %1: %2").arg(file, load.words);
    // Nothing plays behind the words; Play brings the picture back.
    playback_.Pause();
    picture_->ShowFailure(words);
    Say(words);
    StartNextLoad();
    return;
  }
  recent_.Add(load.path);
  RefreshRecentMenu();
  const std::int32_t slot = load.result;
  notes_[static_cast<std::size_t>(slot)] = {
      .damage = load.words, .framesRead = load.stopped ? std::optional(FramesRead(dll_, slot)) : std::nullopt};
  output_->StopPlayOf(slot);
  ShowSlot(slot);
  emit events_.loaded(slot, load.words, this);
  if (load.stopped) {
    Say(tr("Loading stopped: slot %1 holds %2, read %3 of %4 frames")
            .arg(slot)
            .arg(file)
            .arg(notes_[static_cast<std::size_t>(slot)].framesRead.value_or(0))
            .arg(dll_.QLN_GetNumOfMovieFrames(slot)));
  } else if (!load.words.isEmpty()) {
    Say(DamageText(slot));
  } else {
    Notify(tr("Loaded %1 into slot %2").arg(file).arg(slot));
  }
  StartNextLoad();
}

void ViewerWindow::SlotLoaded(int slot, const QString &damage, const QObject *by) {
  if (by == this || slot < 0 || slot >= kSlotCount) {
    return;
  }
  notes_[static_cast<std::size_t>(slot)] = {.damage = damage, .framesRead = std::nullopt};
  output_->StopPlayOf(slot);
  picture_->ShowPicture();
  ShowSlot(slot);
}

void ViewerWindow::SlotClosed(int slot, const QObject *by) {
  if (by == this || slot < 0 || slot >= kSlotCount) {
    return;
  }
  notes_[static_cast<std::size_t>(slot)] = {};
  output_->StopPlayOf(slot);
  timeline_->ForgetSlot(slot);
  if (slot == slot_) {
    SelectSlot(slot);
  } else {
    RefreshSlots();
  }
}

void ViewerWindow::ChooseSlot(std::int32_t slot) {
  // A new action: what the last one said goes.
  statusBar()->clearMessage();
  picture_->ShowPicture();
  SelectSlot(slot);
}

void ViewerWindow::CloseMovie() {
  if (slot_ < 0 || !ViewerEntryPointsBound(dll_)) {
    return;
  }
  output_->StopPlayOf(slot_);
  if (dll_.QLN_DeleteMovie(slot_) != QLN_OK) {
    Say(tr("Slot %1 cannot be closed now (it holds no movie, or its movie is still loading).").arg(slot_));
    return;
  }
  notes_[static_cast<std::size_t>(slot_)] = {};
  picture_->ShowPicture();
  Notify(tr("Slot %1 closed").arg(slot_));
  timeline_->ForgetSlot(slot_);
  SelectSlot(slot_);
  emit events_.closed(slot_, this);
}

void ViewerWindow::ShowSlot(std::int32_t slot) {
  timeline_->ForgetSlot(slot);
  SelectSlot(slot);
  playback_.Play();
}

QString ViewerWindow::DamageText(std::int32_t slot) const {
  const QString &damage = notes_[static_cast<std::size_t>(slot)].damage;
  if (damage.isEmpty()) {
    return {};
  }
  const std::optional<QString> name = MovieNameIn(dll_, slot);
  return tr("%1 loaded with damage: %2").arg(QFileInfo(name.value_or(QString())).fileName(), damage);
}

void ViewerWindow::RefreshSlots() {
  QStringList labels;
  if (ViewerEntryPointsBound(dll_)) {
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
      labels.append(SlotLabel(dll_, slot));
    }
  }
  slotBar_->ShowSlots(labels, slot_);
}

void ViewerWindow::SelectSlot(std::int32_t slot) {
  if (!ViewerEntryPointsBound(dll_) || slot < 0 || slot >= kSlotCount) {
    return;
  }
  slot_ = slot;
  RefreshSlots();
  const std::optional<QString> name = MovieNameIn(dll_, slot);
  setWindowTitle(name ? tr("Quillscope viewer - %1").arg(QFileInfo(*name).fileName()) : tr("Quillscope viewer"));
  information_->ShowMovie(name ? std::optional(CopyLibraryText(dll_.QLN_GetFrameName(slot))) : std::nullopt,
                          dll_.QLN_GetNumOfColorTables(slot));
  picture_->SetWarning(DamageText(slot));
  slotBar_->SetCloseEnabled(name.has_value());
  PlayFrames(FramesPlayed(slot));
}

std::vector<int> ViewerWindow::FramesPlayed(std::int32_t slot) const {
  const int frames =
      notes_[static_cast<std::size_t>(slot)].framesRead.value_or(std::max(0, dll_.QLN_GetNumOfMovieFrames(slot)));
  std::vector<int> played;
  played.reserve(static_cast<std::size_t>(frames));
  for (int frame = 0; frame < frames; ++frame) {
    // A frame the library serves no point of plays as a black blink: the
    // end header a writer counted, a section numbered as a frame, the
    // frames a cut file never got to.
    if (showEmpty_->isChecked() || dll_.QLN_GetPointsOfFrame(slot, frame) > 0) {
      played.push_back(frame);
    }
  }
  return played;
}

void ViewerWindow::PlayFrames(std::vector<int> frames) {
  output_->ShowMovie(slot_, static_cast<int>(frames.size()));
  timeline_->ShowMovie(slot_, frames);
  playback_.SetFrames(std::move(frames));
  playbackBar_->ShowMovie();
}

void ViewerWindow::ShowEmptyFrames() {
  if (slot_ < 0 || !ViewerEntryPointsBound(dll_)) {
    return;
  }
  // The same frame, or the next one played, and playing on if it was.
  const int frame = playback_.Frame();
  const bool playing = playback_.IsPlaying();
  PlayFrames(FramesPlayed(slot_));
  playback_.Seek(frame);
  if (playing) {
    playback_.Play();
  }
}

void ViewerWindow::ShowFrame(int frame) {
  output_->ShowFrame(frame);
  const int frames = playback_.FrameCount();
  if (slot_ < 0 || frames == 0 || !ViewerEntryPointsBound(dll_)) {
    view_->SetFrame({});
    information_->ShowNoFrame();
    return;
  }
  render::MovieFrame shown = render::ReadFrame(FrameCallsOf(dll_), slot_, frame);
  information_->ShowFrame(shown, frame, frames, std::max(0, dll_.QLN_GetNumOfMovieFrames(slot_)),
                          dll_.QLN_GetPointsOfFrame(slot_, frame), dll_.QLN_GetNumOfDimensions(slot_, frame));
  view_->SetFrame(std::move(shown));
}

void ViewerWindow::ShowPointInfo(int point) {
  if (point < 0) {
    hoverInfo_->clear();
    return;
  }
  hoverInfo_->setText(PointText(point, view_->Frame().points[static_cast<std::size_t>(point)]));
}

void ViewerWindow::UpdateOptions() {
  DrawingOptions options = view_->Options();
  options.showBlanked = showBlanked_->isChecked();
  options.showPoints = showPoints_->isChecked();
  options.beam = beamLook_->isChecked();
  const bool turning = perspective_->isChecked();
  if (turning && !turnTimer_.isActive()) {
    turnClock_.start();
    turnTimer_.start();
  } else if (!turning && turnTimer_.isActive()) {
    // Back to the flat picture it left.
    turnTimer_.stop();
    options.projection.turn = 0;
    options.projection.tilt = 0;
  }
  options.projection.perspective = turning;
  view_->SetOptions(options);
}

void ViewerWindow::TurnView() {
  // On from where it is, so that a turn by the mouse meanwhile stays.
  DrawingOptions options = view_->Options();
  const double seconds = static_cast<double>(turnClock_.restart()) / 1000.0;
  options.projection.turn =
      std::remainder(options.projection.turn + seconds / kTurnSeconds * 2.0 * std::numbers::pi, 2.0 * std::numbers::pi);
  view_->SetOptions(options);
}

void ViewerWindow::RefreshRecentMenu() {
  recentMenu_->clear();
  const QStringList paths = recent_.Paths();
  for (const QString &path : paths) {
    recentMenu_->addAction(path, this, [this, path] { Open(path); });
  }
  recentMenu_->setEnabled(!paths.isEmpty());
}

void ViewerWindow::SaveFrame(bool svg) {
  if (playback_.FrameCount() == 0) {
    Notify(tr("There is no frame to save."));
    return;
  }
  // The frame named is the one saved, and the movie waits for the dialog.
  const PauseWhile pause(playback_);
  const QString suggested = QStringLiteral("frame-%1.%2").arg(playback_.Frame()).arg(svg ? "svg" : "png");
  const std::optional<QString> path =
      saveChooser_.ChooseSaveFile(svg ? tr("Save frame as SVG") : tr("Save frame as PNG"),
                                  svg ? tr("SVG drawing (*.svg)") : tr("PNG image (*.png)"), suggested);
  if (!path) {
    return;
  }
  const bool saved = svg ? SaveFrameSvg(*path, view_->Frame(), view_->Options(), kExportSize)
                         : SaveFramePng(*path, view_->Frame(), view_->Options(), kExportSize);
  Notify(saved ? tr("Saved %1").arg(*path) : tr("Could not save %1").arg(*path));
}

void ViewerWindow::SaveSheet() {
  const int frames = playback_.FrameCount();
  if (frames == 0) {
    Notify(tr("There is no frame to save."));
    return;
  }
  const PauseWhile pause(playback_);
  const std::optional<QString> path =
      saveChooser_.ChooseSaveFile(tr("Save contact sheet"), tr("PNG image (*.png)"), QStringLiteral("sheet.png"));
  if (!path) {
    return;
  }
  const std::int32_t slot = slot_;
  const std::vector<int> played = playback_.Frames();
  const bool saved = SaveContactSheet(
      *path, frames,
      [this, slot, &played](int cell) {
        return render::ReadFrame(FrameCallsOf(dll_), slot, played[static_cast<std::size_t>(cell)]);
      },
      view_->Options(), kSheetCell);
  Notify(saved ? tr("Saved %1").arg(*path) : tr("Could not save %1").arg(*path));
}

void ViewerWindow::Notify(const QString &text) { statusBar()->showMessage(text, kNoticeMs); }

void ViewerWindow::Say(const QString &text) { statusBar()->showMessage(text); }

}  // namespace qln::client
