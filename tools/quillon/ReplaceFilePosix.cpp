// SPDX-License-Identifier: MIT
#include "ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qln::tool {
namespace {

// As the kernel allows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kMaxTemporaryNames = 100;

std::string Folder(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Describe(const std::string &what, const std::string &path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// The file a chain of symbolic links ends at, which need not exist yet.
bool ResolveLinks(const std::string &path, std::string &resolved, std::string &error) {
  resolved = path;
  for (int depth = 0; depth < kMaxLinks; ++depth) {
    struct stat status {};
    if (lstat(resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return true;
    }
    std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = readlink(resolved.c_str(), link.data(), link.size());
    if (length < 0) {
      error = Describe("cannot read the link", resolved);
      return false;
    }
    link.resize(static_cast<std::size_t>(length));
    resolved = link.starts_with('/') ? link : Folder(resolved) + "/" + link;
  }
  error = "too many symbolic links at " + path;
  return false;
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A new file beside the target, never one that was there before.
int CreateTemporary(const std::string &target, std::string &temporary) {
  const std::string stem = Folder(target) + "/." + BaseName(target) + ".tmp-" + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
    temporary = stem + std::to_string(attempt);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

bool ReplaceFile(const std::string &target, std::string_view contents, std::string &error) {
  std::string resolved;
  if (!ResolveLinks(target, resolved, error)) {
    return false;
  }
  struct stat existing {};
  const bool exists = stat(resolved.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    error = resolved + " is not a regular file";
    return false;
  }
  std::string temporary;
  const int fd = CreateTemporary(resolved, temporary);
  if (fd < 0) {
    error = Describe("cannot create a file in", Folder(resolved));
    return false;
  }
  bool replaced = (!exists || fchmod(fd, existing.st_mode & 07777) == 0) && WriteAll(fd, contents) && fsync(fd) == 0;
  if (!replaced) {
    error = Describe("cannot write", temporary);
  }
  if (close(fd) != 0 && replaced) {
    replaced = false;
    error = Describe("cannot write", temporary);
  }
  if (replaced && rename(temporary.c_str(), resolved.c_str()) != 0) {
    replaced = false;
    error = Describe("cannot replace", resolved);
  }
  if (!replaced) {
    unlink(temporary.c_str());
  }
  return replaced;
}

}  // namespace qln::tool
