#include <QApplication>
#include <exception>

#include "DialogFileChooser.h"
#include "Main.h"
#include "QtMessagePresenter.h"

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillscope"));
  qln::client::QtMessagePresenter presenter;
  try {
    // Lives as long as the process: the library is never unloaded and may
    // call back through the presenter at any time.
    static qln::client::DLLFunctions dllFunctions;
    qln::client::DialogFileChooser chooser;
    qln::client::TForm1 Form1(dllFunctions, presenter, chooser);
    Form1.show();
    QApplication::exec();
  } catch (const std::exception &error) {
    presenter.ReportError(QString::fromUtf8(error.what()));
  }
  return 0;
}
