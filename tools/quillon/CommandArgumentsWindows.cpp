// SPDX-License-Identifier: MIT
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstddef>

#include "CommandArguments.h"
#include "common/WindowsPath.h"

namespace qln::tool {
namespace {

// The command line split as the system splits it, freed when it goes.
class WideArguments {
 public:
  WideArguments() : values_(CommandLineToArgvW(GetCommandLineW(), &count_)) {}
  WideArguments(const WideArguments &) = delete;
  WideArguments &operator=(const WideArguments &) = delete;
  ~WideArguments() { LocalFree(values_); }

  std::span<wchar_t *> All() const {
    return values_ == nullptr ? std::span<wchar_t *>() : std::span(values_, static_cast<std::size_t>(count_));
  }
  bool Split() const { return values_ != nullptr; }

 private:
  int count_ = 0;
  wchar_t **values_;
};

}  // namespace

CommandArguments::CommandArguments(int count, char **arguments) {
  const WideArguments wide;
  if (!wide.Split()) {
    // Without the system's own, main's still name ASCII paths and those of
    // the ANSI code page.
    pointers_.assign(arguments, arguments + (count > 0 ? static_cast<std::size_t>(count) : 0));
    pointers_.push_back(nullptr);
    return;
  }
  texts_.reserve(wide.All().size());
  for (const wchar_t *argument : wide.All()) {
    texts_.push_back(Utf8Of(argument));
  }
  for (std::string &text : texts_) {
    pointers_.push_back(text.data());
  }
  pointers_.push_back(nullptr);
}

}  // namespace qln::tool
