// SPDX-License-Identifier: MIT
// Quillon.dll as a Windows caller sees it: loaded by file name, every export
// bound by name and by ordinal, every call made through a pointer of the
// export's declared type (stdcall on 32-bit Windows, each call checked for
// the argument bytes it removes), and the results checked on small movies
// written for the run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BoundExports.h"
#include "Check.h"
#include "FolderListing.h"
#if defined(__i386__)
#include "StackProbe.h"
#endif
#include "fixtures/IldaBuilder.h"
#include "fixtures/ZpmBuilder.h"
#include "support/TempDir.h"

namespace qln::wintest {
namespace {

using test::IldaBuilder;
using test::TempDir;
using test::ZpmBuilder;

struct Message {
  std::string caption;
  std::string text;
  std::int32_t kind;
  void *context;
};

// Stands in for the message boxes, so that nothing waits for a person.
std::int32_t QLN_CALL RecordMessage(const char *caption, const char *text, std::int32_t kind, void *context) {
  static_cast<std::vector<Message> *>(context)->push_back({caption, text, kind, context});
  return 1;
}

struct PointFields {
  int x, y, z, blanking, r, g, b, frame;
  bool operator==(const PointFields &) const = default;
};

void CheckPoint(const MoviePoint &point, const PointFields &expected, int line) {
  const PointFields actual{point.X, point.Y, point.Z, point.Blanking, point.R, point.G, point.B, point.FrameNr};
  const auto shown = [](const PointFields &p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d, %d) blanking %d rgb (%d, %d, %d) frame %d", p.x, p.y, p.z, p.blanking,
                  p.r, p.g, p.b, p.frame);
    return std::string(text);
  };
  Record(actual == expected, __FILE__, line, "point " + shown(actual) + ", expected " + shown(expected));
}

constexpr PointFields kNoPoint{0, 0, 0, 0, 0, 0, 0, -1};

#if defined(__i386__)
template <typename Pointer, typename Function>
Pointer Probed(Function *function, std::uint32_t callerBytes) {
  return ThroughProbe<Pointer>(reinterpret_cast<void (*)()>(function), callerBytes);
}

std::int32_t __stdcall StdcallDifference(std::int32_t a, std::int32_t b) { return a - b; }
std::int32_t __cdecl CdeclDifference(std::int32_t a, std::int32_t b) { return a - b; }
std::int32_t __stdcall StdcallSum(std::int32_t a, std::int32_t b, std::int32_t c) { return a + b + c; }
MoviePoint __stdcall StdcallPoint(std::int32_t x) { return {static_cast<std::int16_t>(x), 0, 0, 0, 0, 0, 0, 0}; }

}  // namespace
}  // namespace qln::wintest

// Answers false in AL alone, as a one-byte bool result may: what it leaves in
// the rest of EAX is whatever the register held before the call.
extern "C" void qlnFalseInLowByteOnly();
asm(R"(
    .text
_qlnFalseInLowByteOnly:
    movb $0, %al
    ret
)");

