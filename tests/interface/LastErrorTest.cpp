#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "interface/LibraryTest.h"

namespace qln::test {
namespace {

using LastError = LibraryTest;

// Each failing call, with the code callers test and the words people read.
TEST_F(LastError, EachFailureSaysItsCauseBesideTheUnchangedCode) {
  const auto ilda = IldaMovieOf({2});
  const std::string movie = Write("movie.ild", ilda.Bytes());
  const std::string zpm = Write("movie.zpm", ZpmMovieOf({2}).Bytes());
  const std::string empty = Write("empty.ild", {});
  std::filesystem::create_directory(dir.File("folder.ild"));

  struct Case {
    const char *what;
    std::function<int32_t()> call;
    int32_t expected;
    const char *words;
  };
  const Case cases[] = {
      {"missing file", [&] { return q.Readmovie(dir.File("nowhere.ild").c_str()); }, QLN_FAILED, "no such file"},
      {"empty file", [&] { return q.Readmovie(empty.c_str()); }, QLN_FAILED, "empty file"},
      {"a directory", [&] { return q.Readmovie(dir.File("folder.ild").c_str()); }, QLN_FAILED, "is a directory"},
      {"no path", [&] { return q.Readmovie(nullptr); }, QLN_FAILED, "no file name"},
      {"ZPM preview", [&] { return q.Previewmovie(zpm.c_str()); }, QLN_FAILED, "this kind of movie has no preview"},
      {"palette of an empty slot", [&] { return q.ReadPalette(3, movie.c_str()); }, QLN_BAD_SLOT,
       "the slot holds no movie"},
      {"save of an empty slot", [&] { return q.SaveAsZPM(3, dir.File("x.zpm").c_str()); }, QLN_FAILED,
       "the slot holds no movie"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
    EXPECT_STREQ(q.GetLastError(), c.words);
  }
}

TEST_F(LastError, EmptyAfterACleanCallAndNotTouchedByOtherExports) {
  EXPECT_EQ(q.Readmovie(dir.File("nowhere.ild").c_str()), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "no such file");
  EXPECT_EQ(q.GetNumOfMovieFrames(0), QLN_FAILED);
  EXPECT_STREQ(q.GetLastError(), "no such file") << "only loads, previews, palette reads and saves account";

  const int32_t slot = Load("movie.ild", IldaMovieOf({2}).Bytes());
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(q.GetLastError(), "");
}

TEST_F(LastError, EachThreadKeepsItsOwn) {
  EXPECT_EQ(q.Readmovie(dir.File("nowhere.ild").c_str()), QLN_FAILED);
  std::string otherThreadSaw;
  std::thread other([&] {
    otherThreadSaw = q.GetLastError();
    EXPECT_EQ(q.Previewmovie(Write("movie.zpm", ZpmMovieOf({1}).Bytes()).c_str()), QLN_FAILED);
  });
  other.join();
  EXPECT_EQ(otherThreadSaw, "") << "a thread that made no call has nothing to account for";
  EXPECT_STREQ(q.GetLastError(), "no such file") << "another thread's failure stays its own";
}

}  // namespace
}  // namespace qln::test
