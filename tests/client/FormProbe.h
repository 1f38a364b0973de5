// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "Main.h"

namespace qln::client::test {

// Reads and drives the window's controls by their names, as a person would.
class FormProbe {
 public:
  explicit FormProbe(TForm1 &form) : form_(form) {}

  QLineEdit *Edit(const char *name) const { return form_.findChild<QLineEdit *>(QLatin1String(name)); }

  QString Text(const char *name) const {
    if (const QLineEdit *edit = Edit(name)) {
      return edit->text();
    }
    if (const QLabel *label = form_.findChild<QLabel *>(QLatin1String(name))) {
      return label->text();
    }
    return QStringLiteral("<no control %1>").arg(QLatin1String(name));
  }

  void Type(const char *name, const QString &text) const {
    if (QLineEdit *edit = Edit(name)) {
      edit->setText(text);
    }
  }

  void Click(const char *name) const {
    if (auto *button = form_.findChild<QPushButton *>(QLatin1String(name))) {
      QTest::mouseClick(button, Qt::LeftButton);
    }
  }

  QStringList Lines() const {
    QStringList lines;
    if (const auto *list = form_.findChild<QListWidget *>(QStringLiteral("ListBox1"))) {
      for (int row = 0; row < list->count(); ++row) {
        lines.append(list->item(row)->text());
      }
    }
    return lines;
  }

  // The point fields in the order they are written: X, Y, Z, R, G, B, Blanking, frame.
  QStringList PointFields() const {
    QStringList fields;
    for (const char *name : {"edtX", "edtY", "edtZ", "edtR", "edtG", "edtB", "edtBlanking", "edtFrameNr"}) {
      fields.append(Text(name));
    }
    return fields;
  }

  bool ZEnabled() const { return Edit("edtZ") != nullptr && Edit("edtZ")->isEnabled(); }

 private:
  TForm1 &form_;
};

}  // namespace qln::client::test
