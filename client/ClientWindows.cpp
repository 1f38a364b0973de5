// SPDX-License-Identifier: MIT
#include "ClientWindows.h"

#include <QEvent>
#include <QShortcut>

namespace qln::client {

ClientWindows::ClientWindows(DLLFunctions &functions, Seams seams, const char *libraryFile)
    : form_(functions, seams.presenter, seams.chooser, libraryFile),
      viewer_(functions, seams.chooser, seams.saveChooser, seams.settings, seams.clock, slotEvents_),
      drops_([this](const QString &path) { viewer_.Open(path); }) {
  form_.JoinViewer(slotEvents_);
  drops_.Watch(&form_);
  drops_.Watch(&viewer_);
  // Form1 has no menu of its own to quit from. Not QKeySequence::Quit,
  // which is empty on desktops without a platform theme.
  auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &form_);
  connect(quit, &QShortcut::activated, &form_, &QWidget::close);
  form_.installEventFilter(this);
  viewer_.installEventFilter(this);
}

void ClientWindows::Show() {
  form_.show();
  viewer_.show();
  viewer_.PlaceBeside(form_);
}

bool ClientWindows::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Close) {
    QWidget &other = watched == &form_ ? static_cast<QWidget &>(viewer_) : static_cast<QWidget &>(form_);
    other.close();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qln::client
