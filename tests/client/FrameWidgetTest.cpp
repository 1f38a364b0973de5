// SPDX-License-Identifier: MIT
// The frame view looked at closely: the wheel zooming about the mouse,
// dragging to pan and to turn a 3D frame, the views from the front, top and
// side, the marked point, the grid and the scan area; and the point under
// the mouse found wherever the picture has gone. Where a point should land
// is worked out here, apart from the drawing, and checked both by PointAt
// and in the pixels of the widget's picture.
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "FramePixels.h"
#include "viewer/FrameWidget.h"

namespace qln::client::test {
namespace {

using render::MovieFrame;

constexpr QSize kSize(400, 400);
constexpr double kHalfSide = (400 - 2 * 2) / 2.0;
const QPointF kCentre(200, 200);

// One white point that dwells, so that it is drawn as a spot.
MovieFrame Spot(std::int16_t x, std::int16_t y, std::int16_t z, std::int32_t dimensions) {
  return {{{x, y, z, 0, 255, 255, 255, 0}}, dimensions};
}

struct Widget {
  explicit Widget(MovieFrame frame) {
    view.resize(kSize);
    view.SetFrame(std::move(frame));
  }
  QImage Picture() { return view.grab().toImage(); }
  FrameWidget view;
};

void Wheel(QWidget &widget, QPointF at, int angle) {
  QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &event);
}

void Drag(QWidget &widget, QPointF from, QPointF to, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
  QMouseEvent press(QEvent::MouseButtonPress, from, widget.mapToGlobal(from), button, button, modifiers);
  QApplication::sendEvent(&widget, &press);
  // In two steps, as a mouse moves.
  for (const QPointF &at : {(from + to) / 2, to}) {
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, button, modifiers);
    QApplication::sendEvent(&widget, &move);
  }
  QMouseEvent release(QEvent::MouseButtonRelease, to, widget.mapToGlobal(to), button, Qt::NoButton, modifiers);
  QApplication::sendEvent(&widget, &release);
}

// The point is where it was expected: PointAt finds it there, and it is
// drawn there.
bool ShownAt(Widget &widget, QPointF at) {
  return widget.view.PointAt(at) == 0 && Brightest(Around(widget.Picture(), at)) > 40;
}

bool Near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01; }

QPointF Mapped(const FrameWidget &view, const MoviePoint &point, std::int32_t dimensions) {
  const render::ViewPoint at =
      render::FrameView(ToViewRect(QRectF(view.rect())), view.Options().projection, view.Zoom()).Map(point, dimensions);
  return {at.x, at.y};
}

}  // namespace

class FrameWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void wheelZoomsAboutTheMouse_data();
  void wheelZoomsAboutTheMouse();
  void dragPans_data();
  void dragPans();
  void dragTurnsA3DFrame_data();
  void dragTurnsA3DFrame();
  void fitAndViewpoints();
  void markedPointAndHoverFollowThePicture_data();
  void markedPointAndHoverFollowThePicture();
  void gridAndScanArea();
};

void FrameWidgetTest::wheelZoomsAboutTheMouse_data() {
  QTest::addColumn<QPointF>("mouse");
  QTest::addColumn<int>("notches");
  QTest::newRow("in, about the middle") << kCentre << 1;
  QTest::newRow("in twice, about a corner") << QPointF(60, 330) << 2;
  QTest::newRow("out, off the middle") << QPointF(250, 120) << -1;
  QTest::newRow("in far, up to the largest zoom") << QPointF(250, 120) << 100;
  QTest::newRow("out far, down to the smallest") << QPointF(250, 120) << -100;
}

void FrameWidgetTest::wheelZoomsAboutTheMouse() {
  QFETCH(QPointF, mouse);
  QFETCH(int, notches);
  Widget widget(Spot(12000, 8000, 0, 2));
  const QPointF before = Pixel(kSize, 12000, 8000);
  QVERIFY(ShownAt(widget, before));
  Wheel(widget.view, mouse, notches * 120);
  const double factor = std::clamp(std::pow(FrameWidget::kWheelZoom, notches), render::kMinZoom, render::kMaxZoom);
  QCOMPARE(widget.view.Zoom().scale, factor);
  // The picture grows or shrinks about the mouse, which stays over the
  // same place of it.
  const QPointF after = mouse + factor * (before - mouse);
  QVERIFY(Near(Mapped(widget.view, widget.view.Frame().points[0], 2), after));
  if (QRectF(widget.view.rect()).contains(after)) {
    QVERIFY(ShownAt(widget, after));
  }
  QVERIFY(IsBlack(widget.Picture().pixelColor(before.toPoint())));
}

