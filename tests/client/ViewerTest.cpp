// SPDX-License-Identifier: MIT
// The viewer beside Form1 on the real library: slots, Close, drops, recent
// files, the Open dialog's folder, the playback controls, pace and keys,
// the frame's information, the point under the mouse, the pictures it
// saves, and the two windows sharing their slots, living and ending
// together.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <numbers>

#include "ViewerSession.h"
#include "drawing/FramePainter.h"
#include "fixtures/IldaBuilder.h"
#include "viewer/FrameWidget.h"
#include "viewer/OpenFolder.h"
#include "viewer/RecentFiles.h"
#include "viewer/Timeline.h"

namespace qln::client::test {

using qln::test::IldaBuilder;
using std::chrono::milliseconds;

namespace {

// Frame 0 a 3D square's corners, from the lower left anticlockwise, two of
// them blanked; the other frames two 2D points each.
IldaBuilder Movie(std::int16_t frames) {
  IldaBuilder movie;
  movie.Frame3D({.frameNumber = 0, .totalFrames = frames},
                {{.x = -20000, .y = -20000, .z = 5, .status = 0x40, .colorIndex = 1},
                 {.x = 20000, .y = -20000, .z = 6, .colorIndex = 2},
                 {.x = 20000, .y = 20000, .z = 7, .colorIndex = 3},
                 {.x = -20000, .y = 20000, .z = 8, .status = 0x40, .colorIndex = 4}});
  for (std::int16_t frame = 1; frame < frames; ++frame) {
    movie.Frame2D({.frameNumber = frame, .totalFrames = frames},
                  {{.x = static_cast<std::int16_t>(frame * 100), .y = 0, .colorIndex = 5},
                   {.x = 0, .y = static_cast<std::int16_t>(frame * 100), .colorIndex = 6}});
  }
  movie.EndHeader();
  return movie;
}

QString Text(ViewerSession &session, const char *label) { return session.Find<QLabel>(label)->text(); }

QStringList RecentMenu(ViewerSession &session) {
  QStringList paths;
  for (const QAction *action : session.Find<QMenu>("recentMenu")->actions()) {
    paths.append(action->text());
  }
  return paths;
}

// Drags the file over `target` and drops it; whether the drag was taken.
bool DropFile(QWidget *target, const QString &path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) {
    return false;
  }
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

void MoveMouse(QWidget *widget, QPointF at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
}

}  // namespace

class ViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { files_ = std::make_unique<TestFiles>(); }
  void cleanup() { files_.reset(); }

  void movieLoadedInEitherWindowShowsInBoth();
  void closeDeletesTheMovie();
  void droppedMoviesAreOpened_data();
  void droppedMoviesAreOpened();
  void recentFilesReopenAndLast();
  void recentFilesStayWhenTheSlotsAreFull();
  void failedLoadStopsThePlayback();
  void controlsFollowAndDrivePlayback();
  void framesWithoutPointsAreLeftOut();
  void frameBoxTakesTypingWhilePlaying();
  void keysDrivePlayback_data();
  void keysDrivePlayback();
  void numberBoxesGiveTheFocusBack_data();
  void numberBoxesGiveTheFocusBack();
  void paceByPointsPlaysEachFrameAsLongAsItsPoints();
  void openDialogStartsAmongSamplesThenInTheLastFolder();
  void slotChangesElsewhereAreSeenAtOnce();
  void informationAndPointUnderTheMouse();
  void viewMenuAndKeysDriveTheFrameView();
  void picturesAreSaved();
  void savingWhilePlayingSavesTheFrameNamed();
  void placeAndSizeAreRemembered();
  void windowsEndTogether_data();
  void windowsEndTogether();

 private:
  QString Settings() const { return files_->Path(QStringLiteral("settings.ini")); }
  std::unique_ptr<TestFiles> files_;
};

