// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "DLLFunctions.h"
#include "LaserOutput.h"

namespace qln::client {

struct DacSetting {
  std::int32_t setting;
  std::int32_t value;
};

// One play: the DAC's address, the frames of the slot's movie, looped until
// stopped, and the settings made before it starts.
struct DacPlay {
  QString address;
  std::int32_t slot = -1;
  std::int32_t first = 0;
  // -1: to the movie's end.
  std::int32_t last = -1;
  std::vector<DacSetting> settings;
};

// Plays on a DAC from a worker thread, since QLN_PlayOnDac returns only when
// the play ends. The worker opens, sets, plays and closes the DAC, so that
// the library's words for a failure are read on the thread that failed;
// they reach the GUI thread by a queued call. The GUI thread meanwhile
// polls the DAC's figures and may stop the play. The signals that end the
// program stop every player's play at once, before the program quits.
class DacPlayer final : public QObject {
  Q_OBJECT

 public:
  explicit DacPlayer(const DLLFunctions &dll, QObject *parent = nullptr);
  // Stops a running play and waits for it.
  ~DacPlayer() override;

  bool IsPlaying() const { return worker_.joinable(); }
  // The slot being played, or -1.
  std::int32_t PlayingSlot() const { return IsPlaying() ? slot_ : -1; }
  // The DAC of the running play, or of the last.
  const QString &Address() const { return address_; }
  // False, and nothing starts, while another play runs.
  bool Start(DacPlay play);
  void Stop();
  // Every player's play, on the GUI thread.
  static void StopAll();

 signals:
  void figuresChanged(const qln::client::DacFigures &figures);
  // `result` is QLN_OK or the code of the step that failed, `words` the
  // library's for it; `last` the DAC's figures as the play ended.
  void finished(int result, const QString &words, bool stopped, const DacFigures &last);

 private:
  struct Outcome {
    std::int32_t result = QLN_OK;
    QString words;
    DacFigures last;
  };

  Outcome Run(const DacPlay &play);
  void Poll();
  void DeliverStop();
  // On the GUI thread, once the worker has set outcome_: it is read after
  // the worker is joined, so nothing of it crosses the threads by Qt's queue.
  Q_INVOKABLE void Finish();

  const DLLFunctions &dll_;
  QTimer poll_;
  std::thread worker_;
  QString address_;
  std::int32_t slot_ = -1;
  // The open DAC, or -1 before it opens and once it closes.
  std::atomic<std::int32_t> dac_{-1};
  std::atomic<bool> stopAsked_{false};
  std::atomic<bool> done_{false};
  Outcome outcome_;
};

}  // namespace qln::client
