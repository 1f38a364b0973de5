// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "interface/LoadedLibrary.h"

namespace qln::test {
namespace {

TEST(LibraryInfo, VersionAndCompatibility) {
  const Quillon &q = Library();
  EXPECT_EQ(q.GetDLLVersion(), 103);
  for (const int32_t version : {101, 102, 103}) {
    EXPECT_TRUE(q.DLLCompatibleWith(version)) << version;
  }
  for (const int32_t version : {-1, 0, 100, 104, 1000}) {
    EXPECT_FALSE(q.DLLCompatibleWith(version)) << version;
  }
}

TEST(LibraryInfo, InformationLinesAreFixedDistinctAndOneLineEach) {
  const Quillon &q = Library();
  EXPECT_STREQ(q.GetDLLInfo(0), "Vistrel Movie Reader");
  EXPECT_STREQ(q.GetDLLInfo(2), "Release date 17-06-2003  02:15");
  EXPECT_NE(std::string(q.GetDLLInfo(1)).find("Corvane"), std::string::npos);
  std::set<std::string> lines;
  for (int32_t index = 0; index <= 5; ++index) {
    const std::string line = q.GetDLLInfo(index);
    EXPECT_FALSE(line.empty()) << index;
    EXPECT_EQ(line.find('\n'), std::string::npos) << index;
    EXPECT_NE(line, "No info") << index;
    lines.insert(line);
  }
  EXPECT_EQ(lines.size(), 6u);
  EXPECT_STREQ(q.GetDLLInfo(6), "No info");
  EXPECT_STREQ(q.GetDLLInfo(-1), "No info");
}

TEST(LibraryInfo, SupportedFormatsJoinIntoOneFilterOfFourEntries) {
  const Quillon &q = Library();
  std::string filter;
  for (int32_t index = 0; q.GetSuppFormats(index) != nullptr; ++index) {
    filter += q.GetSuppFormats(index);
  }
  EXPECT_EQ(filter,
            "All Laser Formats |*.ild;*.zpm|ILDA Image Data Transfer Format (*.ild)|*.ild|"
            "ZPM Laser Format (*.zpm)|*.zpm|All files |*.*");
  EXPECT_EQ(q.GetSuppFormats(4), nullptr);
  EXPECT_EQ(q.GetSuppFormats(-1), nullptr);
}

TEST(LibraryInfo, CompanyNameIgnoresItsArgument) {
  EXPECT_STREQ(Library().GetCompanyName(0), "Corvane");
  EXPECT_STREQ(Library().GetCompanyName(-7), "Corvane");
}

TEST(LibraryInfo, ReadingPriorityRefusesNegativeValues) {
  const Quillon &q = Library();
  EXPECT_TRUE(q.SetReadingPriority(0));
  EXPECT_TRUE(q.SetReadingPriority(5));
  EXPECT_FALSE(q.SetReadingPriority(-1));
  EXPECT_TRUE(q.SetReadingPriority(0));
}

}  // namespace
}  // namespace qln::test
