// SPDX-License-Identifier: MIT
#include "BoundExports.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace qln::wintest {
namespace {

// The header's calling convention is the one these calls spell out, so that a
// program calling the exports through the import library makes the very
// calls checked here; HeaderMatchesTable.cpp checks the types.
static_assert(std::is_same_v<void(QLN_CALL *)(), void(__stdcall *)()>);

// The loader's answer as the plain function type every pointer type converts from.
void (*Address(HMODULE library, LPCSTR nameOrOrdinal))() {
  return reinterpret_cast<void (*)()>(GetProcAddress(library, nameOrOrdinal));
}

LPCSTR OrdinalName(int ordinal) {
  // An ordinal travels in the low word of the name pointer, as MAKEINTRESOURCEA puts it.
  return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(ordinal)));
}

}  // namespace

std::vector<BoundAddress *> Quillon::All() {
#define QLN_ADDRESS(ordinal, name, shortName, result, parameters, stackBytes, origin) &shortName,
  return {QLN_EXPORTS(QLN_ADDRESS)};
#undef QLN_ADDRESS
}

void Bind(HMODULE library, Quillon &q) {
  const std::vector<BoundAddress *> all = q.All();
  for (BoundAddress *entry : all) {
    entry->byName = Address(library, entry->name);
    entry->byOrdinal = Address(library, OrdinalName(entry->ordinal));
    Record(entry->byName != nullptr, __FILE__, __LINE__, std::string(entry->name) + " is found by name");
    Record(entry->byName == entry->byOrdinal, __FILE__, __LINE__,
           std::string(entry->name) + " is found at ordinal " + std::to_string(entry->ordinal));
  }
  // Nothing stands at an ordinal the table leaves free, nor after the last.
  std::vector<bool> taken;
  for (const BoundAddress *entry : all) {
    taken.resize(std::max(taken.size(), static_cast<std::size_t>(entry->ordinal) + 2));
    taken[static_cast<std::size_t>(entry->ordinal)] = true;
  }
  for (std::size_t ordinal = 1; ordinal < taken.size(); ++ordinal) {
    if (!taken[ordinal]) {
      Record(Address(library, OrdinalName(static_cast<int>(ordinal))) == nullptr, __FILE__, __LINE__,
             "nothing at the free ordinal " + std::to_string(ordinal));
    }
  }
}

void CheckEveryExportCalled(Quillon &q) {
  for (const BoundAddress *entry : q.All()) {
    Record(entry->calls > 0, __FILE__, __LINE__, std::string(entry->name) + " was called");
  }
}

}  // namespace qln::wintest
