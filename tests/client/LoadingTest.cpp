// SPDX-License-Identifier: MIT
// Loads on the viewer's worker thread, watched from the GUI thread: the
// progress of this very load, Stop and the frames it leaves, loads waiting
// their turn, failures and damage in the library's words, a window closed
// in the middle of a load, and the library's messages raised on the worker.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <atomic>
#include <thread>

#include "LibraryMessages.h"
#include "ViewerSession.h"
#include "fixtures/IldaBuilder.h"

namespace qln::client::test {

using qln::test::IldaBuilder;

namespace {

// With reading priority 1 the library pauses 100 ms before every section,
// so a movie of many frames takes seconds.
IldaBuilder Frames(std::int16_t frames) {
  IldaBuilder movie;
  for (std::int16_t frame = 0; frame < frames; ++frame) {
    movie.Frame2D({.frameNumber = frame, .totalFrames = frames},
                  {{.x = -100, .y = frame, .colorIndex = 1}, {.x = 100, .y = frame, .colorIndex = 2}});
  }
  movie.EndHeader();
  return movie;
}

constexpr std::int16_t kSlowFrames = 40;

}  // namespace

class LoadingTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { files_ = std::make_unique<TestFiles>(); }
  void cleanup() { files_.reset(); }

  void slowLoadShowsProgressAndStops();
  void progressIsOfThisLoad_data();
  void progressIsOfThisLoad();
  void loadsWaitTheirTurn();
  void failedLoadsAreSaidInWords_data();
  void failedLoadsAreSaidInWords();
  void damageKeepsAWarningLine();
  void closingDuringALoadStopsIt();
  void messageFromTheWorkerIsShownByTheGuiThread();

 private:
  QString Settings() const { return files_->Path(QStringLiteral("settings.ini")); }
  std::unique_ptr<TestFiles> files_;
};

void LoadingTest::slowLoadShowsProgressAndStops() {
  ViewerSession session(Settings());
  const QString path = files_->Write(QStringLiteral("slow.ild"), Frames(kSlowFrames).Bytes());
  session.Find<QSpinBox>("readingPriority")->setValue(1);
  auto *progress = session.Find<QProgressBar>("loadProgress");
  auto *stop = session.Find<QPushButton>("stopLoading");

  session.Viewer().Open(path);
  QVERIFY(session.Viewer().IsLoading());
  QVERIFY(progress->isVisible());
  QVERIFY(stop->isVisible());
  // The bar moves while the worker reads: the GUI thread is free to poll.
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 5000);
  QVERIFY(session.Viewer().IsLoading());
  stop->click();
  QVERIFY(session.WaitForLoads());

  QVERIFY(!progress->isVisible());
  QVERIFY(!stop->isVisible());
  // The slot keeps the frames read so far; the last were never reached.
  QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(0), "0: " + path);
  QCOMPARE(session.functions.QLN_GetNumOfMovieFrames(0), kSlowFrames);
  QCOMPARE(session.functions.QLN_GetPointsOfFrame(0, kSlowFrames - 1), 0);
  int read = 0;
  while (session.functions.QLN_GetPointsOfFrame(0, read) == 2) {
    ++read;
  }
  QVERIFY(read > 0 && read < kSlowFrames);
  // Those frames are the ones shown and played.
  QCOMPARE(session.Viewer().statusBar()->currentMessage(),
           QStringLiteral("Loading stopped: slot 0 holds slow.ild, read %1 of %2 frames").arg(read).arg(kSlowFrames));
  QCOMPARE(session.Viewer().Player().FrameCount(), read);
  QCOMPARE(session.Find<QSlider>("frameSlider")->maximum(), read - 1);
  QCOMPARE(session.Find<QLabel>("frameInfo")->text(),
           QStringLiteral("frame 0 of %1 read (%2 in the header)").arg(read).arg(kSlowFrames));
  session.Viewer().Player().Last();
  QCOMPARE(session.Viewer().Player().Frame(), read - 1);
}