namespace qln::wintest {
namespace {

// The probe itself, on functions of this program whose conventions are
// known: it must see a callee that removes too few or too many bytes, or
// every check of the library below would prove nothing.
void TheProbeMeasuresWhatACalleeRemoves() {
  std::puts("== the stack probe");
  using Pair = std::int32_t(__stdcall *)(std::int32_t, std::int32_t);
  QLN_CHECK_EQ(Probed<Pair>(StdcallDifference, 8)(7, 3), 4);
  QLN_CHECK_EQ(RemovedBytes(), 8);
  QLN_CHECK_EQ(Probed<Pair>(CdeclDifference, 8)(7, 3), 4);
  QLN_CHECK_EQ(RemovedBytes(), 0);
  // It reads a third word the caller never pushed, from the caller's frame.
  Probed<Pair>(StdcallSum, 8)(1, 2);
  QLN_CHECK_EQ(RemovedBytes(), 12);

  using Point = MoviePoint(__stdcall *)(std::int32_t);
  QLN_CHECK_EQ(Probed<Point>(StdcallPoint, 8)(-9).X, -9);
  QLN_CHECK_EQ(RemovedBytes(), 8);
  QLN_CHECK(ReturnedFirstArgument());
  Probed<Pair>(StdcallDifference, 8)(5, 6);
  QLN_CHECK(!ReturnedFirstArgument());

  // The results of the library's true/false exports are only worth checking
  // whole if the function finds garbage in EAX.
  using Answer = std::int32_t(__stdcall *)();
  QLN_CHECK_EQ(static_cast<std::uint32_t>(Probed<Answer>(qlnFalseInLowByteOnly, 0)()), 0xDEADBE00u);
}
#endif

void InformationExports(Quillon &q) {
  std::puts("== information");
  QLN_CHECK_EQ(q.GetDLLVersion(), 103);
  QLN_CHECK_EQ(q.DLLCompatibleWith(101), 1);
  QLN_CHECK_EQ(q.DLLCompatibleWith(103), 1);
  QLN_CHECK_EQ(q.DLLCompatibleWith(104), 0);
  QLN_CHECK_EQ(q.DLLCompatibleWith(-1), 0);
  QLN_CHECK_TEXT(q.GetDLLInfo(0), "Vistrel Movie Reader");
  QLN_CHECK_TEXT(q.GetDLLInfo(6), "No info");
  std::string filter;
  for (std::int32_t index = 0; index < 8 && q.GetSuppFormats(index) != nullptr; ++index) {
    filter += q.GetSuppFormats(index);
  }
  QLN_CHECK_TEXT(filter.c_str(),
                 "All Laser Formats |*.ild;*.zpm|ILDA Image Data Transfer Format (*.ild)|*.ild|"
                 "ZPM Laser Format (*.zpm)|*.zpm|All files |*.*");
  QLN_CHECK_TEXT(q.GetSuppFormats(4), nullptr);
  QLN_CHECK_TEXT(q.GetCompanyName(-7), "Corvane");
  QLN_CHECK_EQ(q.SetReadingPriority(-1), 0);
  QLN_CHECK_EQ(q.SetReadingPriority(0), 1);
}

// Frame 0 takes the default colour table; the palette section between the
// frames becomes table 1, which frame 1 takes.
IldaBuilder TwoFrameIlda() {
  IldaBuilder movie;
  movie
      .Frame3D({.name = "Opening1", .totalFrames = 2, .scannerHead = 2},
               {{-5, 7, 300, 0x40, 40}, {1, 2, 3, 0x80, 0}, {6, -8, 9, 0, 40}})
      .Palette({{10, 20, 30}, {40, 50, 60}})
      .Frame2D({.frameNumber = 1, .totalFrames = 2}, {{-4, 5, 0, 0, 0}, {6, 7, 0, 0x40, 1}})
      .EndHeader();
  return movie;
}

void IldaMovie(Quillon &q, const TempDir &folder) {
  std::puts("== an ILDA movie");
  const std::string path = folder.Write("show.ild", TwoFrameIlda().Bytes());
  const std::int32_t slot = q.Readmovie(path.c_str());
  QLN_CHECK_EQ(slot, 0);
  QLN_CHECK_TEXT(q.GetMovieName(slot), path.c_str());
  QLN_CHECK_EQ(q.GetNumOfMovieFrames(slot), 2);
  QLN_CHECK_EQ(q.GetNumOfColorTables(slot), 2);
  QLN_CHECK_EQ(q.GetMovieNumOfScannerHeads(slot), 3);
  QLN_CHECK_EQ(q.GetLoadStatus(path.c_str()), 100);
  QLN_CHECK_TEXT(q.GetFrameName(slot), "Opening1");
  QLN_CHECK_EQ(q.GetPointsOfFrame(slot, 0), 3);
  QLN_CHECK_EQ(q.GetPointsOfFrame(slot, 1), 2);
  QLN_CHECK_EQ(q.GetPointsOfFrame(slot, 2), -1);
  QLN_CHECK_EQ(q.GetNumOfDimensions(slot, 0), 3);
  QLN_CHECK_EQ(q.GetNumOfDimensions(slot, 1), 2);
  QLN_CHECK_EQ(q.GetFrameFormat(slot, 1), QLN_FRAME_ILDA_2D);
  QLN_CHECK_EQ(q.GetFrameFormat(slot, 2), -1);

  CheckPoint(q.GetPoint(slot, 0, 0), {-5, 7, 300, 255, 0, 0, 255, 0}, __LINE__);
  CheckPoint(q.GetPoint(slot, 1, 1), {6, 7, 32767, 255, 40, 50, 60, 1}, __LINE__);
  CheckPoint(q.GetPoint(slot, 0, 3), kNoPoint, __LINE__);
  CheckPoint(q.GetPoint(5, 0, 0), kNoPoint, __LINE__);
  MoviePoint run[4] = {};
  QLN_CHECK_EQ(q.GetFramePoints(slot, 0, 1, run, 4), 2);
  CheckPoint(run[0], {1, 2, 3, 0, 255, 0, 0, 0}, __LINE__);
  CheckPoint(run[1], {6, -8, 9, 0, 0, 0, 255, 0}, __LINE__);
  QLN_CHECK_EQ(q.GetFramePoints(slot, 2, 0, run, 4), -1);
  std::uint8_t colours[4] = {};
  QLN_CHECK_EQ(q.GetFrameColorIndexes(slot, 0, 1, colours, 4), 2);
  QLN_CHECK_EQ(colours[0], 0);
  QLN_CHECK_EQ(colours[1], 40);
  QLN_CHECK_EQ(q.GetFrameColorIndexes(slot, 2, 0, colours, 4), -1);

  CheckPoint(q.FetchNextMoviePoint(slot), {1, 2, 3, 0, 255, 0, 0, 0}, __LINE__);
  CheckPoint(q.FetchNextMoviePoint(slot), {6, -8, 9, 0, 0, 0, 255, 0}, __LINE__);
  CheckPoint(q.FetchNextMoviePoint(slot), {-4, 5, 32767, 0, 10, 20, 30, 1}, __LINE__);
  CheckPoint(q.FetchNextMoviePoint(slot), {6, 7, 32767, 255, 40, 50, 60, 1}, __LINE__);
  CheckPoint(q.FetchNextMoviePoint(slot), kNoPoint, __LINE__);
  QLN_CHECK_EQ(q.RewindMovie(slot), 1);
  CheckPoint(q.FetchNextMoviePoint(slot), {-5, 7, 300, 255, 0, 0, 255, 0}, __LINE__);
  QLN_CHECK_EQ(q.JumpToFrame(slot, 1), 1);
  CheckPoint(q.FetchNextMoviePoint(slot), {-4, 5, 32767, 0, 10, 20, 30, 1}, __LINE__);
  QLN_CHECK_EQ(q.JumpToFrame(slot, 2), 0);
  QLN_CHECK_EQ(q.RewindMovie(4), 0);

  QLN_CHECK_EQ(q.ReadPalette(slot, folder.WriteText("palette.txt", "0 1 2 3\n1 10 20 30\n").c_str()), QLN_OK);
  CheckPoint(q.GetPoint(slot, 0, 1), {1, 2, 3, 0, 1, 2, 3, 0}, __LINE__);
  // Written on DOS: CR LF line ends, and a 0x1A byte that a file read in text
  // mode would end at.
  const std::string dosPalette =
      folder.WriteText("dos-palette.txt", "Palette\x1A from DOS\r\n0 4 5 6\r\n1 40 50 60\r\n");
  QLN_CHECK_EQ(q.ReadPalette(slot, dosPalette.c_str()), QLN_OK);
  CheckPoint(q.GetPoint(slot, 0, 0), {-5, 7, 300, 255, 40, 50, 60, 0}, __LINE__);
  CheckPoint(q.GetPoint(slot, 0, 1), {1, 2, 3, 0, 4, 5, 6, 0}, __LINE__);
  QLN_CHECK_EQ(q.ReadPalette(slot, folder.File("missing.txt").c_str()), QLN_PALETTE_CANNOT_OPEN);
  QLN_CHECK_EQ(q.ReadPalette(3, ""), QLN_BAD_SLOT);
  QLN_CHECK_EQ(q.StopLoadingMovie(slot), 1);
  QLN_CHECK_EQ(q.StopLoadingMovie(4), 0);
  QLN_CHECK_EQ(q.StopLoadingMovie(7), 0);

  const std::int32_t preview = q.Previewmovie(path.c_str());
  QLN_CHECK_EQ(preview, 1);
  QLN_CHECK_EQ(q.GetPointsOfFrame(preview, 0), 3);
  QLN_CHECK_EQ(q.GetPointsOfFrame(preview, 1), 0);

  // Pausing after every section goes through the platform's own pause.
  QLN_CHECK_EQ(q.SetReadingPriority(1), 1);
  const std::int32_t paused = q.Readmovie(path.c_str());
  QLN_CHECK_EQ(q.SetReadingPriority(0), 1);
  QLN_CHECK_EQ(paused, 2);
  QLN_CHECK_EQ(q.GetPointsOfFrame(paused, 1), 2);
  QLN_CHECK_EQ(q.DeleteMovie(paused), QLN_OK);
}

void ZpmMovieAndConversion(Quillon &q, const TempDir &folder) {
  std::puts("== a ZPM movie and the conversion to ZPM");
  ZpmBuilder zpm;
  zpm.Movie(2, "Zpm Name").Frame(2, "zpm frame zero").Point(1, 2, 3, 9, 8, 7, 1).Point(-1, -2, -3, 4, 5, 6, 0).Frame(0);
  const std::int32_t slot = q.Readmovie(folder.Write("show.zpm", zpm.Image()).c_str());
  QLN_CHECK_EQ(slot, 2);
  QLN_CHECK_TEXT(q.GetMovieName(slot), "Zpm Name");
  QLN_CHECK_TEXT(q.GetFrameName(slot), "zpm frame zero");
  QLN_CHECK_EQ(q.GetNumOfColorTables(slot), 0);
  QLN_CHECK_EQ(q.GetNumOfDimensions(slot, 1), 3);
  CheckPoint(q.GetPoint(slot, 0, 0), {1, 2, 3, 255, 9, 8, 7, 0}, __LINE__);
  CheckPoint(q.FetchNextMoviePoint(slot), {-1, -2, -3, 0, 4, 5, 6, 0}, __LINE__);

  // The same bytes from memory, told ZPM by their first bytes.
  const std::int32_t fromMemory =
      q.ReadmovieFromMemory(zpm.Image().data(), static_cast<std::int32_t>(zpm.Image().size()), "in memory");
  QLN_CHECK_EQ(fromMemory, 3);
  QLN_CHECK_TEXT(q.GetMovieName(fromMemory), "Zpm Name");
  CheckPoint(q.GetPoint(fromMemory, 0, 1), {-1, -2, -3, 0, 4, 5, 6, 0}, __LINE__);
  QLN_CHECK_EQ(q.DeleteMovie(fromMemory), QLN_OK);

  // The second conversion replaces the file the first one wrote.
  const std::string target = folder.File("copy.zpm");
  QLN_CHECK_EQ(q.SaveAsZPM(0, target.c_str()), QLN_OK);
  QLN_CHECK_EQ(q.SaveAsZPM(slot, target.c_str()), QLN_OK);
  const std::int32_t copy = q.Readmovie(target.c_str());
  QLN_CHECK_EQ(copy, 3);
  QLN_CHECK_EQ(q.GetNumOfMovieFrames(copy), 2);  // the empty last frame too
  CheckPoint(q.GetPoint(copy, 0, 1), {-1, -2, -3, 0, 4, 5, 6, 0}, __LINE__);
  QLN_CHECK_TEXT(FolderListing(folder.Path()).c_str(), "copy.zpm dos-palette.txt palette.txt show.ild show.zpm");
  QLN_CHECK_EQ(q.SaveAsZPM(4, target.c_str()), QLN_FAILED);

  const std::string ilda = folder.File("copy.ild");
  QLN_CHECK_EQ(q.SaveAsIlda(slot, ilda.c_str(), 2), QLN_BAD_FORMAT);
  QLN_CHECK_EQ(q.SaveAsIlda(slot, ilda.c_str(), 0), QLN_OK);
  const std::int32_t back = q.Readmovie(ilda.c_str());
  QLN_CHECK_EQ(back, 4);
  QLN_CHECK_EQ(q.GetNumOfMovieFrames(back), 2);
  CheckPoint(q.GetPoint(back, 0, 0), {1, 2, 3, 255, 9, 8, 7, 0}, __LINE__);
  QLN_CHECK_EQ(q.DeleteMovie(back), QLN_OK);
  QLN_CHECK_EQ(std::remove(ilda.c_str()), 0);

  QLN_CHECK_EQ(q.DeleteMovie(copy), QLN_OK);
  QLN_CHECK_EQ(q.DeleteMovie(copy), QLN_FAILED);
  QLN_CHECK_EQ(q.DeleteAllmovies(), QLN_OK);
  QLN_CHECK_EQ(q.GetNumOfMovieFrames(0), -1);
}

// The \\?\ form of a folder, in which paths beyond MAX_PATH are made here.
std::wstring LongForm(const std::filesystem::path &path) {
  return L"\\\\?\\" + std::filesystem::absolute(path).make_preferred().wstring();
}

int EntriesIn(const std::wstring &folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return -1;
  }
  int entries = 0;
  do {
    const std::wstring name = found.cFileName;
    entries += name != L"." && name != L".." ? 1 : 0;
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return entries;
}

void LongPathsAndReplacedAttributes(Quillon &q, const TempDir &folder) {
  std::puts("== long paths, read-only and hidden files");
  ZpmBuilder zpm;
  zpm.Movie(1, "long").Frame(1).Point(1, 2, 3, 4, 5, 6, 0);
  const std::int32_t slot = q.Readmovie(folder.Write("long.zpm", zpm.Image()).c_str());
  QLN_CHECK_EQ(slot, 0);

  // Three folders of 100 characters: a path beyond MAX_PATH, which the
  // writer and the reader reach through the \\?\ form.
  std::filesystem::path deep = folder.Path();
  std::wstring wide = LongForm(deep);
  std::vector<std::wstring> made;
  for (char letter : {'a', 'b', 'c'}) {
    const std::string part(100, letter);
    deep /= part;
    wide += L"\\" + std::wstring(part.begin(), part.end());
    QLN_CHECK(CreateDirectoryW(wide.c_str(), nullptr) != 0);
    made.push_back(wide);
  }
  const std::string target = (deep / "movie.zpm").string();
  QLN_CHECK(target.size() > MAX_PATH);
  QLN_CHECK_EQ(q.SaveAsZPM(slot, target.c_str()), QLN_OK);
  // ... and read back by the same path.
  const std::int32_t back = q.Readmovie(target.c_str());
  QLN_CHECK_EQ(back, 1);
  QLN_CHECK_EQ(q.GetNumOfMovieFrames(back), 1);
  CheckPoint(q.GetPoint(back, 0, 0), {1, 2, 3, 0, 4, 5, 6, 0}, __LINE__);
  QLN_CHECK_EQ(q.DeleteMovie(back), QLN_OK);
  QLN_CHECK_EQ(q.SaveAsIlda(slot, target.c_str(), 4), QLN_OK);  // and replaced
  const std::wstring wideTarget = wide + L"\\movie.zpm";
  QLN_CHECK(GetFileAttributesW(wideTarget.c_str()) != INVALID_FILE_ATTRIBUTES);
  QLN_CHECK_EQ(EntriesIn(wide), 1);
  // A name longer than any file system takes fails cleanly, leaving nothing.
  QLN_CHECK_EQ(q.SaveAsZPM(slot, (deep / std::string(300, 'z')).string().c_str()), QLN_WRITE_FAILED);
  QLN_CHECK_EQ(EntriesIn(wide), 1);
  QLN_CHECK(DeleteFileW(wideTarget.c_str()) != 0);
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    QLN_CHECK(RemoveDirectoryW(it->c_str()) != 0);
  }

