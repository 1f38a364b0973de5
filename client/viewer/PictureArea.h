// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace qln::client {

// The place of the picture: the frame view, or in its stead the words of a
// load that failed, and above it a warning line for a movie that loaded
// with damage.
class PictureArea final : public QWidget {
  Q_OBJECT

 public:
  // Takes `view` as its child.
  explicit PictureArea(QWidget *view, QWidget *parent = nullptr);

  // In place of the picture until ShowPicture.
  void ShowFailure(const QString &words);
  void ShowPicture();
  // Above the picture; the empty text takes the line away.
  void SetWarning(const QString &words);

 private:
  QWidget *view_;
  QLabel *failure_ = nullptr;
  QLabel *warning_ = nullptr;
  QStackedLayout *stack_ = nullptr;
};

}  // namespace qln::client
