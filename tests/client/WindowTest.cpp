// SPDX-License-Identifier: MIT
// The window against no library and against fake ones: start-up, the
// checks each handler makes before it calls the library, bad number texts,
// the library's null texts, the window's layout, and the open dialog.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "DialogFileChooser.h"
#include "FileFilter.h"
#include "Session.h"

namespace qln::client::test {

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutLibraryNothingHappens();
  void nullTextsShowAsEmpty();
  void listShowsItsNewestLine();
  void missingEntryPointDisablesOnlyItsButton();
  void badIntegerTextIsReported_data();
  void badIntegerTextIsReported();
  void exceptionEndsOnlyItsHandler();
  void tabOrderFollowsTheDesign();
  void everyTextFitsItsControl();
  void nameFiltersFromPairs_data();
  void nameFiltersFromPairs();
  void openDialogLeavesNoCompletionAfterEnter();
};

namespace {

const QStringList kStartPointFields = {"edtX", "edtY", "edtZ", "edtR", "Edit1", "Edit2", "Edit3", "0"};

class BrokenChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseFile(const QStringList &, const QString &) override {
    throw std::runtime_error("the dialog could not be shown");
  }
};

}  // namespace

void WindowTest::withoutLibraryNothingHappens() {
  Session session("libQuillonNowhere.so");
  QCOMPARE(session.presenter.Shown(),
           QStringList{RecordingPresenter::Box(QStringLiteral("Error opening DLL"),
                                               QStringLiteral("Could not find Quillon.dll - Please contact Corvane"))});
  QCOMPARE(session.probe.Lines(), QStringList{});
  QCOMPARE(session.probe.Text("VersionLabel"), QStringLiteral("VersionLabel"));

  session.chooser.Choose(QStringLiteral("/any/movie.ild"));
  session.probe.Type("edtPointNr", QStringLiteral("abc"));
  for (const char *button : {"btnOpen", "Button1", "Button2", "Button3"}) {
    session.probe.Click(button);
  }
  QCOMPARE(session.chooser.Offered().size(), 0);
  QCOMPARE(session.presenter.Shown().size(), 1);
  QCOMPARE(session.probe.Lines(), QStringList{});
  QCOMPARE(session.probe.PointFields(), kStartPointFields);
  QCOMPARE(session.probe.Text("edtPointNr"), QStringLiteral("abc"));
  QCOMPARE(session.probe.Text("edtPointOfFrame"), QStringLiteral("0"));
}

void WindowTest::nullTextsShowAsEmpty() {
  // The fake gives no text for information line 3 and no movie name.
  Session session(QUILLSCOPE_FAKE_WITHOUT_SAVE);
  QCOMPARE(session.presenter.Shown(), QStringList{});
  QCOMPARE(session.probe.Text("VersionLabel"), QStringLiteral("Version : 777"));

  session.chooser.Choose(QStringLiteral("/any/movie.fake"));
  session.probe.Click("btnOpen");
  QCOMPARE(session.chooser.Offered(), QList<QStringList>{{QStringLiteral("Fake movies (*.fake *.fk)")}});
  QCOMPARE(session.form.CurrentSlot(), 2);
  QCOMPARE(session.probe.Lines(),
           (QStringList{"fake info", "fake info", "fake info", "", "fake info", "fake info", "", "Load success full",
                        "Movie name  : ", "Movie frames: 4", "ColorTables : 0", "Scanheads   : 1"}));
}

void WindowTest::listShowsItsNewestLine() {
  Session session(QUILLSCOPE_FAKE_WITHOUT_SAVE);
  auto *list = session.form.findChild<QListWidget *>(QStringLiteral("ListBox1"));
  // Each Open adds five lines; four of them fill more than the list shows.
  for (int open = 0; open < 4; ++open) {
    session.chooser.Choose(QStringLiteral("/any/movie.fake"));
    session.probe.Click("btnOpen");
    const QRect newest = list->visualItemRect(list->item(list->count() - 1));
    QVERIFY(list->viewport()->rect().contains(newest));
  }
  QVERIFY(list->visualItemRect(list->item(0)).bottom() < 0);
}

