// SPDX-License-Identifier: MIT
// The window driving the real library, found as the program finds it: by
// its bare file name, beside the test program.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "BoundExports.h"
#include "Session.h"
#include "fixtures/IldaBuilder.h"

namespace qln::client::test {

class LibraryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startUpListsTheLibrary();
  void openOffersTheLibraryFormats();
  void refusedFileLeavesNoPoint();
  void openedMovieIsSummed();
  void fetchCountsPointsPerFrame();
  void getPointAsksForTypedNumbers();
  void parsingProblemIsAskedThroughTheWindow();
  void trueColourPointShowsItsStoredColour();

 private:
  QString WriteMovie(const char *name, std::span<const std::uint8_t> bytes);
  std::unique_ptr<QTemporaryDir> files_;
};

namespace {

using qln::test::IldaBuilder;

// Frame 0: three 3D points, frame 1: two 2D points.
IldaBuilder ThreeAndTwoPoints() {
  IldaBuilder movie;
  movie.Frame3D({.frameNumber = 0, .totalFrames = 2}, {{.x = 10, .y = -10, .z = 100, .colorIndex = 1},
                                                       {.x = 11, .y = -11, .z = 101, .status = 0x40, .colorIndex = 2},
                                                       {.x = 12, .y = -12, .z = 102, .colorIndex = 3}});
  movie.Frame2D({.frameNumber = 1, .totalFrames = 2},
                {{.x = 20, .y = -20, .colorIndex = 4}, {.x = 21, .y = -21, .colorIndex = 5}});
  movie.EndHeader();
  return movie;
}

const QStringList kNoPoint = {"0", "0", "0", "0", "0", "0", "0", "65535"};

// The point fields as the window should show the record.
QStringList FieldsOf(const MoviePoint &point) {
  QStringList fields;
  for (int value : {int{point.X}, int{point.Y}, int{point.Z}, int{point.R}, int{point.G}, int{point.B},
                    int{point.Blanking}, int{static_cast<std::uint16_t>(point.FrameNr)}}) {
    fields.append(QString::number(value));
  }
  return fields;
}

// The real library, bound as the program binds it; every movie the test
// opened is deleted afterwards so that the next test finds all slots free.
struct LibrarySession : Session {
  ~LibrarySession() {
    if (functions.QLN_DeleteAllmovies != nullptr) {
      functions.QLN_DeleteAllmovies();
    }
    if (functions.QLN_SetMessageHandler != nullptr) {
      functions.QLN_SetMessageHandler(nullptr, nullptr);
    }
  }

  QStringList LibraryPoint(std::int32_t frame, std::int32_t point) const {
    return FieldsOf(functions.QLN_GetPoint(form.CurrentSlot(), frame, point));
  }
};

}  // namespace

void LibraryWindowTest::init() { files_ = std::make_unique<QTemporaryDir>(); }

void LibraryWindowTest::cleanup() { files_.reset(); }

