// SPDX-License-Identifier: MIT
#include "DLLFunctions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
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

// A missing QLN_SaveAsZPM has never been reported, and libraries older than
// Quillon's own exports still serve this client.
constexpr const char *MissingText(std::string_view name, QLN_ExportOrigin origin, const char *usualText) {
  if (origin == QLN_ADDED_EXPORT || name == "QLN_SaveAsZPM") {
    return nullptr;
  }
  // The one text without the word "function"; kept as users have always seen it.
  if (name == "QLN_StopLoadingMovie") {
    return "Could not find the QLN_StopLoadingMovie.";
  }
  return usualText;
}

#define QLN_EXPORT_ROW(ordinal, name, shortName, result, parameters, stackBytes, origin) \
  ExportRow{#name, MissingText(#name, origin, "Could not find the " #name " function."), &Store<&DLLFunctions::name>},

// In lookup order: QLN_DLLCompatibleWith first and on its own, since without
// it nothing else is bound; then the others in the table's order.
constexpr auto kExports = [] {
  std::array rows{QLN_EXPORTS(QLN_EXPORT_ROW)};
  const auto compatibility = std::ranges::find(rows, std::string_view("QLN_DLLCompatibleWith"), &ExportRow::name);
  std::rotate(rows.begin(), compatibility, compatibility + 1);
  return rows;
}();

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
  // Older libraries lack the export and read as they always did.
  if (functions.QLN_SetReadOptions != nullptr) {
    functions.QLN_SetReadOptions(QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_FULL_COUNTS);
  }
  return true;
}

}  // namespace qln::client
