// SPDX-License-Identifier: MIT
#include "QtMessagePresenter.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace qln::client {
namespace {

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                 QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons);
  // The library's texts are plain; a "<" in a path must not turn into markup.
  box.setTextFormat(Qt::PlainText);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtMessagePresenter::ShowMessageBox(const QString &caption, const QString &text) {
  Show(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
}

void QtMessagePresenter::ShowPlainMessage(const QString &text) {
  Show(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}

bool QtMessagePresenter::AskYesNo(const QString &caption, const QString &text) {
  return Show(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtMessagePresenter::ReportError(const QString &text) {
  Show(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}

}  // namespace qln::client
