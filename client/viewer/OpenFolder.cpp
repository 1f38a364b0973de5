// SPDX-License-Identifier: MIT
#include "OpenFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <utility>

namespace qln::client {
namespace {

const QString kKey = QStringLiteral("viewer/openFolder");
const QString kSamples = QStringLiteral("../sample-movies");

}  // namespace

OpenFolder::OpenFolder(QSettings &settings, QString programFolder)
    : settings_(settings), programFolder_(std::move(programFolder)) {}

QString OpenFolder::Start() const {
  const QString last = settings_.value(kKey).toString();
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : SamplesFolder(programFolder_);
}

void OpenFolder::Chosen(const QString &file) { settings_.setValue(kKey, QFileInfo(file).absolutePath()); }

QString OpenFolder::SamplesFolder(const QString &programFolder) {
  const QFileInfo samples(QDir(programFolder).filePath(kSamples));
  return samples.isDir() ? samples.canonicalFilePath() : QDir::currentPath();
}

}  // namespace qln::client
