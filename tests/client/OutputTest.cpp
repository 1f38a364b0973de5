// SPDX-License-Identifier: MIT
// The viewer's laser output on the fake library: finding DACs, the settings
// a play makes, plays on the worker thread and their end by Stop, by the
// DAC or by the viewer, the library's words for a failure, and the panel
// of a library without laser output.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

#include "FakeDac.h"
#include "ViewerSession.h"
#include "viewer/OutputPanel.h"

namespace qln::client::test {

namespace {

constexpr std::int32_t kSlot = 2;
constexpr int kFrames = 4;
const QString kDac = QStringLiteral("etherdream://10.0.0.7:7765");
// The fake's figures of a DAC that plays.
const QString kFigures = QStringLiteral("100 frames, 3000 points sent; buffer 1500 points; 2 underruns, 1 refusals");
constexpr int kWaitMs = 5000;

// The panel alone on a library, showing a movie of kFrames frames in kSlot.
struct PanelSession {
  explicit PanelSession(const char *libraryFile = QUILLSCOPE_FAKE_WHOLE) {
    static_cast<void>(BindDLLFunctions(functions, presenter, libraryFile));
    panel = std::make_unique<OutputPanel>(functions);
    panel->ShowMovie(kSlot, kFrames);
    panel->show();
  }

  template <typename Widget>
  Widget *Find(const char *name) const {
    return panel->findChild<Widget *>(QLatin1String(name));
  }

  void Type(const char *name, const QString &text) const {
    QWidget *field = Find<QWidget>(name);
    if (auto *box = qobject_cast<QSpinBox *>(field)) {
      box->selectAll();
    } else {
      qobject_cast<QLineEdit *>(field)->clear();
    }
    QTest::keyClicks(field, text);
  }

  QString Status() const { return Find<QLabel>("dacStatus")->text(); }
  bool StopEnabled() const { return Find<QPushButton>("stopDac")->isEnabled(); }
  bool PlayEnabled() const {
    return Find<QPushButton>("playMovieOnDac")->isEnabled() && Find<QPushButton>("playFrameOnDac")->isEnabled();
  }
  bool WaitForTheEnd() const {
    return QTest::qWaitFor([this] { return !panel->IsPlaying(); }, kWaitMs);
  }

  DLLFunctions functions;
  RecordingPresenter presenter;
  std::unique_ptr<OutputPanel> panel;
};

}  // namespace

class OutputTest : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void findsAndListsTheDacs();
  void settingsReachTheDac_data();
  void settingsReachTheDac();
  void playRunsOnAWorkerUntilStopped();
  void stopIsEnabledExactlyWhileAPlayRuns_data();
  void stopIsEnabledExactlyWhileAPlayRuns();
  void failedPlayShowsTheLibrarysWords_data();
  void failedPlayShowsTheLibrarysWords();
  void playNeedsAMovieAndAnAddress_data();
  void playNeedsAMovieAndAnAddress();
  void withoutLaserOutputThePanelIsOff_data();
  void withoutLaserOutputThePanelIsOff();

  void viewerEndsThePlay_data();
  void viewerEndsThePlay();
  void playFramePlaysTheViewersFrame();

  void anEndingSignalStopsThePlayAndQuits_data();
  void anEndingSignalStopsThePlayAndQuits();
};

void OutputTest::init() {
  // Calls left over from the test before, which shares the loaded fake.
  PanelSession session;
  FakeDac(session.functions).TakeCalls();
}

void OutputTest::findsAndListsTheDacs() {
  PanelSession session;
  const FakeDac dac(session.functions);
  auto *found = session.Find<QListWidget>("foundDacs");

  session.Find<QPushButton>("findDacs")->click();
  QTRY_COMPARE_WITH_TIMEOUT(found->count(), 2, kWaitMs);
  // Read on the thread that searched: the fake, as the library, keeps them per thread.
  QCOMPARE(found->item(0)->text(), kDac + QStringLiteral("  a found DAC"));
  QCOMPARE(found->item(1)->text(), QStringLiteral("idn://10.0.0.8:7255  a found DAC"));
  QCOMPARE(session.Status(), QStringLiteral("Found 2 DACs."));
  QCOMPARE(dac.TakeCalls(), QStringList{QStringLiteral("find 2000")});
  QVERIFY(session.Find<QPushButton>("findDacs")->isEnabled());

  found->setCurrentRow(1);
  QCOMPARE(session.Find<QLineEdit>("dacAddress")->text(), QStringLiteral("idn://10.0.0.8:7255"));
  found->setCurrentRow(0);
  QCOMPARE(session.Find<QLineEdit>("dacAddress")->text(), kDac);
}

