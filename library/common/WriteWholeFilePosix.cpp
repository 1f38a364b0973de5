// SPDX-License-Identifier: MIT
// Replacing a file on POSIX systems: the bytes go to a new file beside the
// target, reach the disk, and are renamed over it, so that the target is
// either the old file or the whole new one, never a part of either.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "common/FailureText.h"
#include "common/ReplaceFileWith.h"
#include "common/TemporaryName.h"
#include "common/WholeFile.h"

namespace qln {
namespace {

// Linux's own bound on the links it follows for one path.
constexpr int kMaxLinks = 40;
// A name taken by another writer's temporary file is this unlikely to be
// taken again; more clashes mean something else is wrong.
constexpr int kNameAttempts = 16;

Unexpected CauseOf(int error) noexcept {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {Cause::NoSuchFolder};
    case EACCES:
    case EPERM:
    case EROFS:
      return {Cause::ReadOnly};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {Cause::DiskFull};
    case ENAMETOOLONG:
      return {Cause::NameTooLong};
    case EISDIR:
      return {Cause::NotRegularFile};
    case ELOOP:
      NoteFailure("too many symbolic links on the way to the file");
      return {Cause::WriteFailed};
    default:
      NoteFailure("the file could not be written (error %d)", error);
      return {Cause::WriteFailed};
  }
}

std::string FolderOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Write permission as the mode bits give it, for every user: the
// superuser, whom access() lets write anything, is refused a file or
// folder that nobody may write, as opening it would refuse anyone else.
bool MayWrite(const std::string &path, const struct stat &status) noexcept {
  return (status.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

struct Target {
  std::string path;                     // a symlink's chain followed to its end
  std::optional<struct stat> existing;  // the regular file that stands there
};

Expected<Target> Resolve(std::string path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        return CauseOf(errno);
      }
      // Nothing there yet (also the end of a dangling link): a new file in
      // a folder that must exist.
      struct stat folder {};
      if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        return Unexpected{Cause::NoSuchFolder};
      }
      return Target{std::move(path), std::nullopt};
    }
    if (!S_ISLNK(status.st_mode)) {
      if (!S_ISREG(status.st_mode)) {
        return Unexpected{Cause::NotRegularFile};
      }
      return Target{std::move(path), status};
    }
    std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 256) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      return length < 0 ? CauseOf(errno) : Unexpected{Cause::WriteFailed};  // the link changed meanwhile
    }
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  NoteFailure("too many symbolic links on the way to the file");
  return Unexpected{Cause::WriteFailed};
}

Status WriteAll(int file, std::span<const std::uint8_t> bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return CauseOf(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// The new file keeps the replaced file's permission bits and, where the
// process may give them, its owner and group; a new file gets 0666 less
// the umask, as any file the user creates.
Status Adopt(int file, const std::optional<struct stat> &existing) noexcept {
  if (!existing) {
    return {};
  }
  // Ownership first: a change of owner may clear set-id bits that the
  // mode then puts back.
  if (::fchown(file, existing->st_uid, existing->st_gid) != 0) {
    // Only the superuser may give files away; the file stays the writer's.
  }
  if (::fchmod(file, existing->st_mode & 07777) != 0) {
    return CauseOf(errno);
  }
  return {};
}

Status WriteTemporary(int file, const std::optional<struct stat> &existing,
                      std::span<const std::uint8_t> bytes) noexcept {
  if (Status adopted = Adopt(file, existing); !adopted) {
    return adopted;
  }
  if (Status written = WriteAll(file, bytes); !written) {
    return written;
  }
  if (::fsync(file) != 0) {
    return CauseOf(errno);
  }
  return {};
}

Status Replace(const Target &target, std::span<const std::uint8_t> bytes) {
  const std::string folder = FolderOf(target.path);
  std::string temporary;
  int file = -1;
  for (int attempt = 0; file < 0 && attempt < kNameAttempts; ++attempt) {
    temporary = folder + "/" + TemporaryName();
    // Created, never opened: O_EXCL refuses a name that another file or a
    // link already holds.
    file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, target.existing ? 0600 : 0666);
    if (file < 0 && errno != EEXIST) {
      return CauseOf(errno);
    }
  }
  if (file < 0) {
    return CauseOf(EEXIST);
  }
  Status written = WriteTemporary(file, target.existing, bytes);
  if (::close(file) != 0 && written) {
    written = CauseOf(errno);
  }
  if (written && ::rename(temporary.c_str(), target.path.c_str()) != 0) {
    written = CauseOf(errno);
  }
  if (!written) {
    ::unlink(temporary.c_str());
  }
  return written;
}

}  // namespace

Status ReplaceFileWith(const char *path, std::span<const std::uint8_t> bytes) {
  const Expected<Target> target = Resolve(path);
  if (!target) {
    return Unexpected{target.error()};
  }
  if (target->existing && !MayWrite(target->path, *target->existing)) {
    return Unexpected{Cause::ReadOnly};
  }
  const std::string folder = FolderOf(target->path);
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) {
    return CauseOf(errno);
  }
  if (!MayWrite(folder, folderStatus)) {
    NoteFailure("the folder is read-only");
    return Unexpected{Cause::ReadOnly};
  }
  return Replace(*target, bytes);
}

}  // namespace qln