void ViewerTest::movieLoadedInEitherWindowShowsInBoth() {
  ViewerSession session(Settings());
  const QString first = files_->Write(QStringLiteral("first.ild"), Movie(3).Bytes());
  const QString second = files_->Write(QStringLiteral("second.ild"), Movie(5).Bytes());

  QCOMPARE(session.Load(first), 0);
  QCOMPARE(Lines(session.Form()).mid(7), (QStringList{"Load success full", "Movie name  : " + first, "Movie frames: 3",
                                                      "ColorTables : 1", "Scanheads   : 1"}));
  QCOMPARE(session.Form().CurrentSlot(), 0);
  QVERIFY(session.Viewer().Player().IsPlaying());

  session.chooser.Choose(second);
  session.Form().findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
  QCOMPARE(session.Viewer().CurrentSlot(), 1);
  auto *slotBox = session.Find<QComboBox>("slotChooser");
  QCOMPARE(Items(slotBox), (QStringList{"0: " + first, "1: " + second, "2: empty", "3: empty", "4: empty"}));
  QCOMPARE(slotBox->currentIndex(), 1);
  QCOMPARE(session.Find<QSlider>("frameSlider")->maximum(), 4);

  emit slotBox->activated(0);
  QCOMPARE(session.Viewer().CurrentSlot(), 0);
  QCOMPARE(session.Viewer().Player().FrameCount(), 3);
  QCOMPARE(Text(session, "frameInfo"), QStringLiteral("0 of 3"));
  // Choosing a slot in the viewer leaves Form1's point buttons where they were.
  QCOMPARE(session.Form().CurrentSlot(), 1);
}

void ViewerTest::closeDeletesTheMovie() {
  ViewerSession session(Settings());
  const QString path = files_->Write(QStringLiteral("closed.ild"), Movie(3).Bytes());
  QCOMPARE(session.Load(path), 0);
  auto *close = session.Find<QPushButton>("closeMovie");
  QVERIFY(close->isEnabled());
  close->click();
  QCOMPARE(session.functions.QLN_GetMovieName(0), nullptr);
  QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(0), QStringLiteral("0: empty"));
  QCOMPARE(Text(session, "frameInfo"), QStringLiteral("–"));
  QCOMPARE(session.Find<FrameWidget>("frameView")->Frame().points.size(), 0u);
  QVERIFY(!close->isEnabled());
  // The slot is free again.
  QCOMPARE(session.Load(path), 0);
}

void ViewerTest::droppedMoviesAreOpened_data() {
  QTest::addColumn<bool>("ontoForm1");
  QTest::addColumn<QString>("control");  // empty: the window itself
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("opened");
  QTest::newRow("onto the viewer") << false << ""
                                   << "dropped.ild" << true;
  QTest::newRow("onto the frame view") << false << "frameView"
                                       << "dropped.zpm" << true;
  QTest::newRow("onto Form1") << true << ""
                              << "dropped.ild" << true;
  QTest::newRow("onto an edit field of Form1") << true << "edtX"
                                               << "dropped.ild" << true;
  QTest::newRow("not a movie file") << false << ""
                                    << "dropped.txt" << false;
}

void ViewerTest::droppedMoviesAreOpened() {
  QFETCH(bool, ontoForm1);
  QFETCH(QString, control);
  QFETCH(QString, file);
  QFETCH(bool, opened);
  ViewerSession session(Settings());
  const QString path = files_->Write(file, Movie(2).Bytes());
  QWidget *window = ontoForm1 ? static_cast<QWidget *>(&session.Form()) : &session.Viewer();
  QWidget *target = control.isEmpty() ? window : window->findChild<QWidget *>(control);
  QVERIFY(target != nullptr);
  QCOMPARE(DropFile(target, path), opened);
  QVERIFY(session.WaitForLoads());
  // A .zpm name sends the ILDA bytes to the ZPM reader, which refuses them:
  // the load was tried all the same, and said why it failed.
  const bool loaded = opened && file.endsWith(QLatin1String(".ild"));
  QCOMPARE(RecentMenu(session), loaded ? QStringList{path} : QStringList{});
  if (loaded) {
    QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(0), "0: " + path);
  } else if (opened) {
    QVERIFY(session.Viewer().statusBar()->currentMessage().startsWith("Could not open " + file + ": "));
  }
  if (control == QLatin1String("edtX")) {
    QCOMPARE(session.Form().findChild<QLineEdit *>(control)->text(), QStringLiteral("edtX"));
  }
}

