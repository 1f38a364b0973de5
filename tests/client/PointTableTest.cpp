// SPDX-License-Identifier: MIT
// The viewer's point table on the real library: the rows of the frame
// shown, read whole or point by point alike, the point under the mouse
// selected, stepping along the beam, the selection kept while its point
// exists, a frame of 10 000 points served a screenful at a time, and the
// table hidden from the View menu.
#include <QAction>
#include <QIdentityProxyModel>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cstring>
#include <set>

#include "ViewerSession.h"
#include "drawing/FramePainter.h"
#include "fixtures/IldaBuilder.h"
#include "viewer/FrameWidget.h"
#include "viewer/PointTable.h"

namespace qln::client::test {

using qln::test::IldaBuilder;

namespace {

constexpr int kHugeFrame = 2;
constexpr int kHugePoints = 10000;

// Frame 0: a lit point, a blanked one, one the library takes as absent
// (every field zero) and a lit one again, in 3D; frame 1 two 2D points;
// frame 2 a 2D frame of 10 000 points.
IldaBuilder Movie() {
  IldaBuilder movie;
  movie.Frame3D({.frameNumber = 0, .totalFrames = 3},
                {{.x = -20000, .y = -20000, .z = 5, .colorIndex = 1},
                 {.x = 20000, .y = -20000, .z = 6, .status = 0x40, .colorIndex = 2},
                 {},
                 {.x = -20000, .y = 20000, .z = 8, .colorIndex = 4}});
  movie.Frame2D({.frameNumber = 1, .totalFrames = 3},
                {{.x = 100, .y = 200, .colorIndex = 5}, {.x = 300, .colorIndex = 6}});
  std::vector<IldaBuilder::Point> huge;
  for (int i = 0; i < kHugePoints; ++i) {
    huge.push_back({.x = static_cast<std::int16_t>(i), .y = static_cast<std::int16_t>(-i), .colorIndex = 7});
  }
  movie.Frame2D({.frameNumber = 2, .totalFrames = 3}, huge);
  movie.EndHeader();
  return movie;
}

QStringList Row(const PointTableModel &model, int row) {
  QStringList texts;
  for (int column = 0; column < model.columnCount(); ++column) {
    texts.append(model.data(model.index(row, column)).toString());
  }
  return texts;
}

QImage Swatch(const PointTableModel &model, int row) {
  return model.data(model.index(row, PointTableModel::kColour), Qt::DecorationRole).value<QPixmap>().toImage();
}

void MoveMouse(QWidget *widget, QPointF at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
}

// Notes every row the view asks about.
class RowsAsked final : public QIdentityProxyModel {
 public:
  QVariant data(const QModelIndex &index, int role) const override {
    asked.insert(index.row());
    return QIdentityProxyModel::data(index, role);
  }
  mutable std::set<int> asked;
};

}  // namespace

class PointTableTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { files_ = std::make_unique<TestFiles>(); }
  void cleanup() { files_.reset(); }

  void rowsFollowTheFrame();
  void swatchesShowOnEveryBackground_data();
  void swatchesShowOnEveryBackground();
  void framesReadWholeOrPointByPointAlike();
  void pointUnderTheMouseIsSelected();
  void steppingFollowsTheBeam_data();
  void steppingFollowsTheBeam();
  void selectionStaysWhileItsPointExists();
  void hugeFrameIsServedAScreenfulAtATime();
  void hiddenTableCatchesUpWhenShown();

 private:
  // The movie loaded and paused at frame 0, the viewer active for its keys.
  std::unique_ptr<ViewerSession> Start() {
    auto session = std::make_unique<ViewerSession>(files_->Path(QStringLiteral("settings.ini")));
    if (session->Load(files_->Write(QStringLiteral("points.ild"), Movie().Bytes())) != 0) {
      return nullptr;
    }
    session->Viewer().Player().Pause();
    session->Viewer().activateWindow();
    if (!QTest::qWaitForWindowActive(&session->Viewer())) {
      return nullptr;
    }
    return session;
  }

  std::unique_ptr<TestFiles> files_;
};

