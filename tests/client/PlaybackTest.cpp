// SPDX-License-Identifier: MIT
// Playback on a clock the test moves: the frame shown follows the time
// played, the rate of frames or of points, looping and the steps.
#include <QSignalSpy>
#include <QTest>

#include "FakeClock.h"
#include "viewer/Playback.h"

namespace qln::client::test {

using std::chrono::milliseconds;

namespace {

// Time passes, ticking all the way; or not ticking, as on a machine too busy
// to, until one tick a whole interval after the time played.
void PlayFor(FakeClock &clock, milliseconds played, bool ticking) {
  if (ticking) {
    clock.Advance(played);
  } else {
    clock.Jump(played);
    clock.Advance(clock.Interval());
  }
}

}  // namespace

class PlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void playingFollowsTheClock_data();
  void playingFollowsTheClock();
  void newRateCountsFromNow();
  void rateIsClamped_data();
  void rateIsClamped();
  void stepsAndJumps_data();
  void stepsAndJumps();
  void onlyTheFramesGivenPlay_data();
  void onlyTheFramesGivenPlay();
  void playAtTheEndStartsOver();
  void newMovieStartsPausedAtFrameZero();
  void pointsPlayAtTheirRate_data();
  void pointsPlayAtTheirRate();
  void paceAndPointRateCountFromNow();
  void pointRateIsClamped_data();
  void pointRateIsClamped();
};

void PlaybackTest::playingFollowsTheClock_data() {
  QTest::addColumn<int>("fps");
  QTest::addColumn<int>("frames");
  QTest::addColumn<bool>("loop");
  QTest::addColumn<int>("playedMs");
  QTest::addColumn<bool>("ticking");
  QTest::addColumn<int>("shown");
  QTest::addColumn<bool>("playing");
  QTest::newRow("30 fps for a second") << 30 << 100 << true << 1000 << true << 30 << true;
  QTest::newRow("120 fps for a quarter second") << 120 << 100 << true << 250 << true << 30 << true;
  QTest::newRow("1 fps for three seconds") << 1 << 100 << true << 3000 << true << 3 << true;
  QTest::newRow("looping wraps to the start") << 30 << 25 << true << 1000 << true << 5 << true;
  QTest::newRow("without looping it stops on the last frame") << 30 << 25 << false << 1000 << true << 24 << false;
  QTest::newRow("a late tick skips frames") << 30 << 100 << true << 1000 << false << 31 << true;
}

void PlaybackTest::playingFollowsTheClock() {
  QFETCH(int, fps);
  QFETCH(int, frames);
  QFETCH(bool, loop);
  QFETCH(int, playedMs);
  QFETCH(bool, ticking);
  QFETCH(int, shown);
  QFETCH(bool, playing);
  FakeClock clock;
  Playback playback(clock);
  playback.SetFrameCount(frames);
  playback.SetFps(fps);
  playback.SetLoop(loop);
  playback.Play();
  QCOMPARE(clock.Interval(), milliseconds(1000 / fps));
  PlayFor(clock, milliseconds(playedMs), ticking);
  QCOMPARE(playback.Frame(), shown);
  QCOMPARE(playback.IsPlaying(), playing);
  QCOMPARE(clock.Running(), playing);
}

void PlaybackTest::newRateCountsFromNow() {
  FakeClock clock;
  Playback playback(clock);
  playback.SetFrameCount(1000);
  playback.Play();
  clock.Advance(milliseconds(1000));
  QCOMPARE(playback.Frame(), 30);
  playback.SetFps(60);
  QCOMPARE(playback.Frame(), 30);
  QCOMPARE(clock.Interval(), milliseconds(16));
  clock.Advance(milliseconds(500));
  QCOMPARE(playback.Frame(), 60);
}

void PlaybackTest::rateIsClamped_data() {
  QTest::addColumn<int>("asked");
  QTest::addColumn<int>("fps");
  QTest::newRow("zero") << 0 << 1;
  QTest::newRow("negative") << -5 << 1;
  QTest::newRow("above the top") << 500 << 120;
  QTest::newRow("in range") << 24 << 24;
}

void PlaybackTest::rateIsClamped() {
  QFETCH(int, asked);
  QFETCH(int, fps);
  FakeClock clock;
  Playback playback(clock);
  playback.SetFps(asked);
  QCOMPARE(playback.Fps(), fps);
}

void PlaybackTest::stepsAndJumps_data() {
  QTest::addColumn<bool>("loop");
  QTest::addColumn<int>("from");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("to");
  QTest::newRow("forward") << false << 3 << "forward" << 4;
  QTest::newRow("back") << false << 3 << "back" << 2;
  QTest::newRow("forward past the end, looping") << true << 9 << "forward" << 0;
  QTest::newRow("forward past the end") << false << 9 << "forward" << 9;
  QTest::newRow("back past the start, looping") << true << 0 << "back" << 9;
  QTest::newRow("back past the start") << false << 0 << "back" << 0;
  QTest::newRow("first") << true << 6 << "first" << 0;
  QTest::newRow("last") << true << 6 << "last" << 9;
  QTest::newRow("seek before the start") << true << 6 << "seek -4" << 0;
  QTest::newRow("seek beyond the end") << true << 6 << "seek 40" << 9;
  QTest::newRow("seek") << true << 6 << "seek 2" << 2;
}