QString LibraryWindowTest::WriteMovie(const char *name, std::span<const std::uint8_t> bytes) {
  const QString path = files_->filePath(QLatin1String(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    return QString();
  }
  return path;
}

void LibraryWindowTest::startUpListsTheLibrary() {
  LibrarySession session;
  QCOMPARE(session.presenter.Shown(), QStringList{});
  QCOMPARE(Unbound(session.functions), QStringList{});
  const QStringList lines = session.probe.Lines();
  QCOMPARE(lines.size(), 7);
  for (int index = 0; index < 6; ++index) {
    QCOMPARE(lines[index], QString::fromLocal8Bit(session.functions.QLN_GetDLLInfo(index)));
    QVERIFY(!lines[index].isEmpty());
  }
  QCOMPARE(lines[0], QStringLiteral("Vistrel Movie Reader"));
  QCOMPARE(lines[2], QStringLiteral("Release date 17-06-2003  02:15"));
  QCOMPARE(lines[6], QString());
  QCOMPARE(session.probe.Text("VersionLabel"), QStringLiteral("Version : 103"));
}

void LibraryWindowTest::openOffersTheLibraryFormats() {
  LibrarySession session;
  const QStringList lines = session.probe.Lines();
  session.chooser.Cancel();
  session.chooser.Cancel();
  session.probe.Click("btnOpen");
  session.probe.Click("btnOpen");
  const QStringList formats = {"All Laser Formats (*.ild *.zpm)", "ILDA Image Data Transfer Format (*.ild)",
                               "ZPM Laser Format (*.zpm)", "All files (*.*)"};
  QCOMPARE(session.chooser.Offered(), (QList<QStringList>{formats, formats}));
  QCOMPARE(session.probe.Lines(), lines);
  QCOMPARE(session.form.CurrentSlot(), 0);
}

void LibraryWindowTest::refusedFileLeavesNoPoint() {
  LibrarySession session;
  session.chooser.Choose(WriteMovie("empty.ild", {}));
  session.probe.Click("btnOpen");
  QCOMPARE(session.probe.Lines().constLast(), QStringLiteral("Load failed"));
  QVERIFY(session.form.CurrentSlot() < 0);

  session.probe.Click("Button1");
  QCOMPARE(session.probe.PointFields(), kNoPoint);
  QCOMPARE(session.probe.Text("edtPointOfFrame"), QStringLiteral("0"));
  QVERIFY(!session.probe.ZEnabled());

  // Cancelling a later Open keeps the failed slot and adds no line.
  const std::int32_t failedSlot = session.form.CurrentSlot();
  const qsizetype lineCount = session.probe.Lines().size();
  session.probe.Click("btnOpen");
  QCOMPARE(session.form.CurrentSlot(), failedSlot);
  QCOMPARE(session.probe.Lines().size(), lineCount);
  QCOMPARE(session.presenter.Shown(), QStringList{});
}

void LibraryWindowTest::openedMovieIsSummed() {
  LibrarySession session;
  const QString path = WriteMovie("summed.ild", ThreeAndTwoPoints().Bytes());
  session.chooser.Choose(path);
  session.probe.Click("btnOpen");
  QCOMPARE(session.probe.Lines().mid(7), (QStringList{"Load success full", "Movie name  : " + path, "Movie frames: 2",
                                                      "ColorTables : 1", "Scanheads   : 1"}));
  QVERIFY(session.form.CurrentSlot() >= 0);
}

void LibraryWindowTest::fetchCountsPointsPerFrame() {
  LibrarySession session;
  session.chooser.Choose(WriteMovie("fetched.ild", ThreeAndTwoPoints().Bytes()));
  session.probe.Click("btnOpen");

  struct Fetch {
    std::int32_t frame;
    std::int32_t point;  // -1: no point
    const char *pointNr;
    const char *pointOfFrame;
    bool zEnabled;
  };
  // The cursor starts on point 0 of frame 0, so the first fetch gives point 1.
  const Fetch fetches[] = {
      {0, 1, "2", "3", true},     {0, 2, "3", "3", true},     {1, 0, "1", "2", false},    {1, 1, "2", "2", false},
      {-1, -1, "1", "-1", false}, {-1, -1, "2", "-1", false}, {-1, -1, "3", "-1", false},
  };
  for (const Fetch &fetch : fetches) {
    session.probe.Click("Button2");
    QCOMPARE(session.probe.PointFields(), fetch.point < 0 ? kNoPoint : session.LibraryPoint(fetch.frame, fetch.point));
    QCOMPARE(session.probe.Text("edtPointNr"), QLatin1String(fetch.pointNr));
    QCOMPARE(session.probe.Text("edtPointOfFrame"), QLatin1String(fetch.pointOfFrame));
    QCOMPARE(session.probe.ZEnabled(), fetch.zEnabled);
  }
  // Z of a 2D point and the blanking of the blanked one come through as the library gives them.
  QCOMPARE(session.LibraryPoint(1, 0)[2], QStringLiteral("32767"));
  QCOMPARE(session.LibraryPoint(0, 1)[6], QStringLiteral("255"));

  // Rewind shows nothing. It puts the cursor before point 0, which the next
  // fetch delivers, counted on from frame 65535.
  const QStringList beforeRewind = session.probe.PointFields();
  session.probe.Click("Button3");
  QCOMPARE(session.probe.PointFields(), beforeRewind);
  QCOMPARE(session.probe.Text("edtPointNr"), QStringLiteral("3"));
  session.probe.Click("Button2");
  QCOMPARE(session.probe.PointFields(), session.LibraryPoint(0, 0));
  QCOMPARE(session.probe.Text("edtPointNr"), QStringLiteral("1"));
}

// The window turns true colour on as it binds the library.
void LibraryWindowTest::trueColourPointShowsItsStoredColour() {
  IldaBuilder movie;
  movie.Frame3DTrueColour({.totalFrames = 1}, {{5, 6, 7, 0, 200, 100, 50}}).EndHeader();
  LibrarySession session;
  session.chooser.Choose(WriteMovie("colour.ild", movie.Bytes()));
  session.probe.Click("btnOpen");
  session.probe.Type("edtPointNr", QStringLiteral("1"));
  session.probe.Type("edtFrameNr", QStringLiteral("0"));
  session.probe.Click("Button1");
  QCOMPARE(session.probe.PointFields(), (QStringList{"5", "6", "7", "200", "100", "50", "0", "0"}));
}

void LibraryWindowTest::getPointAsksForTypedNumbers() {
  LibrarySession session;
  session.chooser.Choose(WriteMovie("points.ild", ThreeAndTwoPoints().Bytes()));
  session.probe.Click("btnOpen");

  // The start texts ask for point -1 of frame 0: no point.
  session.probe.Click("Button1");
  QCOMPARE(session.probe.PointFields(), kNoPoint);
  QCOMPARE(session.probe.Text("edtPointOfFrame"), QStringLiteral("0"));
  QVERIFY(session.probe.ZEnabled());
  // Without retyping, the frame field now asks for frame 65535.
  session.probe.Click("Button1");
  QVERIFY(!session.probe.ZEnabled());

  session.probe.Type("edtPointNr", QStringLiteral("1"));
  session.probe.Type("edtFrameNr", QStringLiteral("0"));
  session.probe.Click("Button1");
  QCOMPARE(session.probe.PointFields(), session.LibraryPoint(0, 0));
  QCOMPARE(session.probe.Text("edtX"), QStringLiteral("10"));
  QCOMPARE(session.probe.Text("edtPointOfFrame"), QStringLiteral("3"));
  QVERIFY(session.probe.ZEnabled());

  session.probe.Type("edtPointNr", QStringLiteral("2"));
  session.probe.Type("edtFrameNr", QStringLiteral("1"));
  session.probe.Click("Button1");
  QCOMPARE(session.probe.PointFields(), session.LibraryPoint(1, 1));
  QCOMPARE(session.probe.Text("edtX"), QStringLiteral("21"));
  QCOMPARE(session.probe.Text("edtPointOfFrame"), QStringLiteral("2"));
  QVERIFY(!session.probe.ZEnabled());
  // GetPoint leaves the typed point number alone.
  QCOMPARE(session.probe.Text("edtPointNr"), QStringLiteral("2"));
}

void LibraryWindowTest::parsingProblemIsAskedThroughTheWindow() {
  LibrarySession session;
  IldaBuilder notIlda;
  notIlda.SectionStart(IldaBuilder::k3DFrame, "ILDX").Header({.numberOfPoints = 1});
  const QString path = WriteMovie("not-ilda.ild", notIlda.Bytes());
  const QString question = RecordingPresenter::Question(
      QStringLiteral("Parsing problem"),
      QStringLiteral("Error:Reading a unknown Format code (2D,3D or color table expected), please check "
                     "fileformat.\nDo you want error messages from the ReadIlda object in the future?"));

  // Yes keeps the reader's messages on, No turns them off for good.
  session.presenter.Answer({true, false});
  for (int open = 0; open < 3; ++open) {
    session.chooser.Choose(path);
    session.probe.Click("btnOpen");
    QCOMPARE(session.probe.Lines().constLast(), QStringLiteral("Load failed"));
  }
  QCOMPARE(session.presenter.Shown(), (QStringList{question, question}));
}

}  // namespace qln::client::test

QTEST_MAIN(qln::client::test::LibraryWindowTest)
#include "LibraryWindowTest.moc"
