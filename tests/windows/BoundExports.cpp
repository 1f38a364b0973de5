#include "BoundExports.h"

#include <set>
#include <string>
#include <type_traits>

namespace qln::wintest {
namespace {

// The header declares every export as the table has it, so that a program
// calling them through the import library makes the very calls checked here.
static_assert(std::is_same_v<decltype(&QLN_GetDLLVersion), decltype(Quillon::GetDLLVersion)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetDLLInfo), decltype(Quillon::GetDLLInfo)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_DLLCompatibleWith), decltype(Quillon::DLLCompatibleWith)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetPoint), decltype(Quillon::GetPoint)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_FetchNextMoviePoint), decltype(Quillon::FetchNextMoviePoint)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_RewindMovie), decltype(Quillon::RewindMovie)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_JumpToFrame), decltype(Quillon::JumpToFrame)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_DeleteMovie), decltype(Quillon::DeleteMovie)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_DeleteAllmovies), decltype(Quillon::DeleteAllmovies)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_Readmovie), decltype(Quillon::Readmovie)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_Previewmovie), decltype(Quillon::Previewmovie)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_SaveAsZPM), decltype(Quillon::SaveAsZPM)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_ReadPalette), decltype(Quillon::ReadPalette)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetMovieName), decltype(Quillon::GetMovieName)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetNumOfMovieFrames), decltype(Quillon::GetNumOfMovieFrames)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetNumOfColorTables), decltype(Quillon::GetNumOfColorTables)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetPointsOfFrame), decltype(Quillon::GetPointsOfFrame)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetMovieNumOfScannerHeads),
                             decltype(Quillon::GetMovieNumOfScannerHeads)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetFrameName), decltype(Quillon::GetFrameName)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetCompanyName), decltype(Quillon::GetCompanyName)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetNumOfDimensions), decltype(Quillon::GetNumOfDimensions)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_SetReadingPriority), decltype(Quillon::SetReadingPriority)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetSuppFormats), decltype(Quillon::GetSuppFormats)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_GetLoadStatus), decltype(Quillon::GetLoadStatus)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_StopLoadingMovie), decltype(Quillon::StopLoadingMovie)::Pointer>);
static_assert(std::is_same_v<decltype(&QLN_SetMessageHandler), decltype(Quillon::SetMessageHandler)::Pointer>);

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
  return {&GetDLLVersion,       &GetDLLInfo,          &DLLCompatibleWith,
          &GetPoint,            &FetchNextMoviePoint, &RewindMovie,
          &JumpToFrame,         &DeleteMovie,         &DeleteAllmovies,
          &Readmovie,           &Previewmovie,        &SaveAsZPM,
          &ReadPalette,         &GetMovieName,        &GetNumOfMovieFrames,
          &GetNumOfColorTables, &GetPointsOfFrame,    &GetMovieNumOfScannerHeads,
          &GetFrameName,        &GetCompanyName,      &GetNumOfDimensions,
          &SetReadingPriority,  &GetSuppFormats,      &GetLoadStatus,
          &StopLoadingMovie,    &SetMessageHandler};
}

void Bind(HMODULE library, Quillon &q) {
  std::set<int> ordinals;
  for (BoundAddress *entry : q.All()) {
    ordinals.insert(entry->ordinal);
    entry->byName = Address(library, entry->name);
    entry->byOrdinal = Address(library, OrdinalName(entry->ordinal));
    Record(entry->byName != nullptr, __FILE__, __LINE__, std::string(entry->name) + " is found by name");
    Record(entry->byName == entry->byOrdinal, __FILE__, __LINE__,
           std::string(entry->name) + " is found at ordinal " + std::to_string(entry->ordinal));
  }
  QLN_CHECK_EQ(ordinals.size(), 26u);
  QLN_CHECK_EQ(*ordinals.begin(), 1);
  QLN_CHECK_EQ(*ordinals.rbegin(), 26);
  QLN_CHECK(Address(library, OrdinalName(27)) == nullptr);
}

void CheckEveryExportCalled(Quillon &q) {
  for (const BoundAddress *entry : q.All()) {
    Record(entry->calls > 0, __FILE__, __LINE__, std::string(entry->name) + " was called");
  }
}

}  // namespace qln::wintest
