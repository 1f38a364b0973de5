// SPDX-License-Identifier: MIT
// Paths that are not ASCII, as Windows callers hand them to Quillon.dll: in
// UTF-8, which names every file, or in the ANSI code page, as callers always
// have. Each case lays out its files by their wide names in a folder of its
// own, then loads or saves through the narrow path's bytes, and checks which
// file that reached. The bytes of code page 1252 are those of the wine
// prefix these tests run in.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "BoundExports.h"
#include "Check.h"
#include "FolderListing.h"
#include "fixtures/IldaBuilder.h"
#include "support/TempDir.h"

namespace qln::wintest {
namespace {

using test::IldaBuilder;
using test::TempDir;

// The narrow paths, byte by byte.
#define CAFE_UTF8 "caf\xC3\xA9"                // café in UTF-8; cafÃ© read in code page 1252
#define CAFE_1252 "caf\xE9"                    // café in code page 1252, not UTF-8
#define NIHON_UTF8 "\xE6\x97\xA5\xE6\x9C\xAC"  // 日本, which code page 1252 has no bytes for
// The names the folder holds.
constexpr const wchar_t *kCafe = L"caf\u00E9";
constexpr const wchar_t *kCafeMisread = L"caf\u00C3\u00A9";
constexpr const wchar_t *kNihon = L"\u65E5\u672C";

constexpr std::uint32_t kAnsiCodePage = 1252;

// Nothing here should raise a message; should one come, it waits for no one.
std::int32_t QLN_CALL AnswerYes(const char *, const char *, std::int32_t, void *) { return 1; }

// A movie of `frames` frames, so that a load tells which file it read.
std::vector<std::uint8_t> MovieOf(std::int16_t frames) {
  IldaBuilder ilda;
  for (std::int16_t frame = 0; frame < frames; ++frame) {
    ilda.Frame2D({.frameNumber = frame, .totalFrames = frames}, {{.x = frame}});
  }
  ilda.EndHeader();
  return {ilda.Bytes().begin(), ilda.Bytes().end()};
}

// A file or folder by its wide name, below the case's folder: a folder
// when `frames` is 0, else a movie of that many frames.
struct Entry {
  std::wstring name;
  std::int16_t frames;
};

void Lay(const std::filesystem::path &folder, const std::vector<Entry> &entries) {
  for (const Entry &entry : entries) {
    const std::filesystem::path path = folder / entry.name;
    if (entry.frames == 0) {
      std::filesystem::create_directories(path);
      continue;
    }
    const std::vector<std::uint8_t> bytes = MovieOf(entry.frames);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    QLN_CHECK(static_cast<bool>(out));
  }
}

// Relative paths, so that the folder's own path, whatever its bytes, is
// not part of what is checked; the case's folder is the current one while
// it runs.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path &folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }
  InFolder(const InFolder &) = delete;
  InFolder &operator=(const InFolder &) = delete;

