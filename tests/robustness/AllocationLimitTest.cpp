// SPDX-License-Identifier: MIT
// Files whose headers promise far more than they hold. What the library
// allocates for such a file stays within a small multiple of its size plus
// the frame arrays that a first header sizes up front: 32767 ILDA frames or
// 65535 ZPM frames, a few MB either way, and never more.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"
#include "robustness/CountingAllocator.h"
#include "support/CaseName.h"

namespace qln::test {
namespace {

// Room for the largest frame arrays a header can ask for, measured on a
// 64-bit build: 32767 ILDA frames take 1.8 MB; 65535 ZPM frames 7.3 MB, and
// the points of one frame whose records are missing 0.4 MB more.
constexpr std::size_t kFixedAllowance = 10u << 20;
constexpr std::size_t kBytesPerFileByte = 4;

struct Promise {
  const char *name;
  const char *file;
  std::vector<std::uint8_t> bytes;
  int32_t result;
};

void PrintTo(const Promise &promise, std::ostream *out) { *out << promise.name; }

IldaBuilder::FrameHeader Greedy(std::int16_t points, std::int16_t number = 0) {
  return {.numberOfPoints = points, .frameNumber = number, .totalFrames = 32767};
}

std::vector<Promise> Promises() {
  std::vector<Promise> promises;
  auto add = [&](const char *name, const char *file, std::span<const std::uint8_t> bytes, int32_t result) {
    promises.push_back({name, file, {bytes.begin(), bytes.end()}, result});
  };
  {
    IldaBuilder b;
    b.SectionStart(IldaBuilder::k3DFrame).Header(Greedy(32767));
    add("IldaHeaderAlone", "greedy.ild", b.Bytes(), QLN_FAILED);
  }
  {
    IldaBuilder b;
    b.Frame3D(Greedy(1), DistinctPoints(1, 0)).SectionStart(IldaBuilder::k2DFrame).Header(Greedy(32767, 1));
    b.Point2D({1, 2, 0, 0, 0});
    add("IldaAllFramesAndAMissingFrameOfPoints", "greedy.ild", b.Bytes(), 0);
  }
  {
    IldaBuilder b;
    for (int table = 1; table < 255; ++table) {
      b.Palette({});
    }
    b.Frame3D(Greedy(1), DistinctPoints(1, 0));
    add("IldaEveryColourTable", "tables.ild", b.Bytes(), 0);
  }
  {
    ZpmBuilder b;
    b.Movie(65535, "greedy").Frame(32767, "greedy");
    b.Point(1, 2, 3, 4, 5, 6, 0);
    add("ZpmAllFramesAndAMissingFrameOfPoints", "greedy.zpm", b.Image(), 0);
  }
  {
    ZpmBuilder b;
    b.Movie(65535, "greedy");
    for (int frame = 0; frame < 100; ++frame) {
      b.Frame(0);
    }
    add("ZpmAllFramesFewOfThemInTheFile", "frames.zpm", b.Image(), 0);
  }
  {
    IldaBuilder b = IldaMovieOf(std::vector<int>(20, 500));
    add("IldaMovieThatKeepsItsPromises", "honest.ild", b.Bytes(), 0);
  }
  return promises;
}

class AllocationLimit : public LibraryTest, public testing::WithParamInterface<Promise> {};

TEST_P(AllocationLimit, StaysWithinAMultipleOfTheFileAndTheFrameArrays) {
  const Promise &p = GetParam();
  const std::string path = Write(p.file, p.bytes);
  const std::string copy = dir.File("copy.zpm");
  const std::size_t limit = kBytesPerFileByte * p.bytes.size() + kFixedAllowance;
  int32_t slot = -9;
  const std::size_t load = PeakAllocationDuring([&] { slot = q.Readmovie(path.c_str()); });
  ASSERT_EQ(slot, p.result);
  EXPECT_LE(load, limit) << "loading " << p.bytes.size() << " bytes";
  if (slot >= 0) {
    int32_t saved = -9;
    const std::size_t conversion = PeakAllocationDuring([&] { saved = q.SaveAsZPM(slot, copy.c_str()); });
    EXPECT_EQ(saved, QLN_OK);
    // The copy keeps every frame of the source, empty ones too, so it has
    // frame arrays of its own beside the source's.
    EXPECT_LE(conversion, limit + kFixedAllowance) << "converting a movie loaded from " << p.bytes.size() << " bytes";
  }
  RecordProperty("peak_load_bytes", std::to_string(load));
}

// Another kind of file, however large, is refused from its first bytes:
// it is not read whole first.
TEST_F(LibraryTest, ALargeFileOfAnotherKindIsRefusedWithoutBeingReadWhole) {
  constexpr std::uintmax_t kSize = std::uintmax_t{1} << 30;
  for (const char *name : {"zeros.ild", "zeros.zpm"}) {
    const std::string path = dir.File(name);
    std::ofstream{path};
    std::filesystem::resize_file(path, kSize);
    int32_t slot = -9;
    const std::size_t load = PeakAllocationDuring([&] { slot = q.Readmovie(path.c_str()); });
    EXPECT_EQ(slot, QLN_FAILED) << name;
    EXPECT_LE(load, kFixedAllowance) << name;
    std::filesystem::remove(path);
  }
}

// A first frame header whose counts the signed reading refuses settles the
// load from its 32 bytes: the rest of a large file is not read, and the
// answer is the one the whole file gives.
TEST_F(LibraryTest, AFirstHeaderOfANegativeCountIsRefusedWithoutReadingTheRest) {
  constexpr std::uintmax_t kSize = std::uintmax_t{1} << 30;
  struct Case {
    const char *name;
    IldaBuilder::FrameHeader header;
    const char *words;
  };
  const Case cases[] = {
      {"points.ild", {.numberOfPoints = -1, .totalFrames = 2}, "frame 0 declares -1 points"},
      {"frames.ild", {.numberOfPoints = 1, .totalFrames = -32768}, "the first frame header declares -32768 frames"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    IldaBuilder head;
    head.SectionStart(IldaBuilder::k2DFrame).Header(c.header);
    const std::string path = Write(c.name, head.Bytes());
    std::filesystem::resize_file(path, kSize);
    int32_t slot = -9;
    const std::size_t load = PeakAllocationDuring([&] { slot = q.Readmovie(path.c_str()); });
    EXPECT_EQ(slot, QLN_NO_MEMORY);
    EXPECT_STREQ(q.GetLastError(), c.words);
    EXPECT_LE(load, kFixedAllowance);
    std::filesystem::resize_file(path, head.Size() + 600);
    EXPECT_EQ(q.Readmovie(path.c_str()), QLN_NO_MEMORY) << "the same answer from the whole file";
    EXPECT_STREQ(q.GetLastError(), c.words);
    std::filesystem::remove(path);
  }
}

// A palette path that never ends is read only as far as a palette can go.
TEST_F(LibraryTest, ADeviceAsThePaletteFileIsReadToItsBound) {
  ASSERT_EQ(Load("movie.ild", IldaMovieOf({3}).Bytes()), 0);
  const MoviePoint before = q.GetPoint(0, 0, 1);
  int32_t read = -9;
  const std::size_t palette = PeakAllocationDuring([&] { read = q.ReadPalette(0, "/dev/zero"); });
  EXPECT_EQ(read, QLN_OK) << "NUL bytes are a comment line: no entries, the default palette";
  EXPECT_LE(palette, std::size_t{1} << 20);
  EXPECT_EQ(q.GetPoint(0, 0, 1).R, before.R);
}

INSTANTIATE_TEST_SUITE_P(Files, AllocationLimit, testing::ValuesIn(Promises()), CaseName());

}  // namespace
}  // namespace qln::test
