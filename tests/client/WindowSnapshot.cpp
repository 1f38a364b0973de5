// Saves a picture of Quillscope's window as a person sees it after opening
// a movie and fetching its first point:
//   quillscope_snapshot MOVIE PICTURE.png
// The window binds the library exactly as the program does. Boxes the
// library or the binding would show are printed instead, and answered Yes,
// so that nothing waits for a person.
#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

#include "FileChooser.h"
#include "Main.h"
#include "MessagePresenter.h"

namespace {

class PrintingPresenter final : public qln::client::MessagePresenter {
 public:
  void ShowMessageBox(const QString &caption, const QString &text) override { Print(caption, text); }
  void ShowPlainMessage(const QString &text) override { Print(QStringLiteral("Quillscope"), text); }
  bool AskYesNo(const QString &caption, const QString &text) override {
    Print(caption, text);
    return true;
  }
  void ReportError(const QString &text) override { Print(QStringLiteral("error"), text); }

 private:
  static void Print(const QString &caption, const QString &text) {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
  }
};

class GivenMovie final : public qln::client::FileChooser {
 public:
  explicit GivenMovie(QString path) : path_(std::move(path)) {}
  std::optional<QString> ChooseFile(const QStringList &) override { return path_; }

 private:
  QString path_;
};

void Click(QWidget &form, const char *name) {
  if (auto *button = form.findChild<QPushButton *>(QLatin1String(name))) {
    button->click();
  }
}

}  // namespace

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillscope"));
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: quillscope_snapshot MOVIE PICTURE.png\n");
    return 2;
  }
  PrintingPresenter presenter;
  GivenMovie chooser(arguments[1]);
  qln::client::DLLFunctions functions;
  qln::client::TForm1 form(functions, presenter, chooser);
  form.show();
  Click(form, "btnOpen");
  Click(form, "Button2");
  QApplication::processEvents();
  if (!form.grab().save(arguments[2])) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(arguments[2]));
    return 1;
  }
  return 0;
}