void PointTableTest::rowsFollowTheFrame() {
  const auto session = Start();
  QVERIFY(session);
  const PointTableModel &model = session->Find<PointTable>("pointTable")->Model();
  QCOMPARE(model.rowCount(), 4);
  const MoviePoint first = session->functions.QLN_GetPoint(0, 0, 0);
  const MoviePoint blanked = session->functions.QLN_GetPoint(0, 0, 1);
  QCOMPARE(Row(model, 0), (QStringList{"0", "-20000", "-20000", "5", "",
                                       QStringLiteral("%1 %2 %3").arg(first.R).arg(first.G).arg(first.B), "1", "lit"}));
  QCOMPARE(model.data(model.index(0, PointTableModel::kColour), Qt::ToolTipRole).toString(),
           QStringLiteral("Red %1, green %2, blue %3").arg(first.R).arg(first.G).arg(first.B));
  QCOMPARE(Row(model, 1).constLast(), QStringLiteral("blanked"));
  QCOMPARE(Row(model, 2), (QStringList{"2", "", "", "", "", "", "", "absent"}));
  QCOMPARE(Swatch(model, 1).pixelColor(Swatch(model, 1).rect().center()), QColor(blanked.R, blanked.G, blanked.B));
  QVERIFY(!model.data(model.index(2, PointTableModel::kColour), Qt::DecorationRole).isValid());

  session->Viewer().Player().StepForward();
  QCOMPARE(model.rowCount(), 2);
  QCOMPARE(Row(model, 0).mid(0, 4), (QStringList{"0", "100", "200", ""}));
  QCOMPARE(Row(model, 1).mid(0, 3), (QStringList{"1", "300", "0"}));
  QCOMPARE(Row(model, 1).at(PointTableModel::kIndex), QStringLiteral("6"));
}

void PointTableTest::swatchesShowOnEveryBackground_data() {
  QTest::addColumn<QColor>("colour");
  QTest::newRow("white") << QColor(Qt::white);
  QTest::newRow("black") << QColor(Qt::black);
}

void PointTableTest::swatchesShowOnEveryBackground() {
  QFETCH(QColor, colour);
  PointTableModel model;
  model.SetFrame({.points = {{.X = 0,
                              .Y = 0,
                              .Z = 0,
                              .Blanking = 0,
                              .R = static_cast<std::uint8_t>(colour.red()),
                              .G = static_cast<std::uint8_t>(colour.green()),
                              .B = static_cast<std::uint8_t>(colour.blue()),
                              .FrameNr = 0}},
                  .dimensions = 2});
  const QImage swatch = Swatch(model, 0);
  QCOMPARE(swatch.pixelColor(swatch.rect().center()), colour);
  // Its edge stands apart from the row of a light or a dark theme.
  for (const QColor row : {QColor(Qt::white), QColor(Qt::black)}) {
    QVERIFY(swatch.pixelColor(0, 0) != row);
  }
  QCOMPARE(model.data(model.index(0, PointTableModel::kRgb)).toString(),
           QStringLiteral("%1 %2 %3").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
}

void PointTableTest::framesReadWholeOrPointByPointAlike() {
  const auto session = Start();
  QVERIFY(session);
  DLLFunctions pointByPoint = session->functions;
  pointByPoint.QLN_GetFramePoints = nullptr;
  for (const int frame : {0, 1, kHugeFrame, 3}) {
    const render::MovieFrame whole = FrameFetcher(session->functions).Fetch(0, frame);
    const render::MovieFrame single = FrameFetcher(pointByPoint).Fetch(0, frame);
    const int count = std::max(0, session->functions.QLN_GetPointsOfFrame(0, frame));
    QCOMPARE(whole.points.size(), static_cast<std::size_t>(count));
    QCOMPARE(whole.dimensions, single.dimensions);
    QVERIFY(whole.points.empty() ||
            std::memcmp(whole.points.data(), single.points.data(), whole.points.size() * sizeof(MoviePoint)) == 0);
    for (int point = 0; point < count; ++point) {
      QCOMPARE(whole.points[static_cast<std::size_t>(point)].X, session->functions.QLN_GetPoint(0, frame, point).X);
    }
  }
}

void PointTableTest::pointUnderTheMouseIsSelected() {
  const auto session = Start();
  QVERIFY(session);
  auto *table = session->Find<PointTable>("pointTable");
  QSignalSpy selected(table, &PointTable::pointSelected);
  auto *view = session->Find<FrameWidget>("frameView");
  const render::FrameView mapping(ToViewRect(QRectF(view->rect())));
  const render::ViewPoint at = mapping.Map(session->functions.QLN_GetPoint(0, 0, 3), 3);
  MoveMouse(view, QPointF(at.x, at.y));
  QCOMPARE(table->SelectedPoint(), 3);
  QCOMPARE(selected.size(), 1);
  QCOMPARE(selected.at(0).at(0).toInt(), 3);
  QCOMPARE(table->View()->selectionModel()->selectedRows().constFirst().row(), 3);
  // The mouse leaving the points leaves the selection where it was.
  MoveMouse(view, QPointF(2, 2));
  QCOMPARE(table->SelectedPoint(), 3);
  QCOMPARE(selected.size(), 1);
}

void PointTableTest::steppingFollowsTheBeam_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<QString>("steps");  // "." and "," keys, "n" and "p" buttons
  QTest::addColumn<QList<int>>("selected");
  QTest::newRow("on from none") << -1 << "..." << QList<int>{0, 1, 3};
  QTest::newRow("back from none") << -1 << "," << QList<int>{3};
  QTest::newRow("over the absent point and round") << 1 << ".." << QList<int>{3, 0};
  QTest::newRow("back over it and round") << 3 << ",,," << QList<int>{1, 0, 3};
  QTest::newRow("buttons") << 0 << "nnp" << QList<int>{1, 3, 1};
}

