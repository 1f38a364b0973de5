// SPDX-License-Identifier: MIT
// Paths out of the ordinary, as a Windows caller hands them to Quillon.dll:
// devices, a pipe, a folder and a file another program holds open, which a
// load refuses at once, leaving every slot free, and a save leaves as they
// were; and a file in a drive's own folder, written as any other is. A hang
// fails the test by its time limit, after the last case it printed.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "BoundExports.h"
#include "Check.h"
#include "HeldFile.h"
#include "fixtures/ZpmBuilder.h"
#include "support/TempDir.h"

namespace qln::wintest {
namespace {

using test::TempDir;
using test::ZpmBuilder;

constexpr const char *kNotAFileToRead = "not a regular file (a FIFO, socket or device cannot be read whole)";
constexpr const char *kNotAFileToReplace = "not a regular file (a folder, device, FIFO or socket stands there)";
constexpr const char *kInUse = "the file is in use by another program";

// Nothing here should raise a message; should one come, it waits for no one.
std::int32_t QLN_CALL AnswerYes(const char *, const char *, std::int32_t, void *) { return 1; }

std::string MovieBytes() {
  ZpmBuilder zpm;
  zpm.Movie(1, "one").Frame(1).Point(1, 2, 3, 4, 5, 6, 0);
  return {zpm.Image().begin(), zpm.Image().end()};
}

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::ptrdiff_t EntriesIn(const TempDir &folder) {
  return std::distance(std::filesystem::directory_iterator(folder.Path()), {});
}

struct Refusal {
  std::string path;
  const char *loadWords;
};

// Each refused by its name, or else by its handle, before anything waits on
// it; the save says there is no file to replace, whatever the load said.
void WhatIsNoFileOfADiskIsRefusedAtOnce(Quillon &q, const TempDir &folder) {
  std::puts("== devices, a pipe and a folder");
  const std::string movie = folder.WriteText("movie.zpm", MovieBytes());
  // A server end that never writes: a reader that got through would wait
  // for ever.
  const std::string pipeName = "\\\\.\\pipe\\quillon-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  QLN_CHECK(pipe != INVALID_HANDLE_VALUE);

  std::vector<Refusal> refusals{
      {"COM1", kNotAFileToRead},
      {"AUX", kNotAFileToRead},
      {"CON", kNotAFileToRead},
      {"NUL", kNotAFileToRead},
      {"LPT1", kNotAFileToRead},
      // As Windows names them: in any case, in any folder, with an extension.
      {folder.File("com9.ild"), kNotAFileToRead},
      {folder.File("Nul.zpm"), kNotAFileToRead},
      {folder.File("lpt2 .ild"), kNotAFileToRead},
      {"\\\\.\\COM2", kNotAFileToRead},
      {"\\\\?\\aux", kNotAFileToRead},
      {pipeName, kNotAFileToRead},
      {folder.Path().string(), "is a directory"},
  };
  if (UnderWine()) {
    // A device that only its handle shows: wine's drive Z: is the Unix root.
    refusals.push_back({"Z:\\dev\\zero", kNotAFileToRead});
  }
  for (const Refusal &refusal : refusals) {
    std::printf("-- %s\n", refusal.path.c_str());
    std::fflush(stdout);
    const std::int32_t source = q.Readmovie(movie.c_str());
    QLN_CHECK_EQ(source, 0);
    QLN_CHECK_EQ(q.Readmovie(refusal.path.c_str()), QLN_FAILED);
    QLN_CHECK_TEXT(q.GetLastError(), refusal.loadWords);
    QLN_CHECK_EQ(q.GetNumOfMovieFrames(1), -1);
    QLN_CHECK_EQ(q.SaveAsZPM(source, refusal.path.c_str()), QLN_WRITE_FAILED);
    QLN_CHECK_TEXT(q.GetLastError(), kNotAFileToReplace);
    QLN_CHECK_EQ(q.DeleteAllmovies(), QLN_OK);
    QLN_CHECK_EQ(q.GetNumOfMovieFrames(0), -1);
  }
  QLN_CHECK_EQ(EntriesIn(folder), 1);
  CloseHandle(pipe);
}

void SavesRefused(Quillon &q, std::int32_t slot, const std::string &path) {
  QLN_CHECK_EQ(q.SaveAsZPM(slot, path.c_str()), QLN_WRITE_FAILED);
  QLN_CHECK_TEXT(q.GetLastError(), kInUse);
  QLN_CHECK_EQ(q.SaveAsIlda(slot, path.c_str(), -1), QLN_WRITE_FAILED);
  QLN_CHECK_TEXT(q.GetLastError(), kInUse);
}

void AFileAnotherProgramHoldsIsInUse(Quillon &q, const TempDir &folder) {
  std::puts("== a file another program holds open");
  const std::string bytes = MovieBytes();
  const std::int32_t slot = q.Readmovie(folder.WriteText("source.zpm", bytes).c_str());
  QLN_CHECK_EQ(slot, 0);
  const std::string held = folder.WriteText("held.zpm", bytes);
  {
    // Shared with no one: neither read nor replaced.
    const HeldFile holder(held, 0);
    QLN_CHECK_EQ(q.Readmovie(held.c_str()), QLN_FAILED);
    QLN_CHECK_TEXT(q.GetLastError(), kInUse);
    QLN_CHECK_EQ(q.GetNumOfMovieFrames(1), -1);
    SavesRefused(q, slot, held);
  }
  {
    // Shared for reading and writing, as a C runtime's fopen shares it: read,
    // but no file held open may be moved over, though it may be written.
    const HeldFile holder(held, FILE_SHARE_READ | FILE_SHARE_WRITE);
    const std::int32_t copy = q.Readmovie(held.c_str());
    QLN_CHECK_EQ(copy, 1);
    QLN_CHECK_EQ(q.GetPointsOfFrame(copy, 0), 1);
    SavesRefused(q, slot, held);
  }
  QLN_CHECK(test::ReadBytes(held) == bytes);
  QLN_CHECK_EQ(EntriesIn(folder), 2);
  QLN_CHECK_EQ(q.DeleteAllmovies(), QLN_OK);
  QLN_CHECK_EQ(q.GetNumOfMovieFrames(0), -1);
}

// A drive's own folder is a folder like any other, though the path of its
// files ends where the volume's name does (\\?\C: is the volume itself).
// Only wine's drive C: is ours to write in: Windows keeps its own for those
// who run it.
void AFileInADrivesOwnFolderIsWritten(Quillon &q) {
  std::puts("== a file in a drive's own folder");
  const std::string bytes = MovieBytes();
  const std::int32_t slot = q.ReadmovieFromMemory(bytes.data(), static_cast<std::int32_t>(bytes.size()), "one.zpm");
  QLN_CHECK_EQ(slot, 0);
  const std::string path = "C:\\quillon-test-" + std::to_string(GetCurrentProcessId()) + ".zpm";
  QLN_CHECK_EQ(q.SaveAsZPM(slot, path.c_str()), QLN_OK);
  const std::int32_t copy = q.Readmovie(path.c_str());
  QLN_CHECK_EQ(copy, 1);
  QLN_CHECK_EQ(q.GetPointsOfFrame(copy, 0), 1);
  DeleteFileA(path.c_str());
  QLN_CHECK_EQ(q.DeleteAllmovies(), QLN_OK);
}

}  // namespace
}  // namespace qln::wintest

int main() {
  using namespace qln::wintest;
  const HMODULE library = LoadLibraryA("Quillon.dll");
  QLN_CHECK(library != nullptr);
  if (library == nullptr) {
    return Summary();
  }
  Quillon q;
  Bind(library, q);
  q.SetMessageHandler(&AnswerYes, nullptr);
  {
    qln::test::TempDir folder;
    WhatIsNoFileOfADiskIsRefusedAtOnce(q, folder);
  }
  {
    qln::test::TempDir folder;
    AFileAnotherProgramHoldsIsInUse(q, folder);
  }
  if (UnderWine()) {
    AFileInADrivesOwnFolderIsWritten(q);
  }
  return Summary();
}
