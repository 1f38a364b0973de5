// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ColourTesting.h"
#include "IldaTesting.h"
#include "common/LoadState.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/ReadIlda.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"
#include "support/TempDir.h"

namespace qln {
namespace {

using test::IldaBuilder;

class ReadMovieFile : public testing::Test {
 protected:
  test::ScriptedMessages messages;
  test::TempDir dir;
  ReadIlda reader;
  IldaMovie movie;
  LoadState load;
};

TEST_F(ReadMovieFile, ReadsTheFileWithTheDefaultPaletteInTableZero) {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 3).EndHeader();
  const std::string path = dir.Write("movie.ild", file.Bytes());

  EXPECT_EQ(reader.ReadMovie(path.c_str(), movie, load, false), test::kOk);
  EXPECT_EQ(movie.GetNumOfFrames(), 2);
  EXPECT_EQ(movie.GetFrame(1)->GetNumOfPoints(), 3);
  EXPECT_EQ(movie.GetFrame(1)->GetPoint(2)->GetX(), test::TestPoint(1, 2).x);
  ASSERT_EQ(movie.GetNumOfColorTables(), 1);
  EXPECT_EQ(test::FirstNonDefaultEntry(*movie.GetColorTable(0)), -1);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ReadMovieFile, PreviewStopsAfterTheFirstFrame) {
  IldaBuilder file;
  test::AddTestFrames(file, 3, 1).EndHeader();
  const std::string path = dir.Write("movie.ild", file.Bytes());

  EXPECT_EQ(reader.ReadMovie(path.c_str(), movie, load, true), test::kOk);
  EXPECT_EQ(movie.GetNumOfFrames(), 3);
  EXPECT_EQ(movie.GetFrame(0)->GetNumOfPoints(), 1);
  EXPECT_EQ(movie.GetFrame(1)->GetNumOfPoints(), 0);
}

// What follows the last section read is nothing the movie serves: it is
// not held, after the end header as after the first frame of a preview.
TEST_F(ReadMovieFile, TheMovieKeepsOnlyTheBytesOfTheSectionsItRead) {
  IldaBuilder file;
  test::AddTestFrames(file, 1, 2);
  const std::size_t firstFrame = file.Size();
  test::AddTestFrames(file, 2, 3).EndHeader();
  const std::size_t sections = file.Size();
  file.Raw({'j', 'u', 'n', 'k'});
  for (int i = 0; i < 5000; ++i) {
    file.Raw({0xAA});
  }
  const std::string path = dir.Write("movie.ild", file.Bytes());

  EXPECT_EQ(reader.ReadMovie(path.c_str(), movie, load, false), test::kOk);
  EXPECT_EQ(movie.Image().size(), sections);
  EXPECT_EQ(movie.GetFrame(1)->GetPoint(2)->GetX(), test::TestPoint(1, 2).x);
  IldaMovie previewed;
  EXPECT_EQ(reader.ReadMovie(path.c_str(), previewed, load, true), test::kOk);
  EXPECT_EQ(previewed.Image().size(), firstFrame);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ReadMovieFile, MissingOrEmptyFileReadsNothingWithoutAMessage) {
  for (const std::string &path : {dir.File("missing.ild"), dir.WriteText("empty.ild", "")}) {
    IldaMovie fresh;
    EXPECT_EQ(reader.ReadMovie(path.c_str(), fresh, load, false), test::Failed(Cause::NothingRead)) << path;
    EXPECT_EQ(fresh.GetNumOfFrames(), 0);
    EXPECT_EQ(fresh.GetNumOfColorTables(), 1) << "table 0 comes before the file is opened";
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.ild")));
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ReadMovieFile, PaletteFileFillsTableZero) {
  IldaBuilder file;
  test::AddTestFrames(file, 1, 1).EndHeader();
  const std::string path = dir.Write("movie.ild", file.Bytes());
  const std::string palette = dir.WriteText("palette.txt", "0 1 2 3\n1 4 5 6\n");

  EXPECT_EQ(reader.ReadMovieFile(path.c_str(), palette.c_str(), movie, load, false), test::kOk);
  const ColorTable &table = *movie.GetColorTable(0);
  EXPECT_EQ(test::ColourOf(table.GetEntry(0)), (test::Rgb{1, 2, 3}));
  EXPECT_EQ(test::ColourOf(table.GetEntry(200)), (test::Rgb{4, 5, 6}));
}

TEST_F(ReadMovieFile, UnusablePaletteFileLeavesTheDefaultAndTheMovieIsRead) {
  IldaBuilder file;
  test::AddTestFrames(file, 1, 1).EndHeader();
  const std::string path = dir.Write("movie.ild", file.Bytes());
  const std::string palette = dir.WriteText("palette.txt", "5 1 2 3\n");

  EXPECT_EQ(reader.ReadMovieFile(path.c_str(), palette.c_str(), movie, load, false), test::kOk);
  EXPECT_EQ(test::FirstNonDefaultEntry(*movie.GetColorTable(0)), -1);
  EXPECT_EQ(movie.GetNumOfFrames(), 1);
}

TEST_F(ReadMovieFile, NoRoomForTableZeroFailsBeforeReading) {
  for (int i = 0; i < IldaMovie::kMaxColorTables; ++i) {
    static_cast<void>(movie.AddColorTable());
  }
  IldaBuilder file;
  test::AddTestFrames(file, 1, 1).EndHeader();
  const std::string path = dir.Write("movie.ild", file.Bytes());

  EXPECT_EQ(reader.ReadMovie(path.c_str(), movie, load, false), test::Failed(Cause::TooManyColorTables));
  EXPECT_EQ(movie.GetNumOfFrames(), 0);
  EXPECT_EQ(messages.Count(), 1u) << "the movie's own message";
}

}  // namespace
}  // namespace qln