void OutputTest::settingsReachTheDac_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("typed");
  QTest::addColumn<QStringList>("calls");

  // The values set, in the order the panel sets them; typed, box by box
  // (the scan size sets both axes), an empty one left as it was.
  const auto calls = [](const QList<int> &values, const char *play) {
    const std::int32_t settings[] = {QLN_DAC_POINTS_PER_SECOND, QLN_DAC_POWER,          QLN_DAC_SCALE_X,
                                     QLN_DAC_SCALE_Y,           QLN_DAC_COLOR_DELAY_US, QLN_DAC_DWELL_START_US,
                                     QLN_DAC_DWELL_END_US,      QLN_DAC_BLANKING_STEP};
    QStringList made{"open " + kDac};
    for (qsizetype index = 0; index < values.size(); ++index) {
      made.append(QStringLiteral("set %1 %2").arg(settings[index]).arg(values[index]));
    }
    return made << QLatin1String(play) << QStringLiteral("close 0");
  };
  QTest::newRow("the defaults, the movie")
      << "playMovieOnDac" << QStringList{} << calls({30000, 100, 1000, 1000, 0, 400, 100, 2048}, "play 2 0 -1 0");
  QTest::newRow("typed, the movie") << "playMovieOnDac" << QStringList{"12000", "40", "500"}
                                    << calls({12000, 40, 500, 500, 0, 400, 100, 2048}, "play 2 0 -1 0");
  QTest::newRow("typed, the frame") << "playFrameOnDac" << QStringList{"45000", "0", "1"}
                                    << calls({45000, 0, 1, 1, 0, 400, 100, 2048}, "play 2 3 3 0");
  // Each timing in microseconds and the step in DAC units, to its own setting.
  QTest::newRow("the timings typed") << "playMovieOnDac" << QStringList{"", "", "", "150", "250", "60", "4000"}
                                     << calls({30000, 100, 1000, 1000, 150, 250, 60, 4000}, "play 2 0 -1 0");
  QTest::newRow("the timings at their ends")
      << "playMovieOnDac" << QStringList{"", "", "", "100000", "0", "100000", "1"}
      << calls({30000, 100, 1000, 1000, 100000, 0, 100000, 1}, "play 2 0 -1 0");
}

void OutputTest::settingsReachTheDac() {
  QFETCH(QString, button);
  QFETCH(QStringList, typed);
  QFETCH(QStringList, calls);

  PanelSession session;
  const FakeDac dac(session.functions);
  session.panel->ShowFrame(3);
  session.Type("dacAddress", kDac);
  const char *const boxes[] = {"pointsPerSecond", "laserPower", "scanSize",   "colourDelay",
                               "dwellStart",      "dwellEnd",   "largestStep"};
  for (qsizetype index = 0; index < typed.size(); ++index) {
    if (!typed[index].isEmpty()) {
      session.Type(boxes[index], typed[index]);
    }
  }
  session.Find<QPushButton>(button.toLatin1().constData())->click();
  QTRY_VERIFY_WITH_TIMEOUT(dac.Playing(), kWaitMs);
  session.panel->Stop();
  QVERIFY(session.WaitForTheEnd());
  QCOMPARE(dac.TakeCalls(), calls);
}

