// SPDX-License-Identifier: MIT
// Quillscope [MOVIE]: Form1 and the viewer; a movie named on the command
// line is loaded into the viewer and played. --help and --version are
// answered without a window (CommandLine.cpp).
#include <QApplication>
#include <QSettings>
#include <exception>

#include "ClientWindows.h"
#include "CommandLine.h"
#include "DialogFileChooser.h"
#include "QtMessagePresenter.h"
#include "viewer/DialogSaveFileChooser.h"
#include "viewer/TimerClock.h"

int main(int argc, char *argv[]) {
  if (const std::optional<int> answered = qln::client::AnswerCommandLine(argc, argv)) {
    return *answered;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillscope"));
  QApplication::setOrganizationName(QStringLiteral("Quillon"));
  qln::client::QtMessagePresenter presenter;
  try {
    // Lives as long as the process: the library is never unloaded and may
    // call back through the presenter at any time.
    static qln::client::DLLFunctions dllFunctions;
    qln::client::DialogFileChooser chooser;
    qln::client::DialogSaveFileChooser saveChooser;
    QSettings settings;
    qln::client::TimerClock clock;
    qln::client::ClientWindows windows(dllFunctions, {presenter, chooser, saveChooser, settings, clock});
    windows.Show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
      windows.Viewer().Open(arguments[1]);
    }
    QApplication::exec();
  } catch (const std::exception &error) {
    presenter.ReportError(QString::fromUtf8(error.what()));
  }
  return 0;
}