void FrameWidgetTest::dragPans_data() {
  QTest::addColumn<std::int32_t>("dimensions");
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("shift");
  QTest::newRow("2D frame, left button") << 2 << int{Qt::LeftButton} << false;
  QTest::newRow("3D frame, Shift and left button") << 3 << int{Qt::LeftButton} << true;
  QTest::newRow("3D frame, right button") << 3 << int{Qt::RightButton} << false;
  QTest::newRow("3D frame, middle button") << 3 << int{Qt::MiddleButton} << false;
}

void FrameWidgetTest::dragPans() {
  QFETCH(std::int32_t, dimensions);
  QFETCH(int, button);
  QFETCH(bool, shift);
  Widget widget(Spot(-9000, 4000, 12000, dimensions));
  const QPointF before = Mapped(widget.view, widget.view.Frame().points[0], dimensions);
  const QPointF moved(37, -21);
  Drag(widget.view, QPointF(150, 250), QPointF(150, 250) + moved, static_cast<Qt::MouseButton>(button),
       shift ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(widget.view.Options().projection.turn, 0.0);
  QCOMPARE(widget.view.Options().projection.tilt, 0.0);
  QVERIFY(ShownAt(widget, before + moved));
  QVERIFY(IsBlack(widget.Picture().pixelColor(before.toPoint())));
}

void FrameWidgetTest::dragTurnsA3DFrame_data() {
  QTest::addColumn<QPointF>("moved");
  QTest::newRow("right: turned about the upright") << QPointF(70, 0);
  QTest::newRow("up: tilted about the level") << QPointF(0, -50);
}

void FrameWidgetTest::dragTurnsA3DFrame() {
  QFETCH(QPointF, moved);
  // A point in the middle of the X/Y picture, half way towards the eye.
  Widget widget(Spot(0, 0, 16384, 3));
  QVERIFY(ShownAt(widget, Pixel(kSize, 0, 0)));
  Drag(widget.view, QPointF(100, 100), QPointF(100, 100) + moved, Qt::LeftButton);
  const double turn = moved.x() * FrameWidget::kTurnPerPixel;
  const double tilt = moved.y() * FrameWidget::kTurnPerPixel;
  QCOMPARE(widget.view.Options().projection.turn, turn);
  QCOMPARE(widget.view.Options().projection.tilt, tilt);
  QCOMPARE(widget.view.Zoom(), render::Zoom{});
  // Depth w seen turned: right by w sin(turn); tilted, down by w sin(tilt)
  // (dragged up, its top went away, and what was near went up).
  const double w = (16384 + 0.5) / 32767.5;
  const QPointF expected = kCentre + QPointF(w * std::sin(turn) * kHalfSide, w * std::sin(tilt) * kHalfSide);
  QVERIFY(Near(Mapped(widget.view, widget.view.Frame().points[0], 3), expected));
  QVERIFY(ShownAt(widget, expected));
}

void FrameWidgetTest::fitAndViewpoints() {
  // Near the eye, right of the middle and above it.
  Widget widget(Spot(8000, 6000, 20000, 3));
  const QPointF front = Pixel(kSize, 8000, 6000);
  Wheel(widget.view, QPointF(100, 300), 240);
  Drag(widget.view, QPointF(200, 200), QPointF(240, 260), Qt::RightButton);
  widget.view.Fit();
  QCOMPARE(widget.view.Zoom(), render::Zoom{});
  QVERIFY(ShownAt(widget, front));

  // From above, what is near lies below the middle; from the right side,
  // left of it; from the front again, where it was.
  widget.view.LookFrom(FrameWidget::Viewpoint::Top);
  const QPointF top = Mapped(widget.view, widget.view.Frame().points[0], 3);
  QVERIFY(top.y() > kCentre.y() + 100 && std::abs(top.x() - front.x()) < 0.5);
  QVERIFY(ShownAt(widget, top));
  widget.view.LookFrom(FrameWidget::Viewpoint::Side);
  const QPointF side = Mapped(widget.view, widget.view.Frame().points[0], 3);
  QVERIFY(side.x() < kCentre.x() - 100 && std::abs(side.y() - front.y()) < 0.5);
  QVERIFY(ShownAt(widget, side));
  widget.view.LookFrom(FrameWidget::Viewpoint::Front);
  QVERIFY(ShownAt(widget, front));
}

void FrameWidgetTest::markedPointAndHoverFollowThePicture_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("as fitted") << "fitted";
  QTest::newRow("zoomed in") << "zoomed";
  QTest::newRow("panned") << "panned";
  QTest::newRow("turned") << "turned";
  QTest::newRow("in the beam look") << "beam";
}

