// SPDX-License-Identifier: MIT
// The viewer beside Form1 on the real library: slots, Close, drops, recent
// files, the playback controls and keys, the frame's information, the
// point under the mouse, the pictures it saves, and the two windows living
// and ending together.
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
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
#include <QTest>
#include <QWheelEvent>
#include <numbers>

#include "ViewerSession.h"
#include "drawing/FramePainter.h"
#include "fixtures/IldaBuilder.h"
#include "viewer/FrameWidget.h"
#include "viewer/RecentFiles.h"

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

QStringList Items(const QComboBox *box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) {
    items.append(box->itemText(i));
  }
  return items;
}

QStringList Lines(TForm1 &form) {
  QStringList lines;
  const auto *list = form.findChild<QListWidget *>(QStringLiteral("ListBox1"));
  for (int row = 0; row < list->count(); ++row) {
    lines.append(list->item(row)->text());
  }
  return lines;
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
  void controlsFollowAndDrivePlayback();
  void keysDrivePlayback_data();
  void keysDrivePlayback();
  void informationAndPointUnderTheMouse();
  void viewMenuAndKeysDriveTheFrameView();
  void picturesAreSaved();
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
  // A .zpm name sends the ILDA bytes to the ZPM reader, which refuses them;
  // the load was tried all the same and is in the recent files.
  QCOMPARE(RecentMenu(session), opened ? QStringList{path} : QStringList{});
  if (opened && file.endsWith(QLatin1String(".ild"))) {
    QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(0), "0: " + path);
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

  RecentFiles recent(later.settings);
  for (int i = 0; i < 10; ++i) {
    recent.Add(QStringLiteral("/movies/%1.ild").arg(i));
  }
  QCOMPARE(recent.Paths().size(), RecentFiles::kKept);
  QCOMPARE(recent.Paths().constFirst(), QStringLiteral("/movies/9.ild"));
  QCOMPARE(recent.Paths().constLast(), QStringLiteral("/movies/2.ild"));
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

void ViewerTest::keysDrivePlayback_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("frame");
  QTest::addColumn<bool>("playing");
  QTest::newRow("Right") << int{Qt::Key_Right} << 4 << false;
  QTest::newRow("Left") << int{Qt::Key_Left} << 2 << false;
  QTest::newRow("Home") << int{Qt::Key_Home} << 0 << false;
  QTest::newRow("End") << int{Qt::Key_End} << 9 << false;
  QTest::newRow("Space") << int{Qt::Key_Space} << 3 << true;
}

void ViewerTest::keysDrivePlayback() {
  QFETCH(int, key);
  QFETCH(int, frame);
  QFETCH(bool, playing);
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("keys.ild"), Movie(10).Bytes())), 0);
  session.Viewer().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session.Viewer()));
  Playback &playback = session.Viewer().Player();
  playback.Pause();
  playback.Seek(3);
  QTest::keyClick(&session.Viewer(), static_cast<Qt::Key>(key));
  QCOMPARE(playback.Frame(), frame);
  QCOMPARE(playback.IsPlaying(), playing);
  QCOMPARE(session.Find<QSlider>("frameSlider")->value(), frame);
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
  // Digits typed into a number box stay there.
  auto *fps = session.Find<QSpinBox>("fps");
  fps->setFocus();
  fps->selectAll();
  QTest::keyClicks(fps, QStringLiteral("23"));
  QCOMPARE(fps->value(), 23);
  QVERIFY(seenFrom(0, 0));

  // The output's scan area shows over the picture once it is less than
  // the DAC's whole range.
  QCOMPARE(view->ScanArea(), 1.0);
  session.Find<QSpinBox>("scanSize")->setValue(400);
  QCOMPARE(view->ScanArea(), 0.4);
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

void ViewerTest::placeAndSizeAreRemembered() {
  QRect placed;
  {
    ViewerSession session(Settings());
    // The first time beside Form1 when the screen has room, and on the screen.
    const QRect screen = session.Viewer().screen()->availableGeometry();
    const QRect viewer = session.Viewer().frameGeometry();
    const QRect form = session.Form().frameGeometry();
    QVERIFY(viewer.left() >= screen.left() && viewer.right() <= screen.right());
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
