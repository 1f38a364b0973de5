// SPDX-License-Identifier: MIT
#include "MovieLoader.h"

#include <algorithm>
#include <chrono>

#include "LibraryMessages.h"
#include "LibraryText.h"
#include "MessagePresenter.h"

namespace qln::client {
namespace {

constexpr std::chrono::milliseconds kPollInterval(50);
// The library keeps that much of an ILDA load path as the movie's name
// (QLN_GetMovieName). Its loads are watched by the whole path; a library
// that watches them by that name alone is asked by it too.
constexpr qsizetype kNameLength = 254;

// A question's words end with a line that asks it.
QString WithoutQuestion(const QString &text) {
  const qsizetype lastLine = text.trimmed().lastIndexOf(QLatin1Char('\n'));
  return lastLine < 0 ? text : text.left(lastLine).trimmed();
}

// Hands the library's messages on as the loader's signal, without a box.
class LoaderMessages final : public MessagePresenter {
 public:
  explicit LoaderMessages(MovieLoader &loader) : loader_(loader) {}

  void ShowMessageBox(const QString &caption, const QString &text) override {
    emit loader_.libraryMessage(caption, text);
  }
  void ShowPlainMessage(const QString &text) override { emit loader_.libraryMessage(QString(), text); }
  bool AskYesNo(const QString &caption, const QString &text) override {
    emit loader_.libraryMessage(caption, WithoutQuestion(text));
    return true;
  }
  void ReportError(const QString &text) override { emit loader_.libraryMessage(QString(), text); }

 private:
  MovieLoader &loader_;
};

}  // namespace

MovieLoader::MovieLoader(const DLLFunctions &dll, QObject *parent)
    : QObject(parent), dll_(dll), messages_(std::make_unique<LoaderMessages>(*this)) {
  poll_.setInterval(kPollInterval);
  connect(&poll_, &QTimer::timeout, this, &MovieLoader::Poll);
}

MovieLoader::~MovieLoader() {
  if (!IsLoading()) {
    return;
  }
  // Whoever listened is going too.
  disconnect(this, &MovieLoader::libraryMessage, nullptr, nullptr);
  Stop();
  while (!done_.load(std::memory_order_acquire)) {
    DeliverStop();
    // The load may be waiting for the answer to a message.
    ServeLibraryMessages(messages_.get());
    std::this_thread::sleep_for(kPollInterval);
  }
  worker_.join();
}

bool MovieLoader::Start(const QString &path) {
  if (IsLoading()) {
    return false;
  }
  path_ = path;
  const QByteArray file = LibraryPath(path);
  libraryPath_ = file;
  slotToStop_ = -1;
  for (std::int32_t slot = kSlotCount - 1; slot >= 0; --slot) {
    if (!MovieNameIn(dll_, slot).has_value()) {
      slotToStop_ = slot;
    }
  }
  stopAsked_ = false;
  done_.store(false, std::memory_order_relaxed);
  emit progressed(0);
  words_.clear();
  worker_ = std::thread([this, file] {
    result_.store(dll_.QLN_Readmovie(file.constData()), std::memory_order_relaxed);
    if (dll_.QLN_GetLastError != nullptr) {
      const char *words = dll_.QLN_GetLastError();
      words_ = words != nullptr ? words : "";
    }
    done_.store(true, std::memory_order_release);
  });
  poll_.start();
  return true;
}

void MovieLoader::Stop() {
  if (IsLoading()) {
    stopAsked_ = true;
    DeliverStop();
  }
}

void MovieLoader::DeliverStop() {
  // Asked again at every poll: before the load has reserved its slot the
  // call finds no movie there, or answers for the ZPM movie it last held.
  if (stopAsked_ && slotToStop_ >= 0) {
    dll_.QLN_StopLoadingMovie(slotToStop_);
  }
}

void MovieLoader::Poll() {
  DeliverStop();
  ServeLibraryMessages(messages_.get());
  if (done_.load(std::memory_order_acquire)) {
    poll_.stop();
    worker_.join();
    emit progressed(100);
    emit finished({.path = path_,
                   .result = result_.load(std::memory_order_relaxed),
                   .stopped = stopAsked_,
                   .slotsFull = slotToStop_ < 0,
                   .words = CopyLibraryText(words_.c_str())});
    return;
  }
  if (!ProgressIsOurs()) {
    emit progressed(kProgressUnknown);
    return;
  }
  std::int32_t percent = dll_.QLN_GetLoadStatus(libraryPath_.constData());
  if (percent < 0 && libraryPath_.size() > kNameLength) {
    percent = dll_.QLN_GetLoadStatus(libraryPath_.left(kNameLength).constData());
  }
  if (percent >= 0) {
    emit progressed(std::clamp(percent, 0, 100));
  }
}

bool MovieLoader::ProgressIsOurs() const {
  // The library answers from the first slot whose movie bears the name;
  // this load's slot is hidden from every other question until it ends.
  for (std::int32_t slot = 0; slot < slotToStop_; ++slot) {
    const char *name = dll_.QLN_GetMovieName(slot);
    if (name != nullptr && libraryPath_.left(kNameLength) == name) {
      return false;
    }
  }
  return true;
}

}  // namespace qln::client
