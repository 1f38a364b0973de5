// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Check.h"
#include "quillon_exports.h"
#if defined(__i386__)
#include "StackProbe.h"
#endif

namespace qln::wintest {

// Where one export was found, by its name and by its ordinal.
struct BoundAddress {
  int ordinal;
  const char *name;
  std::uint32_t argumentBytes;
  void (*byName)() = nullptr;
  void (*byOrdinal)() = nullptr;
  mutable int calls = 0;
};

// Argument bytes as a 32-bit stdcall caller pushes them: every argument in
// whole 4-byte words, and a record result through a hidden pointer first.
template <typename Result, typename... Arguments>
constexpr std::uint32_t CallerBytes() {
  return ((static_cast<std::uint32_t>(sizeof(Arguments) + 3) / 4 * 4) + ... + 0u) +
         (std::is_same_v<Result, MoviePoint> ? 4u : 0u);
}

template <typename Signature, std::uint32_t Bytes>
class Export;

// One export, called the way a caller binds it: through a pointer of its
// declared type, stdcall on 32-bit Windows with every call checked for the
// bytes it removes; 64-bit Windows has a single convention, in registers
// first, which leaves nothing to measure. The convention is spelled out
// rather than taken from the header under test.
template <typename Result, typename... Arguments, std::uint32_t Bytes>
class Export<Result(Arguments...), Bytes> : public BoundAddress {
 public:
#if defined(__i386__)
  using Pointer = Result(__stdcall *)(Arguments...);
  static_assert(CallerBytes<Result, Arguments...>() == Bytes,
                "the export table's types and the byte count made from them disagree");
#else
  using Pointer = Result (*)(Arguments...);
#endif

  Export(int exportOrdinal, const char *exportName) : BoundAddress{exportOrdinal, exportName, Bytes} {}

  Result operator()(Arguments... arguments) const {
    if (byName == nullptr) {
      Record(false, __FILE__, __LINE__, std::string(name) + " is called but not bound");
      return Result();
    }
    ++calls;
#if defined(__i386__)
    const auto call = ThroughProbe<Pointer>(byName, Bytes);
#else
    const auto call = reinterpret_cast<Pointer>(byName);
#endif
    if constexpr (std::is_void_v<Result>) {
      call(arguments...);
      CheckStack();
    } else {
      Result result = call(arguments...);
      CheckStack();
      return result;
    }
  }

 private:
  void CheckStack() const {
#if defined(__i386__)
    const std::int32_t removed = RemovedBytes();
    RecordEqual(removed, static_cast<std::int32_t>(Bytes), __FILE__, __LINE__,
                (std::string(name) + " removes its argument bytes").c_str());
    if constexpr (std::is_same_v<Result, MoviePoint>) {
      Record(ReturnedFirstArgument(), __FILE__, __LINE__, std::string(name) + " returns the caller's storage in EAX");
    }
#endif
  }
};

// Every export of the table, under its name without the QLN_ prefix: its
// ordinal, name, declared types and the argument bytes it removes.
struct Quillon {
#define QLN_BOUND_EXPORT(ordinal, name, shortName, result, parameters, stackBytes, origin) \
  Export<result parameters, stackBytes> shortName{ordinal, #name};
  QLN_EXPORTS(QLN_BOUND_EXPORT)
#undef QLN_BOUND_EXPORT

  std::vector<BoundAddress *> All();
};

// Looks every export up by name and by ordinal, checking that both find it
// at one address.
void Bind(HMODULE library, Quillon &q);

// Checks that the run called every export, so that none went unmeasured.
void CheckEveryExportCalled(Quillon &q);

}  // namespace qln::wintest
