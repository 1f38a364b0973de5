// SPDX-License-Identifier: MIT
// Replacing a file whole or not at all.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "ReplaceFile.h"
#include "support/TempDir.h"

namespace qln::tool {
namespace {

using qln::test::ReadBytes;
using qln::test::TempDir;
namespace fs = std::filesystem;

std::size_t Entries(const fs::path &folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

mode_t Mode(const std::string &path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(ReplaceFileTest, NewFileIsWritten) {
  TempDir files;
  std::string error;
  ASSERT_TRUE(ReplaceFile(files.File("new.svg"), "drawing", error)) << error;
  EXPECT_EQ(ReadBytes(files.File("new.svg")), "drawing");
  EXPECT_EQ(Entries(files.Path()), 1u);
}

TEST(ReplaceFileTest, ExistingFileIsReplacedAndKeepsItsPermissions) {
  TempDir files;
  const std::string target = files.WriteText("old.svg", "a much longer old drawing");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(ReplaceFile(target, "new", error)) << error;
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ(Mode(target), mode_t{0640});
  EXPECT_EQ(Entries(files.Path()), 1u);
}

TEST(ReplaceFileTest, LinkStaysALinkAndItsFileIsReplaced) {
  TempDir files;
  fs::create_directory(files.Path() / "real");
  const std::string real = files.WriteText("real/drawing.svg", "old");
  fs::create_symlink("real/drawing.svg", files.Path() / "link.svg");
  std::string error;
  ASSERT_TRUE(ReplaceFile(files.File("link.svg"), "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(files.Path() / "link.svg"));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_EQ(Entries(files.Path() / "real"), 1u);
}

TEST(ReplaceFileTest, RefusalsChangeNothing) {
  TempDir files;
  fs::create_directory(files.Path() / "folder.svg");
  std::string error;
  EXPECT_FALSE(ReplaceFile(files.File("folder.svg"), "new", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(files.Path() / "folder.svg"));

  EXPECT_FALSE(ReplaceFile(files.File("missing/drawing.svg"), "new", error));
  EXPECT_EQ(Entries(files.Path()), 1u);
}

TEST(ReplaceFileTest, FailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  TempDir files;
  const std::string target = files.WriteText("kept.svg", "old");
  // Files may grow to 4 bytes only: the write of the new contents fails
  // part-way, with EFBIG instead of the signal.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit oldLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  rlimit small = oldLimit;
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool replaced = ReplaceFile(target, "far more than four bytes", error);
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(replaced);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Entries(files.Path()), 1u);
}

}  // namespace
}  // namespace qln::tool