void LoadingTest::progressIsOfThisLoad_data() {
  QTest::addColumn<QString>("before");  // what the slots hold when the load starts
  QTest::addColumn<bool>("figures");    // the bar counts; else it is busy
  QTest::newRow("nothing") << "" << true;
  QTest::newRow("another movie in an earlier slot") << "other" << true;
  // The library is asked by name and answers for the first slot with it.
  QTest::newRow("the same movie in an earlier slot") << "same" << false;
  QTest::newRow("the same movie in a later slot") << "same later" << true;
  // Longer than the movie name the library keeps, which it watches by the whole path.
  QTest::newRow("a path longer than a movie name") << "long path" << true;
}

void LoadingTest::progressIsOfThisLoad() {
  QFETCH(QString, before);
  QFETCH(bool, figures);
  ViewerSession session(Settings());
  const QString name = before == QLatin1String("long path") ? QString(240, QLatin1Char('w')) + QStringLiteral(".ild")
                                                            : QStringLiteral("watched.ild");
  const QString path = files_->Write(name, Frames(kSlowFrames).Bytes());
  QVERIFY(before != QLatin1String("long path") || QFile::encodeName(path).size() > 254);
  const QString other = files_->Write(QStringLiteral("other.ild"), Frames(2).Bytes());
  if (before == QLatin1String("other")) {
    QCOMPARE(session.Load(other), 0);
  } else if (before == QLatin1String("same")) {
    QCOMPARE(session.Load(path), 0);
  } else if (before == QLatin1String("same later")) {
    QCOMPARE(session.Load(other), 0);
    QCOMPARE(session.Load(path), 1);
    QCOMPARE(session.functions.QLN_DeleteMovie(0), 0);
  }
  session.Find<QSpinBox>("readingPriority")->setValue(1);
  auto *progress = session.Find<QProgressBar>("loadProgress");
  session.Viewer().Open(path);
  if (figures) {
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 5000);
    QCOMPARE(progress->maximum(), 100);
    QVERIFY(progress->value() < 100);
  } else {
    QTRY_VERIFY_WITH_TIMEOUT(progress->maximum() == 0, 5000);
  }
  QVERIFY(session.Viewer().IsLoading());
  session.Find<QPushButton>("stopLoading")->click();
  QVERIFY(session.WaitForLoads());
}

void LoadingTest::loadsWaitTheirTurn() {
  ViewerSession session(Settings());
  const QString slow = files_->Write(QStringLiteral("first.ild"), Frames(3).Bytes());
  const QString quick = files_->Write(QStringLiteral("second.ild"), Frames(2).Bytes());
  session.Find<QSpinBox>("readingPriority")->setValue(1);
  session.Viewer().Open(slow);
  session.Viewer().Open(quick);
  QVERIFY(session.WaitForLoads());
  QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(0), "0: " + slow);
  QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(1), "1: " + quick);
  QCOMPARE(session.functions.QLN_GetPointsOfFrame(0, 2), 2);
  QCOMPARE(session.Viewer().CurrentSlot(), 1);
}

void LoadingTest::failedLoadsAreSaidInWords_data() {
  QTest::addColumn<QString>("name");
  // Written to the file unless null; a folder of that name when `folder`.
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("folder");
  QTest::addColumn<int>("loadedBefore");
  QTest::addColumn<QString>("words");
  QTest::newRow("missing file") << "missing.ild" << QByteArray() << false << 0 << "no such file";
  QTest::newRow("empty file") << "empty.ild" << QByteArray("") << false << 0 << "empty file";
  QTest::newRow("folder") << "folder.ild" << QByteArray() << true << 0 << "is a directory";
  QTest::newRow("not ILDA") << "show.ild" << QByteArray("<?xml version=\"1.0\"?><show/>") << false << 0
                            << "not an ILDA file (starts with 3C 3F 78 6D)";
  QTest::newRow("random bytes") << "noise.ild" << QByteArray("\x9f\x01\xe2\x55\x10\x00\x7a\xc3\x42\x18", 10) << false
                                << 0 << "not an ILDA file (starts with 9F 01 E2 55)";
  QTest::newRow("a sixth movie while five are loaded")
      << "sixth.ild" << QByteArray(reinterpret_cast<const char *>(Frames(1).Bytes().data()), 80) << false << 5
      << "no free slot (five movies are loaded)";
}