void ViewerTest::recentFilesReopenAndLast() {
  const QString first = files_->Write(QStringLiteral("one.ild"), Movie(2).Bytes());
  const QString second = files_->Write(QStringLiteral("two.ild"), Movie(2).Bytes());
  {
    ViewerSession session(Settings());
    session.Load(first);
    session.Load(second);
    session.Load(first);
    QCOMPARE(RecentMenu(session), (QStringList{first, second}));
    session.Find<QMenu>("recentMenu")->actions().at(1)->trigger();
    QVERIFY(session.WaitForLoads());
    QCOMPARE(session.Viewer().CurrentSlot(), 3);
    QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(3), "3: " + second);
    QCOMPARE(RecentMenu(session), (QStringList{second, first}));
  }
  ViewerSession later(Settings());
  QCOMPARE(RecentMenu(later), (QStringList{second, first}));
  // Only paths that load: one that fails is not taken, an entry that fails
  // later goes.
  later.Load(files_->Write(QStringLiteral("broken.ild"), std::array<std::uint8_t, 4>{'J', 'U', 'N', 'K'}));
  QCOMPARE(RecentMenu(later), (QStringList{second, first}));
  QVERIFY(QFile::remove(second));
  later.Find<QMenu>("recentMenu")->actions().at(0)->trigger();
  QVERIFY(later.WaitForLoads());
  QCOMPARE(RecentMenu(later), QStringList{first});

  RecentFiles recent(later.settings);
  for (int i = 0; i < 10; ++i) {
    recent.Add(QStringLiteral("/movies/%1.ild").arg(i));
  }
  QCOMPARE(recent.Paths().size(), RecentFiles::kKept);
  QCOMPARE(recent.Paths().constFirst(), QStringLiteral("/movies/9.ild"));
  QCOMPARE(recent.Paths().constLast(), QStringLiteral("/movies/2.ild"));
}

void ViewerTest::recentFilesStayWhenTheSlotsAreFull() {
  ViewerSession session(Settings());
  QStringList paths;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    paths.prepend(files_->Write(QStringLiteral("full-%1.ild").arg(slot), Movie(2).Bytes()));
    QCOMPARE(session.Load(paths.constFirst()), slot);
  }
  QCOMPARE(RecentMenu(session), paths);
  session.Find<QMenu>("recentMenu")->actions().at(kSlotCount - 1)->trigger();
  QVERIFY(session.WaitForLoads());
  QVERIFY(session.Viewer().statusBar()->currentMessage().startsWith(QStringLiteral("Could not open full-0.ild")));
  QCOMPARE(RecentMenu(session), paths);
}

void ViewerTest::failedLoadStopsThePlayback() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("good.ild"), Movie(10).Bytes())), 0);
  Playback &playback = session.Viewer().Player();
  QVERIFY(playback.IsPlaying());
  session.Load(files_->Write(QStringLiteral("broken.ild"), std::array<std::uint8_t, 4>{'J', 'U', 'N', 'K'}));
  auto *failure = session.Find<QLabel>("loadFailure");
  QVERIFY(failure->isVisible());
  const QString counter = Text(session, "frameInfo");
  session.clock.Advance(milliseconds(500));
  QVERIFY(!playback.IsPlaying());
  QCOMPARE(Text(session, "frameInfo"), counter);
  // Played again, the movie is seen again.
  session.Find<QPushButton>("playPause")->click();
  QVERIFY(playback.IsPlaying());
  QVERIFY(!failure->isVisible());
}

void ViewerTest::controlsFollowAndDrivePlayback() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("played.ild"), Movie(10).Bytes())), 0);
  Playback &playback = session.Viewer().Player();
  auto *slider = session.Find<QSlider>("frameSlider");
  auto *number = session.Find<QSpinBox>("frameNumber");
  auto *fps = session.Find<QSpinBox>("fps");
  QCOMPARE(fps->value(), 30);
  QCOMPARE(fps->minimum(), 1);
  QCOMPARE(fps->maximum(), 120);

  fps->setValue(5);
  QCOMPARE(playback.Fps(), 5);
  session.clock.Advance(milliseconds(1000));
  QCOMPARE(playback.Frame(), 5);
  QCOMPARE(slider->value(), 5);
  QCOMPARE(number->value(), 5);
  // The frame drawn is the one the library serves for that number.
  QCOMPARE(Text(session, "frameInfo"), QStringLiteral("5 of 10"));
  const auto &shown = session.Find<FrameWidget>("frameView")->Frame().points;
  QCOMPARE(shown.size(), 2u);
  QCOMPARE(shown[0].X, std::int16_t{500});

  slider->setValue(8);
  QCOMPARE(playback.Frame(), 8);
  QCOMPARE(number->value(), 8);
  number->setValue(2);
  QCOMPARE(playback.Frame(), 2);
  QCOMPARE(slider->value(), 2);

  session.Find<QCheckBox>("loop")->setChecked(false);
  session.clock.Advance(milliseconds(3000));
  QCOMPARE(playback.Frame(), 9);
  QVERIFY(!playback.IsPlaying());
  QCOMPARE(session.Find<QPushButton>("playPause")->text(), QStringLiteral("Play"));
  session.Find<QPushButton>("playPause")->click();
  QVERIFY(playback.IsPlaying());
  QCOMPARE(session.Find<QPushButton>("playPause")->text(), QStringLiteral("Pause"));
}

