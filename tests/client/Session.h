// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>

#include "DLLFunctions.h"
#include "FormProbe.h"
#include "Main.h"
#include "RecordingPresenter.h"
#include "ScriptedChooser.h"

namespace qln::client::test {

// One run of the client: its own binding table, the recording seams and the
// window, shown, created from the given library file.
struct Session {
  explicit Session(const char *libraryFile = LibraryFileName)
      : form(functions, presenter, chooser, libraryFile), probe(form) {
    form.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&form));
  }

  DLLFunctions functions;
  RecordingPresenter presenter;
  ScriptedChooser chooser;
  TForm1 form;
  FormProbe probe;
};

}  // namespace qln::client::test