void LoadingTest::failedLoadsAreSaidInWords() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, folder);
  QFETCH(int, loadedBefore);
  QFETCH(QString, words);
  ViewerSession session(Settings());
  const QString loaded = files_->Write(QStringLiteral("loaded.ild"), Frames(2).Bytes());
  for (int i = 0; i < loadedBefore; ++i) {
    QCOMPARE(session.Load(loaded), i);
  }
  const QString path = files_->Path(name);
  if (folder) {
    QVERIFY(QDir().mkdir(path));
  } else if (!bytes.isNull()) {
    QCOMPARE(files_->Write(name, std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()))),
             path);
  }
  auto *slotBox = session.Find<QComboBox>("slotChooser");
  const QStringList slotsBefore = Items(slotBox);
  auto *view = session.Find<QWidget>("frameView");
  auto *failure = session.Find<QLabel>("loadFailure");

  session.Viewer().Open(path);
  QVERIFY(session.WaitForLoads());
  const QString said = "Could not open " + name + ": " + words;
  QCOMPARE(session.Viewer().statusBar()->currentMessage(), said);
  QCOMPARE(failure->text(), said);
  QVERIFY(failure->isVisible());
  QVERIFY(!view->isVisible());
  QCOMPARE(Items(slotBox), slotsBefore);
  QCOMPARE(session.presenter.Shown().filter(QStringLiteral("box")), QStringList{});

  // Form1's Open says it too, after the line of its design.
  session.chooser.Choose(path);
  session.Form().findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
  const QStringList lines = Lines(session.Form());
  QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"Load failed", said}));

  // The words stay until the next action.
  QCOMPARE(session.Viewer().statusBar()->currentMessage(), said);
  emit slotBox->activated(0);
  QVERIFY(view->isVisible());
  QVERIFY(!failure->isVisible());
  QCOMPARE(session.Viewer().statusBar()->currentMessage(), QString());
}

void LoadingTest::damageKeepsAWarningLine() {
  ViewerSession session(Settings());
  // Frame 2 cut after one and a half of its points, before the end header.
  const IldaBuilder movie = Frames(3);
  const QString path = files_->Write(QStringLiteral("cut.ild"), movie.BytesWithout(32 + 4));
  const QString whole = files_->Write(QStringLiteral("whole.ild"), Frames(2).Bytes());
  auto *warning = session.Find<QLabel>("loadWarning");
  QVERIFY(!warning->isVisible());

  QSignalSpy said(session.Viewer().statusBar(), &QStatusBar::messageChanged);
  QCOMPARE(session.Load(path), 0);
  const QString damage = QStringLiteral("the file ends inside frame 2 of 3");
  // The library's question is the viewer's to answer: its words are said,
  // and no box holds up both windows.
  QCOMPARE(session.presenter.Shown(), QStringList{});
  QStringList messages;
  for (const QList<QVariant> &message : said) {
    messages.append(message.constFirst().toString());
  }
  const QStringList problems = messages.filter(QStringLiteral("Parsing problem: Error:The file ends inside frame 2"));
  QVERIFY2(problems.size() == 1, qPrintable(messages.join(QLatin1Char('|'))));
  QVERIFY(!problems.constFirst().contains(QLatin1Char('?')));
  QVERIFY(warning->isVisible());
  QCOMPARE(warning->text(), "cut.ild loaded with damage: " + damage);
  QCOMPARE(session.Viewer().statusBar()->currentMessage(), warning->text());
  // The frames of the file play, the cut one with its whole point.
  QCOMPARE(session.Viewer().Player().FrameCount(), 3);
  QCOMPARE(session.functions.QLN_GetPointsOfFrame(0, 2), 1);
  QCOMPARE(Lines(session.Form()).constLast(), "Damage      : " + damage);

  // The line stays with the movie: gone for a whole one, back with it.
  QCOMPARE(session.Load(whole), 1);
  QVERIFY(!warning->isVisible());
  emit session.Find<QComboBox>("slotChooser")->activated(0);
  QVERIFY(warning->isVisible());

  // The same words when Form1 loads the damaged file, which keeps the
  // library's box.
  session.chooser.Choose(path);
  session.Form().findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
  QCOMPARE(session.presenter.Shown().filter(QStringLiteral("question [Parsing problem]")).size(), 1);
  QCOMPARE(session.Viewer().CurrentSlot(), 2);
  QVERIFY(warning->isVisible());
  QCOMPARE(Lines(session.Form()).constLast(), "Damage      : " + damage);
}

