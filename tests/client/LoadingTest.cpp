// SPDX-License-Identifier: MIT
// Loads on the viewer's worker thread, watched from the GUI thread: the
// progress, Stop, loads waiting their turn, a failed load, a window closed
// in the middle of a load, and the library's messages raised on the worker.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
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
  void loadsWaitTheirTurn();
  void failedLoadIsReported();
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
  QVERIFY(session.Viewer().statusBar()->currentMessage().contains(QLatin1String("stopped")));
  // The slot keeps the frames read so far; the last were never reached.
  QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(0), "0: " + path);
  QCOMPARE(session.functions.QLN_GetNumOfMovieFrames(0), kSlowFrames);
  QCOMPARE(session.functions.QLN_GetPointsOfFrame(0, 0), 2);
  QCOMPARE(session.functions.QLN_GetPointsOfFrame(0, kSlowFrames - 1), 0);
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

void LoadingTest::failedLoadIsReported() {
  ViewerSession session(Settings());
  const QString empty = files_->Write(QStringLiteral("empty.ild"), {});
  session.Viewer().Open(empty);
  QVERIFY(session.WaitForLoads());
  QVERIFY(session.Viewer().statusBar()->currentMessage().startsWith(QLatin1String("Load failed")));
  QCOMPARE(session.Find<QComboBox>("slotChooser")->itemText(0), QStringLiteral("0: empty"));
  QCOMPARE(session.presenter.Shown(), QStringList{});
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
