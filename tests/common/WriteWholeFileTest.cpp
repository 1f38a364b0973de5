// SPDX-License-Identifier: MIT
// The safe writer against the real file system: what stands at the path
// decides whether it is replaced, and no case leaves anything behind but
// the file it was asked for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/WholeFile.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"

namespace qln {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOld = "old content";
constexpr std::string_view kNew = "new";

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// Every entry under the folder by relative name; links are listed, not
// followed.
void List(const fs::path &root, const fs::path &folder, std::set<std::string> &names) {
  for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(root).string());
    if (fs::is_directory(entry.symlink_status())) {
      List(root, entry.path(), names);
    }
  }
}

std::set<std::string> Listing(const fs::path &folder) {
  std::set<std::string> names;
  List(folder, folder, names);
  return names;
}

mode_t ModeOf(const std::string &path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

struct WriteCase {
  const char *name;
  // Prepares the folder and gives the path to write; empty when the case
  // cannot be made here.
  std::function<std::string(const test::TempDir &)> arrange;
  Status expected;
  // The entry the write may add to the folder, if any.
  std::string creates;
  std::function<void(const test::TempDir &, const std::string &)> check;
};

std::string Old(const test::TempDir &dir, const std::string &name, mode_t mode = 0644) {
  const std::string path = dir.WriteText(name, kOld);
  ::chmod(path.c_str(), mode);
  return path;
}

void Link(const test::TempDir &dir, const std::string &target, const std::string &name) {
  fs::create_symlink(target, dir.Path() / name);
}

void HoldsNew(const std::string &path) {
  EXPECT_EQ(test::ReadBytes(path), kNew) << path;
  EXPECT_TRUE(S_ISREG(ModeOf(path))) << path;
}

void HoldsOld(const std::string &path) { EXPECT_EQ(test::ReadBytes(path), kOld) << path; }

void IsLinkTo(const std::string &path, const std::string &target) {
  ASSERT_TRUE(fs::is_symlink(path)) << path << " was replaced";
  EXPECT_EQ(fs::read_symlink(path).string(), target);
}

const std::vector<WriteCase> &Cases() {
  static const std::vector<WriteCase> cases{
      {"a new file under the umask",
       [](const test::TempDir &dir) {
         ::umask(027);
         return dir.File("new.zpm");
       },
       test::kOk, "new.zpm",
       [](const test::TempDir &, const std::string &path) {
         ::umask(022);
         HoldsNew(path);
         EXPECT_EQ(ModeOf(path) & 07777, 0640u);
       }},
      {"an existing file keeps its mode", [](const test::TempDir &dir) { return Old(dir, "kept.zpm", 0640); },
       test::kOk, "",
       [](const test::TempDir &, const std::string &path) {
         HoldsNew(path);
         EXPECT_EQ(ModeOf(path) & 07777, 0640u);
       }},
      {"a symlink: its file is replaced, the link stays",
       [](const test::TempDir &dir) {
         Old(dir, "real.zpm", 0600);
         Link(dir, "real.zpm", "link.zpm");
         return dir.File("link.zpm");
       },
       test::kOk, "",
       [](const test::TempDir &dir, const std::string &path) {
         IsLinkTo(path, "real.zpm");
         HoldsNew(dir.File("real.zpm"));
         EXPECT_EQ(ModeOf(dir.File("real.zpm")) & 07777, 0600u);
       }},
      {"a chain of relative symlinks into another folder",
       [](const test::TempDir &dir) {
         fs::create_directory(dir.Path() / "sub");
         Old(dir, "sub/real.zpm");
         Link(dir, "real.zpm", "sub/second");
         Link(dir, "sub/second", "first");
         return dir.File("first");
       },
       test::kOk, "",
       [](const test::TempDir &dir, const std::string &path) {
         IsLinkTo(path, "sub/second");
         IsLinkTo(dir.File("sub/second"), "real.zpm");
         HoldsNew(dir.File("sub/real.zpm"));
       }},
      {"a dangling symlink: the file it names is made",
       [](const test::TempDir &dir) {
         Link(dir, "named.zpm", "dangling.zpm");
         return dir.File("dangling.zpm");
       },
       test::kOk, "named.zpm",
       [](const test::TempDir &dir, const std::string &path) {
         IsLinkTo(path, "named.zpm");
         HoldsNew(dir.File("named.zpm"));
       }},
      {"a symlink loop",
       [](const test::TempDir &dir) {
         Link(dir, "b", "a");
         Link(dir, "a", "b");
         return dir.File("a");
       },
       test::Failed(Cause::WriteFailed), "",
       [](const test::TempDir &dir, const std::string &path) {
         IsLinkTo(path, "b");
         IsLinkTo(dir.File("b"), "a");
       }},
      {"a FIFO",
       [](const test::TempDir &dir) {
         const std::string path = dir.File("fifo");
         return ::mkfifo(path.c_str(), 0666) == 0 ? path : "";
       },
       test::Failed(Cause::NotRegularFile), "",
       [](const test::TempDir &, const std::string &path) { EXPECT_TRUE(S_ISFIFO(ModeOf(path))); }},
      {"a device like /dev/null, through a link",
       [](const test::TempDir &dir) {
         const std::string path = dir.File("null");
         if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
           return std::string();
         }
         Link(dir, "null", "out.zpm");
         return dir.File("out.zpm");
       },
       test::Failed(Cause::NotRegularFile), "",
       [](const test::TempDir &dir, const std::string &) { EXPECT_TRUE(S_ISCHR(ModeOf(dir.File("null")))); }},
      {"a folder",
       [](const test::TempDir &dir) {
         fs::create_directory(dir.Path() / "folder.zpm");
         return dir.File("folder.zpm");
       },
       test::Failed(Cause::NotRegularFile), "",
       [](const test::TempDir &, const std::string &path) { EXPECT_TRUE(fs::is_directory(path)); }},
      {"a read-only file, whoever writes", [](const test::TempDir &dir) { return Old(dir, "locked.zpm", 0444); },
       test::Failed(Cause::ReadOnly), "",
       [](const test::TempDir &, const std::string &path) {
         HoldsOld(path);
         EXPECT_EQ(ModeOf(path) & 07777, 0444u);
       }},
      {"a read-only folder, whoever writes",
       [](const test::TempDir &dir) {
         fs::create_directory(dir.Path() / "locked");
         ::chmod(dir.File("locked").c_str(), 0555);
         return dir.File("locked/new.zpm");
       },
       test::Failed(Cause::ReadOnly), "",
       [](const test::TempDir &dir, const std::string &) {
         EXPECT_TRUE(fs::is_empty(dir.Path() / "locked"));
         ::chmod(dir.File("locked").c_str(), 0755);
       }},
      {"a missing folder", [](const test::TempDir &dir) { return dir.File("no/such/folder/out.zpm"); },
       test::Failed(Cause::NoSuchFolder), "", [](const test::TempDir &, const std::string &) {}},
      {"a name of 250 bytes, replaced", [](const test::TempDir &dir) { return Old(dir, std::string(250, 'n')); },
       test::kOk, "", [](const test::TempDir &, const std::string &path) { HoldsNew(path); }},
      {"a name longer than the system takes",
       [](const test::TempDir &dir) { return dir.File(std::string(NAME_MAX + 1, 'n')); },
       test::Failed(Cause::NameTooLong), "", [](const test::TempDir &, const std::string &) {}},
  };
  return cases;
}

