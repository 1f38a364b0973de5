// SPDX-License-Identifier: MIT
// Movies that a format cannot carry whole, saved over a file that is there
// already: each save is refused with the format-limit code and its words,
// and the file stays as it was, nothing left beside it.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"
#include "robustness/WriterLimitMovies.h"
#include "support/CaseName.h"

namespace qln::test {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kZpm = -2;  // for the row's format: QLN_SaveAsZPM
constexpr const char *kCountsWords = "more frames or points than the file format can hold";

struct LimitRow {
  const char *name;
  std::function<IldaBuilder()> movie;
  int32_t format;  // for QLN_SaveAsIlda, or kZpm
  const char *words;
};

void PrintTo(const LimitRow &row, std::ostream *out) { *out << row.name; }

const LimitRow kLimitRows[] = {
    // A point record numbers its frame in 16 signed bits: a copy of more
    // frames would read back without them.
    {"ZpmPointInFrame32768", [] { return ManyFrames(32769, true); }, kZpm, kCountsWords},
    {"ZpmEmptyFramesFrom32768", [] { return ManyFrames(32769); }, kZpm, kCountsWords},
    {"Zpm65535Frames", [] { return ManyFrames(65535); }, kZpm, kCountsWords},
    {"ZpmFrameOf40000Points", [] { return ManyPoints(40000); }, kZpm, kCountsWords},
    {"Ilda32768Frames", [] { return ManyFrames(32768); }, -1, kCountsWords},
    {"IldaFrameOf40000Points", [] { return ManyPoints(40000); }, 1, kCountsWords},
    // Two tables of 129 colours cannot share one palette, so each of the 255
    // frames needs a section of its own.
    {"IldaPaletteSectionsBeyondTheReadersTables", [] { return TablesInTurn(255, 129); }, -1,
     "the frames' colours need 255 palette sections, more than the 254 an ILDA file can hold"},
};

class SaveLimits : public LibraryTest, public ::testing::WithParamInterface<LimitRow> {};

TEST_P(SaveLimits, AreRefusedInWordsAndLeaveTheFileAsItWas) {
  const LimitRow &row = GetParam();
  ASSERT_EQ(q.SetReadOptions(QLN_READ_FULL_COUNTS), 0);
  ASSERT_EQ(Load("source.ild", row.movie().Bytes()), 0) << q.GetLastError();
  const std::vector<std::uint8_t> before = {'o', 'l', 'd'};
  const std::string target = Write(row.format == kZpm ? "copy.zpm" : "copy.ild", before);

  const int32_t saved =
      row.format == kZpm ? q.SaveAsZPM(0, target.c_str()) : q.SaveAsIlda(0, target.c_str(), row.format);
  EXPECT_EQ(saved, QLN_NO_MEMORY);
  EXPECT_STREQ(q.GetLastError(), row.words);
  EXPECT_EQ(ReadBytes(target), "old");
  std::vector<std::string> files;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir.Path())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files.size(), 2u) << "beside the source and the old file, nothing is left";
}

INSTANTIATE_TEST_SUITE_P(Movies, SaveLimits, ::testing::ValuesIn(kLimitRows), CaseName());

}  // namespace
}  // namespace qln::test
