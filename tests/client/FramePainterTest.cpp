// SPDX-License-Identifier: MIT
// The frame drawing, by its pixels: frames of known lit and blanked moves
// painted into images of several shapes.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <numbers>

#include "drawing/FramePainter.h"

namespace qln::client::test {

namespace {

using render::MovieFrame;

constexpr std::uint8_t kBlanked = 255;
constexpr std::uint8_t kLit = 0;

MoviePoint Lit(std::int16_t x, std::int16_t y, QColor colour, std::int16_t z = 0) {
  return {x,
          y,
          z,
          kLit,
          static_cast<std::uint8_t>(colour.red()),
          static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue()),
          0};
}
MoviePoint Blanked(std::int16_t x, std::int16_t y) { return {x, y, 0, kBlanked, 0, 0, 0, 0}; }
MoviePoint Absent() { return {0, 0, 0, 0, 0, 0, 0, QLN_NO_POINT_FRAME}; }

MovieFrame Frame(std::vector<MoviePoint> points, std::int32_t dimensions = 2) {
  return {std::move(points), dimensions};
}

QImage Draw(QSize size, const MovieFrame &frame, DrawingOptions options = {}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);  // anything the painter leaves shows
  QPainter painter(&image);
  FramePainter(options).Paint(painter, QRectF(image.rect()), frame);
  return image;
}

// Where a movie coordinate should land: the square -32768..32767 as large
// as the image allows, centred, Y up.
QPointF Pixel(QSize size, double x, double y) {
  const double side = std::min(size.width(), size.height());
  const double left = (size.width() - side) / 2;
  const double top = (size.height() - side) / 2;
  return {left + (x + 32768) / 65535 * side, top + (32767 - y) / 65535 * side};
}

// The pixels within two of `at`, inside the image.
QList<QColor> Around(const QImage &image, QPointF at) {
  QList<QColor> colours;
  const QPoint centre = at.toPoint();
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint p = centre + QPoint(dx, dy);
      if (image.rect().contains(p)) {
        colours.append(image.pixelColor(p));
      }
    }
  }
  return colours;
}

bool IsBlack(const QColor &c) { return c.red() == 0 && c.green() == 0 && c.blue() == 0; }
bool IsGrey(const QColor &c) { return !IsBlack(c) && c.red() == c.green() && c.green() == c.blue(); }

// An antialiased line mixes its colour with the black below it: every
// channel falls by the same share, and the share is at least a half on
// the pixel the line runs through.
bool IsShadeOf(const QColor &pixel, const QColor &colour) {
  const double share = static_cast<double>(std::max({pixel.red(), pixel.green(), pixel.blue()})) / 255;
  const auto near = [share](int got, int full) { return std::abs(got - share * full) <= 2; };
  return share >= 0.5 && near(pixel.red(), colour.red()) && near(pixel.green(), colour.green()) &&
         near(pixel.blue(), colour.blue());
}

bool AnyShadeOf(const QList<QColor> &pixels, const QColor &colour) {
  return std::any_of(pixels.begin(), pixels.end(), [&](const QColor &p) { return IsShadeOf(p, colour); });
}

bool AllBlack(const QList<QColor> &pixels) { return std::all_of(pixels.begin(), pixels.end(), IsBlack); }

bool AllBlackOrGrey(const QList<QColor> &pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](const QColor &p) { return IsBlack(p) || IsGrey(p); });
}

bool ImageHasShadeOf(const QImage &image, const QColor &colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (IsShadeOf(image.pixelColor(x, y), colour)) {
        return true;
      }
    }
  }
  return false;
}

struct Move {
  QPointF from;
  QPointF to;     // movie coordinates
  QColor colour;  // invalid: blanked
};

