// SPDX-License-Identifier: MIT
#include "Main.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

#include "DesignFont.h"
#include "FileFilter.h"
#include "IntegerText.h"
#include "LibraryText.h"

namespace qln::client {
namespace {

constexpr QPoint kWindowPosition(324, 122);
constexpr QSize kOuterSize(483, 416);
constexpr int kListLineHeight = 13;
constexpr std::int32_t kDLLInfoLines = 6;
// The library's no-point frame number -1, read as unsigned 16 bits.
constexpr std::int32_t kNoPointFrame = 65535;
constexpr std::int32_t kThreeDimensions = 3;

// Keeps every line of the list box as high as the design has it, whatever
// padding the style would add.
class FixedLineHeight final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kListLineHeight};
  }
};

template <typename Control>
Control *Place(QWidget *parent, const char *name, QRect geometry) {
  auto *control = new Control(parent);
  control->setObjectName(QLatin1String(name));
  control->setGeometry(geometry);
  return control;
}

template <typename Control>
Control *Place(QWidget *parent, const char *name, QRect geometry, const char *text) {
  auto *control = Place<Control>(parent, name, geometry);
  control->setText(QLatin1String(text));
  return control;
}

// Labels take the width of their text, as the design's labels do, but never
// less than the design gives them.
void SetLabelText(QLabel *label, const QString &text) {
  label->setText(text);
  label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
}

template <typename... EntryPoints>
bool AllBound(EntryPoints... entryPoints) {
  return ((entryPoints != nullptr) && ...);
}

// Adds as 32-bit hardware does: past either end it wraps instead of overflowing.
std::int32_t WrappingAdd(std::int32_t value, std::int32_t addend) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(addend));
}

std::int32_t UnsignedFrame(const MoviePoint &point) { return static_cast<std::uint16_t>(point.FrameNr); }

}  // namespace

TForm1::TForm1(DLLFunctions &functions, MessagePresenter &presenter, FileChooser &chooser, const char *libraryFile)
    : dll_(functions), presenter_(presenter), chooser_(chooser), libraryFile_(libraryFile) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  move(kWindowPosition);
  resize(kOuterSize);
  CreateControls();
  setFont(DesignFont(findChildren<QLabel *>()));
  ConnectHandlers();
  Run(&TForm1::FormCreate);
}

void TForm1::CreateControls() {
  VersionLabel = Place<QLabel>(this, "VersionLabel", {24, 16, 61, 13}, "VersionLabel");
  ListBox1 = Place<QListWidget>(this, "ListBox1", {16, 40, 289, 281});
  ListBox1->setItemDelegate(new FixedLineHeight(ListBox1));
  // Long lines (a movie's path) scroll sideways instead of losing their end.
  ListBox1->setTextElideMode(Qt::ElideNone);
  btnOpen = Place<QPushButton>(this, "btnOpen", {16, 328, 75, 25}, "Open");
  Button1 = Place<QPushButton>(this, "Button1", {104, 328, 75, 25}, "GetPoint");
  Button2 = Place<QPushButton>(this, "Button2", {192, 328, 81, 25}, "FetchNextPoint");
  Button3 = Place<QPushButton>(this, "Button3", {352, 344, 75, 25}, "Rewind");
  Label1 = Place<QLabel>(this, "Label1", {320, 56, 41, 13}, "Frame nr");
  edtFrameNr = Place<QLineEdit>(this, "edtFrameNr", {392, 48, 49, 21}, "0");
  Label2 = Place<QLabel>(this, "Label2", {320, 88, 36, 13}, "Point nr");
  edtPointNr = Place<QLineEdit>(this, "edtPointNr", {392, 80, 49, 21}, "0");
  Label3 = Place<QLabel>(this, "Label3", {320, 120, 70, 13}, "Points of frame");
  edtPointOfFrame = Place<QLineEdit>(this, "edtPointOfFrame", {392, 112, 49, 21}, "0");
  Label4 = Place<QLabel>(this, "Label4", {312, 168, 7, 13}, "X");
  edtX = Place<QLineEdit>(this, "edtX", {360, 160, 81, 21}, "edtX");
  Label5 = Place<QLabel>(this, "Label5", {312, 192, 7, 13}, "Y");
  edtY = Place<QLineEdit>(this, "edtY", {360, 184, 81, 21}, "edtY");
  Label10 = Place<QLabel>(this, "Label10", {312, 216, 7, 13}, "Z");
  edtZ = Place<QLineEdit>(this, "edtZ", {360, 208, 81, 21}, "edtZ");
  Label6 = Place<QLabel>(this, "Label6", {312, 240, 8, 13}, "R");
  edtR = Place<QLineEdit>(this, "edtR", {360, 232, 81, 21}, "edtR");
  Label7 = Place<QLabel>(this, "Label7", {312, 264, 8, 13}, "G");
  edtG = Place<QLineEdit>(this, "edtG", {360, 256, 81, 21}, "Edit1");
  Label8 = Place<QLabel>(this, "Label8", {312, 288, 7, 13}, "B");
  edtB = Place<QLineEdit>(this, "edtB", {360, 280, 81, 21}, "Edit2");
  Label9 = Place<QLabel>(this, "Label9", {312, 312, 41, 13}, "Blanking");
  edtBlanking = Place<QLineEdit>(this, "edtBlanking", {360, 304, 81, 21}, "Edit3");

  // In the design's tab order.
  QWidget *const tabOrder[] = {ListBox1, btnOpen, Button1,     edtFrameNr, edtPointNr,      edtX,    edtY, edtR,
                               edtG,     edtB,    edtBlanking, Button2,    edtPointOfFrame, Button3, edtZ};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
  ListBox1->setFocus();
}

