// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace qln::client {

// The top of the viewer: which of the library's slots is shown, Close and
// Open, and the reading priority that the next load starts with.
class SlotBar final : public QWidget {
  Q_OBJECT

 public:
  explicit SlotBar(QWidget *parent = nullptr);

  // One label a slot, in slot order; `current` is chosen (none when negative).
  void ShowSlots(const QStringList &labels, int current);
  void SetCloseEnabled(bool enabled);
  int ReadingPriority() const;

 signals:
  void slotChosen(int slot);
  void closeClicked();
  void openClicked();

 private:
  QComboBox *slotChooser_ = nullptr;
  QPushButton *closeButton_ = nullptr;
  QSpinBox *readingPriority_ = nullptr;
};

}  // namespace qln::client