  // The read-only attribute spares a file, as opening it for writing would.
  const std::string locked = folder.WriteText("locked.zpm", "old");
  QLN_CHECK(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY) != 0);
  QLN_CHECK_EQ(q.SaveAsZPM(slot, locked.c_str()), QLN_WRITE_FAILED);
  QLN_CHECK_TEXT(q.GetLastError(), "the file or its folder is read-only");
  QLN_CHECK_EQ(q.SaveAsIlda(slot, locked.c_str(), -1), QLN_WRITE_FAILED);
  QLN_CHECK_TEXT(test::ReadBytes(locked).c_str(), "old");
  QLN_CHECK(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL) != 0);
  // A hidden file replaced stays hidden.
  const std::string hidden = folder.WriteText("hidden.zpm", "old");
  QLN_CHECK(SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN) != 0);
  QLN_CHECK_EQ(q.SaveAsZPM(slot, hidden.c_str()), QLN_OK);
  QLN_CHECK((GetFileAttributesA(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0);
  QLN_CHECK_TEXT(FolderListing(folder.Path()).c_str(), "hidden.zpm locked.zpm long.zpm");
  QLN_CHECK_EQ(q.DeleteMovie(slot), QLN_OK);
}

// A true-colour frame read with the option on; the option is off again
// after, as the other checks expect.
void TrueColourMovie(Quillon &q, const TempDir &folder) {
  std::puts("== a true-colour movie");
  IldaBuilder movie;
  movie.Frame2DTrueColour({.totalFrames = 1}, {{-3, 4, 0, 0x40, 200, 100, 50}}).EndHeader();
  const std::string path = folder.Write("colour.ild", movie.Bytes());
  QLN_CHECK_EQ(q.SetReadOptions(16), QLN_FAILED);
  QLN_CHECK_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR), 0);
  const std::int32_t slot = q.Readmovie(path.c_str());
  QLN_CHECK_EQ(q.GetNumOfMovieFrames(slot), 1);
  QLN_CHECK_EQ(q.GetNumOfDimensions(slot, 0), 2);
  CheckPoint(q.GetPoint(slot, 0, 0), {-3, 4, 32767, 255, 200, 100, 50, 0}, __LINE__);
  QLN_CHECK_EQ(q.DeleteMovie(slot), QLN_OK);
  QLN_CHECK_EQ(q.SetReadOptions(0), QLN_READ_TRUE_COLOR);
}

