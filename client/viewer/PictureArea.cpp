// SPDX-License-Identifier: MIT
#include "PictureArea.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qln::client {
namespace {

QLabel *WordsLabel(const char *name) {
  auto *label = new QLabel;
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

PictureArea::PictureArea(QWidget *view, QWidget *parent) : QWidget(parent), view_(view) {
  warning_ = WordsLabel("loadWarning");
  warning_->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #5c4400; padding: 4px; }"));
  warning_->hide();
  failure_ = WordsLabel("loadFailure");
  failure_->setAlignment(Qt::AlignCenter);
  failure_->setMargin(24);
  stack_ = new QStackedLayout;
  stack_->addWidget(view_);
  stack_->addWidget(failure_);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(warning_);
  layout->addLayout(stack_, 1);
}

void PictureArea::ShowFailure(const QString &words) {
  failure_->setText(words);
  stack_->setCurrentWidget(failure_);
}

void PictureArea::ShowPicture() { stack_->setCurrentWidget(view_); }

void PictureArea::SetWarning(const QString &words) {
  warning_->setText(words);
  warning_->setVisible(!words.isEmpty());
}

}  // namespace qln::client