void WindowTest::missingEntryPointDisablesOnlyItsButton() {
  Session session(QUILLSCOPE_FAKE_WITHOUT_POINT_AND_STOP);
  session.presenter.Forget();

  session.probe.Type("edtPointNr", QStringLiteral("abc"));
  session.probe.Click("Button1");
  QCOMPARE(session.presenter.Shown(), QStringList{});
  QCOMPARE(session.probe.PointFields(), kStartPointFields);

  // The fake's fetched point: slot as X, -1, -2, colour 4 5 6, frame 9 (two dimensions).
  session.probe.Click("Button2");
  QCOMPARE(session.probe.PointFields(), (QStringList{"0", "-1", "-2", "4", "5", "6", "0", "9"}));
  QCOMPARE(session.probe.Text("edtPointNr"), QStringLiteral("1"));
  QCOMPARE(session.probe.Text("edtPointOfFrame"), QStringLiteral("109"));
  QVERIFY(!session.probe.ZEnabled());
}

void WindowTest::badIntegerTextIsReported_data() {
  QTest::addColumn<QString>("pointText");
  QTest::addColumn<QString>("frameText");
  QTest::addColumn<QString>("reported");

  QTest::newRow("point not a number") << "abc"
                                      << "0"
                                      << "'abc' is not a valid integer value.";
  QTest::newRow("frame not a number") << "1"
                                      << "x"
                                      << "'x' is not a valid integer value.";
  QTest::newRow("both bad: the point is read first") << "y"
                                                     << "z"
                                                     << "'y' is not a valid integer value.";
  QTest::newRow("empty point") << ""
                               << "0"
                               << "'' is not a valid integer value.";
  QTest::newRow("beyond 32 bits") << "1"
                                  << "2147483648"
                                  << "'2147483648' is not a valid integer value.";
  QTest::newRow("fraction") << "1.5"
                            << "0"
                            << "'1.5' is not a valid integer value.";
}

void WindowTest::badIntegerTextIsReported() {
  QFETCH(QString, pointText);
  QFETCH(QString, frameText);
  QFETCH(QString, reported);

  Session session(QUILLSCOPE_FAKE_WITHOUT_SAVE);
  session.probe.Type("edtPointNr", pointText);
  session.probe.Type("edtFrameNr", frameText);
  session.probe.Click("Button1");
  QCOMPARE(session.presenter.Shown(), QStringList{RecordingPresenter::Error(reported)});
  QCOMPARE(session.probe.Text("edtX"), QStringLiteral("edtX"));

  // The window goes on working: the fake's point is (slot, frame, point - 1).
  session.probe.Type("edtPointNr", QStringLiteral(" -4 "));
  session.probe.Type("edtFrameNr", QStringLiteral("+7"));
  session.probe.Click("Button1");
  QCOMPARE(session.probe.PointFields(), (QStringList{"0", "7", "-5", "1", "2", "3", "255", "7"}));
  QCOMPARE(session.probe.Text("edtPointOfFrame"), QStringLiteral("107"));
  QCOMPARE(session.presenter.Shown().size(), 1);
}

void WindowTest::exceptionEndsOnlyItsHandler() {
  DLLFunctions functions;
  RecordingPresenter presenter;
  BrokenChooser chooser;
  TForm1 form(functions, presenter, chooser, QUILLSCOPE_FAKE_WITHOUT_SAVE);
  const FormProbe probe(form);
  const QStringList lines = probe.Lines();

  probe.Click("btnOpen");
  QCOMPARE(presenter.Shown(), QStringList{RecordingPresenter::Error(QStringLiteral("the dialog could not be shown"))});
  QCOMPARE(probe.Lines(), lines);
  probe.Click("Button2");
  QCOMPARE(probe.Text("edtFrameNr"), QStringLiteral("9"));
}