void PlaybackTest::stepsAndJumps() {
  QFETCH(bool, loop);
  QFETCH(int, from);
  QFETCH(QString, action);
  QFETCH(int, to);
  FakeClock clock;
  Playback playback(clock);
  playback.SetFrameCount(10);
  playback.SetLoop(loop);
  playback.Play();
  playback.Seek(from);
  QSignalSpy changes(&playback, &Playback::frameChanged);
  if (action == QLatin1String("forward")) {
    playback.StepForward();
  } else if (action == QLatin1String("back")) {
    playback.StepBack();
  } else if (action == QLatin1String("first")) {
    playback.First();
  } else if (action == QLatin1String("last")) {
    playback.Last();
  } else {
    playback.Seek(action.section(QLatin1Char(' '), 1).toInt());
  }
  QCOMPARE(playback.Frame(), to);
  QCOMPARE(changes.size(), from == to ? 0 : 1);
  const bool stepped = action == QLatin1String("forward") || action == QLatin1String("back");
  QCOMPARE(playback.IsPlaying(), !stepped);
  // A jump while playing plays on from where it landed.
  if (playback.IsPlaying() && to < 9) {
    clock.Advance(milliseconds(34));
    QCOMPARE(playback.Frame(), to + 1);
  }
}

void PlaybackTest::onlyTheFramesGivenPlay_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("to");
  // The movie's frames 2, 5, 6 and 9 play.
  QTest::newRow("forward over a gap") << 2 << "forward" << 5;
  QTest::newRow("back over a gap") << 9 << "back" << 6;
  QTest::newRow("forward past the end wraps") << 9 << "forward" << 2;
  QTest::newRow("first") << 6 << "first" << 2;
  QTest::newRow("seek to a frame left out goes on") << 2 << "seek 3" << 5;
  QTest::newRow("seek back to a frame left out goes back") << 9 << "back to 7" << 6;
  QTest::newRow("seek back before the first") << 5 << "back to 0" << 2;
  QTest::newRow("seek past the last") << 5 << "seek 40" << 9;
  QTest::newRow("a second at 2 fps") << 2 << "play 1000" << 6;
}

void PlaybackTest::onlyTheFramesGivenPlay() {
  QFETCH(int, from);
  QFETCH(QString, action);
  QFETCH(int, to);
  FakeClock clock;
  Playback playback(clock);
  playback.SetFrames({2, 5, 6, 9});
  playback.SetFps(2);
  playback.Seek(from);
  QCOMPARE(playback.Frame(), from);
  const int number = action.section(QLatin1Char(' '), -1).toInt();
  if (action == QLatin1String("forward")) {
    playback.StepForward();
  } else if (action == QLatin1String("back")) {
    playback.StepBack();
  } else if (action == QLatin1String("first")) {
    playback.First();
  } else if (action.startsWith(QLatin1String("back to"))) {
    playback.SeekAtOrBefore(number);
  } else if (action.startsWith(QLatin1String("play"))) {
    playback.Play();
    clock.Advance(milliseconds(number));
  } else {
    playback.Seek(number);
  }
  QCOMPARE(playback.Frame(), to);
}

void PlaybackTest::playAtTheEndStartsOver() {
  FakeClock clock;
  Playback playback(clock);
  playback.SetFrameCount(10);
  playback.SetLoop(false);
  playback.Last();
  QSignalSpy playing(&playback, &Playback::playingChanged);
  playback.Play();
  QCOMPARE(playback.Frame(), 0);
  QCOMPARE(playing.size(), 1);
  playback.TogglePlay();
  QVERIFY(!playback.IsPlaying());
  QVERIFY(!clock.Running());
}

void PlaybackTest::newMovieStartsPausedAtFrameZero() {
  FakeClock clock;
  Playback playback(clock);
  playback.Play();
  QVERIFY(!playback.IsPlaying());  // nothing to play
  playback.SetFrameCount(10);
  playback.Seek(5);
  playback.Play();
  QSignalSpy changes(&playback, &Playback::frameChanged);
  playback.SetFrameCount(4);
  QCOMPARE(playback.Frame(), 0);
  QVERIFY(!playback.IsPlaying());
  QVERIFY(!clock.Running());
  QCOMPARE(changes.size(), 1);
}

