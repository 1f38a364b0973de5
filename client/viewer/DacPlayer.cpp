// SPDX-License-Identifier: MIT
#include "DacPlayer.h"

#include <chrono>
#include <vector>

#include "EndingSignals.h"

namespace qln::client {
namespace {

// The status line changes a few times a second.
constexpr std::chrono::milliseconds kPollInterval(250);
constexpr std::chrono::milliseconds kStopRetryInterval(20);
constexpr std::int32_t kUntilStopped = 0;

// Every player there is; made and gone on the GUI thread alone.
std::vector<DacPlayer *> &Players() {
  static std::vector<DacPlayer *> players;
  return players;
}

}  // namespace

DacPlayer::DacPlayer(const DLLFunctions &dll, QObject *parent) : QObject(parent), dll_(dll) {
  poll_.setInterval(kPollInterval);
  connect(&poll_, &QTimer::timeout, this, &DacPlayer::Poll);
  Players().push_back(this);
  StopPlaysOnEndingSignals(&DacPlayer::StopAll);
}

DacPlayer::~DacPlayer() {
  std::erase(Players(), this);
  if (!IsPlaying()) {
    return;
  }
  Stop();
  while (!done_.load(std::memory_order_acquire)) {
    DeliverStop();
    std::this_thread::sleep_for(kStopRetryInterval);
  }
  worker_.join();
}

bool DacPlayer::Start(DacPlay play) {
  if (IsPlaying()) {
    return false;
  }
  address_ = play.address;
  slot_ = play.slot;
  stopAsked_.store(false, std::memory_order_relaxed);
  done_.store(false, std::memory_order_relaxed);
  worker_ = std::thread([this, play = std::move(play)] {
    outcome_ = Run(play);
    done_.store(true, std::memory_order_release);
    // Dropped with the player when it goes first; its destructor waits for
    // this thread, so `this` is alive here.
    QMetaObject::invokeMethod(this, "Finish", Qt::QueuedConnection);
  });
  poll_.start();
  return true;
}

DacPlayer::Outcome DacPlayer::Run(const DacPlay &play) {
  const QByteArray url = play.address.toUtf8();
  const std::int32_t dac = dll_.QLN_OpenDac(url.constData());
  if (dac < 0) {
    return {dac, FailureWords(dll_, dac), {}};
  }
  dac_.store(dac, std::memory_order_release);
  std::int32_t result = QLN_OK;
  for (const DacSetting &setting : play.settings) {
    result = dll_.QLN_SetDacSetting(dac, setting.setting, setting.value);
    if (result != QLN_OK) {
      break;
    }
  }
  if (result == QLN_OK && !stopAsked_.load(std::memory_order_acquire)) {
    result = dll_.QLN_PlayOnDac(dac, play.slot, play.first, play.last, kUntilStopped);
  }
  Outcome outcome{result, result == QLN_OK ? QString() : FailureWords(dll_, result), ReadDacFigures(dll_, dac)};
  dac_.store(-1, std::memory_order_release);
  dll_.QLN_CloseDac(dac);
  return outcome;
}

void DacPlayer::Stop() {
  if (IsPlaying()) {
    stopAsked_.store(true, std::memory_order_release);
    DeliverStop();
  }
}

void DacPlayer::StopAll() {
  for (DacPlayer *player : Players()) {
    player->Stop();
  }
}

void DacPlayer::DeliverStop() {
  // Asked again at every poll: a stop that comes between the worker's look
  // at stopAsked_ and the start of its play finds no play to end.
  const std::int32_t dac = dac_.load(std::memory_order_acquire);
  if (stopAsked_.load(std::memory_order_acquire) && dac >= 0) {
    dll_.QLN_StopDac(dac);
  }
}

void DacPlayer::Poll() {
  DeliverStop();
  const std::int32_t dac = dac_.load(std::memory_order_acquire);
  if (dac >= 0) {
    emit figuresChanged(ReadDacFigures(dll_, dac));
  }
}

void DacPlayer::Finish() {
  poll_.stop();
  worker_.join();
  emit finished(outcome_.result, outcome_.words, stopAsked_.load(std::memory_order_relaxed), outcome_.last);
}

}  // namespace qln::client
