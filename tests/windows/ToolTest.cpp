// SPDX-License-Identifier: MIT
// quillon.exe as a Windows user runs it: on the sample movies, writing over
// files in the ways Windows refuses, where nothing already on disk may
// change and nothing may be left behind, and on names that are not ASCII.
//
//   windows_tool_test QUILLON.EXE SAMPLE-FOLDER
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Check.h"
#include "FolderListing.h"
#include "HeldFile.h"
#include "support/TempDir.h"

namespace qln::wintest {
namespace {

using test::TempDir;

// Bounds every run, so that a hung command fails the test instead of
// holding it until ctest gives up.
constexpr DWORD kRunLimitMs = 60000;

struct Run {
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;  // standard output and standard error together

  bool Says(const std::string &words) const { return output.find(words) != std::string::npos; }
};

std::string Quoted(const std::string &argument) { return '"' + argument + '"'; }

std::wstring Wide(const std::string &utf8) {
  // UTF-8 never takes fewer bytes than UTF-16 takes code units.
  std::wstring wide(utf8.size() + 1, L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  return wide;
}

// Runs the command with its output going to a file, which is read once it
// has ended: a pipe left unread could stop it mid-way. The arguments are
// UTF-8, handed over in the wide command line, as a Windows shell starts a
// program with names of any script; it runs in `folder`.
Run RunQuillon(const std::string &quillon, const std::vector<std::string> &arguments, const TempDir &folder) {
  Run run;
  const std::string outputPath = folder.File("output.txt");
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) {
    run.output = "cannot create " + outputPath;
    return run;
  }
  std::string commandLine = Quoted(quillon);
  for (const std::string &argument : arguments) {
    commandLine += ' ' + Quoted(argument);
  }
  std::wstring wideLine = Wide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.Path().c_str(), &startup, &process) != 0;
  CloseHandle(output);
  if (!started) {
    run.output = "cannot start " + commandLine;
    return run;
  }
  if (WaitForSingleObject(process.hProcess, kRunLimitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 124);
    WaitForSingleObject(process.hProcess, kRunLimitMs);
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.output = test::ReadBytes(outputPath);
  std::filesystem::remove(outputPath);
  return run;
}

void CheckRun(const Run &run, DWORD exitCode, const std::string &words, int line) {
  RecordEqual(run.exitCode, exitCode, __FILE__, line, "the exit code");
  Record(run.Says(words), __FILE__, line, "says \"" + words + "\" in: " + run.output);
}

void LooksIntoTheSamples(const std::string &quillon, const std::string &samples, const TempDir &folder) {
  std::puts("== info and points");
  const Run info = RunQuillon(quillon, {"info", samples + "/spiral-3d.ild"}, folder);
  CheckRun(info, 0, "Movie frames", __LINE__);
  CheckRun(info, 0, "frame 0:", __LINE__);
  const Run points = RunQuillon(quillon, {"points", samples + "/star.zpm", "0"}, folder);
  CheckRun(points, 0, "0 0 x=", __LINE__);
  CheckRun(RunQuillon(quillon, {"points", samples + "/star.zpm", "x"}, folder), 2, "not a frame number", __LINE__);
}

void ConvertsAndRenders(const std::string &quillon, const std::string &samples, const TempDir &folder) {
  std::puts("== convert and render");
  const std::string zpm = folder.File("spiral.zpm");
  CheckRun(RunQuillon(quillon, {"convert", samples + "/spiral-3d.ild", zpm}, folder), 0, "written", __LINE__);
  QLN_CHECK_TEXT(test::ReadBytes(zpm).substr(0, 2).c_str(), "MC");
  const std::string ilda = folder.File("star.ild");
  CheckRun(RunQuillon(quillon, {"convert", samples + "/star.zpm", ilda}, folder), 0, "written", __LINE__);
  QLN_CHECK_TEXT(test::ReadBytes(ilda).substr(0, 4).c_str(), "ILDA");
  // What was written reads back.
  CheckRun(RunQuillon(quillon, {"info", zpm}, folder), 0, "Movie frames", __LINE__);

  const std::string svg = folder.File("square.svg");
  const Run render = RunQuillon(quillon, {"render", samples + "/square-2d-palette.ild", "0", svg}, folder);
  RecordEqual(render.exitCode, DWORD{0}, __FILE__, __LINE__, ("render: " + render.output).c_str());
  QLN_CHECK(test::ReadBytes(svg).find("<svg") != std::string::npos);
  // PNG by the imaging component of Windows: its signature, then a header
  // of the whole 1024-pixel square.
  const std::string png = folder.File("square.png");
  const Run painted = RunQuillon(quillon, {"render", samples + "/square-2d-palette.ild", "0", png}, folder);
  RecordEqual(painted.exitCode, DWORD{0}, __FILE__, __LINE__, ("render: " + painted.output).c_str());
  const std::string image = test::ReadBytes(png);
  QLN_CHECK(image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0);
  QLN_CHECK(image.compare(12, 12, std::string("IHDR\0\0\x04\0\0\0\x04\0", 12)) == 0);
  QLN_CHECK_TEXT(FolderListing(folder.Path()).c_str(), "spiral.zpm square.png square.svg star.ild");
}

// Names that are not ASCII, given in the command line as Windows keeps it,
// in UTF-16: read and written under those names by the library (info,
// convert) and by the command itself (render), never under ??.ild, which
// is what the ANSI code page makes of 日本.ild.
void TakesNamesThatAreNotAscii(const std::string &quillon, const std::string &samples) {
  std::puts("== names that are not ASCII");
  const TempDir folder;
  std::filesystem::copy_file(samples + "/star.zpm", folder.Path() / L"\u65E5\u672C.zpm");
  std::filesystem::copy_file(samples + "/square-2d-palette.ild", folder.Path() / L"caf\u00E9.ild");
  CheckRun(RunQuillon(quillon, {"info", "日本.zpm", "café.ild"}, folder), 0, "Movie frames", __LINE__);
  CheckRun(RunQuillon(quillon, {"convert", "café.ild", "日本.ild"}, folder), 0, "written", __LINE__);
  CheckRun(RunQuillon(quillon, {"points", "日本.ild", "0"}, folder), 0, "0 0 x=", __LINE__);
  const Run render = RunQuillon(quillon, {"render", "日本.zpm", "0", "café.svg"}, folder);
  RecordEqual(render.exitCode, DWORD{0}, __FILE__, __LINE__, ("render: " + render.output).c_str());
  // Its messages name a file as it was given.
  CheckRun(RunQuillon(quillon, {"info", "日本-none.ild"}, folder), 1, "日本-none.ild", __LINE__);
  QLN_CHECK_TEXT(FolderListing(folder.Path()).c_str(), "café.ild café.svg 日本.ild 日本.zpm");
}

// Both writers of the command, its own (render) and the library's
// (convert), refuse a target Windows will not let them replace, and leave
// it and its folder as they were.
void RefusesWhatWindowsRefuses(const std::string &quillon, const std::string &samples) {
  std::puts("== targets that may not be replaced");
  const std::string movie = samples + "/square-2d-palette.ild";
  struct Writer {
    const char *target;
    std::vector<std::string> arguments;  // the target's path goes after them
  };
  const Writer writers[] = {{"old.svg", {"render", movie, "0"}}, {"old.zpm", {"convert", movie}}};
  for (const Writer &writer : writers) {
    TempDir folder;
    std::vector<std::string> arguments = writer.arguments;
    const std::string target = folder.WriteText(writer.target, "old");
    arguments.push_back(target);
    const std::string what = arguments.front() + " over " + writer.target;

    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    const Run readOnly = RunQuillon(quillon, arguments, folder);
    RecordEqual(readOnly.exitCode, DWORD{1}, __FILE__, __LINE__, (what + " when read-only").c_str());
    Record(readOnly.Says("read-only"), __FILE__, __LINE__, what + " says: " + readOnly.output);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    QLN_CHECK_TEXT(test::ReadBytes(target).c_str(), "old");

    {
      // Shared every way but deletion, which moving over it needs.
      const HeldFile holder(target, FILE_SHARE_READ | FILE_SHARE_WRITE);
      const Run held = RunQuillon(quillon, arguments, folder);
      RecordEqual(held.exitCode, DWORD{1}, __FILE__, __LINE__, (what + " when held open: " + held.output).c_str());
      Record(held.Says("in use"), __FILE__, __LINE__, what + " says: " + held.output);
    }
    QLN_CHECK_TEXT(test::ReadBytes(target).c_str(), "old");
    QLN_CHECK_TEXT(FolderListing(folder.Path()).c_str(), writer.target);
  }
}

}  // namespace
}  // namespace qln::wintest

int main(int argc, char **argv) {
  using namespace qln::wintest;
  if (argc != 3) {
    std::fputs("usage: windows_tool_test QUILLON.EXE SAMPLE-FOLDER\n", stderr);
    return 2;
  }
  const std::string quillon = argv[1];
  const std::string samples = argv[2];
  {
    qln::test::TempDir folder;
    LooksIntoTheSamples(quillon, samples, folder);
    ConvertsAndRenders(quillon, samples, folder);
  }
  RefusesWhatWindowsRefuses(quillon, samples);
  TakesNamesThatAreNotAscii(quillon, samples);
  return Summary();
}
