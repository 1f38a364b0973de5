// SPDX-License-Identifier: MIT
// A movie name holds 254 characters of its path. A load of a longer path
// is watched by the path whole and by the name QLN_GetMovieName gives, as
// callers always have; by no other name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"
#include "support/CaseName.h"

namespace qln::test {
namespace {

constexpr std::size_t kStoredName = 254;

struct Watch {
  const char *name;
  bool fromFile;
  int32_t options;
};

void PrintTo(const Watch &row, std::ostream *out) { *out << row.name; }

// What GetLoadStatus answers, asked from inside the load: the question a
// frame numbered beyond the total raises comes on the loading thread.
struct Watcher {
  const Quillon *q;
  std::vector<std::string> names;
  std::vector<int32_t> answers;

  static int32_t QLN_CALL Ask(const char *, const char *, int32_t, void *context) {
    auto &watcher = *static_cast<Watcher *>(context);
    for (const std::string &name : watcher.names) {
      watcher.answers.push_back(watcher.q->GetLoadStatus(name.c_str()));
    }
    return 1;
  }
};

class LoadWatch : public LibraryTest, public testing::WithParamInterface<Watch> {
 protected:
  // A path of more than 300 characters, with its folders made for a file.
  std::string LongPath() const {
    std::string folder = dir.File(std::string(150, 'a'));
    std::filesystem::create_directory(folder);
    folder += "/" + std::string(150, 'b');
    std::filesystem::create_directory(folder);
    return folder + "/movie.ild";
  }
};

TEST_P(LoadWatch, ByTheWholePathAndByTheStoredName) {
  const Watch &c = GetParam();
  const std::string path = c.fromFile ? LongPath() : std::string(300, 'm');
  ASSERT_GT(path.size(), kStoredName);
  const std::string stored = path.substr(0, kStoredName);
  // Four frames, the third numbered beyond the total, which asks mid-load.
  IldaBuilder movie;
  for (const int number : {0, 1, 9, 2}) {
    movie.Frame3D({.frameNumber = static_cast<std::int16_t>(number), .totalFrames = 4}, DistinctPoints(2, number));
  }
  movie.EndHeader();
  if (c.fromFile) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(movie.Bytes().data()), static_cast<std::streamsize>(movie.Size()));
  }

  Watcher watcher{&q, {path, stored, stored.substr(0, kStoredName - 1), path + "x"}, {}};
  q.SetMessageHandler(&Watcher::Ask, &watcher);
  ASSERT_GE(q.SetReadOptions(c.options), 0);
  const int32_t slot =
      c.fromFile ? q.Readmovie(path.c_str())
                 : q.ReadmovieFromMemory(movie.Bytes().data(), static_cast<int32_t>(movie.Size()), path.c_str());
  q.SetMessageHandler(nullptr, nullptr);
  ASSERT_EQ(slot, 0);
  ASSERT_GE(watcher.answers.size(), 4u);
  EXPECT_EQ(watcher.answers[0], 75) << "the whole path, while the load runs";
  EXPECT_EQ(watcher.answers[1], watcher.answers[0]) << "the stored name, while the load runs";
  EXPECT_EQ(watcher.answers[2], -1) << "a shorter name";
  EXPECT_EQ(watcher.answers[3], -1) << "a longer name";

  EXPECT_EQ(q.GetMovieName(slot), stored);
  EXPECT_EQ(q.GetLoadStatus(path.c_str()), 100);
  EXPECT_EQ(q.GetLoadStatus(q.GetMovieName(slot)), 100);
  EXPECT_EQ(q.GetLoadStatus(watcher.names[2].c_str()), -1);
  EXPECT_EQ(q.GetLoadStatus(watcher.names[3].c_str()), -1);
  ASSERT_EQ(q.DeleteMovie(slot), QLN_OK);
  EXPECT_EQ(q.GetLoadStatus(path.c_str()), -1);
  EXPECT_EQ(q.GetLoadStatus(stored.c_str()), -1);
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadWatch,
                         testing::Values(Watch{"File_NoOption", true, 0},
                                         Watch{"File_EveryOption", true, kEveryReadOption},
                                         Watch{"Memory_NoOption", false, 0},
                                         Watch{"Memory_EveryOption", false, kEveryReadOption}),
                         CaseName());

}  // namespace
}  // namespace qln::test
