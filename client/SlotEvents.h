// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

namespace qln::client {

// What happens to the library's slots, told by the window that did it to
// every window that shows them. `by` is the window that did it, which has
// shown the change already and lets its own news pass.
class SlotEvents final : public QObject {
  Q_OBJECT

 signals:
  // A load put a movie into the slot; `damage` is the library's words for
  // what the file lacked, empty for a whole movie.
  void loaded(int slot, const QString &damage, const QObject *by);
  // The slot's movie was deleted.
  void closed(int slot, const QObject *by);
};

}  // namespace qln::client
