// SPDX-License-Identifier: MIT
#include "EndingSignals.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace qln::client {

#ifndef _WIN32
namespace {

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};

// The pipe's end the handler writes to, so that the GUI thread hears of the
// signal through its event loop; a handler may do no more. -1 until made.
std::atomic<int> signalled{-1};

extern "C" void PassOnEndingSignal(int signal) {
  const int savedErrno = errno;
  const auto number = static_cast<unsigned char>(signal);
  // A full pipe already holds a signal the GUI thread has yet to read.
  const ssize_t written = ::write(signalled.load(), &number, 1);
  static_cast<void>(written);
  errno = savedErrno;
}

}  // namespace

void StopPlaysOnEndingSignals(std::function<void()> stopPlays) {
  if (signalled.load() >= 0) {
    return;
  }
  int ends[2];
  if (::pipe(ends) != 0) {
    qWarning("Quillscope: signals cannot be caught (%s): Ctrl-C would end a play without blanking it",
             std::strerror(errno));
    return;
  }
  for (const int end : ends) {
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
    // The handler must never wait, and the GUI thread reads only what is there.
    ::fcntl(end, F_SETFL, O_NONBLOCK);
  }
  // Lives as long as the application, as the handlers do.
  auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [read = ends[0], stopPlays = std::move(stopPlays)] {
    std::array<unsigned char, 16> numbers{};
    while (::read(read, numbers.data(), numbers.size()) > 0) {
    }
    stopPlays();
    QCoreApplication::quit();
  });
  signalled = ends[1];
  struct sigaction passOn {};
  passOn.sa_handler = &PassOnEndingSignal;
  // The flags are unsigned on some systems and int on others.
  passOn.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
  sigfillset(&passOn.sa_mask);
  for (const int signal : kEndingSignals) {
    ::sigaction(signal, &passOn, nullptr);
  }
}
#else
void StopPlaysOnEndingSignals(std::function<void()>) {}
#endif

}  // namespace qln::client
