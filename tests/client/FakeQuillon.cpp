// A stand-in for the Quillon library, built once per binding case. Each
// QLN_FAKE_WITHOUT_<export> leaves that export out; QLN_FAKE_INCOMPATIBLE
// makes it refuse every interface version. The points it gives are made
// from their arguments, so a test sees which call produced a field.
#include "quillon.h"

#ifndef QLN_FAKE_WITHOUT_QLN_DLLCompatibleWith
QLN_API QLN_BOOL QLN_CALL QLN_DLLCompatibleWith(int32_t version) {
#ifdef QLN_FAKE_INCOMPATIBLE
  (void)version;
  return false;
#else
  return version == 102;
#endif
}
#endif

QLN_API int32_t QLN_CALL QLN_GetDLLVersion(void) { return 777; }
QLN_API const char *QLN_CALL QLN_GetDLLInfo(int32_t index) { return index == 3 ? nullptr : "fake info"; }

#ifndef QLN_FAKE_WITHOUT_QLN_GetPoint
QLN_API MoviePoint QLN_CALL QLN_GetPoint(int32_t slot, int32_t frame, int32_t point) {
  return MoviePoint{static_cast<int16_t>(slot), static_cast<int16_t>(frame), static_cast<int16_t>(point), 255, 1, 2, 3,
                    static_cast<int16_t>(frame)};
}
#endif

QLN_API MoviePoint QLN_CALL QLN_FetchNextMoviePoint(int32_t slot) {
  return MoviePoint{static_cast<int16_t>(slot), -1, -2, 0, 4, 5, 6, 9};
}
QLN_API QLN_BOOL QLN_CALL QLN_RewindMovie(int32_t) { return true; }
QLN_API QLN_BOOL QLN_CALL QLN_JumpToFrame(int32_t, int32_t) { return true; }
QLN_API int32_t QLN_CALL QLN_DeleteMovie(int32_t) { return 0; }
QLN_API int32_t QLN_CALL QLN_DeleteAllmovies(void) { return 0; }
QLN_API int32_t QLN_CALL QLN_Readmovie(const char *) { return 2; }
QLN_API int32_t QLN_CALL QLN_Previewmovie(const char *) { return 2; }

#ifndef QLN_FAKE_WITHOUT_QLN_SaveAsZPM
QLN_API int32_t QLN_CALL QLN_SaveAsZPM(int32_t, const char *) { return 0; }
#endif

QLN_API int32_t QLN_CALL QLN_ReadPalette(int32_t, const char *) { return 0; }
QLN_API const char *QLN_CALL QLN_GetMovieName(int32_t) { return nullptr; }
QLN_API int32_t QLN_CALL QLN_GetNumOfMovieFrames(int32_t) { return 4; }
QLN_API int32_t QLN_CALL QLN_GetNumOfColorTables(int32_t) { return 0; }
QLN_API int32_t QLN_CALL QLN_GetPointsOfFrame(int32_t, int32_t frame) { return frame + 100; }
QLN_API int32_t QLN_CALL QLN_GetMovieNumOfScannerHeads(int32_t) { return 1; }
QLN_API const char *QLN_CALL QLN_GetFrameName(int32_t) { return "Unknown"; }
QLN_API const char *QLN_CALL QLN_GetCompanyName(int32_t) { return "Fake"; }
QLN_API int32_t QLN_CALL QLN_GetNumOfDimensions(int32_t, int32_t frame) { return frame == 0 ? 3 : 2; }
QLN_API int32_t QLN_CALL QLN_GetFrameFormat(int32_t, int32_t frame) { return frame == 0 ? 0 : 1; }
QLN_API int32_t QLN_CALL QLN_FindDacs(int32_t) { return 0; }
QLN_API const char *QLN_CALL QLN_GetFoundDac(int32_t) { return nullptr; }
QLN_API int32_t QLN_CALL QLN_OpenDac(const char *) { return QLN_DAC_UNREACHABLE; }
QLN_API int32_t QLN_CALL QLN_SetDacSetting(int32_t, int32_t, int32_t) { return QLN_FAILED; }
QLN_API int32_t QLN_CALL QLN_PlayOnDac(int32_t, int32_t, int32_t, int32_t, int32_t) { return QLN_FAILED; }
QLN_API QLN_BOOL QLN_CALL QLN_StopDac(int32_t) { return false; }
QLN_API int32_t QLN_CALL QLN_GetDacStatus(int32_t, int32_t) { return -1; }
QLN_API QLN_BOOL QLN_CALL QLN_CloseDac(int32_t) { return false; }
QLN_API QLN_BOOL QLN_CALL QLN_SetReadingPriority(int32_t) { return true; }
QLN_API const char *QLN_CALL QLN_GetSuppFormats(int32_t index) {
  return index == 0 ? "Fake movies |*.fake;*.fk" : nullptr;
}
QLN_API int32_t QLN_CALL QLN_GetLoadStatus(const char *) { return -1; }

#ifndef QLN_FAKE_WITHOUT_QLN_StopLoadingMovie
QLN_API QLN_BOOL QLN_CALL QLN_StopLoadingMovie(int32_t) { return true; }
#endif

#ifndef QLN_FAKE_WITHOUT_QLN_SetMessageHandler
QLN_API void QLN_CALL QLN_SetMessageHandler(QLN_MessageHandler, void *) {}
#endif

QLN_API const char *QLN_CALL QLN_GetLastError(void) { return ""; }
#ifndef QLN_FAKE_WITHOUT_QLN_SetReadOptions
// Kept, so that a test can ask what the client set by setting them again.
QLN_API int32_t QLN_CALL QLN_SetReadOptions(int32_t options) {
  static int32_t current = 0;
  const int32_t before = current;
  current = options;
  return before;
}
#endif
QLN_API int32_t QLN_CALL QLN_SaveAsIlda(int32_t, const char *, int32_t) { return 0; }
