// SPDX-License-Identifier: MIT
// The frame drawing, by its pixels: frames of known lit and blanked moves
// painted into images of several shapes, plainly and in the beam look, and
// contact-sheet cells side by side.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <numbers>

#include "FramePixels.h"
#include "SheetLayout.h"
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

DrawingOptions Beam(bool showBlanked = false) {
  return {.showBlanked = showBlanked, .showPoints = false, .projection = {}, .beam = true};
}

QImage Draw(QSize size, const MovieFrame &frame, DrawingOptions options = {}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);  // anything the painter leaves shows
  QPainter painter(&image);
  FramePainter(options).Paint(painter, QRectF(image.rect()), frame);
  return image;
}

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

// The full ILDA square's outline, every side on the square's edge.
MovieFrame FullSquare() {
  return Frame({Lit(-32768, -32768, Qt::yellow), Lit(32767, -32768, Qt::yellow), Lit(32767, 32767, Qt::yellow),
                Lit(-32768, 32767, Qt::yellow)});
}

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
  void linesOnTheSquaresEdgeAreDrawnWhole_data();
  void linesOnTheSquaresEdgeAreDrawnWhole();
  void sheetCellsHaveABlackGap_data();
  void sheetCellsHaveABlackGap();
  void beamAddsLightWhereLinesCross();
  void beamIsBrighterWhereThePointsCrowd();
  void beamGlowsAroundLitMoves_data();
  void beamGlowsAroundLitMoves();
  void beamShowsBlankedMovesOnlyWhenAsked_data();
  void beamShowsBlankedMovesOnlyWhenAsked();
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

void FramePainterTest::linesOnTheSquaresEdgeAreDrawnWhole_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("square view") << QSize(160, 160);
  QTest::newRow("wide view") << QSize(400, 150);
  QTest::newRow("tall view") << QSize(150, 400);
}

void FramePainterTest::linesOnTheSquaresEdgeAreDrawnWhole() {
  QFETCH(QSize, size);
  const QImage image = Draw(size, FullSquare());
  // Across each side where the square meets the image's edge: the edge's
  // own pixel stays black, and the pixels next to it hold a whole line's
  // light, not the half a line centred on the edge would leave.
  const int side = std::min(size.width(), size.height());
  const int left = (size.width() - side) / 2;
  const int top = (size.height() - side) / 2;
  struct Across {
    const char *name;
    QPoint edge;
    QPoint inwards;
  };
  const Across sides[] = {
      {"left", {left, top + side / 2}, {1, 0}},
      {"right", {left + side - 1, top + side / 2}, {-1, 0}},
      {"top", {left + side / 2, top}, {0, 1}},
      {"bottom", {left + side / 2, top + side - 1}, {0, -1}},
  };
  for (const Across &across : sides) {
    QVERIFY2(IsBlack(image.pixelColor(across.edge)), across.name);
    int light = 0;
    for (int step = 1; step <= 4; ++step) {
      light += Brightest({image.pixelColor(across.edge + step * across.inwards)});
    }
    QVERIFY2(light >= 230, qPrintable(QStringLiteral("%1: %2").arg(across.name).arg(light)));
  }
}

void FramePainterTest::sheetCellsHaveABlackGap_data() {
  QTest::addColumn<bool>("beam");
  QTest::newRow("plain") << false;
  QTest::newRow("beam look") << true;
}

void FramePainterTest::sheetCellsHaveABlackGap() {
  QFETCH(bool, beam);
  // Two frames filling their squares, side by side on a sheet.
  const render::SheetLayout layout(2, 100);
  QImage sheet(static_cast<int>(layout.Width()), static_cast<int>(layout.Height()), QImage::Format_RGB32);
  sheet.fill(Qt::black);
  {
    QPainter painter(&sheet);
    const FramePainter framePainter({.showBlanked = false, .showPoints = false, .projection = {}, .beam = beam});
    for (int frame = 0; frame < 2; ++frame) {
      const render::ViewRect cell = layout.Cell(frame);
      framePainter.Paint(painter, QRectF(cell.left, cell.top, cell.width, cell.height), FullSquare());
    }
  }
  const render::ViewRect first = layout.Cell(0);
  const render::ViewRect second = layout.Cell(1);
  const int middle = static_cast<int>(first.top + first.height / 2);
  const auto litNear = [&](int from, int to) {
    int most = 0;
    for (int x = from; x <= to; ++x) {
      most = std::max(most, Brightest({sheet.pixelColor(x, middle)}));
    }
    return most;
  };
  const int firstRight = static_cast<int>(first.left + first.width);
  const int secondLeft = static_cast<int>(second.left);
  // Each frame's side is drawn in its own cell...
  QVERIFY(litNear(firstRight - 4, firstRight - 1) >= 128);
  QVERIFY(litNear(secondLeft, secondLeft + 3) >= 128);
  // ... and between the cells lies black.
  QVERIFY(secondLeft - firstRight >= 4);
  for (int x = firstRight; x < secondLeft; ++x) {
    QVERIFY2(IsBlack(sheet.pixelColor(x, middle)), qPrintable(QString::number(x)));
  }
}

