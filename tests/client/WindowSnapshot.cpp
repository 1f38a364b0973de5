// SPDX-License-Identifier: MIT
// Saves pictures of Quillscope's windows as a person sees them: Form1 after
// opening a movie and fetching its first point, the viewer playing it, and
// the viewer paused with a point chosen in its point table, and the viewer's
// frame alone in the beam look.
//   quillscope_snapshot MOVIE FORM.png [VIEWER.png [POINTS.png [BEAM.png]]]
// The windows bind the library exactly as the program does. Boxes the
// library or the binding would show are printed instead, and answered Yes,
// so that nothing waits for a person. Settings go to a folder of their own.
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "ClientWindows.h"
#include "FileChooser.h"
#include "PrintingPresenter.h"
#include "viewer/FrameWidget.h"
#include "viewer/PointTable.h"
#include "viewer/TimerClock.h"

namespace {

class GivenMovie final : public qln::client::FileChooser {
 public:
  explicit GivenMovie(QString path) : path_(std::move(path)) {}
  std::optional<QString> ChooseFile(const QStringList &, const QString &) override { return path_; }

 private:
  QString path_;
};

class NoSaving final : public qln::client::SaveFileChooser {
 public:
  std::optional<QString> ChooseSaveFile(const QString &, const QString &, const QString &) override {
    return std::nullopt;
  }
};

void Click(QWidget &form, const char *name) {
  if (auto *button = form.findChild<QPushButton *>(QLatin1String(name))) {
    button->click();
  }
}

void Wait(int milliseconds) {
  QEventLoop wait;
  QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
  wait.exec();
}

bool Save(QWidget &window, const QString &path) {
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillscope"));
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() < 3 || arguments.size() > 6) {
    std::fprintf(stderr, "usage: quillscope_snapshot MOVIE FORM.png [VIEWER.png [POINTS.png [BEAM.png]]]\n");
    return 2;
  }
  qln::client::test::PrintingPresenter presenter(true);
  GivenMovie chooser(arguments[1]);
  NoSaving saveChooser;
  const QTemporaryDir settingsFolder;
  QSettings settings(settingsFolder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
  qln::client::TimerClock clock;
  qln::client::DLLFunctions functions;
  qln::client::ClientWindows windows(functions, {presenter, chooser, saveChooser, settings, clock});
  windows.Show();
  qln::client::TForm1 &form = windows.Form();
  Click(form, "btnOpen");
  Click(form, "Button2");
  QApplication::processEvents();
  if (!Save(form, arguments[2])) {
    return 1;
  }
  qln::client::ViewerWindow &viewer = windows.Viewer();
  if (arguments.size() >= 4) {
    viewer.resize(1180, 720);
    viewer.findChild<QAction *>(QStringLiteral("showBlanked"))->trigger();
    // A quarter of a second of playing, the pointer resting on the frame.
    Wait(250);
    if (!Save(viewer, arguments[3])) {
      return 1;
    }
  }
  if (arguments.size() >= 5) {
    // Some way into the movie, the points shown, the table on a point.
    viewer.Player().Pause();
    viewer.Player().Seek(viewer.Player().FrameCount() / 3);
    viewer.findChild<QAction *>(QStringLiteral("showPoints"))->trigger();
    if (auto *table = viewer.findChild<qln::client::PointTable *>(QStringLiteral("pointTable"))) {
      table->SelectPoint(table->Model().rowCount() / 4);
    }
    // The timeline's workers draw the thumbnails in view meanwhile.
    Wait(500);
    if (!Save(viewer, arguments[4])) {
      return 1;
    }
  }
  if (arguments.size() == 6) {
    // Only what the laser shows: the blanked moves, the points and the
    // table's mark hidden again.
    viewer.findChild<QAction *>(QStringLiteral("showBlanked"))->trigger();
    viewer.findChild<QAction *>(QStringLiteral("showPoints"))->trigger();
    viewer.findChild<qln::client::FrameWidget *>(QStringLiteral("frameView"))->MarkPoint(-1);
    viewer.findChild<QAction *>(QStringLiteral("beamLook"))->trigger();
    Wait(250);
    if (!Save(*viewer.findChild<QWidget *>(QStringLiteral("frameView")), arguments[5])) {
      return 1;
    }
  }
  return 0;
}
