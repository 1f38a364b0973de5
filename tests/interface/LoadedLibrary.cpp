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
  Bind(handle, q.GetDLLVersion, "QLN_GetDLLVersion");
  Bind(handle, q.GetDLLInfo, "QLN_GetDLLInfo");
  Bind(handle, q.DLLCompatibleWith, "QLN_DLLCompatibleWith");
  Bind(handle, q.GetPoint, "QLN_GetPoint");
  Bind(handle, q.FetchNextMoviePoint, "QLN_FetchNextMoviePoint");
  Bind(handle, q.RewindMovie, "QLN_RewindMovie");
  Bind(handle, q.JumpToFrame, "QLN_JumpToFrame");
  Bind(handle, q.DeleteMovie, "QLN_DeleteMovie");
  Bind(handle, q.DeleteAllmovies, "QLN_DeleteAllmovies");
  Bind(handle, q.Readmovie, "QLN_Readmovie");
  Bind(handle, q.Previewmovie, "QLN_Previewmovie");
  Bind(handle, q.SaveAsZPM, "QLN_SaveAsZPM");
  Bind(handle, q.ReadPalette, "QLN_ReadPalette");
  Bind(handle, q.GetMovieName, "QLN_GetMovieName");
  Bind(handle, q.GetNumOfMovieFrames, "QLN_GetNumOfMovieFrames");
  Bind(handle, q.GetNumOfColorTables, "QLN_GetNumOfColorTables");
  Bind(handle, q.GetPointsOfFrame, "QLN_GetPointsOfFrame");
  Bind(handle, q.GetMovieNumOfScannerHeads, "QLN_GetMovieNumOfScannerHeads");
  Bind(handle, q.GetFrameName, "QLN_GetFrameName");
  Bind(handle, q.GetCompanyName, "QLN_GetCompanyName");
  Bind(handle, q.GetNumOfDimensions, "QLN_GetNumOfDimensions");
  Bind(handle, q.SetReadingPriority, "QLN_SetReadingPriority");
  Bind(handle, q.GetSuppFormats, "QLN_GetSuppFormats");
  Bind(handle, q.GetLoadStatus, "QLN_GetLoadStatus");
  Bind(handle, q.StopLoadingMovie, "QLN_StopLoadingMovie");
  Bind(handle, q.SetMessageHandler, "QLN_SetMessageHandler");
  return q;
}

}  // namespace

const Quillon &Library() {
  static const Quillon library = Load();
  return library;
}

std::string LibraryPath() { return QLN_LIBRARY_PATH; }

}  // namespace qln::test