void ViewerTest::framesWithoutPointsAreLeftOut() {
  // The header says 600 frames; the file ends after 19 of them.
  IldaBuilder movie;
  for (std::int16_t frame = 0; frame < 19; ++frame) {
    movie.Frame2D({.frameNumber = frame, .totalFrames = 600},
                  {{.x = static_cast<std::int16_t>(frame * 100), .colorIndex = 5}, {.y = 100, .colorIndex = 6}});
  }
  movie.EndHeader();
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("cut.ild"), movie.Bytes())), 0);
  const int inMovie = session.functions.QLN_GetNumOfMovieFrames(0);
  QVERIFY(inMovie > 19);
  Playback &playback = session.Viewer().Player();
  QCOMPARE(playback.FrameCount(), 19);
  QCOMPARE(Text(session, "frameInfo"), QStringLiteral("frame 0 of 19 read (%1 in the header)").arg(inMovie));
  // A second at 30 frames a second goes round the 19 frames read.
  session.clock.Advance(milliseconds(1000));
  QCOMPARE(playback.Frame(), 30 % 19);
  QCOMPARE(session.Find<FrameWidget>("frameView")->Frame().points.size(), 2u);
  playback.Pause();
  playback.Last();
  QCOMPARE(playback.Frame(), 18);
  QCOMPARE(session.Find<QSlider>("frameSlider")->maximum(), 18);
  // The timeline's last cell is frame 18's.
  const auto *timeline = session.Find<Timeline>("timeline");
  const QPoint last = timeline->ThumbnailRect(18).center();
  QCOMPARE(timeline->FrameAt(last), 18);
  QCOMPARE(timeline->FrameAt(last + QPoint(Timeline::kCellWidth, 0)), -1);

  // Shown again, the empty frames play too, from the frame shown.
  session.Find<QAction>("showEmptyFrames")->trigger();
  QCOMPARE(playback.FrameCount(), inMovie);
  QCOMPARE(playback.Frame(), 18);
  playback.StepForward();
  QCOMPARE(playback.Frame(), 19);
  QCOMPARE(Text(session, "frameInfo"), QStringLiteral("19 of %1").arg(inMovie));
  QCOMPARE(session.Find<FrameWidget>("frameView")->Frame().points.size(), 0u);
}

void ViewerTest::frameBoxTakesTypingWhilePlaying() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("typed.ild"), Movie(60).Bytes())), 0);
  session.Viewer().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session.Viewer()));
  Playback &playback = session.Viewer().Player();
  QVERIFY(playback.IsPlaying());
  auto *number = session.Find<QSpinBox>("frameNumber");
  number->setFocus();
  number->selectAll();
  // The movie plays on between the keys, as it does under a user's hands.
  QTest::keyClicks(number, QStringLiteral("4"));
  session.clock.Advance(milliseconds(200));
  QTest::keyClicks(number, QStringLiteral("5"));
  session.clock.Advance(milliseconds(200));
  QCOMPARE(number->text(), QStringLiteral("45"));
  QVERIFY(playback.Frame() != 45);
  QTest::keyClick(number, Qt::Key_Return);
  QCOMPARE(playback.Frame(), 45);
  QVERIFY(playback.IsPlaying());
  // Taken, the box follows the playback again.
  session.clock.Advance(milliseconds(100));
  QCOMPARE(number->value(), 48);
}

