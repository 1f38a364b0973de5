// SPDX-License-Identifier: MIT
#include "MovieDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace qln::client {
namespace {

QStringList MovieFiles(const QMimeData *data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) {
    return paths;
  }
  for (const QUrl &url : data->urls()) {
    if (url.isLocalFile() && MovieDrops::IsMovieFile(url.toLocalFile())) {
      paths.append(url.toLocalFile());
    }
  }
  return paths;
}

}  // namespace

MovieDrops::MovieDrops(std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent), open_(std::move(open)) {}

void MovieDrops::Watch(QWidget *window) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  // Controls that take drops of their own (edit fields take text) would
  // otherwise catch a movie dropped on them.
  for (QWidget *child : window->findChildren<QWidget *>()) {
    child->installEventFilter(this);
  }
}

bool MovieDrops::IsMovieFile(const QString &path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("ild") || suffix == QLatin1String("zpm");
}

bool MovieDrops::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto *drop = static_cast<QDropEvent *>(event);
  const QStringList paths = MovieFiles(drop->mimeData());
  if (paths.isEmpty()) {
    // Not ours: the control under the mouse may still take it.
    return QObject::eventFilter(watched, event);
  }
  drop->acceptProposedAction();
  if (type == QEvent::Drop) {
    for (const QString &path : paths) {
      open_(path);
    }
  }
  return true;
}

}  // namespace qln::client