// Winsock as the DLL uses it: a DAC opened, set, asked and played on, where
// nothing answers.
void LaserOutput(Quillon &q, const TempDir &folder) {
  std::puts("== laser output");
  QLN_CHECK_EQ(q.OpenDac("ftp://127.0.0.1"), QLN_DAC_UNREACHABLE);
  const std::int32_t dac = q.OpenDac("etherdream://127.0.0.1:1");
  QLN_CHECK_EQ(dac, 0);
  QLN_CHECK_EQ(q.SetDacSetting(dac, QLN_DAC_POWER, 50), QLN_OK);
  QLN_CHECK_EQ(q.SetDacSetting(dac, QLN_DAC_POWER, 101), QLN_FAILED);
  QLN_CHECK_EQ(q.GetDacStatus(dac, QLN_DAC_STATE), 0);
  const std::int32_t slot = q.Readmovie(folder.Write("laser.ild", TwoFrameIlda().Bytes()).c_str());
  QLN_CHECK_EQ(q.PlayOnDac(dac, slot, 0, -1, 1), QLN_DAC_UNREACHABLE);
  QLN_CHECK_EQ(q.StopDac(dac), 1);
  QLN_CHECK_EQ(q.CloseDac(dac), 1);
  QLN_CHECK_EQ(q.CloseDac(dac), 0);
  const std::int32_t found = q.FindDacs(50);
  QLN_CHECK(found >= 0);
  QLN_CHECK(q.GetFoundDac(found) == nullptr);
  QLN_CHECK(q.GetFoundDacName(found) == nullptr);
  // The interfaces as Winsock lists them: loopback is one of them.
  QLN_CHECK(q.FindDacsAt("127.0.0.1", QLN_FIND_ON_INTERFACE, 50) >= 0);
  QLN_CHECK_EQ(q.FindDacsAt("198.51.100.7", QLN_FIND_ON_INTERFACE, 50), QLN_DAC_UNREACHABLE);
  QLN_CHECK_TEXT(q.GetLastError(), "198.51.100.7 is the address of none of this machine's interfaces");
  QLN_CHECK_EQ(q.DeleteMovie(slot), QLN_OK);
}