void ViewerTest::keysDrivePlayback_data() {
  QTest::addColumn<QString>("box");  // the number box that has the focus, or none
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("frame");
  QTest::addColumn<bool>("playing");
  const struct {
    const char *name;
    Qt::Key key;
    int frame;
    bool playing;
  } keys[] = {{"Right", Qt::Key_Right, 4, false},
              {"Left", Qt::Key_Left, 2, false},
              {"Home", Qt::Key_Home, 0, false},
              {"End", Qt::Key_End, 9, false},
              {"Space", Qt::Key_Space, 3, true}};
  for (const char *box : {"", "frameNumber", "fps", "playPointsPerSecond", "readingPriority", "pointsPerSecond",
                          "laserPower", "scanSize"}) {
    for (const auto &key : keys) {
      QTest::addRow("%s%s%s", key.name, *box != '\0' ? " in " : "", box)
          << QString::fromLatin1(box) << int{key.key} << key.frame << key.playing;
    }
  }
}

void ViewerTest::keysDrivePlayback() {
  QFETCH(QString, box);
  QFETCH(int, key);
  QFETCH(int, frame);
  QFETCH(bool, playing);
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("keys.ild"), Movie(10).Bytes())), 0);
  session.Viewer().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session.Viewer()));
  if (box == QLatin1String("playPointsPerSecond")) {
    session.Find<QComboBox>("pace")->setCurrentIndex(1);
  }
  Playback &playback = session.Viewer().Player();
  playback.Pause();
  playback.Seek(3);
  // Keys go where the focus is, as a user's do.
  QWidget *focused = &session.Viewer();
  if (!box.isEmpty()) {
    focused = session.Find<QSpinBox>(qPrintable(box));
    focused->setFocus();
    QVERIFY(focused->hasFocus());
  }
  QTest::keyClick(focused, static_cast<Qt::Key>(key));
  QCOMPARE(playback.Frame(), frame);
  QCOMPARE(playback.IsPlaying(), playing);
  QCOMPARE(session.Find<QSlider>("frameSlider")->value(), frame);
}

void ViewerTest::numberBoxesGiveTheFocusBack_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int{Qt::Key_Return};
  QTest::newRow("Enter of the keypad") << int{Qt::Key_Enter};
  QTest::newRow("Escape") << int{Qt::Key_Escape};
}

void ViewerTest::numberBoxesGiveTheFocusBack() {
  QFETCH(int, key);
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("typed.ild"), Movie(10).Bytes())), 0);
  session.Viewer().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session.Viewer()));
  Playback &playback = session.Viewer().Player();
  playback.Pause();
  auto *number = session.Find<QSpinBox>("frameNumber");
  number->setFocus();
  number->selectAll();
  QTest::keyClicks(number, QStringLiteral("7"));
  QTest::keyClick(number, static_cast<Qt::Key>(key));
  QCOMPARE(playback.Frame(), 7);
  QVERIFY(!number->hasFocus());
  // Up and Down stay the box's own while it has the focus.
  auto *fps = session.Find<QSpinBox>("fps");
  fps->setFocus();
  QTest::keyClick(fps, Qt::Key_Up);
  QCOMPARE(playback.Fps(), 31);
  QTest::keyClick(fps, Qt::Key_Right);
  QCOMPARE(playback.Frame(), 8);
}

void ViewerTest::paceByPointsPlaysEachFrameAsLongAsItsPoints() {
  // Five frames of 7 520 points: 250.7 ms each at 30 000 points a second.
  IldaBuilder movie;
  const std::vector<IldaBuilder::Point> points(7520, {.x = 100, .y = -100, .colorIndex = 1});
  for (std::int16_t frame = 0; frame < 5; ++frame) {
    movie.Frame2D({.frameNumber = frame, .totalFrames = 5}, points);
  }
  movie.EndHeader();
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("large.ild"), movie.Bytes())), 0);
  Playback &playback = session.Viewer().Player();
  QVERIFY(playback.IsPlaying());
  auto *pace = session.Find<QComboBox>("pace");
  auto *fps = session.Find<QSpinBox>("fps");
  auto *pointsPerSecond = session.Find<QSpinBox>("playPointsPerSecond");
  QVERIFY(fps->isVisible());
  QVERIFY(!pointsPerSecond->isVisible());

  pace->setCurrentIndex(1);
  QCOMPARE(pace->currentText(), QStringLiteral("pps"));
  QVERIFY(!fps->isVisible());
  QVERIFY(pointsPerSecond->isVisible());
  QCOMPARE(pointsPerSecond->value(), 30000);
  QCOMPARE(pointsPerSecond->minimum(), 1000);
  QCOMPARE(pointsPerSecond->maximum(), 100000);
  const int start = playback.Frame();
  session.clock.Advance(milliseconds(1000));
  QCOMPARE(playback.Frame(), (start + 3) % 5);
  auto *scannerRate = session.Find<QLabel>("scannerRate");
  QVERIFY(scannerRate->isVisible());
  QCOMPARE(scannerRate->text(), QStringLiteral("A scanner draws 4.0 frames a second"));
  pointsPerSecond->setValue(100000);
  QCOMPARE(playback.PointsPerSecond(), 100000);
  QCOMPARE(scannerRate->text(), QStringLiteral("A scanner draws 13.3 frames a second"));

  pace->setCurrentIndex(0);
  QVERIFY(!scannerRate->isVisible());
  QCOMPARE(playback.CurrentPace(), Playback::Pace::FramesPerSecond);
  QVERIFY(fps->isVisible());
  QVERIFY(!pointsPerSecond->isVisible());
}