void FrameWidgetTest::markedPointAndHoverFollowThePicture() {
  QFETCH(QString, how);
  // Three points; the middle one is marked.
  Widget widget({{{-20000, -10000, 0, 0, 255, 0, 0, 0},
                  {5000, 9000, 15000, 0, 0, 255, 0, 0},
                  {18000, -15000, -8000, 0, 0, 0, 255, 0}},
                 3});
  if (how == QLatin1String("zoomed")) {
    Wheel(widget.view, QPointF(230, 150), 360);
  } else if (how == QLatin1String("panned")) {
    Drag(widget.view, QPointF(200, 200), QPointF(150, 230), Qt::RightButton);
  } else if (how == QLatin1String("turned")) {
    Drag(widget.view, QPointF(200, 200), QPointF(260, 170), Qt::LeftButton);
  } else if (how == QLatin1String("beam")) {
    widget.view.SetOptions({.showBlanked = false, .showPoints = false, .projection = {}, .beam = true});
  }
  const QPointF marked = Mapped(widget.view, widget.view.Frame().points[1], 3);
  QVERIFY(QRectF(widget.view.rect()).contains(marked));
  const QImage unmarked = widget.Picture();
  widget.view.MarkPoint(1);
  QCOMPARE(widget.view.MarkedPoint(), 1);
  const QImage ring = widget.Picture();
  // White on the ring, seven pixels out, in every direction; the frame's
  // own colours are pure red, green and blue.
  const auto white = [](const QList<QColor> &pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](const QColor &p) {
      return std::min({p.red(), p.green(), p.blue()}) >= 200;
    });
  };
  for (const QPointF &out : {QPointF(7, 0), QPointF(-7, 0), QPointF(0, 7), QPointF(0, -7)}) {
    QVERIFY(white(Around(ring, marked + out, 1)));
    QVERIFY(!white(Around(unmarked, marked + out, 1)));
  }
  widget.view.MarkPoint(-1);
  QCOMPARE(widget.Picture(), unmarked);

  QSignalSpy hovered(&widget.view, &FrameWidget::pointHovered);
  const QPointF mouse = marked + QPointF(2, -1);
  QMouseEvent move(QEvent::MouseMove, mouse, widget.view.mapToGlobal(mouse), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&widget.view, &move);
  QCOMPARE(widget.view.PointAt(marked), 1);
  QVERIFY(!hovered.isEmpty());
  QCOMPARE(hovered.last().at(0).toInt(), 1);
}

void FrameWidgetTest::gridAndScanArea() {
  Widget widget(Spot(0, 0, 0, 2));
  // An eighth of the square right of its left edge, between the frame's
  // points: a grid line.
  const QPoint onGrid = Pixel(kSize, -32768 + 65535 / 8.0, 20000).toPoint();
  QVERIFY(IsBlack(widget.Picture().pixelColor(onGrid)));
  widget.view.SetGridShown(true);
  QVERIFY(Brightest(Around(widget.Picture(), onGrid, 1)) > 20);
  widget.view.SetGridShown(false);
  QVERIFY(IsBlack(widget.Picture().pixelColor(onGrid)));

  // Half the range on each axis: the area's top edge at a quarter of the
  // square from its top, dashed.
  const QPointF edge = Pixel(kSize, 0, 16384);
  const auto orangeOnEdge = [&] {
    const QImage picture = widget.Picture();
    for (int dx = -8; dx <= 8; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const QColor p = picture.pixelColor(edge.toPoint() + QPoint(dx, dy));
        if (p.red() > 200 && p.green() > 100 && p.blue() < 50) {
          return true;
        }
      }
    }
    return false;
  };
  QVERIFY(!orangeOnEdge());
  widget.view.SetScanArea(0.5);
  QVERIFY(orangeOnEdge());
  widget.view.SetScanArea(1.0);
  QVERIFY(!orangeOnEdge());
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::FrameWidgetTest)
#include "FrameWidgetTest.moc"
