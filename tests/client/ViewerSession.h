// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <span>

#include "ClientWindows.h"
#include "FakeClock.h"
#include "RecordingPresenter.h"
#include "ScriptedChooser.h"

namespace qln::client::test {

// Answers the save dialogs as scripted: a path, or Cancel once they have run
// out; what happens while a dialog is open is the test's `whileOpen`.
class ScriptedSaveChooser final : public SaveFileChooser {
 public:
  std::optional<QString> ChooseSaveFile(const QString &, const QString &filter, const QString &suggested) override {
    filters_.append(filter);
    suggested_.append(suggested);
    if (whileOpen) {
      whileOpen();
    }
    if (choices_.isEmpty()) {
      return std::nullopt;
    }
    return choices_.takeFirst();
  }

  void Choose(const QString &path) { choices_.append(path); }
  const QStringList &Filters() const { return filters_; }
  const QStringList &Suggested() const { return suggested_; }

  std::function<void()> whileOpen;

 private:
  QStringList choices_;
  QStringList filters_;
  QStringList suggested_;
};

// Files a test writes, in a folder that goes with the test.
class TestFiles {
 public:
  QString Write(const QString &name, std::span<const std::uint8_t> bytes) const {
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
      return {};
    }
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
  QString Path(const QString &name) const { return folder_.filePath(name); }

 private:
  QTemporaryDir folder_;
};

// The items of a list box, in order.
inline QStringList Items(const QComboBox *box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) {
    items.append(box->itemText(i));
  }
  return items;
}

// The lines of Form1's list, in order.
inline QStringList Lines(TForm1 &form) {
  QStringList lines;
  const auto *list = form.findChild<QListWidget *>(QStringLiteral("ListBox1"));
  for (int row = 0; row < list->count(); ++row) {
    lines.append(list->item(row)->text());
  }
  return lines;
}

// Both windows on the real library (or the one given), the seams recording
// and scripted, the clock the test's, the settings in a file of the test's
// own. Every movie is deleted afterwards, so that the next test finds all
// slots free.
struct ViewerSession {
  explicit ViewerSession(const QString &settingsFile, const char *libraryFile = LibraryFileName)
      : settings(settingsFile, QSettings::IniFormat),
        windows(functions, {presenter, chooser, saveChooser, settings, clock}, libraryFile) {
    windows.Show();
    static_cast<void>(QTest::qWaitForWindowExposed(&windows.Viewer()));
  }

  ~ViewerSession() {
    WaitForLoads();
    if (functions.QLN_DeleteAllmovies != nullptr) {
      functions.QLN_DeleteAllmovies();
    }
    if (functions.QLN_SetMessageHandler != nullptr) {
      functions.QLN_SetMessageHandler(nullptr, nullptr);
    }
  }

  ViewerWindow &Viewer() { return windows.Viewer(); }
  TForm1 &Form() { return windows.Form(); }

  template <typename Widget>
  Widget *Find(const char *name) {
    return Viewer().findChild<Widget *>(QLatin1String(name));
  }

  // Loads through the viewer and waits for it; the slot, or -1.
  std::int32_t Load(const QString &path) {
    Viewer().Open(path);
    return WaitForLoads() ? Viewer().CurrentSlot() : -1;
  }

  bool WaitForLoads() {
    return QTest::qWaitFor([this] { return !Viewer().IsLoading(); }, 10000);
  }

  DLLFunctions functions;
  RecordingPresenter presenter;
  ScriptedChooser chooser;
  ScriptedSaveChooser saveChooser;
  FakeClock clock;
  QSettings settings;
  ClientWindows windows;
};

}  // namespace qln::client::test