// A square's outline, from its lower left corner anticlockwise: the lower
// side red, the right side green, the upper side a blanked move, the upper
// half of the left side blue, and its lower half the blanked move back to
// point 0 that the frame's repetition makes.
MovieFrame Outline() {
  return Frame({Blanked(-20000, -20000), Lit(20000, -20000, Qt::red), Lit(20000, 20000, Qt::green),
                Blanked(-20000, 20000), Lit(-20000, 0, Qt::blue)});
}
const Move kOutlineMoves[] = {
    {{-20000, -20000}, {20000, -20000}, Qt::red}, {{20000, -20000}, {20000, 20000}, Qt::green},
    {{20000, 20000}, {-20000, 20000}, QColor()},  {{-20000, 20000}, {-20000, 0}, Qt::blue},
    {{-20000, 0}, {-20000, -20000}, QColor()},
};

}  // namespace

class FramePainterTest : public QObject {
  Q_OBJECT

 private slots:
  void movesShowInTheirColours_data();
  void movesShowInTheirColours();
  void outsideTheSquareStaysBlack_data();
  void outsideTheSquareStaysBlack();
  void moveFromAnAbsentPointIsNotDrawn();
  void pointsAsDots_data();
  void pointsAsDots();
  void perspectiveTurnsTheFrame_data();
  void perspectiveTurnsTheFrame();
};

void FramePainterTest::movesShowInTheirColours_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("showBlanked");
  QTest::newRow("square view") << QSize(160, 160) << false;
  QTest::newRow("wide view") << QSize(400, 150) << false;
  QTest::newRow("tall view") << QSize(150, 400) << false;
  QTest::newRow("wide view, blanked moves shown") << QSize(400, 150) << true;
  QTest::newRow("tall view, blanked moves shown") << QSize(150, 400) << true;
}

void FramePainterTest::movesShowInTheirColours() {
  QFETCH(QSize, size);
  QFETCH(bool, showBlanked);
  const QImage image = Draw(size, Outline(), {.showBlanked = showBlanked, .showPoints = false, .projection = {}});
  for (const Move &move : kOutlineMoves) {
    bool greySeen = false;
    for (double t : {0.25, 0.4, 0.5, 0.6, 0.75}) {
      const QPointF at = move.from + t * (move.to - move.from);
      const QList<QColor> pixels = Around(image, Pixel(size, at.x(), at.y()));
      if (move.colour.isValid()) {
        QVERIFY2(AnyShadeOf(pixels, move.colour), qPrintable(move.colour.name()));
      } else if (showBlanked) {
        QVERIFY(AllBlackOrGrey(pixels));
        greySeen = greySeen || std::any_of(pixels.begin(), pixels.end(), IsGrey);
      } else {
        QVERIFY(AllBlack(pixels));
      }
    }
    QCOMPARE(greySeen, showBlanked && !move.colour.isValid());
  }
}

void FramePainterTest::outsideTheSquareStaysBlack_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("outside");
  // A frame that fills its whole square: a stretched drawing would reach
  // into the margins.
  QTest::newRow("wide view: left margin") << QSize(400, 100) << QRect(0, 0, 148, 100);
  QTest::newRow("wide view: right margin") << QSize(400, 100) << QRect(252, 0, 148, 100);
  QTest::newRow("tall view: upper margin") << QSize(100, 400) << QRect(0, 0, 100, 148);
  QTest::newRow("tall view: lower margin") << QSize(100, 400) << QRect(0, 252, 100, 148);
}

