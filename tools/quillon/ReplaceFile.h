// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace qln::tool {

// Writes `contents` as the whole file at `target`, or leaves everything as
// it was. The bytes go to a new temporary file beside the target (beside
// the file a symbolic link names, so the link stays a link), are flushed to
// disk, and the temporary file is renamed over the target; on any failure
// it is removed. An existing target keeps its permission bits (on Windows
// its attributes); a target that exists but is not a regular file is
// refused, and on Windows a read-only one or one another program holds
// open. On failure `error` says why. It is made for each platform in
// ReplaceFilePosix.cpp and ReplaceFileWindows.cpp.
bool ReplaceFile(const std::string &target, std::string_view contents, std::string &error);

}  // namespace qln::tool
