// SPDX-License-Identifier: MIT
// Both windows on a small screen, the one the test is run on (screens/:
// 1280×800 and 1024×768, with window frames): their first places, a place
// saved on a larger screen, and the panels beside the picture keeping the
// sizes their controls need.
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "ViewerSession.h"

namespace qln::client::test {

namespace {

QRect Available(const QWidget &window) { return window.screen()->availableGeometry(); }

QRect GlobalRect(const QWidget &widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { files_ = std::make_unique<TestFiles>(); }
  void cleanup() { files_.reset(); }

  void firstPlacesFitTheScreen();
  void placeSavedOnALargerScreenIsKeptInside();
  void sidePanelsKeepTheirSizes();

 private:
  QString Settings() const { return files_->Path(QStringLiteral("settings.ini")); }
  std::unique_ptr<TestFiles> files_;
};

void LayoutTest::firstPlacesFitTheScreen() {
  ViewerSession session(Settings());
  const QRect available = Available(session.Viewer());
  const QRect form = session.Form().frameGeometry();
  const QRect viewer = session.Viewer().frameGeometry();
  QVERIFY2(available.contains(form), qPrintable(QStringLiteral("Form1 at %1,%2").arg(form.left()).arg(form.top())));
  QVERIFY2(available.contains(viewer), qPrintable(QStringLiteral("viewer %1×%2 at %3,%4")
                                                      .arg(viewer.width())
                                                      .arg(viewer.height())
                                                      .arg(viewer.left())
                                                      .arg(viewer.top())));
  // The status bar, where progress, Stop and the failures' words show.
  QVERIFY(available.contains(GlobalRect(*session.Viewer().statusBar())));
  // Side by side where the screen has room; else the viewer over Form1,
  // below its title bar.
  const int titleBar = session.Form().geometry().top() - form.top();
  QVERIFY(titleBar > 0);
  if (available.width() >= 1280) {
    QVERIFY(viewer.left() > form.right());
  } else {
    QVERIFY(viewer.top() >= form.top() + titleBar);
  }
}

void LayoutTest::placeSavedOnALargerScreenIsKeptInside() {
  {
    ViewerSession session(Settings());
    session.Viewer().setGeometry(300, 200, 1800, 1100);
    session.Viewer().close();
  }
  ViewerSession later(Settings());
  QVERIFY(Available(later.Viewer()).contains(later.Viewer().frameGeometry()));
}

void LayoutTest::sidePanelsKeepTheirSizes() {
  ViewerSession session(Settings());
  // As after Play and a while of figures: three lines of status.
  auto *status = session.Find<QLabel>("dacStatus");
  status->setText(
      QStringLiteral("Playing on etherdream://192.168.100.200:7765: 123456 frames, 98765432 points sent; "
                     "buffer 1799 points; 0 underruns, 0 refusals"));
  QCoreApplication::sendPostedEvents();
  QVERIFY(Available(session.Viewer()).contains(session.Viewer().frameGeometry()));
  for (const QSpinBox *box : session.Find<QWidget>("outputPanel")->findChildren<QSpinBox *>()) {
    if (box->isVisible()) {
      QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(box->objectName()));
    }
  }
  QVERIFY(status->height() >= status->heightForWidth(status->width()));
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::LayoutTest)
#include "LayoutTest.moc"