void OutputTest::playRunsOnAWorkerUntilStopped() {
  PanelSession session;
  const FakeDac dac(session.functions);
  session.Type("dacAddress", kDac);

  session.Find<QPushButton>("playMovieOnDac")->click();
  // The fake's play returns only when stopped: the GUI thread goes on
  // polling meanwhile only when the play runs elsewhere.
  QTRY_VERIFY_WITH_TIMEOUT(dac.Playing(), kWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(session.Status(), "Playing on " + kDac + ": " + kFigures, kWaitMs);
  QVERIFY(session.panel->IsPlaying());

  session.Find<QPushButton>("stopDac")->click();
  QVERIFY(session.WaitForTheEnd());
  QVERIFY(!dac.Playing());
  QCOMPARE(session.Status(), "Stopped on " + kDac + " after " + kFigures);
  QCOMPARE(dac.TakeCalls().last(), QStringLiteral("close 0"));

  // The DAC was closed: the next play opens it again.
  session.Find<QPushButton>("playMovieOnDac")->click();
  QTRY_VERIFY_WITH_TIMEOUT(dac.Playing(), kWaitMs);
  session.panel->Stop();
  QVERIFY(session.WaitForTheEnd());
}

void OutputTest::stopIsEnabledExactlyWhileAPlayRuns_data() {
  QTest::addColumn<QString>("address");
  QTest::addColumn<bool>("waitForThePlay");
  QTest::addColumn<bool>("pressStop");

  QTest::newRow("stopped while it plays") << kDac << true << true;
  // Before the worker has opened the DAC or begun to play: the stop is not lost.
  QTest::newRow("stopped at once") << kDac << false << true;
  QTest::newRow("dropped by the DAC") << QStringLiteral("idn://dropping:7255") << false << false;
  QTest::newRow("no DAC there") << QStringLiteral("etherdream://nowhere") << false << false;
}

void OutputTest::stopIsEnabledExactlyWhileAPlayRuns() {
  QFETCH(QString, address);
  QFETCH(bool, waitForThePlay);
  QFETCH(bool, pressStop);

  PanelSession session;
  const FakeDac dac(session.functions);
  session.Type("dacAddress", address);
  QVERIFY(!session.StopEnabled());
  QVERIFY(session.PlayEnabled());

  session.Find<QPushButton>("playMovieOnDac")->click();
  QVERIFY(session.panel->IsPlaying());
  QVERIFY(session.StopEnabled());
  QVERIFY(!session.PlayEnabled());
  if (waitForThePlay) {
    QTRY_VERIFY_WITH_TIMEOUT(dac.Playing(), kWaitMs);
    QVERIFY(session.StopEnabled());
  }
  if (pressStop) {
    session.Find<QPushButton>("stopDac")->click();
  }
  QVERIFY(session.WaitForTheEnd());
  QVERIFY(!dac.Playing());
  QVERIFY(!session.StopEnabled());
  QVERIFY(session.PlayEnabled());
}

void OutputTest::failedPlayShowsTheLibrarysWords_data() {
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("shown");

  QTest::newRow("no DAC answers") << QStringLiteral("etherdream://nowhere")
                                  << QStringLiteral(
                                         "Could not play on etherdream://nowhere: no DAC answers at that address");
  QTest::newRow("the DAC drops the play")
      << QStringLiteral("idn://dropping:7255")
      << QStringLiteral("Could not play on idn://dropping:7255: the DAC closed the connection");
}

void OutputTest::failedPlayShowsTheLibrarysWords() {
  QFETCH(QString, address);
  QFETCH(QString, shown);

  PanelSession session;
  session.Type("dacAddress", address);
  session.Find<QPushButton>("playMovieOnDac")->click();
  QVERIFY(session.WaitForTheEnd());
  QCOMPARE(session.Status(), shown);

  // Shown until the next action, whatever is changed before it.
  session.Type("pointsPerSecond", QStringLiteral("20000"));
  session.panel->ShowFrame(1);
  QTest::qWait(0);
  QCOMPARE(session.Status(), shown);
  session.Find<QPushButton>("findDacs")->click();
  QVERIFY(session.Status() != shown);
  QTRY_COMPARE_WITH_TIMEOUT(session.Status(), QStringLiteral("Found 2 DACs."), kWaitMs);
}

void OutputTest::playNeedsAMovieAndAnAddress_data() {
  QTest::addColumn<int>("frames");
  QTest::addColumn<QString>("address");
  QTest::addColumn<bool>("playable");

  QTest::newRow("a movie and an address") << kFrames << kDac << true;
  QTest::newRow("no address") << kFrames << QString() << false;
  QTest::newRow("only blanks") << kFrames << QStringLiteral("   ") << false;
  QTest::newRow("no movie") << 0 << kDac << false;
}

void OutputTest::playNeedsAMovieAndAnAddress() {
  QFETCH(int, frames);
  QFETCH(QString, address);
  QFETCH(bool, playable);

  PanelSession session;
  session.panel->ShowMovie(kSlot, frames);
  session.Type("dacAddress", address);
  QCOMPARE(session.PlayEnabled(), playable);
  QVERIFY(!session.StopEnabled());
}

void OutputTest::withoutLaserOutputThePanelIsOff_data() {
  QTest::addColumn<QString>("library");

  QTest::newRow("a library before laser output") << QStringLiteral(QUILLSCOPE_FAKE_WITHOUT_LASER_OUTPUT);
  QTest::newRow("no library") << QStringLiteral("libQuillonNowhere.so");
}

void OutputTest::withoutLaserOutputThePanelIsOff() {
  QFETCH(QString, library);

  const QByteArray file = library.toLocal8Bit();
  PanelSession session(file.constData());
  QVERIFY(!session.panel->isEnabled());
  QCOMPARE(session.Status(), QStringLiteral("This library has no laser output."));
}

void OutputTest::viewerEndsThePlay_data() {
  QTest::addColumn<QString>("action");

  QTest::newRow("closing the window") << "close window";
  QTest::newRow("closing the movie") << "close movie";
  QTest::newRow("a load into the movie's slot") << "load";
}

void OutputTest::viewerEndsThePlay() {
  QFETCH(QString, action);

  TestFiles files;
  ViewerSession session(files.Path(QStringLiteral("settings.ini")), QUILLSCOPE_FAKE_WHOLE);
  const FakeDac dac(session.functions);
  // The fake reads every movie into slot 2.
  QCOMPARE(session.Load(QStringLiteral("/any/movie.fake")), kSlot);
  QTest::keyClicks(session.Find<QLineEdit>("dacAddress"), kDac);
  session.Find<QPushButton>("playMovieOnDac")->click();
  QTRY_VERIFY_WITH_TIMEOUT(dac.Playing(), kWaitMs);

  if (action == "close window") {
    session.Viewer().close();
  } else if (action == "close movie") {
    session.Find<QAction>("closeMovieAction")->trigger();
  } else {
    session.Viewer().Open(QStringLiteral("/any/other.fake"));
  }
  QTRY_VERIFY_WITH_TIMEOUT(!dac.Playing(), kWaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(!session.Find<OutputPanel>("outputPanel")->IsPlaying(), kWaitMs);
  QVERIFY(session.WaitForLoads());
}

void OutputTest::playFramePlaysTheViewersFrame() {
  TestFiles files;
  ViewerSession session(files.Path(QStringLiteral("settings.ini")), QUILLSCOPE_FAKE_WHOLE);
  const FakeDac dac(session.functions);
  QCOMPARE(session.Load(QStringLiteral("/any/movie.fake")), kSlot);
  session.Find<QSpinBox>("frameNumber")->setValue(3);
  QTest::keyClicks(session.Find<QLineEdit>("dacAddress"), kDac);
  dac.TakeCalls();

  session.Find<QPushButton>("playFrameOnDac")->click();
  QTRY_VERIFY_WITH_TIMEOUT(dac.Playing(), kWaitMs);
  session.Find<QPushButton>("stopDac")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!session.Find<OutputPanel>("outputPanel")->IsPlaying(), kWaitMs);
  QVERIFY(dac.TakeCalls().contains(QStringLiteral("play 2 3 3 0")));
}

void OutputTest::anEndingSignalStopsThePlayAndQuits_data() {
  QTest::addColumn<int>("signal");

  // Each signal once: a second of the same kind ends the program outright.
  QTest::newRow("Ctrl-C") << SIGINT;
  QTest::newRow("a service manager's stop") << SIGTERM;
  QTest::newRow("a terminal that closes") << SIGHUP;
}

// The program gets a signal while a DAC plays: the play is stopped at once,
// and the program's event loop ends cleanly, as on Quit.
void OutputTest::anEndingSignalStopsThePlayAndQuits() {
  QFETCH(int, signal);

  PanelSession session;
  const FakeDac dac(session.functions);
  session.Type("dacAddress", kDac);
  session.Find<QPushButton>("playMovieOnDac")->click();
  QTRY_VERIFY_WITH_TIMEOUT(dac.Playing(), kWaitMs);

  QTimer signalling;
  signalling.setSingleShot(true);
  connect(&signalling, &QTimer::timeout, this, [signal] { std::raise(signal); });
  signalling.start(0);
  // Bounded: a signal that is not taken leaves the loop by this instead.
  QTimer bound;
  bound.setSingleShot(true);
  connect(&bound, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
  bound.start(kWaitMs);
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(session.WaitForTheEnd());
  QVERIFY(!dac.Playing());
  QVERIFY(dac.TakeCalls().contains(QStringLiteral("close 0")));
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::OutputTest)
#include "OutputTest.moc"