void FramePainterTest::outsideTheSquareStaysBlack() {
  QFETCH(QSize, size);
  QFETCH(QRect, outside);
  const MovieFrame corners = Frame({Lit(-32768, -32768, Qt::yellow), Lit(32767, -32768, Qt::yellow),
                                    Lit(32767, 32767, Qt::yellow), Lit(-32768, 32767, Qt::yellow)});
  const QImage image = Draw(size, corners, {.showBlanked = true, .showPoints = true, .projection = {}});
  QVERIFY(ImageHasShadeOf(image, Qt::yellow));
  for (int y = outside.top(); y <= outside.bottom(); ++y) {
    for (int x = outside.left(); x <= outside.right(); ++x) {
      QVERIFY2(IsBlack(image.pixelColor(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
  }
}

void FramePainterTest::moveFromAnAbsentPointIsNotDrawn() {
  // Only the move into the last point is lit, and it comes from a point the
  // library does not have.
  const QSize size(120, 120);
  QVERIFY(!ImageHasShadeOf(Draw(size, Frame({Blanked(-20000, 0), Absent(), Lit(20000, 0, Qt::red)})), Qt::red));
  const QImage joined = Draw(size, Frame({Blanked(-20000, 0), Lit(0, 0, Qt::red), Lit(20000, 0, Qt::red)}));
  QVERIFY(AnyShadeOf(Around(joined, Pixel(size, 10000, 0)), Qt::red));
}

void FramePainterTest::pointsAsDots_data() {
  QTest::addColumn<bool>("lit");
  QTest::addColumn<bool>("showPoints");
  QTest::addColumn<bool>("showBlanked");
  QTest::addColumn<QColor>("seen");  // invalid: black
  QTest::newRow("lit point, dots off") << true << false << false << QColor();
  QTest::newRow("lit point, dots on") << true << true << false << QColor(Qt::cyan);
  QTest::newRow("blanked point, dots on, blanked moves hidden") << false << true << false << QColor();
  QTest::newRow("blanked point, dots on, blanked moves shown") << false << true << true << QColor(Qt::gray);
}

void FramePainterTest::pointsAsDots() {
  QFETCH(bool, lit);
  QFETCH(bool, showPoints);
  QFETCH(bool, showBlanked);
  QFETCH(QColor, seen);
  // No move reaches the point: the one before it is absent.
  const MoviePoint point = lit ? Lit(8000, -8000, Qt::cyan) : Blanked(8000, -8000);
  const QSize size(120, 120);
  const QImage image =
      Draw(size, Frame({Absent(), point}), {.showBlanked = showBlanked, .showPoints = showPoints, .projection = {}});
  const QList<QColor> pixels = Around(image, Pixel(size, 8000, -8000));
  if (!seen.isValid()) {
    QVERIFY(AllBlack(pixels));
  } else if (lit) {
    QVERIFY(AnyShadeOf(pixels, seen));
  } else {
    QVERIFY(std::any_of(pixels.begin(), pixels.end(), IsGrey));
  }
}

void FramePainterTest::perspectiveTurnsTheFrame_data() {
  QTest::addColumn<std::int32_t>("dimensions");
  QTest::addColumn<double>("turn");
  QTest::addColumn<bool>("atCentre");
  QTest::newRow("3D, facing") << 3 << 0.0 << false;
  QTest::newRow("3D, turned a quarter: X goes into depth") << 3 << std::numbers::pi / 2 << true;
  QTest::newRow("2D, turned a quarter: seen edge-on") << 2 << std::numbers::pi / 2 << true;
}

void FramePainterTest::perspectiveTurnsTheFrame() {
  QFETCH(std::int32_t, dimensions);
  QFETCH(double, turn);
  QFETCH(bool, atCentre);
  // A dwelling point, right of the centre; a 2D frame's Z is its marker.
  const std::int16_t z = dimensions == 3 ? 0 : 32767;
  const QSize size(160, 160);
  const QImage image =
      Draw(size, Frame({Lit(24000, 0, Qt::green, z)}, dimensions),
           {.showBlanked = false, .showPoints = false, .projection = {.perspective = true, .turn = turn}});
  const QList<QColor> centre = Around(image, Pixel(size, 0, 0));
  QCOMPARE(AnyShadeOf(centre, Qt::green), atCentre);
  QCOMPARE(AllBlack(centre), !atCentre);
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::FramePainterTest)
#include "FramePainterTest.moc"
