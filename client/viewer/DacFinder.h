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
  void Finish(const QStringList &addresses, const QStringList &names, const QString &failure);

  const DLLFunctions &dll_;
  std::thread worker_;
};

}  // namespace qln::client
