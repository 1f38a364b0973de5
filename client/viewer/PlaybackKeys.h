// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QAbstractSpinBox;

namespace qln::client {

// Keeps the playback keys of the viewer's Play menu (Space, Left, Right,
// Home, End) working while a number box has the focus: the box lets them
// pass to the window's shortcuts, and Enter or Escape hand the focus back.
// Up, Down, digits and the rest stay the box's.
class PlaybackKeys final : public QObject {
 public:
  using QObject::QObject;

  void Watch(QAbstractSpinBox *box);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace qln::client