void WindowTest::tabOrderFollowsTheDesign() {
  Session session("libQuillonNowhere.so");
  QWidget *start = session.form.findChild<QWidget *>(QStringLiteral("ListBox1"));
  QVERIFY(start != nullptr);
  QStringList order;
  QWidget *widget = start;
  do {
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisibleTo(&session.form)) {
      order.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
  } while (widget != start);
  QCOMPARE(order, (QStringList{"ListBox1", "btnOpen", "Button1", "edtFrameNr", "edtPointNr", "edtX", "edtY", "edtR",
                               "edtG", "edtB", "edtBlanking", "Button2", "edtPointOfFrame", "Button3", "edtZ"}));
}

void WindowTest::everyTextFitsItsControl() {
  Session session("libQuillonNowhere.so");
  QCOMPARE(session.form.windowTitle(), QStringLiteral("Form1"));
  QCOMPARE(session.form.frameGeometry(), QRect(324, 122, 483, 416));
  const QFontMetrics metrics(session.form.font());
  for (const QLabel *label : session.form.findChildren<QLabel *>()) {
    QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName()));
  }
  for (const QPushButton *button : session.form.findChildren<QPushButton *>()) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    QVERIFY2(metrics.horizontalAdvance(button->text()) + margin <= button->width(), qPrintable(button->objectName()));
  }
}

void WindowTest::nameFiltersFromPairs_data() {
  QTest::addColumn<QString>("pairs");
  QTest::addColumn<QStringList>("nameFilters");

  QTest::newRow("nothing") << "" << QStringList{};
  QTest::newRow("one pair") << "ILDA|*.ild" << QStringList{"ILDA (*.ild)"};
  QTest::newRow("description naming its patterns keeps them once")
      << "ILDA (*.ild)|*.ild|Both (*.a *.b)|*.a;*.b" << QStringList{"ILDA (*.ild)", "Both (*.a *.b)"};
  QTest::newRow("description naming other patterns") << "ILDA (*.ild)|*.zpm" << QStringList{"ILDA (*.ild) (*.zpm)"};
  QTest::newRow("several patterns, blanks around the description")
      << " All Laser Formats |*.ild;*.zpm|All files |*.*"
      << QStringList{"All Laser Formats (*.ild *.zpm)", "All files (*.*)"};
  QTest::newRow("closing bar") << "A|*.a|B|*.b|" << QStringList{"A (*.a)", "B (*.b)"};
  QTest::newRow("description without pattern") << "A|*.a|C" << QStringList{"A (*.a)"};
}

void WindowTest::nameFiltersFromPairs() {
  QFETCH(QString, pairs);
  QFETCH(QStringList, nameFilters);
  QCOMPARE(ToNameFilters(pairs), nameFilters);
}

void WindowTest::openDialogLeavesNoCompletionAfterEnter() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("chosen.ild"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  DialogFileChooser chooser;
  QPointer<QWidget> completions;
  // As a user does: a name typed with its completions up, then Enter.
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      return;
    }
    QCompleter *completer = dialog->findChild<QCompleter *>();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (completer == nullptr || name == nullptr) {
      dialog->reject();
      return;
    }
    name->setText(path);
    completer->popup()->show();
    completions = completer->popup();
    QTest::keyClick(name, Qt::Key_Return);
  });
  // Bounds the dialog, should the test's keys not reach it.
  QTimer::singleShot(10000, [] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      dialog->reject();
    }
  });
  QCOMPARE(chooser.ChooseFile({QStringLiteral("Laser movies (*.ild)")}, folder.path()), std::optional(path));
  QVERIFY(completions);
  QVERIFY(!completions->isVisible());
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::WindowTest)
#include "WindowTest.moc"