void MessagesReachTheHandler(Quillon &q, const TempDir &folder, const std::vector<Message> &shown) {
  std::puts("== messages");
  QLN_CHECK_EQ(q.Previewmovie(folder.Write("refused.zpm", ZpmBuilder().Movie(0).Image()).c_str()), QLN_FAILED);
  QLN_CHECK_TEXT(q.GetLastError(), "this kind of movie has no preview");
  QLN_CHECK_EQ(q.Readmovie(folder.File("nowhere.ild").c_str()), QLN_FAILED);
  QLN_CHECK_TEXT(q.GetLastError(), "no such file");
  const std::vector<std::uint8_t> junk{'J', 'U', 'N', 'K', 0, 0, 0, 0};
  QLN_CHECK_EQ(q.Readmovie(folder.Write("junk.ild", junk).c_str()), QLN_FAILED);
  QLN_CHECK_EQ(shown.size(), 2u);
  if (shown.size() != 2) {
    return;
  }
  QLN_CHECK_TEXT(shown[0].caption.c_str(), "ILDA/ZPM reader");
  QLN_CHECK_TEXT(shown[0].text.c_str(), "Action is not implemented in this version");
  QLN_CHECK_EQ(shown[0].kind, QLN_MESSAGE_OK);
  QLN_CHECK_TEXT(shown[1].caption.c_str(), "Parsing problem");
  QLN_CHECK_EQ(shown[1].kind, QLN_MESSAGE_YES_NO);
  QLN_CHECK(shown[1].context == &shown);
  // Answered Yes, the reader goes on asking.
  QLN_CHECK_EQ(q.Readmovie(folder.File("junk.ild").c_str()), QLN_FAILED);
  QLN_CHECK_EQ(shown.size(), 3u);
}

}  // namespace
}  // namespace qln::wintest

int main() {
  using namespace qln::wintest;
#if defined(__i386__)
  TheProbeMeasuresWhatACalleeRemoves();
#endif

  // By file name, from the program's own folder, as the client loads it.
  const HMODULE library = LoadLibraryA("Quillon.dll");
  QLN_CHECK(library != nullptr);
  if (library == nullptr) {
    return Summary();
  }
  Quillon q;
  Bind(library, q);
  std::vector<Message> shown;
  q.SetMessageHandler(&RecordMessage, &shown);

  InformationExports(q);
  {
    TempDir folder;
    IldaMovie(q, folder);
    ZpmMovieAndConversion(q, folder);
    TrueColourMovie(q, folder);
    LaserOutput(q, folder);
    MessagesReachTheHandler(q, folder, shown);
  }
  {
    TempDir folder;
    LongPathsAndReplacedAttributes(q, folder);
  }
  q.SetMessageHandler(nullptr, nullptr);
  CheckEveryExportCalled(q);
  return Summary();
}