 private:
  std::filesystem::path before_;
};

struct Load {
  const char *what;
  std::vector<Entry> present;
  const char *path;
  std::int32_t frames;  // of the file it reads; 0 when nothing is read
};

void LoadsTheFileTheBytesName(Quillon &q) {
  std::puts("== loads");
  const Load loads[] = {
      {"café.ild in UTF-8", {{std::wstring(kCafe) + L".ild", 1}}, CAFE_UTF8 ".ild", 1},
      {"日本.ild in UTF-8", {{std::wstring(kNihon) + L".ild", 2}}, NIHON_UTF8 ".ild", 2},
      {"café.ild in code page 1252", {{std::wstring(kCafe) + L".ild", 1}}, CAFE_1252 ".ild", 1},
      {"a folder 日本 in UTF-8",
       {{kNihon, 0}, {std::wstring(kNihon) + L"\\" + kCafe + L".ild", 3}},
       NIHON_UTF8 "\\" CAFE_UTF8 ".ild",
       3},
      // An ANSI caller's name that happens to be valid UTF-8, whose UTF-8
      // reading names nothing.
      {"cafÃ©.ild in code page 1252", {{std::wstring(kCafeMisread) + L".ild", 2}}, CAFE_UTF8 ".ild", 2},
      {"UTF-8 first when both readings name a file",
       {{std::wstring(kCafe) + L".ild", 1}, {std::wstring(kCafeMisread) + L".ild", 2}},
       CAFE_UTF8 ".ild",
       1},
      {"日本.ild in UTF-8 where there is none", {{std::wstring(kCafe) + L".ild", 1}}, NIHON_UTF8 ".ild", 0},
  };
  for (const Load &load : loads) {
    std::printf("-- %s\n", load.what);
    const TempDir folder;
    Lay(folder.Path(), load.present);
    const InFolder in(folder.Path());
    const std::int32_t slot = q.Readmovie(load.path);
    if (load.frames == 0) {
      QLN_CHECK_EQ(slot, QLN_FAILED);
      QLN_CHECK_TEXT(q.GetLastError(), "no such file");
    } else {
      QLN_CHECK_EQ(slot, 0);
      QLN_CHECK_EQ(q.GetNumOfMovieFrames(slot), load.frames);
    }
    QLN_CHECK_EQ(q.DeleteAllmovies(), QLN_OK);
  }
}

struct Save {
  const char *what;
  std::vector<Entry> present;
  const char *path;
  const char *listing;  // of the folder after the save, in UTF-8
};

// A save writes the file the load of the same bytes then reads: where a
// file stands, that one; a new file in the folder the bytes name.
void SavesWhereTheBytesPoint(Quillon &q) {
  std::puts("== saves");
  const std::vector<std::uint8_t> source = MovieOf(4);
  const Save saves[] = {
      {"a new 日本.zpm in UTF-8", {}, NIHON_UTF8 ".zpm", "日本.zpm"},
      {"a new café.ild in UTF-8", {}, CAFE_UTF8 ".ild", "café.ild"},
      {"a new café.ild in code page 1252", {}, CAFE_1252 ".ild", "café.ild"},
      {"over cafÃ©.ild, which code page 1252 names",
       {{std::wstring(kCafeMisread) + L".ild", 1}},
       CAFE_UTF8 ".ild",
       "cafÃ©.ild"},
      {"into a folder 日本 in UTF-8", {{kNihon, 0}}, NIHON_UTF8 "\\" CAFE_UTF8 ".zpm", "日本 日本\\café.zpm"},
      {"into a folder cafÃ©, which code page 1252 names",
       {{kCafeMisread, 0}},
       CAFE_UTF8 "\\a.zpm",
       "cafÃ© cafÃ©\\a.zpm"},
      {"into the folder UTF-8 names when both readings name one",
       {{kCafe, 0}, {kCafeMisread, 0}},
       CAFE_UTF8 "\\a.ild",
       "cafÃ© café café\\a.ild"},
  };
  for (const Save &save : saves) {
    std::printf("-- %s\n", save.what);
    const std::int32_t slot =
        q.ReadmovieFromMemory(source.data(), static_cast<std::int32_t>(source.size()), "source.ild");
    QLN_CHECK_EQ(slot, 0);
    const TempDir folder;
    Lay(folder.Path(), save.present);
    {
      const InFolder in(folder.Path());
      const std::string path = save.path;
      const bool zpm = path.ends_with(".zpm");
      QLN_CHECK_EQ(zpm ? q.SaveAsZPM(slot, save.path) : q.SaveAsIlda(slot, save.path, -1), QLN_OK);
      const std::int32_t copy = q.Readmovie(save.path);
      QLN_CHECK_EQ(copy, 1);
      QLN_CHECK_EQ(q.GetNumOfMovieFrames(copy), 4);
    }
    QLN_CHECK_TEXT(FolderListing(folder.Path()).c_str(), save.listing);
    QLN_CHECK_EQ(q.DeleteAllmovies(), QLN_OK);
  }
}

// A palette file is read by the C runtime, through the same reading of its
// path as a movie's.
void ReadsAPaletteByUtf8(Quillon &q) {
  std::puts("== a palette 日本.txt");
  const std::vector<std::uint8_t> source = MovieOf(1);
  const TempDir folder;
  { std::ofstream(folder.Path() / (std::wstring(kNihon) + L".txt")) << "0 1 2 3\n"; }
  const InFolder in(folder.Path());
  const std::int32_t slot = q.ReadmovieFromMemory(source.data(), static_cast<std::int32_t>(source.size()), "a.ild");
  QLN_CHECK_EQ(slot, 0);
  QLN_CHECK_EQ(q.ReadPalette(slot, NIHON_UTF8 ".txt"), QLN_OK);
  QLN_CHECK_EQ(q.ReadPalette(slot, NIHON_UTF8 "-none.txt"), QLN_PALETTE_CANNOT_OPEN);
  QLN_CHECK_EQ(q.DeleteAllmovies(), QLN_OK);
}

}  // namespace
}  // namespace qln::wintest

int main() {
  using namespace qln::wintest;
  // The bytes above are those of one code page; in another they would name
  // other files, or none.
  RecordEqual(GetACP(), kAnsiCodePage, __FILE__, __LINE__, "the ANSI code page this test is written for");
  const HMODULE library = LoadLibraryA("Quillon.dll");
  QLN_CHECK(library != nullptr);
  if (library == nullptr || GetACP() != kAnsiCodePage) {
    return Summary();
  }
  Quillon q;
  Bind(library, q);
  q.SetMessageHandler(&AnswerYes, nullptr);
  LoadsTheFileTheBytesName(q);
  SavesWhereTheBytesPoint(q);
  ReadsAPaletteByUtf8(q);
  return Summary();
}
