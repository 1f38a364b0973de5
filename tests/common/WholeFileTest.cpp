// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/ByteCursor.h"
#include "common/FailureText.h"
#include "common/WholeFile.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"

namespace qln {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

TEST(ReadWholeFile, ReadsTheWholeFile) {
  test::TempDir dir;
  std::string content(100000, 'x');
  content[0] = 'A';
  content.back() = 'Z';
  const Expected<ByteImage> image = ReadWholeFile(dir.WriteText("movie.ild", content).c_str());
  ASSERT_TRUE(image);
  ASSERT_EQ(image->Bytes().size(), content.size());
  EXPECT_EQ(image->Bytes().front(), 'A');
  EXPECT_EQ(image->Bytes().back(), 'Z');
}

TEST(ReadWholeFile, MissingEmptyAndDirectoryYieldNothing) {
  test::TempDir dir;
  for (const std::string &path : {dir.File("missing.ild"), dir.WriteText("empty.ild", ""), dir.Path().string()}) {
    const Expected<ByteImage> image = ReadWholeFile(path.c_str());
    ASSERT_FALSE(image) << path;
    EXPECT_EQ(image.error(), Cause::NothingRead) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.ild"))) << "reading must not create the file";
  EXPECT_FALSE(ReadWholeFile(nullptr));
}

// A file with a size of 0 is empty, or has bytes the system gives no size
// for (those of /proc): each is told in its own words.
TEST(ReadWholeFile, AFileWithoutASizeIsToldFromAnEmptyOne) {
  test::TempDir dir;
  struct Case {
    std::string path;
    const char *words;
  };
  const Case cases[] = {
      {dir.WriteText("empty.ild", ""), "empty file"},
      {"/proc/self/status", "not a file that can be read whole (it has no size)"},
  };
  for (const Case &c : cases) {
    const Expected<ByteImage> image = ReadWholeFile(c.path.c_str());
    ASSERT_FALSE(image) << c.path;
    EXPECT_EQ(image.error(), Cause::NothingRead) << c.path;
    EXPECT_STREQ(FailureText(), c.words) << c.path;
  }
}

// A socket listening at the path, closed when the test ends.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string &path) : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() < sizeof address.sun_path) {
      path.copy(address.sun_path, path.size());
      bound_ =
          descriptor_ >= 0 && ::bind(descriptor_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
  }
  ~ListeningSocket() { ::close(descriptor_); }
  ListeningSocket(const ListeningSocket &) = delete;
  ListeningSocket &operator=(const ListeningSocket &) = delete;
  bool Bound() const { return bound_; }

 private:
  int descriptor_;
  bool bound_ = false;
};

// None has a size to read whole, opening a FIFO would wait for a writer for
// ever, and a socket cannot be opened at all: all are refused at once, in
// the same words.
TEST(ReadWholeFile, AFifoASocketOrADeviceIsRefusedAtOnce) {
  test::TempDir dir;
  const std::string fifo = dir.File("movie.ild");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket = dir.File("socket.zpm");
  const ListeningSocket listening(socket);
  ASSERT_TRUE(listening.Bound());
  for (const std::string &path : {fifo, socket, std::string("/dev/zero")}) {
    const Expected<ByteImage> image = ReadWholeFile(path.c_str());
    ASSERT_FALSE(image) << path;
    EXPECT_EQ(image.error(), Cause::NothingRead) << path;
    EXPECT_STREQ(FailureText(), "not a regular file (a FIFO, socket or device cannot be read whole)") << path;
  }
}

// Only a file that starts with the magic is read past its head; one that
// does not is read as far as its parser needs to refuse it, and one no
// longer than that head is read whole either way.
TEST(ReadWholeFile, AFileWithoutTheMagicIsReadOnlyAsFarAsItsHead) {
  constexpr std::size_t kBeyondReadInOne = std::size_t{2} << 20;
  static constexpr std::uint8_t kMagic[] = {'M', 'C'};
  const FileStart start{kMagic, 4};
  struct Case {
    std::string content;
    std::size_t read;
  };
  const Case cases[] = {
      {"MC" + std::string(5000, 'x'), 5002},
      {"XC" + std::string(5000, 'x'), 4},
      {"XCab", 4},
      {"XCa", 3},
      {"MCa", 3},
      // Beyond 1 MB the head is read first, and alone when it refuses.
      {"MC" + std::string(kBeyondReadInOne, 'x'), kBeyondReadInOne + 2},
      {"XC" + std::string(kBeyondReadInOne, 'x'), 4},
  };
  test::TempDir dir;
  for (const Case &c : cases) {
    const Expected<ByteImage> image = ReadWholeFile(dir.WriteText("movie.zpm", c.content).c_str(), start);
    ASSERT_TRUE(image) << c.content.substr(0, 8);
    ASSERT_EQ(image->Bytes().size(), c.read) << c.content.substr(0, 8);
    EXPECT_TRUE(std::equal(image->Bytes().begin(), image->Bytes().end(), c.content.begin()));
  }
}

TEST(WriteWholeFile, ReplacesAnExistingFileAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string path = dir.WriteText("out.zpm", "old content that is longer");
  ASSERT_EQ(WriteWholeFile(path.c_str(), AsBytes("new")), test::kOk);
  EXPECT_EQ(test::ReadBytes(path), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(WriteWholeFile, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
  test::TempDir dir;
  EXPECT_EQ(WriteWholeFile(dir.File("no/such/folder/out.zpm").c_str(), AsBytes("data")),
            test::Failed(Cause::NoSuchFolder));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
}

TEST(ByteCursor, NeverHandsOutBytesBeyondTheEnd) {
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.Take(2).size(), 2u);
  EXPECT_TRUE(reader.Take(4).empty()) << "only three bytes are left";
  EXPECT_EQ(reader.Position(), 2u) << "a refused take consumes nothing";
  const auto rest = reader.Take(3);
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[2], 5);
  EXPECT_TRUE(reader.AtEnd());

  std::uint8_t room[3] = {};
  ByteWriter writer(room);
  EXPECT_TRUE(writer.Take(4).empty()) << "only three bytes of room";
  writer.Take(3)[2] = 9;
  EXPECT_EQ(room[2], 9);
  EXPECT_EQ(writer.Remaining(), 0u);
}

}  // namespace
}  // namespace qln
