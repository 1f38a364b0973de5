// SPDX-License-Identifier: MIT
#include <QTest>

#include "BoundExports.h"
#include "DLLFunctions.h"
#include "RecordingPresenter.h"

namespace qln::client::test {

class BindingTest : public QObject {
  Q_OBJECT

 private slots:
  void binding_data();
  void binding();
};

namespace {

QStringList AllExportsBut(const QStringList &bound) {
  QStringList unbound = Unbound(DLLFunctions{});
  for (const QString &name : bound) {
    unbound.removeAll(name);
  }
  return unbound;
}

QString NotFound(const char *text) {
  return RecordingPresenter::Box(QStringLiteral("Function not found"), QLatin1String(text));
}

}  // namespace

void BindingTest::binding_data() {
  QTest::addColumn<QString>("library");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<QStringList>("unbound");

  QTest::newRow("no library anywhere") << QStringLiteral("libQuillonNowhere.so") << false
                                       << QStringList{RecordingPresenter::Box(
                                              QStringLiteral("Error opening DLL"),
                                              QStringLiteral("Could not find Quillon.dll - Please contact Corvane"))}
                                       << false << AllExportsBut({});
  QTest::newRow("without QLN_DLLCompatibleWith")
      << QStringLiteral(QUILLSCOPE_FAKE_WITHOUT_COMPATIBILITY) << false
      << QStringList{NotFound("Could not find the QLN_DLLCompatibleWith function.")} << true << AllExportsBut({});
  QTest::newRow("declares itself incompatible")
      << QStringLiteral(QUILLSCOPE_FAKE_INCOMPATIBLE) << false
      << QStringList{RecordingPresenter::Plain(
             QStringLiteral("The DLL found in the root of the Orbitane.exe is not compatible with this version of "
                            "Orbitane. Please Re-install Orbitane or contact Orbitane."))}
      << true << AllExportsBut({QStringLiteral("QLN_DLLCompatibleWith")});
  QTest::newRow("without QLN_GetPoint and QLN_StopLoadingMovie")
      << QStringLiteral(QUILLSCOPE_FAKE_WITHOUT_POINT_AND_STOP) << true
      << QStringList{NotFound("Could not find the QLN_GetPoint function."),
                     NotFound("Could not find the QLN_StopLoadingMovie.")}
      << true << QStringList{QStringLiteral("QLN_GetPoint"), QStringLiteral("QLN_StopLoadingMovie")};
  QTest::newRow("without QLN_SaveAsZPM") << QStringLiteral(QUILLSCOPE_FAKE_WITHOUT_SAVE) << true << QStringList{}
                                         << true << QStringList{QStringLiteral("QLN_SaveAsZPM")};
  QTest::newRow("without QLN_SetMessageHandler")
      << QStringLiteral(QUILLSCOPE_FAKE_WITHOUT_HANDLER) << true << QStringList{} << true
      << QStringList{QStringLiteral("QLN_SetMessageHandler")};
  QTest::newRow("without QLN_SetReadOptions")
      << QStringLiteral(QUILLSCOPE_FAKE_WITHOUT_READ_OPTIONS) << true << QStringList{} << true
      << QStringList{QStringLiteral("QLN_SetReadOptions")};
  // Libraries before laser output: bound without a word, since callers do without.
  QTest::newRow("without laser output") << QStringLiteral(QUILLSCOPE_FAKE_WITHOUT_LASER_OUTPUT) << true << QStringList{}
                                        << true
                                        << QStringList{"QLN_FindDacs",       "QLN_GetFoundDac", "QLN_OpenDac",
                                                       "QLN_SetDacSetting",  "QLN_PlayOnDac",   "QLN_StopDac",
                                                       "QLN_GetDacStatus",   "QLN_CloseDac",    "QLN_FindDacsAt",
                                                       "QLN_GetFoundDacName"};
  QTest::newRow("every export") << QStringLiteral(QUILLSCOPE_FAKE_WHOLE) << true << QStringList{} << true
                                << QStringList{};
}

void BindingTest::binding() {
  QFETCH(QString, library);
  QFETCH(bool, result);
  QFETCH(QStringList, shown);
  QFETCH(bool, loaded);
  QFETCH(QStringList, unbound);

  DLLFunctions functions;
  RecordingPresenter presenter;
  QCOMPARE(BindDLLFunctions(functions, presenter, library.toLocal8Bit().constData()), result);
  QCOMPARE(presenter.Shown(), shown);
  QCOMPARE(functions.library != nullptr, loaded);
  QCOMPARE(Unbound(functions), unbound);
  if (result && functions.QLN_SetReadOptions != nullptr) {
    QCOMPARE(functions.QLN_SetReadOptions(0),
             QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_FULL_COUNTS);
  }
}

}  // namespace qln::client::test

QTEST_GUILESS_MAIN(qln::client::test::BindingTest)
#include "BindingTest.moc"
