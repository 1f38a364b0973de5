// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "DLLFunctions.h"
#include "LibrarySlots.h"
#include "LoadOutcome.h"

namespace qln::client {

class MessagePresenter;

// Loads one movie at a time on a worker thread while the GUI thread watches
// its progress through QLN_GetLoadStatus and may stop it. The worker calls
// QLN_Readmovie and then QLN_GetLastError, whose words are the loading
// thread's own; everything it reports, and every message the library raises
// meanwhile, is picked up by the GUI thread's polling, so no Qt object is
// touched from the worker. The library's messages of a load are not
// asked of anyone: their words go out as libraryMessage, and a question
// is answered Yes, which only keeps the library's later messages coming.
class MovieLoader final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kProgressUnknown = -1;

  explicit MovieLoader(const DLLFunctions &dll, QObject *parent = nullptr);
  // Stops a running load and waits for it.
  ~MovieLoader() override;

  bool IsLoading() const { return worker_.joinable(); }
  // False, and nothing starts, while another load runs.
  bool Start(const QString &path);
  // Asks the running load to end at its next section.
  void Stop();

 signals:
  // 0 to 100, or kProgressUnknown while the library's answer could be
  // another slot's: it is asked by name, and an earlier slot holds a movie
  // of the same name.
  void progressed(int percent);
  void finished(const LoadOutcome &outcome);
  // A message the library raised while loading, without the question a
  // box would have asked.
  void libraryMessage(const QString &caption, const QString &words);

 private:
  void Poll();
  void DeliverStop();
  bool ProgressIsOurs() const;

  const DLLFunctions &dll_;
  std::unique_ptr<MessagePresenter> messages_;
  QTimer poll_;
  std::thread worker_;
  std::atomic<bool> done_{false};
  std::atomic<std::int32_t> result_{0};
  // Written by the worker before done_, read by the GUI thread after it.
  std::string words_;
  QString path_;
  // The path as the library takes it, in the file system's encoding.
  QByteArray libraryPath_;
  // A load takes the lowest empty slot, and the library shows a slot to no
  // one but QLN_StopLoadingMovie while its movie is being built; so this
  // is the slot to stop, once the load has reserved it.
  std::int32_t slotToStop_ = -1;
  bool stopAsked_ = false;
};

}  // namespace qln::client
