#pragma once

#include <windows.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Check.h"
#include "StackProbe.h"
#include "quillon.h"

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

// One export, called the way a caller binds it: through a stdcall pointer of
// its declared type, with every call checked for the bytes it removes. The
// convention is spelled out rather than taken from the header under test.
template <typename Result, typename... Arguments, std::uint32_t Bytes>
class Export<Result(Arguments...), Bytes> : public BoundAddress {
 public:
  using Pointer = Result(__stdcall *)(Arguments...);
  static_assert(CallerBytes<Result, Arguments...>() == Bytes, "the type and the byte count of the table disagree");

  Export(int exportOrdinal, const char *exportName) : BoundAddress{exportOrdinal, exportName, Bytes} {}

  Result operator()(Arguments... arguments) const {
    if (byName == nullptr) {
      Record(false, __FILE__, __LINE__, std::string(name) + " is called but not bound");
      return Result();
    }
    ++calls;
    const auto call = ThroughProbe<Pointer>(byName, Bytes);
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
    const std::int32_t removed = RemovedBytes();
    RecordEqual(removed, static_cast<std::int32_t>(Bytes), __FILE__, __LINE__,
                (std::string(name) + " removes its argument bytes").c_str());
    if constexpr (std::is_same_v<Result, MoviePoint>) {
      Record(ReturnedFirstArgument(), __FILE__, __LINE__, std::string(name) + " returns the caller's storage in EAX");
    }
  }
};

// Every export of Quillon.dll: ordinal, name, the arguments of its
// declaration and the argument bytes it removes on 32-bit Windows. The
// true/false answers are read as the 4-byte BOOL of .NET, VB6 and Delphi
// callers, whole.
struct Quillon {
  Export<std::int32_t(), 0> GetDLLVersion{1, "QLN_GetDLLVersion"};
  Export<const char *(std::int32_t), 4> GetDLLInfo{2, "QLN_GetDLLInfo"};
  Export<std::int32_t(std::int32_t), 4> DLLCompatibleWith{3, "QLN_DLLCompatibleWith"};
  Export<MoviePoint(std::int32_t, std::int32_t, std::int32_t), 16> GetPoint{4, "QLN_GetPoint"};
  Export<MoviePoint(std::int32_t), 8> FetchNextMoviePoint{5, "QLN_FetchNextMoviePoint"};
  Export<std::int32_t(std::int32_t), 4> RewindMovie{6, "QLN_RewindMovie"};
  Export<std::int32_t(std::int32_t, std::int32_t), 8> JumpToFrame{7, "QLN_JumpToFrame"};
  Export<std::int32_t(std::int32_t), 4> DeleteMovie{8, "QLN_DeleteMovie"};
  Export<std::int32_t(), 0> DeleteAllmovies{9, "QLN_DeleteAllmovies"};
  Export<std::int32_t(const char *), 4> Readmovie{10, "QLN_Readmovie"};
  Export<std::int32_t(const char *), 4> Previewmovie{11, "QLN_Previewmovie"};
  Export<std::int32_t(std::int32_t, const char *), 8> SaveAsZPM{12, "QLN_SaveAsZPM"};
  Export<std::int32_t(std::int32_t, const char *), 8> ReadPalette{13, "QLN_ReadPalette"};
  Export<const char *(std::int32_t), 4> GetMovieName{14, "QLN_GetMovieName"};
  Export<std::int32_t(std::int32_t), 4> GetNumOfMovieFrames{15, "QLN_GetNumOfMovieFrames"};
  Export<std::int32_t(std::int32_t), 4> GetNumOfColorTables{16, "QLN_GetNumOfColorTables"};
  Export<std::int32_t(std::int32_t, std::int32_t), 8> GetPointsOfFrame{17, "QLN_GetPointsOfFrame"};
  Export<std::int32_t(std::int32_t), 4> GetMovieNumOfScannerHeads{18, "QLN_GetMovieNumOfScannerHeads"};
  Export<const char *(std::int32_t), 4> GetFrameName{19, "QLN_GetFrameName"};
  Export<const char *(std::int32_t), 4> GetCompanyName{20, "QLN_GetCompanyName"};
  Export<std::int32_t(std::int32_t, std::int32_t), 8> GetNumOfDimensions{21, "QLN_GetNumOfDimensions"};
  Export<std::int32_t(std::int32_t), 4> SetReadingPriority{22, "QLN_SetReadingPriority"};
  Export<const char *(std::int32_t), 4> GetSuppFormats{23, "QLN_GetSuppFormats"};
  Export<std::int32_t(const char *), 4> GetLoadStatus{24, "QLN_GetLoadStatus"};
  Export<std::int32_t(std::int32_t), 4> StopLoadingMovie{25, "QLN_StopLoadingMovie"};
  Export<void(QLN_MessageHandler, void *), 8> SetMessageHandler{26, "QLN_SetMessageHandler"};

  std::vector<BoundAddress *> All();
};

// Looks every export up by name and by ordinal, checking that both find it
// at one address.
void Bind(HMODULE library, Quillon &q);

// Checks that the run called every export, so that none went unmeasured.
void CheckEveryExportCalled(Quillon &q);

}  // namespace qln::wintest
