// SPDX-License-Identifier: MIT
// The signals through a pipe to a thread that waits on it: the handler only
// writes the signal's number there, which is safe in a handler whichever
// thread the signal lands on, and the thread does the rest.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include "StopSignals.h"

namespace qln::tool {
namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
// What the pipe carries to end the thread; no signal has this number.
constexpr unsigned char kEnd = 0;

// The pipe's end the handler writes to, -1 while nothing watches.
std::atomic<int> signalled{-1};

extern "C" void PassOn(int signal) {
  const int savedErrno = errno;
  const int to = signalled.load();
  if (to >= 0) {
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a stop the thread has yet to read.
    const ssize_t written = ::write(to, &number, 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

}  // namespace

struct StopSignals::Watch {
  int read = -1;
  int write = -1;
  std::array<struct sigaction, kSignals.size()> before{};
  std::thread thread;
};

StopSignals::StopSignals(std::function<void()> stop) {
  auto watch = std::make_unique<Watch>();
  int ends[2];
  if (::pipe(ends) != 0) {
    failure_ = std::strerror(errno);
    return;
  }
  watch->read = ends[0];
  watch->write = ends[1];
  ::fcntl(watch->read, F_SETFD, FD_CLOEXEC);
  ::fcntl(watch->write, F_SETFD, FD_CLOEXEC);
  // A handler must never wait, not even on a full pipe.
  ::fcntl(watch->write, F_SETFL, O_NONBLOCK);
  try {
    watch->thread = std::thread([read = watch->read, stop = std::move(stop)] {
      for (;;) {
        unsigned char number = kEnd;
        const ssize_t got = ::read(read, &number, 1);
        if (got < 0 && errno == EINTR) {
          continue;
        }
        if (got <= 0 || number == kEnd) {
          return;
        }
        stop();
      }
    });
  } catch (const std::system_error &error) {
    failure_ = error.what();
    ::close(watch->read);
    ::close(watch->write);
    return;
  }
  signalled = watch->write;
  struct sigaction passOn {};
  passOn.sa_handler = &PassOn;
  // Calls the program is in go on after the handler rather than fail.
  passOn.sa_flags = SA_RESTART;
  sigfillset(&passOn.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], &passOn, &watch->before[i]);
  }
  watch_ = std::move(watch);
}

StopSignals::~StopSignals() {
  if (!watch_) {
    return;
  }
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], &watch_->before[i], nullptr);
  }
  signalled = -1;
  const unsigned char end = kEnd;
  // The thread reads on until it meets the end, so a pipe full of signals
  // makes room for it.
  while (::write(watch_->write, &end, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
    std::this_thread::yield();
  }
  watch_->thread.join();
  ::close(watch_->read);
  ::close(watch_->write);
}

}  // namespace qln::tool
