// SPDX-License-Identifier: MIT
// Paths that name something other than a movie file.
#include <filesystem>
#include <string>

#include "interface/LibraryTest.h"
#include "robustness/ServedMovie.h"

namespace qln::test {
namespace {

using SpecialPath = LibraryTest;

TEST_F(SpecialPath, AFolderOrADeviceLoadsAsNothingReadable) {
  const std::string folderAsIlda = dir.File("folder.ild");
  const std::string folderAsZpm = dir.File("folder.zpm");
  std::filesystem::create_directory(folderAsIlda);
  std::filesystem::create_directory(folderAsZpm);
  for (const std::string &path : {folderAsIlda, folderAsZpm, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    const int32_t result = q.Readmovie(path.c_str());
    EXPECT_EQ(result, QLN_FAILED);
    ExpectConsistentAfterLoad(q, result);
    EXPECT_EQ(q.Previewmovie(path.c_str()), QLN_FAILED);
  }
  EXPECT_EQ(messages.Count(), 1u) << "only the preview of a ZPM path says why";
}

}  // namespace
}  // namespace qln::test
