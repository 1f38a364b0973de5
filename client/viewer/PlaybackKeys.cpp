// SPDX-License-Identifier: MIT
#include "PlaybackKeys.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>

namespace qln::client {
namespace {

bool IsPlaybackKey(const QKeyEvent &key) {
  if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) {
    return false;
  }
  switch (key.key()) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

bool EndsTyping(const QKeyEvent &key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape;
}

}  // namespace

void PlaybackKeys::Watch(QAbstractSpinBox *box) { box->installEventFilter(this); }

bool PlaybackKeys::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride && IsPlaybackKey(*static_cast<QKeyEvent *>(event))) {
    // Not taken by the box, so that the window's shortcut gets the key.
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::KeyPress && EndsTyping(*static_cast<QKeyEvent *>(event))) {
    // The box takes the value first; then the focus goes back to the window.
    auto *box = static_cast<QAbstractSpinBox *>(watched);
    box->interpretText();
    box->clearFocus();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qln::client