void FramePainterTest::beamAddsLightWhereLinesCross() {
  // A red move across the middle and a green one up through it.
  const QSize size(160, 160);
  const MovieFrame cross =
      Frame({Blanked(-20000, 0), Lit(20000, 0, Qt::red), Blanked(0, -20000), Lit(0, 20000, Qt::green)});
  const QList<QColor> middle = Around(Draw(size, cross, Beam()), Pixel(size, 0, 0));
  // Added, not painted over: both lights at once, yellow.
  QVERIFY(std::any_of(middle.begin(), middle.end(),
                      [](const QColor &p) { return p.red() >= 100 && p.green() >= 100 && p.blue() == 0; }));
  const QList<QColor> redAlone = Around(Draw(size, cross, Beam()), Pixel(size, 10000, 0));
  QVERIFY(std::all_of(redAlone.begin(), redAlone.end(), [](const QColor &p) { return p.green() < 40; }));
}

void FramePainterTest::beamIsBrighterWhereThePointsCrowd() {
  // The left half of a line in one move, the right half in twenty: the
  // beam spends twenty times as long on the right.
  std::vector<MoviePoint> points = {Blanked(-24000, 0), Lit(-4000, 0, Qt::blue), Blanked(4000, 0)};
  for (int i = 1; i <= 20; ++i) {
    points.push_back(Lit(static_cast<std::int16_t>(4000 + i * 1000), 0, Qt::blue));
  }
  const QSize size(240, 240);
  const QImage image = Draw(size, Frame(points), Beam());
  const int sparse = Brightest(Around(image, Pixel(size, -14000, 0)));
  const int crowded = Brightest(Around(image, Pixel(size, 14000, 0)));
  QVERIFY2(sparse > 0 && crowded >= 2 * sparse, qPrintable(QStringLiteral("%1 %2").arg(sparse).arg(crowded)));

  // A point shown once against one held for six: the beam that dwells
  // burns past blue into white.
  std::vector<MoviePoint> spots = {Blanked(-15000, 0), Lit(-15000, 0, Qt::blue), Blanked(15000, 0)};
  spots.insert(spots.end(), 6, Lit(15000, 0, Qt::blue));
  const QImage dwelling = Draw(size, Frame(spots), Beam());
  const auto reddest = [&](QPointF at) {
    const QList<QColor> pixels = Around(dwelling, at);
    return std::max_element(pixels.begin(), pixels.end(),
                            [](const QColor &a, const QColor &b) { return a.red() < b.red(); })
        ->red();
  };
  QVERIFY(Brightest(Around(dwelling, Pixel(size, -15000, 0))) >= 128);
  QCOMPARE(reddest(Pixel(size, -15000, 0)), 0);
  QVERIFY(reddest(Pixel(size, 15000, 0)) >= 128);
}

void FramePainterTest::beamGlowsAroundLitMoves_data() {
  QTest::addColumn<bool>("beam");
  QTest::addColumn<int>("side");  // of the square picture
  QTest::addColumn<int>("away");  // pixels beside the line
  QTest::addColumn<bool>("lit");
  // The glow reaches about as far in a share of the picture at every size:
  // a small picture's fine strokes stay apart.
  QTest::newRow("beam, on the line") << true << 200 << 0 << true;
  QTest::newRow("beam, beside the line") << true << 200 << 2 << true;
  QTest::newRow("beam, far from the line") << true << 200 << 5 << false;
  QTest::newRow("beam, beside the line of a large picture") << true << 1600 << 8 << true;
  QTest::newRow("beam, far from the line of a large picture") << true << 1600 << 24 << false;
  QTest::newRow("plain, beside the line") << false << 200 << 2 << false;
}

void FramePainterTest::beamGlowsAroundLitMoves() {
  QFETCH(bool, beam);
  QFETCH(int, side);
  QFETCH(int, away);
  QFETCH(bool, lit);
  const QSize size(side, side);
  const QImage image =
      Draw(size, Frame({Blanked(-20000, 0), Lit(20000, 0, Qt::red)}), beam ? Beam() : DrawingOptions{});
  const QPointF onLine = Pixel(size, 0, 0);
  const QColor pixel = image.pixelColor(onLine.toPoint() + QPoint(0, away));
  QCOMPARE(pixel.red() >= 8, lit);
  QCOMPARE(pixel.green(), pixel.blue());
}

void FramePainterTest::beamShowsBlankedMovesOnlyWhenAsked_data() {
  QTest::addColumn<bool>("showBlanked");
  QTest::newRow("blanked moves hidden") << false;
  QTest::newRow("blanked moves shown") << true;
}

void FramePainterTest::beamShowsBlankedMovesOnlyWhenAsked() {
  QFETCH(bool, showBlanked);
  // A lit move along the bottom, the blanked moves far above it.
  const QSize size(200, 200);
  const QImage image = Draw(size,
                            Frame({Blanked(-20000, 20000), Lit(-20000, -20000, Qt::green),
                                   Lit(20000, -20000, Qt::green), Blanked(20000, 20000)}),
                            Beam(showBlanked));
  bool greySeen = false;
  for (double t : {0.3, 0.5, 0.7}) {
    const QList<QColor> pixels = Around(image, Pixel(size, -20000 + t * 40000, 20000));
    QVERIFY(showBlanked ? AllBlackOrGrey(pixels) : AllBlack(pixels));
    greySeen = greySeen || std::any_of(pixels.begin(), pixels.end(), IsGrey);
  }
  QCOMPARE(greySeen, showBlanked);
  QVERIFY(AnyShadeOf(Around(image, Pixel(size, 0, -20000)), Qt::green) ||
          Brightest(Around(image, Pixel(size, 0, -20000))) > 60);
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::FramePainterTest)
#include "FramePainterTest.moc"
