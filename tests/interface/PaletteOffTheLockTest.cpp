// SPDX-License-Identifier: MIT
// A palette file is read before the table is locked: a path that does not
// answer holds up the thread that asked for it, never the others.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

// Opened for writing without waiting, a FIFO answers only once a reader
// has it open: then the palette load stands inside its read.
int OpenWhenReaderWaits(const std::string &fifo) {
  for (;;) {
    const int descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
      return descriptor;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Slot 0 holds a movie whose palette is being read from a FIFO that no
// one has written yet.
class PaletteOffTheLock : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_EQ(Load("movie.ild", IldaMovieOf({4}).Bytes()), 0);
    const std::string fifo = dir.File("palette.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    palette = std::async(std::launch::async, [this, fifo] { return q.ReadPalette(0, fifo.c_str()); });
    writer = OpenWhenReaderWaits(fifo);
  }

  // Whether `call` returned while the palette read waited. Not a measure
  // of speed: long enough for any machine; and the FIFO is closed either
  // way, after `text` is written to it, so that a library that waits
  // cannot hang the test.
  template <typename Result>
  bool DoneWhileTheReadWaits(std::future<Result> &call, std::string_view text = {}) {
    const bool done = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(writer);
    return done;
  }

  std::future<int32_t> palette;
  int writer = -1;
};

TEST_F(PaletteOffTheLock, AFifoThatIsNotWrittenHoldsUpOnlyItsOwnCaller) {
  std::future<MoviePoint> point = std::async(std::launch::async, [&] { return q.GetPoint(0, 0, 1); });
  EXPECT_TRUE(DoneWhileTheReadWaits(point, "0 1 2 3\n1 4 5 6\n"))
      << "a point was not served while another thread waited for its palette file";
  EXPECT_EQ(palette.get(), QLN_OK);
  EXPECT_EQ(point.get().X, 2);
  const MoviePoint recoloured = q.GetPoint(0, 0, 1);
  EXPECT_EQ(recoloured.R, 4);
  EXPECT_EQ(recoloured.G, 5);
  EXPECT_EQ(recoloured.B, 6);
}

// The movie may leave its slot while its palette file is read: the call
// then answers as for the empty slot it finds when the colours are ready.
TEST_F(PaletteOffTheLock, AMovieDeletedWhileItsPaletteIsReadAnswersAsAnEmptySlot) {
  std::future<int32_t> deleted = std::async(std::launch::async, [&] { return q.DeleteMovie(0); });
  EXPECT_TRUE(DoneWhileTheReadWaits(deleted))
      << "a movie could not be deleted while another thread waited for its palette file";
  EXPECT_EQ(deleted.get(), QLN_OK);
  EXPECT_EQ(palette.get(), -4);
}

}  // namespace
}  // namespace qln::test