void TForm1::ConnectHandlers() {
  connect(btnOpen, &QPushButton::clicked, this, [this] { Run(&TForm1::btnOpenClick); });
  connect(Button1, &QPushButton::clicked, this, [this] { Run(&TForm1::Button1Click); });
  connect(Button2, &QPushButton::clicked, this, [this] { Run(&TForm1::Button2Click); });
  connect(Button3, &QPushButton::clicked, this, [this] { Run(&TForm1::Button3Click); });
}

void TForm1::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The design's size is the outer one; the frame is known only once shown.
  if (!outerSizeFitted_) {
    outerSizeFitted_ = true;
    resize(kOuterSize - (frameGeometry().size() - size()));
  }
}

void TForm1::Run(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception &error) {
    presenter_.ReportError(QString::fromUtf8(error.what()));
  } catch (...) {
    presenter_.ReportError(QStringLiteral("An unknown error ended the action."));
  }
}

void TForm1::FormCreate() {
  if (!BindDLLFunctions(dll_, presenter_, libraryFile_)) {
    return;
  }
  if (dll_.QLN_GetDLLInfo != nullptr) {
    for (std::int32_t index = 0; index < kDLLInfoLines; ++index) {
      AppendLine(CopyLibraryText(dll_.QLN_GetDLLInfo(index)));
    }
  }
  AppendLine(QString());
  if (dll_.QLN_GetDLLVersion != nullptr) {
    SetLabelText(VersionLabel, QStringLiteral("Version : %1").arg(dll_.QLN_GetDLLVersion()));
  }
}

void TForm1::btnOpenClick() {
  if (!AllBound(dll_.QLN_GetSuppFormats, dll_.QLN_Readmovie, dll_.QLN_GetMovieName, dll_.QLN_GetNumOfMovieFrames,
                dll_.QLN_GetNumOfColorTables, dll_.QLN_GetMovieNumOfScannerHeads)) {
    return;
  }
  const std::optional<QString> path = chooser_.ChooseFile(ToNameFilters(SupportedFormatsFilter()), QString());
  if (path) {
    OpenMovie(*path);
  }
}

QString TForm1::SupportedFormatsFilter() const {
  QString filter;
  for (std::int32_t index = 0; index < std::numeric_limits<std::int32_t>::max(); ++index) {
    const char *piece = dll_.QLN_GetSuppFormats(index);
    if (piece == nullptr) {
      break;
    }
    filter += CopyLibraryText(piece);
  }
  return filter;
}

void TForm1::JoinViewer(SlotEvents &events) {
  events_ = &events;
  connect(events_, &SlotEvents::loaded, this, [this](int slot, const QString &damage, const QObject *by) {
    if (by != this) {
      ShowLoadedMovie(slot, damage);
    }
  });
  connect(events_, &SlotEvents::closed, this, [this](int slot, const QObject *by) {
    if (by != this) {
      AppendLine(QStringLiteral("Slot %1 closed").arg(slot));
    }
  });
}

