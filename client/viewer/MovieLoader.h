// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <thread>

#include "DLLFunctions.h"
#include "LibrarySlots.h"

namespace qln::client {

// Loads one movie at a time on a worker thread while the GUI thread watches
// its progress through QLN_GetLoadStatus and may stop it. The worker makes
// the one call QLN_Readmovie and nothing else; everything it reports, and
// every message the library raises meanwhile, is picked up by the GUI
// thread's polling, so no Qt object is touched from the worker.
class MovieLoader final : public QObject {
  Q_OBJECT

 public:
  explicit MovieLoader(const DLLFunctions &dll, QObject *parent = nullptr);
  // Stops a running load and waits for it.
  ~MovieLoader() override;

  bool IsLoading() const { return worker_.joinable(); }
  // False, and nothing starts, while another load runs.
  bool Start(const QString &path);
  // Asks the running load to end at its next section.
  void Stop();

 signals:
  void progressed(int percent);
  // The slot, or the library's negative code. A stopped ILDA load keeps the
  // frames it read; `stopped` says it was asked to end early.
  void finished(const QString &path, int result, bool stopped);

 private:
  void Poll();
  void DeliverStop();

  const DLLFunctions &dll_;
  QTimer poll_;
  std::thread worker_;
  std::atomic<bool> done_{false};
  std::atomic<std::int32_t> result_{0};
  QString path_;
  QByteArray libraryName_;
  // A load takes the lowest empty slot, and the library shows a slot to no
  // one but QLN_StopLoadingMovie while its movie is being built; so this
  // is the slot to stop, once the load has reserved it.
  std::int32_t slotToStop_ = -1;
  bool stopAsked_ = false;
};

}  // namespace qln::client