void ViewerTest::openDialogStartsAmongSamplesThenInTheLastFolder() {
  // The sample movies beside the program's folder, as a build makes them;
  // without them the working folder.
  QTemporaryDir tree;
  QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("client")));
  const QString program = QDir(tree.path()).filePath(QStringLiteral("client"));
  QCOMPARE(OpenFolder::SamplesFolder(program), QDir::currentPath());
  QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("sample-movies")));
  QCOMPARE(OpenFolder::SamplesFolder(program),
           QFileInfo(QDir(tree.path()).filePath(QStringLiteral("sample-movies"))).canonicalFilePath());

  const QString movie = files_->Write(QStringLiteral("chosen.ild"), Movie(2).Bytes());
  const QString folder = QFileInfo(movie).absolutePath();
  const QString samples = OpenFolder::SamplesFolder(QCoreApplication::applicationDirPath());
  {
    ViewerSession session(Settings());
    auto *open = session.Find<QPushButton>("openMovie");
    session.chooser.Choose(movie);
    open->click();
    QVERIFY(session.WaitForLoads());
    session.chooser.Cancel();
    open->click();
    QCOMPARE(session.chooser.Folders(), (QStringList{samples, folder}));
  }
  ViewerSession later(Settings());
  later.chooser.Cancel();
  later.Find<QPushButton>("openMovie")->click();
  QCOMPARE(later.chooser.Folders(), QStringList{folder});
}

void ViewerTest::slotChangesElsewhereAreSeenAtOnce() {
  ViewerSession session(Settings());
  const QString first = files_->Write(QStringLiteral("first.ild"), Movie(3).Bytes());
  const QString second = files_->Write(QStringLiteral("second.ild"), Movie(2).Bytes());
  QCOMPARE(session.Load(first), 0);
  QCOMPARE(session.Load(second), 1);
  auto *slotBox = session.Find<QComboBox>("slotChooser");

  // Closed in the viewer: Form1 notes it.
  session.Find<QPushButton>("closeMovie")->click();
  QCOMPARE(Lines(session.Form()).constLast(), QStringLiteral("Slot 1 closed"));
  QCOMPARE(session.Form().CurrentSlot(), 1);

  // Loaded in Form1 (into the slot just freed): the viewer lists and shows it.
  session.chooser.Choose(second);
  session.Form().findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
  QCOMPARE(Items(slotBox), (QStringList{"0: " + first, "1: " + second, "2: empty", "3: empty", "4: empty"}));
  QCOMPARE(session.Viewer().CurrentSlot(), 1);

  // Deleted by another part of the program that tells the others: the
  // viewer's list and picture follow, as does Form1's list.
  QCOMPARE(session.functions.QLN_DeleteMovie(1), 0);
  emit session.windows.Events().closed(1, nullptr);
  QCOMPARE(slotBox->itemText(1), QStringLiteral("1: empty"));
  QCOMPARE(Text(session, "frameInfo"), QStringLiteral("–"));
  QVERIFY(!session.Find<QPushButton>("closeMovie")->isEnabled());
  QCOMPARE(Lines(session.Form()).constLast(), QStringLiteral("Slot 1 closed"));
}

