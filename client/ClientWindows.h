// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include "Main.h"
#include "SlotEvents.h"
#include "viewer/MovieDrops.h"
#include "viewer/ViewerWindow.h"

class QSettings;

namespace qln::client {

// Quillscope's two windows, Form1 and the viewer, and what joins them: a
// movie loaded or closed in either is seen in both at once, movie files may
// be dropped on either, and closing either (or Ctrl+Q in either) ends the
// program.
class ClientWindows final : public QObject {
 public:
  struct Seams {
    MessagePresenter &presenter;
    FileChooser &chooser;
    SaveFileChooser &saveChooser;
    QSettings &settings;
    PlaybackClock &clock;
  };

  // Binds the library into `functions` (through Form1's creation).
  ClientWindows(DLLFunctions &functions, Seams seams, const char *libraryFile = LibraryFileName);

  // The viewer where it was last, or first beside Form1 where the screen
  // has room and else over it, cascaded; every window kept inside its
  // screen's available area.
  void Show();

  TForm1 &Form() { return form_; }
  ViewerWindow &Viewer() { return viewer_; }
  // For any other part of the program that changes the slots.
  SlotEvents &Events() { return slotEvents_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Made before the windows, which tell it and listen to it.
  SlotEvents slotEvents_;
  TForm1 form_;
  ViewerWindow viewer_;
  MovieDrops drops_;
};

}  // namespace qln::client
