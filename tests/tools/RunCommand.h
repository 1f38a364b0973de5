// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The quillon command run as users run it, from the tests.
namespace qln::test {

struct Outcome {
  int status = -1;  // -1 when ended by a signal
  int signal = 0;   // the signal that ended it, else 0
  std::string out;
  std::string err;  // the terminal's whole output, when run on one
};

// Standard input from the file at `input`, output and errors each through a pipe.
Outcome RunPiped(const std::vector<std::string> &args, const std::string &input = "/dev/null");

// The same from the folder `folder`, so that its files can be named by
// relative paths such as "-x.ild".
Outcome RunPipedIn(const std::string &folder, const std::vector<std::string> &args);

// Output to the file at `output` (/dev/full, say), errors through a pipe.
Outcome RunWritingTo(const std::vector<std::string> &args, const std::string &output);

// Output into a pipe whose reader is gone before the command starts, as a
// `head` that has read enough leaves it; errors through a pipe. With
// `ignoreSigpipe` the command starts with SIGPIPE ignored, as Python's
// subprocess starts it.
Outcome RunIntoClosedPipe(const std::vector<std::string> &args, bool ignoreSigpipe);

// Input, output and errors all on a fresh terminal that nobody types into.
Outcome RunOnTerminal(const std::vector<std::string> &args);

// The command running beside the test, its output and errors going to
// `log`, until Wait.
class Background {
 public:
  Background(const std::vector<std::string> &args, const std::string &log);
  Background(const Background &) = delete;
  Background &operator=(const Background &) = delete;
  // Ends it (SIGKILL) if it still runs.
  ~Background();
  // Its exit status once it ends by itself within `limit`; else -1.
  int Wait(std::chrono::seconds limit);
  void Signal(int signal);

 private:
  pid_t child_ = -1;
};

}  // namespace qln::test
