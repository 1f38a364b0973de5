#include "DLLFunctions.h"

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "LibraryMessages.h"

namespace qln::client {
namespace {

template <auto Member>
using EntryPointType = std::remove_reference_t<decltype(std::declval<DLLFunctions &>().*Member)>;

template <auto Member>
void Store(DLLFunctions &functions, RawProc entryPoint) {
  functions.*Member = reinterpret_cast<EntryPointType<Member>>(entryPoint);
}

struct ExportRow {
  const char *name;
  // Shown with the caption "Function not found" when the export is missing;
  // null for the exports whose absence is not worth a box.
  const char *missingText;
  void (*store)(DLLFunctions &, RawProc);
};

// Each entry point has exactly the type of the export that quillon.h declares.
template <auto Member, typename Export>
constexpr ExportRow Row(const char *name, const char *missingText) {
  static_assert(std::is_same_v<EntryPointType<Member>, Export>, "the entry point does not match quillon.h");
  return {name, missingText, &Store<Member>};
}

#define QLN_EXPORT_ROW(name, missingText) Row<&DLLFunctions::name, decltype(&::name)>(#name, missingText)

// In lookup order. The first row is bound on its own: without it nothing else is.
constexpr ExportRow kExports[] = {
    QLN_EXPORT_ROW(QLN_DLLCompatibleWith, "Could not find the QLN_DLLCompatibleWith function."),
    QLN_EXPORT_ROW(QLN_GetDLLVersion, "Could not find the QLN_GetDLLVersion function."),
    QLN_EXPORT_ROW(QLN_GetDLLInfo, "Could not find the QLN_GetDLLInfo function."),
    QLN_EXPORT_ROW(QLN_GetPoint, "Could not find the QLN_GetPoint function."),
    QLN_EXPORT_ROW(QLN_FetchNextMoviePoint, "Could not find the QLN_FetchNextMoviePoint function."),
    QLN_EXPORT_ROW(QLN_RewindMovie, "Could not find the QLN_RewindMovie function."),
    QLN_EXPORT_ROW(QLN_JumpToFrame, "Could not find the QLN_JumpToFrame function."),
    QLN_EXPORT_ROW(QLN_DeleteMovie, "Could not find the QLN_DeleteMovie function."),
    QLN_EXPORT_ROW(QLN_DeleteAllmovies, "Could not find the QLN_DeleteAllmovies function."),
    QLN_EXPORT_ROW(QLN_Readmovie, "Could not find the QLN_Readmovie function."),
    QLN_EXPORT_ROW(QLN_Previewmovie, "Could not find the QLN_Previewmovie function."),
    QLN_EXPORT_ROW(QLN_SaveAsZPM, nullptr),
    QLN_EXPORT_ROW(QLN_ReadPalette, "Could not find the QLN_ReadPalette function."),
    QLN_EXPORT_ROW(QLN_GetMovieName, "Could not find the QLN_GetMovieName function."),
    QLN_EXPORT_ROW(QLN_GetNumOfMovieFrames, "Could not find the QLN_GetNumOfMovieFrames function."),
    QLN_EXPORT_ROW(QLN_GetNumOfColorTables, "Could not find the QLN_GetNumOfColorTables function."),
    QLN_EXPORT_ROW(QLN_GetPointsOfFrame, "Could not find the QLN_GetPointsOfFrame function."),
    QLN_EXPORT_ROW(QLN_GetMovieNumOfScannerHeads,
                   "Could not find the QLN_GetMovieNumOfScannerHeads function."),
    QLN_EXPORT_ROW(QLN_GetFrameName, "Could not find the QLN_GetFrameName function."),
    QLN_EXPORT_ROW(QLN_GetCompanyName, "Could not find the QLN_GetCompanyName function."),
    QLN_EXPORT_ROW(QLN_GetNumOfDimensions, "Could not find the QLN_GetNumOfDimensions function."),
    QLN_EXPORT_ROW(QLN_SetReadingPriority, "Could not find the QLN_SetReadingPriority function."),
    QLN_EXPORT_ROW(QLN_GetSuppFormats, "Could not find the QLN_GetSuppFormats function."),
    QLN_EXPORT_ROW(QLN_GetLoadStatus, "Could not find the QLN_GetLoadStatus function."),
    // The one text without the word "function"; kept as users have always seen it.
    QLN_EXPORT_ROW(QLN_StopLoadingMovie, "Could not find the QLN_StopLoadingMovie."),
    // Libraries older than the message handler still serve this client.
    QLN_EXPORT_ROW(QLN_SetMessageHandler, nullptr),
};

#undef QLN_EXPORT_ROW

// Binds one row; false when the export is missing.
bool Bind(DLLFunctions &functions, const ExportRow &row, MessagePresenter &presenter) {
  const RawProc entryPoint = FindExport(functions.library, row.name);
  if (entryPoint == nullptr) {
    if (row.missingText != nullptr) {
      presenter.ShowMessageBox(QStringLiteral("Function not found"), QString::fromLatin1(row.missingText));
    }
    return false;
  }
  row.store(functions, entryPoint);
  return true;
}

}  // namespace

bool BindDLLFunctions(DLLFunctions &functions, MessagePresenter &presenter, const char *libraryFile) {
  functions.library = LoadSharedLibrary(libraryFile);
  if (functions.library == nullptr) {
    presenter.ShowMessageBox(QStringLiteral("Error opening DLL"),
                             QStringLiteral("Could not find Quillon.dll - Please contact Corvane"));
    return false;
  }

  const std::span<const ExportRow> rows(kExports);
  if (!Bind(functions, rows.front(), presenter)) {
    return false;
  }
  // Its low byte alone, as any library may be asked: older ones set only that byte.
  if (static_cast<std::uint8_t>(functions.QLN_DLLCompatibleWith(RequiredDLLVersion)) == 0) {
    presenter.ShowPlainMessage(
        QStringLiteral("The DLL found in the root of the Orbitane.exe is not compatible with this version of "
                       "Orbitane. Please Re-install Orbitane or contact Orbitane."));
    return false;
  }

  for (const ExportRow &row : rows.subspan(1)) {
    Bind(functions, row, presenter);
  }
  if (functions.QLN_SetMessageHandler != nullptr) {
    functions.QLN_SetMessageHandler(&ShowLibraryMessage, &presenter);
  }
  return true;
}

}  // namespace qln::client
