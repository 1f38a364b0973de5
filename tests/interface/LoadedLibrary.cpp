// SPDX-License-Identifier: MIT
#include "interface/LoadedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace qln::test {
namespace {

template <typename Function>
void Bind(void *handle, Function &entry, const char *name) {
  void *address = dlsym(handle, name);
  if (address == nullptr) {
    throw std::runtime_error(std::string("missing export ") + name);
  }
  entry = reinterpret_cast<Function>(address);
}

Quillon Load() {
  void *handle = dlopen(QLN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
  }
  Quillon q{};
#define QLN_BIND(ordinal, name, shortName, result, parameters, stackBytes, origin) Bind(handle, q.shortName, #name);
  QLN_EXPORTS(QLN_BIND)
#undef QLN_BIND
  return q;
}

}  // namespace

const Quillon &Library() {
  static const Quillon library = Load();
  return library;
}

std::string LibraryPath() { return QLN_LIBRARY_PATH; }

}  // namespace qln::test
