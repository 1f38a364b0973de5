// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace qln::client {

// Lets movie files (.ild, .zpm) be dropped onto a window, whatever the
// window itself is made of; other files are refused at the door.
class MovieDrops final : public QObject {
 public:
  explicit MovieDrops(std::function<void(const QString &path)> open, QObject *parent = nullptr);

  void Watch(QWidget *window);

  static bool IsMovieFile(const QString &path);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  std::function<void(const QString &)> open_;
};

}  // namespace qln::client