void TForm1::OpenMovie(const QString &path) {
  currentSlot_ = dll_.QLN_Readmovie(LibraryPath(path).constData());
  // The words of this thread's load, asked before any other call.
  const QString words =
      events_ != nullptr && dll_.QLN_GetLastError != nullptr ? CopyLibraryText(dll_.QLN_GetLastError()) : QString();
  if (currentSlot_ < 0) {
    AppendLine(QStringLiteral("Load failed"));
    if (!words.isEmpty()) {
      AppendLine(QStringLiteral("Could not open %1: %2").arg(QFileInfo(path).fileName(), words));
    }
    return;
  }
  ShowLoadedMovie(currentSlot_, words);
  if (events_ != nullptr) {
    emit events_->loaded(currentSlot_, words, this);
  }
}

void TForm1::ShowLoadedMovie(std::int32_t slot, const QString &damage) {
  if (!AllBound(dll_.QLN_GetMovieName, dll_.QLN_GetNumOfMovieFrames, dll_.QLN_GetNumOfColorTables,
                dll_.QLN_GetMovieNumOfScannerHeads)) {
    return;
  }
  currentSlot_ = slot;
  AppendLine(QStringLiteral("Load success full"));
  AppendLine(QStringLiteral("Movie name  : ") + CopyLibraryText(dll_.QLN_GetMovieName(slot)));
  AppendLine(QStringLiteral("Movie frames: %1").arg(dll_.QLN_GetNumOfMovieFrames(slot)));
  AppendLine(QStringLiteral("ColorTables : %1").arg(dll_.QLN_GetNumOfColorTables(slot)));
  AppendLine(QStringLiteral("Scanheads   : %1").arg(dll_.QLN_GetMovieNumOfScannerHeads(slot)));
  if (!damage.isEmpty()) {
    AppendLine(QStringLiteral("Damage      : ") + damage);
  }
}

void TForm1::Button1Click() {
  if (!AllBound(dll_.QLN_GetPoint, dll_.QLN_GetNumOfDimensions, dll_.QLN_GetPointsOfFrame)) {
    return;
  }
  // The field counts points from 1, the library from 0.
  const std::int32_t pointNumber = StrToInt(edtPointNr->text());
  const std::int32_t frameNumber = StrToInt(edtFrameNr->text());
  const MoviePoint point = dll_.QLN_GetPoint(currentSlot_, frameNumber, WrappingAdd(pointNumber, -1));
  EnableZFor(StrToInt(edtFrameNr->text()));
  ShowPoint(point);
  const std::int32_t frame = UnsignedFrame(point);
  if (frame != kNoPointFrame) {
    edtPointOfFrame->setText(QString::number(dll_.QLN_GetPointsOfFrame(currentSlot_, frame)));
  }
}

void TForm1::Button2Click() {
  if (!AllBound(dll_.QLN_FetchNextMoviePoint, dll_.QLN_GetNumOfDimensions, dll_.QLN_GetPointsOfFrame)) {
    return;
  }
  const MoviePoint point = dll_.QLN_FetchNextMoviePoint(currentSlot_);
  ShowPoint(point);
  const std::int32_t frame = UnsignedFrame(point);
  EnableZFor(frame);
  // Counts the fetches since the frame number last changed; starting at 0
  // for frame 0 it shows 2 for the first point the cursor gives, which is
  // point 1 of frame 0.
  fetchPointCount_ = WrappingAdd(fetchPointCount_, 1);
  if (frame != fetchLastFrame_) {
    fetchPointCount_ = 0;
  }
  edtPointNr->setText(QString::number(WrappingAdd(fetchPointCount_, 1)));
  fetchLastFrame_ = frame;
  edtPointOfFrame->setText(QString::number(dll_.QLN_GetPointsOfFrame(currentSlot_, frame)));
}

void TForm1::Button3Click() {
  if (!AllBound(dll_.QLN_RewindMovie)) {
    return;
  }
  dll_.QLN_RewindMovie(currentSlot_);
}

void TForm1::ShowPoint(const MoviePoint &point) {
  edtX->setText(QString::number(point.X));
  edtY->setText(QString::number(point.Y));
  edtZ->setText(QString::number(point.Z));
  edtR->setText(QString::number(point.R));
  edtG->setText(QString::number(point.G));
  edtB->setText(QString::number(point.B));
  edtBlanking->setText(QString::number(point.Blanking));
  edtFrameNr->setText(QString::number(UnsignedFrame(point)));
}

void TForm1::EnableZFor(std::int32_t frame) {
  edtZ->setEnabled(dll_.QLN_GetNumOfDimensions(currentSlot_, frame) == kThreeDimensions);
}

void TForm1::AppendLine(const QString &line) {
  ListBox1->addItem(line);
  // The newest line is the one the user just caused.
  ListBox1->scrollToBottom();
}

}  // namespace qln::client
