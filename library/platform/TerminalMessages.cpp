// Message boxes where the platform has none: the controlling terminal when
// a person is there to answer, standard error otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/Messages.h"

namespace qln::platform {
namespace {

std::mutex terminalLock;

void WriteAll(int fd, const std::string &text) noexcept {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      return;
    }
    written += static_cast<std::size_t>(n);
  }
}

// The first character of the answer line; end of input counts as an empty line.
char ReadAnswer(int fd) noexcept {
  char first = '\0';
  char c = '\0';
  bool atStart = true;
  while (::read(fd, &c, 1) == 1 && c != '\n') {
    if (atStart) {
      first = c;
      atStart = false;
    }
  }
  return first;
}

}  // namespace

bool ShowPlatformMessage(const char *caption, const char *text, MessageKind kind) noexcept {
  try {
    const bool question = kind == MessageKind::Question;
    std::string prompt = std::string(caption) + "\n" + text + (question ? "\n[Y/n] " : "\n[Enter] ");

    std::lock_guard guard(terminalLock);
    // Input or errors redirected means a script or a log, even when the
    // process still has a terminal: asking there would stop it for good.
    const bool personThere = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
    const int tty = personThere ? ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (tty < 0) {
      std::fprintf(stderr, "%s\n%s\n", caption, text);
      return true;
    }
    WriteAll(tty, prompt);
    // Yes is the default button of such a box: only an explicit no says No.
    const char answer = ReadAnswer(tty);
    ::close(tty);
    return !(question && (answer == 'n' || answer == 'N'));
  } catch (...) {
    return true;
  }
}

}  // namespace qln::platform