void ViewerTest::informationAndPointUnderTheMouse() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("info.ild"), Movie(2).Bytes())), 0);
  session.Viewer().Player().Pause();
  const QStringList expected = {"0 of 2", "frame", "4", "2", "2", "3", "1"};
  const char *labels[] = {"frameInfo",    "frameName",  "pointCount",  "litCount",
                          "blankedCount", "dimensions", "colourTables"};
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    QCOMPARE(Text(session, labels[i]), expected[static_cast<qsizetype>(i)]);
  }
  auto *view = session.Find<FrameWidget>("frameView");
  const render::FrameView mapping(ToViewRect(QRectF(view->rect())));
  const MoviePoint corner = session.functions.QLN_GetPoint(0, 0, 2);
  const render::ViewPoint at = mapping.Map(corner, 3);
  MoveMouse(view, QPointF(at.x, at.y));
  QCOMPARE(Text(session, "pointInfo"), QStringLiteral("Point 2: X 20000  Y 20000  Z 7  R %1  G %2  B %3  lit")
                                           .arg(corner.R)
                                           .arg(corner.G)
                                           .arg(corner.B));
  MoveMouse(view, QPointF(2, 2));
  QCOMPARE(Text(session, "pointInfo"), QString());

  session.Viewer().Player().StepForward();
  QCOMPARE(Text(session, "frameInfo"), QStringLiteral("1 of 2"));
  QCOMPARE(Text(session, "dimensions"), QStringLiteral("2"));
  QCOMPARE(Text(session, "blankedCount"), QStringLiteral("0"));
}

void ViewerTest::viewMenuAndKeysDriveTheFrameView() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("view.ild"), Movie(2).Bytes())), 0);
  session.Viewer().Player().Pause();
  session.Viewer().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session.Viewer()));
  auto *view = session.Find<FrameWidget>("frameView");
  const auto key = [&](Qt::Key pressed) { QTest::keyClick(&session.Viewer(), pressed); };
  const auto seenFrom = [&](double turn, double tilt) {
    return view->Options().projection.turn == turn && view->Options().projection.tilt == tilt;
  };

  key(Qt::Key_L);
  QVERIFY(view->Options().beam);
  QVERIFY(session.Find<QAction>("beamLook")->isChecked());
  key(Qt::Key_G);
  QVERIFY(view->GridShown());
  key(Qt::Key_2);
  QVERIFY(seenFrom(0, std::numbers::pi / 2));
  key(Qt::Key_3);
  QVERIFY(seenFrom(-std::numbers::pi / 2, 0));
  key(Qt::Key_1);
  QVERIFY(seenFrom(0, 0));
  // Other options leave the way the frame is seen alone.
  key(Qt::Key_2);
  key(Qt::Key_B);
  QVERIFY(seenFrom(0, std::numbers::pi / 2));
  // The turning perspective turns it on from there; switched off, the
  // frame is seen from the front again.
  key(Qt::Key_T);
  QVERIFY(view->Options().projection.perspective);
  key(Qt::Key_T);
  QVERIFY(!view->Options().projection.perspective);
  QVERIFY(seenFrom(0, 0));

  QWheelEvent wheel(QPointF(30, 40), view->mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  QVERIFY(view->Zoom().scale > 1);
  key(Qt::Key_F);
  QCOMPARE(view->Zoom(), render::Zoom{});
  // The output's scan area shows over the picture once it is less than
  // the DAC's whole range.
  QCOMPARE(view->ScanArea(), 1.0);
  session.Find<QSpinBox>("scanSize")->setValue(400);
  QCOMPARE(view->ScanArea(), 0.4);

  // Digits typed into a number box stay there, in every box the window
  // shows, and the view keys' digits leave the view alone.
  key(Qt::Key_2);
  for (QSpinBox *box : session.Viewer().findChildren<QSpinBox *>()) {
    if (!box->isVisible()) {
      continue;
    }
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1"));
    QVERIFY2(box->cleanText() == QStringLiteral("1"), qPrintable(box->objectName()));
    QVERIFY(seenFrom(0, std::numbers::pi / 2));
  }
}