void LoadingTest::closingDuringALoadStopsIt() {
  const QString path = files_->Write(QStringLiteral("abandoned.ild"), Frames(kSlowFrames).Bytes());
  DLLFunctions functions;
  {
    RecordingPresenter presenter;
    ScriptedChooser chooser;
    ScriptedSaveChooser saveChooser;
    FakeClock clock;
    QSettings settings(Settings(), QSettings::IniFormat);
    ClientWindows windows(functions, {presenter, chooser, saveChooser, settings, clock});
    windows.Show();
    windows.Viewer().findChild<QSpinBox *>(QStringLiteral("readingPriority"))->setValue(1);
    windows.Viewer().Open(path);
    QTRY_VERIFY_WITH_TIMEOUT(functions.QLN_GetLoadStatus(QFile::encodeName(path).constData()) > 0, 5000);
  }
  // The windows waited for the stopped load before they went.
  QCOMPARE(functions.QLN_GetPointsOfFrame(0, kSlowFrames - 1), 0);
  QCOMPARE(functions.QLN_DeleteAllmovies(), 0);
  functions.QLN_SetMessageHandler(nullptr, nullptr);
}

void LoadingTest::messageFromTheWorkerIsShownByTheGuiThread() {
  // Answers No to questions, and notes the thread each box was shown on.
  class ThreadNoting final : public MessagePresenter {
   public:
    void ShowMessageBox(const QString &, const QString &text) override { Note(text); }
    void ShowPlainMessage(const QString &) override {}
    bool AskYesNo(const QString &, const QString &text) override {
      Note(text);
      return false;
    }
    void ReportError(const QString &) override {}
    void Note(const QString &text) { shown.append({text, std::this_thread::get_id()}); }
    QList<std::pair<QString, std::thread::id>> shown;
  };
  ThreadNoting presenter;
  std::atomic<std::int32_t> answers{-1};
  std::thread worker([&] {
    answers = ShowLibraryMessage("Parsing problem", "Go on?", QLN_MESSAGE_YES_NO, &presenter) +
              ShowLibraryMessage("Note", "Read.", QLN_MESSAGE_OK, &presenter);
  });
  // Nothing is shown until the GUI thread serves the waiting message.
  QVERIFY(QTest::qWaitFor([&] {
    ServeLibraryMessages();
    return answers.load() >= 0;
  }));
  worker.join();
  QCOMPARE(answers.load(), 0 + 1);
  const auto gui = std::this_thread::get_id();
  QCOMPARE(presenter.shown, (QList<std::pair<QString, std::thread::id>>{{"Go on?", gui}, {"Read.", gui}}));
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::LoadingTest)
#include "LoadingTest.moc"
