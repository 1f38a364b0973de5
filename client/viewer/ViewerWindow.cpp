// SPDX-License-Identifier: MIT
#include "ViewerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "FrameExport.h"
#include "FrameWidget.h"
#include "LibrarySlots.h"
#include "LibraryText.h"
#include "OutputPanel.h"

namespace qln::client {
namespace {

const QString kGeometryKey = QStringLiteral("viewer/geometry");
constexpr QSize kStartSize(760, 600);
constexpr int kGapBesideForm = 8;
constexpr int kNoticeMs = 6000;
constexpr int kTurnTickMs = 33;
// One turn of the perspective view in this many seconds.
constexpr double kTurnSeconds = 8.0;
constexpr QSize kExportSize(1024, 1024);
constexpr int kSheetCell = 160;

const QString kMovieFilter = QStringLiteral("Laser movies (*.ild *.zpm)");

QLabel *InfoLabel(const char *name) {
  auto *label = new QLabel(QStringLiteral("–"));
  label->setObjectName(QLatin1String(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QPushButton *ToolButton(const QString &text, const char *name, const QString &tip) {
  auto *button = new QPushButton(text);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(tip);
  // Keys belong to the window's shortcuts, not to the last button pressed.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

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
                           QSettings &settings, PlaybackClock &clock, QWidget *parent)
    : QMainWindow(parent),
      dll_(dll),
      openChooser_(openChooser),
      saveChooser_(saveChooser),
      settings_(settings),
      recent_(settings),
      playback_(clock),
      loader_(dll) {
  setObjectName(QStringLiteral("Viewer"));
  setWindowTitle(QStringLiteral("Quillscope viewer"));
  resize(kStartSize);

  view_ = new FrameWidget;
  output_ = new OutputPanel(dll_);
  auto *side = new QVBoxLayout;
  side->addWidget(CreateInformation());
  side->addStretch(1);
  side->addWidget(output_);
  auto *middle = new QHBoxLayout;
  middle->addWidget(view_, 1);
  middle->addLayout(side);
  auto *central = new QWidget;
  auto *layout = new QVBoxLayout(central);
  layout->addWidget(CreateSlotBar());
  layout->addLayout(middle, 1);
  layout->addWidget(CreatePlaybackBar());
  setCentralWidget(central);
  CreateMenus();
  CreateStatusBar();

  connect(&playback_, &Playback::frameChanged, this, &ViewerWindow::ShowFrame);
  connect(&playback_, &Playback::playingChanged, this,
          [this](bool playing) { playButton_->setText(playing ? tr("Pause") : tr("Play")); });
  connect(view_, &FrameWidget::pointHovered, this, &ViewerWindow::ShowPointInfo);
  connect(output_, &OutputPanel::scanSizeChanged, view_,
          [this](int perMille) { view_->SetScanArea(perMille / double{OutputPanel::kDefaultScanSize}); });
  connect(&loader_, &MovieLoader::progressed, this, &ViewerWindow::LoadProgressed);
  connect(&loader_, &MovieLoader::finished, this, &ViewerWindow::LoadFinished);
  turnTimer_.setInterval(kTurnTickMs);
  connect(&turnTimer_, &QTimer::timeout, this, &ViewerWindow::TurnView);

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

QWidget *ViewerWindow::CreateSlotBar() {
  auto *bar = new QWidget;
  auto *layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  slotChooser_ = new QComboBox;
  slotChooser_->setObjectName(QStringLiteral("slotChooser"));
  slotChooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  slotChooser_->setMinimumContentsLength(32);
  slotChooser_->setFocusPolicy(Qt::NoFocus);
  connect(slotChooser_, &QComboBox::activated, this, [this](int index) { SelectSlot(index); });
  closeButton_ = ToolButton(tr("Close"), "closeMovie", tr("Delete the movie from its slot"));
  connect(closeButton_, &QPushButton::clicked, this, &ViewerWindow::CloseMovie);
  auto *open = ToolButton(tr("Open..."), "openMovie", tr("Load a movie into the next free slot"));
  connect(open, &QPushButton::clicked, this, &ViewerWindow::ChooseAndOpen);
  readingPriority_ = new QSpinBox;
  readingPriority_->setObjectName(QStringLiteral("readingPriority"));
  readingPriority_->setRange(0, 1000);
  readingPriority_->setToolTip(tr("Loads pause 100 ms every this many sections; 0 never pauses"));
  layout->addWidget(new QLabel(tr("Slot")));
  layout->addWidget(slotChooser_, 1);
  layout->addWidget(closeButton_);
  layout->addWidget(open);
  layout->addWidget(new QLabel(tr("Reading priority")));
  layout->addWidget(readingPriority_);
  return bar;
}

QWidget *ViewerWindow::CreatePlaybackBar() {
  auto *bar = new QWidget;
  auto *layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto add = [&](const QString &text, const char *name, const QString &tip, auto slot) {
    QPushButton *button = ToolButton(text, name, tip);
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
  fps_->setSuffix(tr(" fps"));
  connect(fps_, &QSpinBox::valueChanged, &playback_, &Playback::SetFps);
  loop_ = new QCheckBox(tr("Loop"));
  loop_->setObjectName(QStringLiteral("loop"));
  loop_->setChecked(playback_.Loops());
  loop_->setFocusPolicy(Qt::NoFocus);
  connect(loop_, &QCheckBox::toggled, &playback_, &Playback::SetLoop);

  layout->addWidget(frameSlider_, 1);
  layout->addWidget(new QLabel(tr("Frame")));
  layout->addWidget(frameNumber_);
  layout->addWidget(fps_);
  layout->addWidget(loop_);
  return bar;
}

QWidget *ViewerWindow::CreateInformation() {
  auto *panel = new QWidget;
  panel->setMinimumWidth(190);
  auto *form = new QFormLayout(panel);
  frameInfo_ = InfoLabel("frameInfo");
  frameName_ = InfoLabel("frameName");
  pointCount_ = InfoLabel("pointCount");
  litCount_ = InfoLabel("litCount");
  blankedCount_ = InfoLabel("blankedCount");
  dimensions_ = InfoLabel("dimensions");
  colourTables_ = InfoLabel("colourTables");
  form->addRow(tr("Frame"), frameInfo_);
  // The library names frame 0 only.
  form->addRow(tr("Name of frame 0"), frameName_);
  form->addRow(tr("Points"), pointCount_);
  form->addRow(tr("Lit"), litCount_);
  form->addRow(tr("Blanked"), blankedCount_);
  form->addRow(tr("Dimensions"), dimensions_);
  form->addRow(tr("Colour tables"), colourTables_);
  return panel;
}

void ViewerWindow::CreateStatusBar() {
  hoverInfo_ = new QLabel;
  hoverInfo_->setObjectName(QStringLiteral("pointInfo"));
  statusBar()->addWidget(hoverInfo_, 1);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("loadProgress"));
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(200);
  stopButton_ = ToolButton(tr("Stop"), "stopLoading", tr("Stop loading; the frames read so far stay"));
  connect(stopButton_, &QPushButton::clicked, &loader_, &MovieLoader::Stop);
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(stopButton_);
  progress_->hide();
  stopButton_->hide();
}

void ViewerWindow::PlaceBeside(const QWidget &other) {
  if (settings_.contains(kGeometryKey)) {
    return;
  }
  const QRect beside = other.frameGeometry();
  QPoint at(beside.right() + 1 + kGapBesideForm, beside.top());
  if (const QScreen *screen = other.screen()) {
    // Kept on the screen, if need be over the other window's right part.
    const QRect available = screen->availableGeometry();
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - frameGeometry().width())));
  }
  move(at);
}

void ViewerWindow::closeEvent(QCloseEvent *event) {
  output_->Stop();
  settings_.setValue(kGeometryKey, saveGeometry());
  QMainWindow::closeEvent(event);
}

void ViewerWindow::ChooseAndOpen() {
  const std::optional<QString> path = openChooser_.ChooseFile({kMovieFilter});
  if (path) {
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
  dll_.QLN_SetReadingPriority(readingPriority_->value());
  const QString path = pending_.takeFirst();
  loader_.Start(path);
  progress_->show();
  stopButton_->show();
  Notify(tr("Loading %1...").arg(QFileInfo(path).fileName()));
}

void ViewerWindow::LoadProgressed(int percent) { progress_->setValue(percent); }

void ViewerWindow::LoadFinished(const QString &path, int result, bool stopped) {
  progress_->hide();
  stopButton_->hide();
  recent_.Add(path);
  RefreshRecentMenu();
  if (result < 0) {
    Notify(tr("Load failed: %1 (code %2)").arg(path).arg(result));
  } else {
    Notify(stopped ? tr("Loading stopped: slot %1 holds the frames read so far").arg(result)
                   : tr("Loaded %1 into slot %2").arg(QFileInfo(path).fileName()).arg(result));
    output_->StopPlayOf(result);
    ShowSlot(result);
    emit movieLoaded(result);
  }
  StartNextLoad();
}

void ViewerWindow::CloseMovie() {
  if (slot_ < 0 || !ViewerEntryPointsBound(dll_)) {
    return;
  }
  output_->StopPlayOf(slot_);
  if (dll_.QLN_DeleteMovie(slot_) != QLN_OK) {
    Notify(tr("Slot %1 cannot be closed now (it holds no movie, or its movie is still loading).").arg(slot_));
    return;
  }
  Notify(tr("Slot %1 closed").arg(slot_));
  RefreshSlots();
  SelectSlot(slot_);
}

void ViewerWindow::ShowSlot(std::int32_t slot) {
  RefreshSlots();
  SelectSlot(slot);
  playback_.Play();
}

void ViewerWindow::RefreshSlots() {
  slotChooser_->clear();
  if (!ViewerEntryPointsBound(dll_)) {
    return;
  }
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    slotChooser_->addItem(SlotLabel(dll_, slot));
  }
  if (slot_ >= 0) {
    slotChooser_->setCurrentIndex(slot_);
  }
}

void ViewerWindow::SelectSlot(std::int32_t slot) {
  if (!ViewerEntryPointsBound(dll_) || slot < 0 || slot >= kSlotCount) {
    return;
  }
  slot_ = slot;
  slotChooser_->setCurrentIndex(slot);
  const std::optional<QString> name = MovieNameIn(dll_, slot);
  setWindowTitle(name ? tr("Quillscope viewer - %1").arg(QFileInfo(*name).fileName()) : tr("Quillscope viewer"));
  const int frames = std::max(0, dll_.QLN_GetNumOfMovieFrames(slot));
  const int colourTables = dll_.QLN_GetNumOfColorTables(slot);
  colourTables_->setText(colourTables < 0 ? QStringLiteral("–") : QString::number(colourTables));
  frameName_->setText(name ? CopyLibraryText(dll_.QLN_GetFrameName(slot)) : QStringLiteral("–"));
  {
    // The controls follow the playback, which reports the frame itself.
    const QSignalBlocker sliderBlock(frameSlider_);
    const QSignalBlocker numberBlock(frameNumber_);
    frameSlider_->setRange(0, std::max(0, frames - 1));
    frameNumber_->setRange(0, std::max(0, frames - 1));
  }
  closeButton_->setEnabled(name.has_value());
  output_->ShowMovie(slot, frames);
  playback_.SetFrameCount(frames);
}

void ViewerWindow::ShowFrame(int frame) {
  output_->ShowFrame(frame);
  {
    const QSignalBlocker sliderBlock(frameSlider_);
    const QSignalBlocker numberBlock(frameNumber_);
    frameSlider_->setValue(frame);
    frameNumber_->setValue(frame);
  }
  const int frames = playback_.FrameCount();
  if (slot_ < 0 || frames == 0 || !ViewerEntryPointsBound(dll_)) {
    view_->SetFrame({});
    for (QLabel *label : {frameInfo_, pointCount_, litCount_, blankedCount_, dimensions_}) {
      label->setText(QStringLiteral("–"));
    }
    return;
  }
  render::MovieFrame shown = render::ReadFrame(FrameCallsOf(dll_), slot_, frame);
  int lit = 0;
  int blanked = 0;
  for (const MoviePoint &point : shown.points) {
    if (render::IsPresent(point)) {
      ++(render::IsBlanked(point) ? blanked : lit);
    }
  }
  frameInfo_->setText(tr("%1 of %2").arg(frame).arg(frames));
  pointCount_->setText(QString::number(dll_.QLN_GetPointsOfFrame(slot_, frame)));
  litCount_->setText(QString::number(lit));
  blankedCount_->setText(QString::number(blanked));
  const std::int32_t dimensions = dll_.QLN_GetNumOfDimensions(slot_, frame);
  dimensions_->setText(dimensions < 0 ? tr("no points") : QString::number(dimensions));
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
  const std::optional<QString> path =
      saveChooser_.ChooseSaveFile(tr("Save contact sheet"), tr("PNG image (*.png)"), QStringLiteral("sheet.png"));
  if (!path) {
    return;
  }
  const std::int32_t slot = slot_;
  const bool saved = SaveContactSheet(
      *path, frames, [this, slot](int frame) { return render::ReadFrame(FrameCallsOf(dll_), slot, frame); },
      view_->Options(), kSheetCell);
  Notify(saved ? tr("Saved %1").arg(*path) : tr("Could not save %1").arg(*path));
}

void ViewerWindow::Notify(const QString &text) { statusBar()->showMessage(text, kNoticeMs); }

}  // namespace qln::client