void PointTableTest::steppingFollowsTheBeam() {
  QFETCH(int, from);
  QFETCH(QString, steps);
  QFETCH(QList<int>, selected);
  const auto session = Start();
  QVERIFY(session);
  auto *table = session->Find<PointTable>("pointTable");
  table->SelectPoint(from);
  QSignalSpy announced(table, &PointTable::pointSelected);
  QList<int> seen;
  for (const QChar step : steps) {
    if (step == QLatin1Char('.') || step == QLatin1Char(',')) {
      QTest::keyClick(&session->Viewer(), step.toLatin1());
    } else {
      session->Find<QPushButton>(step == QLatin1Char('n') ? "nextPoint" : "previousPoint")->click();
    }
    seen.append(table->SelectedPoint());
  }
  QCOMPARE(seen, selected);
  QCOMPARE(announced.size(), selected.size());
  QCOMPARE(announced.constLast().at(0).toInt(), selected.constLast());
}

void PointTableTest::selectionStaysWhileItsPointExists() {
  const auto session = Start();
  QVERIFY(session);
  auto *table = session->Find<PointTable>("pointTable");
  Playback &playback = session->Viewer().Player();
  table->SelectPoint(1);
  QSignalSpy announced(table, &PointTable::pointSelected);
  playback.StepForward();
  QCOMPARE(table->SelectedPoint(), 1);
  playback.StepBack();
  QCOMPARE(table->SelectedPoint(), 1);
  QCOMPARE(announced.size(), 0);

  table->SelectPoint(3);
  announced.clear();
  playback.StepForward();
  QCOMPARE(table->SelectedPoint(), -1);
  QCOMPARE(announced.size(), 1);
  QCOMPARE(announced.at(0).at(0).toInt(), -1);
}

void PointTableTest::hugeFrameIsServedAScreenfulAtATime() {
  const auto session = Start();
  QVERIFY(session);
  auto *table = session->Find<PointTable>("pointTable");
  RowsAsked rows;
  rows.setSourceModel(const_cast<PointTableModel *>(&table->Model()));
  table->View()->setModel(&rows);
  session->Viewer().Player().Seek(kHugeFrame);
  QCOMPARE(table->Model().rowCount(), kHugePoints);
  table->View()->repaint();
  QVERIFY(!rows.asked.empty());
  QVERIFY2(rows.asked.size() < 100, qPrintable(QString::number(rows.asked.size())));

  rows.asked.clear();
  table->View()->scrollToBottom();
  table->View()->repaint();
  QVERIFY(rows.asked.contains(kHugePoints - 1));
  QVERIFY2(rows.asked.size() < 100, qPrintable(QString::number(rows.asked.size())));
}

void PointTableTest::hiddenTableCatchesUpWhenShown() {
  const auto session = Start();
  QVERIFY(session);
  auto *table = session->Find<PointTable>("pointTable");
  auto *toggle = session->Find<QAction>("pointTableDockAction");
  QCOMPARE(toggle->text(), QStringLiteral("Point table"));
  QVERIFY(toggle->isChecked());
  table->SelectPoint(3);
  QSignalSpy announced(table, &PointTable::pointSelected);
  toggle->trigger();
  QVERIFY(!table->isVisible());
  // Hidden, it marks nothing.
  QCOMPARE(announced.size(), 1);
  QCOMPARE(announced.at(0).at(0).toInt(), -1);
  session->Viewer().Player().StepForward();
  // Hidden, it read nothing: still frame 0's four points.
  QCOMPARE(table->Model().rowCount(), 4);
  toggle->trigger();
  QVERIFY(table->isVisible());
  QCOMPARE(table->Model().rowCount(), 2);
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::PointTableTest)
#include "PointTableTest.moc"
