// SPDX-License-Identifier: MIT
// The viewer's timeline on the real library: the current and the empty
// frames marked, a click going to its frame, a long movie drawn only where
// it is in view and followed while playing, and thumbnails kept by slot
// until the slot's movie changes; the cache's own order of giving up
// thumbnails beside them.
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "ViewerSession.h"
#include "fixtures/IldaBuilder.h"
#include "viewer/FrameWidget.h"
#include "viewer/ThumbnailRenderer.h"
#include "viewer/Timeline.h"

namespace qln::client::test {

using qln::test::IldaBuilder;
using std::chrono::milliseconds;

namespace {

// Frame by frame, a line from the centre whose end moves with the frame;
// the frames `empty` names hold one 3D point each that the library takes as
// absent (all its fields zero; a 2D point has a Z of its own).
IldaBuilder Movie(std::int16_t frames, std::initializer_list<std::int16_t> empty = {}) {
  IldaBuilder movie;
  for (std::int16_t frame = 0; frame < frames; ++frame) {
    const IldaBuilder::FrameHeader header{.frameNumber = frame, .totalFrames = frames};
    if (std::find(empty.begin(), empty.end(), frame) != empty.end()) {
      movie.Frame3D(header, {{}});
    } else {
      const auto reach = static_cast<std::int16_t>(1000 + frame % 300 * 100);
      movie.Frame2D(header, {{.x = 0, .y = 0, .colorIndex = 5}, {.x = reach, .y = reach, .colorIndex = 5}});
    }
  }
  movie.EndHeader();
  return movie;
}

// A movie whose frame 0 is a square of another colour than Movie's.
IldaBuilder OtherMovie() {
  IldaBuilder movie;
  movie.Frame2D({.frameNumber = 0, .totalFrames = 2}, {{.x = -20000, .y = -20000, .colorIndex = 1},
                                                       {.x = 20000, .y = -20000, .colorIndex = 1},
                                                       {.x = 20000, .y = 20000, .colorIndex = 1}});
  movie.Frame2D({.frameNumber = 1, .totalFrames = 2}, {{.x = 5, .y = 5, .colorIndex = 1}});
  movie.EndHeader();
  return movie;
}

QImage Picture(Timeline *timeline) { return timeline->viewport()->grab().toImage(); }

bool Ringed(const QImage &picture, const Timeline *timeline, int frame) {
  const QRect thumbnail = timeline->ThumbnailRect(frame);
  return picture.pixel(thumbnail.left() - 1, thumbnail.center().y()) == Timeline::kCurrentMark;
}

bool MarkedEmpty(const QImage &picture, const Timeline *timeline, int frame) {
  const QRect thumbnail = timeline->ThumbnailRect(frame);
  return picture.pixel(thumbnail.left() + 1, thumbnail.top() + 10) == Timeline::kEmptyMark;
}

bool Waiting(const QImage &picture, const Timeline *timeline, int frame) {
  const QRect thumbnail = timeline->ThumbnailRect(frame);
  return picture.pixel(thumbnail.left() + 1, thumbnail.top() + 1) == Timeline::kWaiting;
}

// The frames with a cell wholly or partly in view.
QList<int> FramesInView(const Timeline *timeline, int frames) {
  QList<int> shown;
  for (int frame = 0; frame < frames; ++frame) {
    const QRect thumbnail = timeline->ThumbnailRect(frame);
    if (thumbnail.right() + 4 >= 0 && thumbnail.left() - 4 < timeline->viewport()->width()) {
      shown.append(frame);
    }
  }
  return shown;
}

bool AllDrawn(const Timeline *timeline, std::int32_t slot, const QList<int> &frames) {
  return std::ranges::all_of(frames, [&](int frame) { return timeline->Cache().Contains(slot, frame); });
}

}  // namespace

class TimelineTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { files_ = std::make_unique<TestFiles>(); }
  void cleanup() { files_.reset(); }

  void currentAndEmptyFramesAreMarked();
  void clickGoesToTheFrame();
  void longMovieIsDrawnWhereInViewAndFollowed();
  void thumbnailsStayUntilTheSlotsMovieChanges();
  void cacheGivesUpTheLeastRecentlyUsed();

 private:
  QString Settings() const { return files_->Path(QStringLiteral("settings.ini")); }
  std::unique_ptr<TestFiles> files_;
};

void TimelineTest::currentAndEmptyFramesAreMarked() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("marks.ild"), Movie(6, {1, 4}).Bytes())), 0);
  session.Viewer().Player().Pause();
  auto *timeline = session.Find<Timeline>("timeline");
  QTRY_VERIFY(AllDrawn(timeline, 0, {0, 1, 2, 3, 4, 5}));

  QImage picture = Picture(timeline);
  for (int frame = 0; frame < 6; ++frame) {
    QCOMPARE(Ringed(picture, timeline, frame), frame == 0);
    QCOMPARE(MarkedEmpty(picture, timeline, frame), frame == 1 || frame == 4);
  }
  session.Viewer().Player().Seek(3);
  QCOMPARE(timeline->CurrentFrame(), 3);
  picture = Picture(timeline);
  for (int frame = 0; frame < 6; ++frame) {
    QCOMPARE(Ringed(picture, timeline, frame), frame == 3);
  }
}