void PlaybackTest::pointsPlayAtTheirRate_data() {
  // Frame f has points[f % points.size()] points.
  QTest::addColumn<QList<int>>("points");
  QTest::addColumn<int>("pointsPerSecond");
  QTest::addColumn<int>("frames");
  QTest::addColumn<bool>("loop");
  QTest::addColumn<int>("playedMs");
  QTest::addColumn<bool>("ticking");
  QTest::addColumn<int>("shown");
  QTest::addColumn<bool>("playing");
  // 7 520 points take 250.7 ms, so about four frames a second: frame 4
  // comes up at 1 002.7 ms, shown by the tick at 1 008 ms.
  QTest::newRow("7 520 points at 30 000 pps, for a second")
      << QList<int>{7520} << 30000 << 100 << true << 1000 << true << 3 << true;
  QTest::newRow("7 520 points at 30 000 pps, at the next tick")
      << QList<int>{7520} << 30000 << 100 << true << 1008 << true << 4 << true;
  QTest::newRow("7 520 points at 100 000 pps")
      << QList<int>{7520} << 100000 << 100 << true << 1000 << true << 13 << true;
  // Holds of 100, 200, 300, 400 ms: frames start at 0, 100, 300, 600, 1000.
  QTest::newRow("each frame as long as its own points")
      << QList<int>{3000, 6000, 9000, 12000} << 30000 << 100 << true << 650 << true << 3 << true;
  // 800 points take 8 ms at 100 000 pps: a scanner draws 126 frames by the
  // tick at 1 008 ms, and the screen shows every second one.
  QTest::newRow("frames shorter than a screen's are left out")
      << QList<int>{800} << 100000 << 1000 << true << 1010 << true << 126 << true;
  // One point's time, 33 µs at 30 000 pps: 30 545 frames by 1 008 ms.
  QTest::newRow("frames without points take a point's time")
      << QList<int>{0} << 30000 << 1000 << true << 1010 << true << 545 << true;
  QTest::newRow("looping wraps to the start") << QList<int>{3000} << 30000 << 4 << true << 450 << true << 0 << true;
  QTest::newRow("without looping it stops on the last frame")
      << QList<int>{3000} << 30000 << 4 << false << 450 << true << 3 << false;
  QTest::newRow("a late tick skips frames") << QList<int>{7520} << 30000 << 100 << true << 2000 << false << 8 << true;
}

void PlaybackTest::pointsPlayAtTheirRate() {
  QFETCH(QList<int>, points);
  QFETCH(int, pointsPerSecond);
  QFETCH(int, frames);
  QFETCH(bool, loop);
  QFETCH(int, playedMs);
  QFETCH(bool, ticking);
  QFETCH(int, shown);
  QFETCH(bool, playing);
  FakeClock clock;
  Playback playback(clock);
  playback.SetPointCounter([&points](int frame) { return points[frame % points.size()]; });
  playback.SetFrameCount(frames);
  playback.SetPace(Playback::Pace::PointsPerSecond);
  playback.SetPointsPerSecond(pointsPerSecond);
  playback.SetLoop(loop);
  playback.Play();
  // Ticks come as often as a 60 Hz screen shows a frame.
  QCOMPARE(clock.Interval(), milliseconds(16));
  PlayFor(clock, milliseconds(playedMs), ticking);
  QCOMPARE(playback.Frame(), shown);
  QCOMPARE(playback.IsPlaying(), playing);
  QCOMPARE(clock.Running(), playing);
}

void PlaybackTest::paceAndPointRateCountFromNow() {
  FakeClock clock;
  Playback playback(clock);
  // 3 000 points: 100 ms at 30 000 pps, 50 ms at 60 000.
  playback.SetPointCounter([](int) { return 3000; });
  playback.SetFrameCount(1000);
  playback.Play();
  clock.Advance(milliseconds(1000));
  QCOMPARE(playback.Frame(), 30);
  // Frame 30 came up now.
  playback.SetPace(Playback::Pace::PointsPerSecond);
  QCOMPARE(playback.CurrentPace(), Playback::Pace::PointsPerSecond);
  clock.Advance(milliseconds(250));
  QCOMPARE(playback.Frame(), 32);
  // Half of frame 32 at 30 000 pps, its other half at 60 000 pps: it ends
  // 25 ms later, at the tick after.
  playback.SetPointsPerSecond(60000);
  clock.Advance(milliseconds(24));
  QCOMPARE(playback.Frame(), 32);
  clock.Advance(milliseconds(16));
  QCOMPARE(playback.Frame(), 33);
  playback.SetPace(Playback::Pace::FramesPerSecond);
  QCOMPARE(clock.Interval(), milliseconds(1000 / 30));
  clock.Advance(milliseconds(1000));
  QCOMPARE(playback.Frame(), 63);
}

void PlaybackTest::pointRateIsClamped_data() {
  QTest::addColumn<int>("asked");
  QTest::addColumn<int>("pointsPerSecond");
  QTest::newRow("zero") << 0 << 1000;
  QTest::newRow("below the bottom") << 999 << 1000;
  QTest::newRow("above the top") << 100001 << 100000;
  QTest::newRow("in range") << 45000 << 45000;
}

void PlaybackTest::pointRateIsClamped() {
  QFETCH(int, asked);
  QFETCH(int, pointsPerSecond);
  FakeClock clock;
  Playback playback(clock);
  QCOMPARE(playback.PointsPerSecond(), 30000);
  playback.SetPointsPerSecond(asked);
  QCOMPARE(playback.PointsPerSecond(), pointsPerSecond);
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::PlaybackTest)
#include "PlaybackTest.moc"
