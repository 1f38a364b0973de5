// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <thread>

#include "DLLFunctions.h"

namespace qln::client {

// Listens for DACs on a worker thread, since a search takes as long as it
// listens. The library keeps the addresses it found per thread, so the
// worker copies them out itself and hands them over by a queued call.
class DacFinder final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::int32_t kListenMs = 2000;

  explicit DacFinder(const DLLFunctions &dll, QObject *parent = nullptr);
  // Waits for a search still listening.
  ~DacFinder() override;

  bool IsFinding() const { return worker_.joinable(); }
  // False, and nothing starts, while a search runs.
  bool Start();

 signals:
  // The addresses found and the names the DACs give themselves (empty
  // from a library that keeps none); `failure` holds the library's words
  // when the search itself failed.
  void finished(const QStringList &addresses, const QStringList &names, const QString &failure);

 private:
  // On the GUI thread, once the worker has set what it found: that is read
  // after the worker is joined, so nothing of it crosses the threads by
  // Qt's queue.
  Q_INVOKABLE void Finish();

  const DLLFunctions &dll_;
  std::thread worker_;
  QStringList addresses_;
  QStringList names_;
  QString failure_;
};

}  // namespace qln::client
