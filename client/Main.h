// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <cstdint>

#include "DLLFunctions.h"
#include "FileChooser.h"
#include "MessagePresenter.h"
#include "SlotEvents.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qln::client {

// Form1, the client's one window: what the library says about itself, the
// summary of each movie opened, and single points of the current movie.
class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // Binds the library (`libraryFile`, the platform's name unless a test
  // gives another) into `functions` while it is being created. All three
  // references must outlive the window.
  TForm1(DLLFunctions &functions, MessagePresenter &presenter, FileChooser &chooser,
         const char *libraryFile = LibraryFileName);

  // The slot the point buttons work on: the last result of QLN_Readmovie.
  std::int32_t CurrentSlot() const { return currentSlot_; }

  // Form1 as one of Quillscope's two windows: its loads are told to the
  // others, theirs become its current movie and are summed up in the list
  // as an Open would, a close elsewhere is noted there, and a load that
  // fails or brings damage is also said in the library's words. `events`
  // must outlive the window.
  void JoinViewer(SlotEvents &events);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void CreateControls();
  void ConnectHandlers();

  // Runs one event handler; an exception ends that handler only and is
  // reported to the user.
  void Run(void (TForm1::*handler)());

  void FormCreate();
  void btnOpenClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();

  QString SupportedFormatsFilter() const;
  void OpenMovie(const QString &path);
  void ShowLoadedMovie(std::int32_t slot, const QString &damage);
  void ShowPoint(const MoviePoint &point);
  void EnableZFor(std::int32_t frame);
  void AppendLine(const QString &line);

  DLLFunctions &dll_;
  MessagePresenter &presenter_;
  FileChooser &chooser_;
  const char *libraryFile_;
  SlotEvents *events_ = nullptr;

  std::int32_t currentSlot_ = 0;
  std::int32_t fetchPointCount_ = 0;
  std::int32_t fetchLastFrame_ = 0;
  bool outerSizeFitted_ = false;

  QLabel *VersionLabel = nullptr;
  QListWidget *ListBox1 = nullptr;
  QPushButton *btnOpen = nullptr;
  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QPushButton *Button3 = nullptr;
  QLabel *Label1 = nullptr;
  QLineEdit *edtFrameNr = nullptr;
  QLabel *Label2 = nullptr;
  QLineEdit *edtPointNr = nullptr;
  QLabel *Label3 = nullptr;
  QLineEdit *edtPointOfFrame = nullptr;
  QLabel *Label4 = nullptr;
  QLineEdit *edtX = nullptr;
  QLabel *Label5 = nullptr;
  QLineEdit *edtY = nullptr;
  QLabel *Label10 = nullptr;
  QLineEdit *edtZ = nullptr;
  QLabel *Label6 = nullptr;
  QLineEdit *edtR = nullptr;
  QLabel *Label7 = nullptr;
  QLineEdit *edtG = nullptr;
  QLabel *Label8 = nullptr;
  QLineEdit *edtB = nullptr;
  QLabel *Label9 = nullptr;
  QLineEdit *edtBlanking = nullptr;
};

}  // namespace qln::client