void ViewerTest::picturesAreSaved() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("saved.ild"), Movie(3).Bytes())), 0);
  session.Viewer().Player().Pause();
  const QString png = files_->Path(QStringLiteral("frame.png"));
  const QString svg = files_->Path(QStringLiteral("frame.svg"));
  const QString sheet = files_->Path(QStringLiteral("sheet.png"));
  session.saveChooser.Choose(png);
  session.saveChooser.Choose(svg);
  session.saveChooser.Choose(sheet);
  for (const char *action : {"saveFramePng", "saveFrameSvg", "saveContactSheet"}) {
    session.Find<QAction>(action)->trigger();
  }
  QCOMPARE(session.saveChooser.Filters(),
           (QStringList{"PNG image (*.png)", "SVG drawing (*.svg)", "PNG image (*.png)"}));

  const QImage frame(png);
  QCOMPARE(frame.size(), QSize(1024, 1024));
  const MoviePoint lit = session.functions.QLN_GetPoint(0, 0, 1);
  const QColor litColour(lit.R, lit.G, lit.B);
  QFile drawing(svg);
  QVERIFY(drawing.open(QIODevice::ReadOnly));
  const QByteArray text = drawing.readAll();
  QVERIFY(text.contains("<svg"));
  QVERIFY(text.contains(litColour.name().toLatin1()));
  // Three frames: two columns, two rows of 160-pixel cells.
  QCOMPARE(QImage(sheet).size(), QSize(320, 320));

  // Cancelled: nothing is written.
  QFile::remove(png);
  session.Find<QAction>("saveFramePng")->trigger();
  QVERIFY(!QFile::exists(png));
}

void ViewerTest::savingWhilePlayingSavesTheFrameNamed() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("playing.ild"), Movie(60).Bytes())), 0);
  Playback &playback = session.Viewer().Player();
  session.clock.Advance(milliseconds(500));
  const int named = playback.Frame();
  bool pausedUnderTheDialog = false;
  // The user takes a second to choose the file.
  session.saveChooser.whileOpen = [&] {
    session.clock.Advance(milliseconds(1000));
    pausedUnderTheDialog = !playback.IsPlaying() && playback.Frame() == named;
  };
  const QString whilePlaying = files_->Path(QStringLiteral("while-playing.svg"));
  session.saveChooser.Choose(whilePlaying);
  session.Find<QAction>("saveFrameSvg")->trigger();
  QCOMPARE(session.saveChooser.Suggested(), QStringList{QStringLiteral("frame-%1.svg").arg(named)});
  QVERIFY(pausedUnderTheDialog);
  QVERIFY(playback.IsPlaying());

  session.saveChooser.whileOpen = nullptr;
  playback.Seek(named);
  playback.Pause();
  const QString paused = files_->Path(QStringLiteral("paused.svg"));
  session.saveChooser.Choose(paused);
  session.Find<QAction>("saveFrameSvg")->trigger();
  QFile first(whilePlaying);
  QFile second(paused);
  QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  QCOMPARE(first.readAll(), second.readAll());
}

void ViewerTest::placeAndSizeAreRemembered() {
  QRect placed;
  {
    ViewerSession session(Settings());
    // The first time beside Form1 when the screen has room, and on the screen.
    const QRect screen = session.Viewer().screen()->availableGeometry();
    const QRect viewer = session.Viewer().frameGeometry();
    const QRect form = session.Form().frameGeometry();
    if (screen.right() - form.right() > viewer.width()) {
      QVERIFY(viewer.left() > form.right());
    }
    session.Viewer().setGeometry(60, 70, 640, 480);
    placed = session.Viewer().geometry();
    session.Viewer().close();
  }
  ViewerSession later(Settings());
  QCOMPARE(later.Viewer().geometry().size(), placed.size());
}

void ViewerTest::windowsEndTogether_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Form1 closed") << "form";
  QTest::newRow("viewer closed") << "viewer";
  QTest::newRow("Ctrl+Q in Form1") << "quit";
}

void ViewerTest::windowsEndTogether() {
  QFETCH(QString, how);
  ViewerSession session(Settings());
  if (how == QLatin1String("form")) {
    session.Form().close();
  } else if (how == QLatin1String("viewer")) {
    session.Viewer().close();
  } else {
    session.Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&session.Form()));
    QTest::keyClick(&session.Form(), Qt::Key_Q, Qt::ControlModifier);
  }
  QVERIFY(!session.Form().isVisible());
  QVERIFY(!session.Viewer().isVisible());
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::ViewerTest)
#include "ViewerTest.moc"