TEST(WriteWholeFile, ReplacesOnlyWhatItMayAndLeavesNothingBehind) {
  for (const WriteCase &row : Cases()) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    const std::string path = row.arrange(dir);
    if (path.empty()) {
      std::printf("not made here: %s\n", row.name);
      continue;
    }
    std::set<std::string> expected = Listing(dir.Path());
    if (!row.creates.empty()) {
      expected.insert(row.creates);
    }
    EXPECT_EQ(WriteWholeFile(path.c_str(), AsBytes(kNew)), row.expected);
    row.check(dir, path);
    EXPECT_EQ(Listing(dir.Path()), expected) << "nothing but the target may appear";
  }
}

// A file system too small for the image, where one can be mounted (as
// root); else the process's file-size limit, which fails the write the way
// a full disk does.
class FullDisk {
 public:
  explicit FullDisk(const fs::path &folder) : folder_(folder) {
    fs::create_directory(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (!mounted_) {
      ::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &saved_);
      rlimit small = saved_;
      small.rlim_cur = 16 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
  }
  ~FullDisk() {
    if (mounted_) {
      ::umount(folder_.c_str());
    } else {
      ::setrlimit(RLIMIT_FSIZE, &saved_);
    }
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
  rlimit saved_{};
};

TEST(WriteWholeFile, ADiskFullLeavesTheOldFileAndNoTemporary) {
  test::TempDir dir;
  const fs::path folder = dir.Path() / "small";
  FullDisk full(folder);
  const std::string path = (folder / "movie.zpm").string();
  {
    std::FILE *old = std::fopen(path.c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs(std::string(kOld).c_str(), old);
    std::fclose(old);
  }
  const std::vector<std::uint8_t> large(1 << 20, 0x5A);
  EXPECT_EQ(WriteWholeFile(path.c_str(), large), test::Failed(Cause::DiskFull));
  HoldsOld(path);
  EXPECT_EQ(Listing(folder), std::set<std::string>{"movie.zpm"});
}

}  // namespace
}  // namespace qln