void TimelineTest::clickGoesToTheFrame() {
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("click.ild"), Movie(8).Bytes())), 0);
  auto *timeline = session.Find<Timeline>("timeline");
  QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, timeline->ThumbnailRect(5).center());
  QCOMPARE(session.Viewer().Player().Frame(), 5);
  QCOMPARE(session.Find<QSlider>("frameSlider")->value(), 5);
  QCOMPARE(session.Find<QSpinBox>("frameNumber")->value(), 5);
  QCOMPARE(session.Find<FrameWidget>("frameView")->Frame().points.at(1).X, std::int16_t{1500});
  QCOMPARE(timeline->CurrentFrame(), 5);
  // Beside the last cell there is no frame to go to.
  QTest::mouseClick(timeline->viewport(), Qt::LeftButton, {}, timeline->ThumbnailRect(8).center());
  QCOMPARE(session.Viewer().Player().Frame(), 5);
}

void TimelineTest::longMovieIsDrawnWhereInViewAndFollowed() {
  constexpr int kFrames = 30000;
  ViewerSession session(Settings());
  QCOMPARE(session.Load(files_->Write(QStringLiteral("long.ild"), Movie(kFrames).Bytes())), 0);
  Playback &playback = session.Viewer().Player();
  playback.Pause();
  auto *timeline = session.Find<Timeline>("timeline");
  QTRY_VERIFY(AllDrawn(timeline, 0, FramesInView(timeline, kFrames)));
  // Only what is in view was asked for, give or take a cell the window's
  // last settling of its layout moved out of view.
  const QList<int> inView = FramesInView(timeline, kFrames);
  QVERIFY(!inView.isEmpty() && inView.size() < 40);
  QVERIFY(timeline->Cache().Size() <= static_cast<std::size_t>(inView.size()) + 1);

  playback.Seek(kFrames - 1);
  QVERIFY(timeline->viewport()->rect().contains(timeline->ThumbnailRect(kFrames - 1)));
  QTRY_VERIFY(timeline->Cache().Contains(0, kFrames - 1));

  playback.Seek(0);
  playback.Play();
  const int cellsInView = timeline->viewport()->width() / Timeline::kCellWidth;
  // Several pages of the strip at 30 frames a second, looked at tick by tick.
  for (int tick = 0; tick < 4 * cellsInView; ++tick) {
    session.clock.Advance(milliseconds(34));
    const QRect current = timeline->ThumbnailRect(playback.Frame());
    QVERIFY2(timeline->viewport()->rect().contains(current), qPrintable(QString::number(playback.Frame())));
  }
  QVERIFY(playback.Frame() > 2 * cellsInView);
}

void TimelineTest::thumbnailsStayUntilTheSlotsMovieChanges() {
  ViewerSession session(Settings());
  auto *timeline = session.Find<Timeline>("timeline");
  const QString first = files_->Write(QStringLiteral("first.ild"), Movie(3).Bytes());
  QCOMPARE(session.Load(first), 0);
  QTRY_VERIFY(AllDrawn(timeline, 0, {0, 1, 2}));
  const QImage firstFrame = Picture(timeline);
  QCOMPARE(session.Load(files_->Write(QStringLiteral("second.ild"), Movie(2).Bytes())), 1);
  QTRY_VERIFY(AllDrawn(timeline, 1, {0, 1}));
  QCOMPARE(timeline->Cache().Size(), std::size_t{5});

  // Back to slot 0: its thumbnails show at once, before any worker could answer.
  emit session.Find<QComboBox>("slotChooser")->activated(0);
  QVERIFY(!Waiting(Picture(timeline), timeline, 0));
  QCOMPARE(Picture(timeline), firstFrame);

  session.Find<QPushButton>("closeMovie")->click();
  QVERIFY(!timeline->Cache().Contains(0, 0));
  QVERIFY(timeline->Cache().Contains(1, 0));
  QCOMPARE(session.Load(files_->Write(QStringLiteral("other.ild"), OtherMovie().Bytes())), 0);
  QTRY_VERIFY(AllDrawn(timeline, 0, {0, 1}));
  const QImage shown = Picture(timeline).copy(timeline->ThumbnailRect(0));
  const QSize side(Timeline::kThumbnailSide, Timeline::kThumbnailSide);
  QCOMPARE(shown, DrawThumbnail(FrameFetcher(session.functions).Fetch(0, 0), side).image);
  QVERIFY(shown != firstFrame.copy(timeline->ThumbnailRect(0)));
}

void TimelineTest::cacheGivesUpTheLeastRecentlyUsed() {
  ThumbnailCache cache(3);
  for (int frame = 0; frame < 3; ++frame) {
    cache.Put(0, frame, {});
  }
  QVERIFY(cache.Find(0, 0) != nullptr);
  cache.Put(2, 0, {.image = {}, .empty = true});
  QVERIFY(!cache.Contains(0, 1));
  QCOMPARE(cache.Size(), std::size_t{3});
  // Contains does not count as a use; Find does.
  QVERIFY(cache.Contains(0, 2));
  cache.Put(0, 7, {});
  QVERIFY(!cache.Contains(0, 2));
  QVERIFY(cache.Contains(0, 0));
  QVERIFY(cache.Find(2, 0)->empty);
  // Putting a thumbnail again replaces it and makes it the most recent.
  cache.Put(0, 0, {.image = {}, .empty = true});
  cache.Put(3, 3, {});
  QVERIFY(cache.Find(0, 0)->empty);
  QVERIFY(!cache.Contains(0, 7));

  cache.DropSlot(0);
  QVERIFY(!cache.Contains(0, 0));
  QVERIFY(cache.Contains(2, 0) && cache.Contains(3, 3));
  QCOMPARE(cache.Size(), std::size_t{2});
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::TimelineTest)
#include "TimelineTest.moc"
