// SPDX-License-Identifier: MIT
// Every export of the table is explained in quillon.h, in a comment that
// ends on the line directly above its declaration: a caller reading the
// header finds what a call does, its results and its threads there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quillon_exports.h"

namespace qln::test {
namespace {

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

bool EndsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the header says of the export: the comment that ends directly above
// its declaration, whose first line is "QLN_API ... QLN_CALL name(". Empty
// when there is no such comment, or only a section's heading ("/* ---- ...").
// "declared twice" or "not declared" when the declaration is not there once.
std::string CommentAbove(const std::string &header, const std::string &name) {
  const std::vector<std::string> lines = Lines(header);
  const std::string call = "QLN_CALL " + name + "(";
  std::size_t declaration = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("QLN_API ") && lines[i].find(call) != std::string::npos) {
      if (declaration != lines.size()) {
        return "declared twice";
      }
      declaration = i;
    }
  }
  if (declaration == lines.size()) {
    return "not declared";
  }
  if (declaration == 0 || !EndsWith(lines[declaration - 1], "*/")) {
    return "";
  }
  std::size_t first = declaration - 1;
  while (first > 0 && lines[first].find("/*") == std::string::npos) {
    --first;
  }
  if (lines[first].starts_with("/* ----")) {
    return "";
  }
  std::string comment;
  for (std::size_t i = first; i < declaration; ++i) {
    comment += lines[i] + "\n";
  }
  return comment;
}

TEST(HeaderComments, FoundOnlyDirectlyAboveTheDeclaration) {
  const std::string header =
      "/* ---- Section ---- */\n"
      "QLN_API int32_t QLN_CALL QLN_Bare(void);\n"
      "/* Says what it does,\n"
      " * over two lines. */\n"
      "QLN_API int32_t QLN_CALL QLN_Told(int32_t slot,\n"
      "                                  int32_t frame);\n"
      "/* Above a blank line. */\n"
      "\n"
      "QLN_API int32_t QLN_CALL QLN_Apart(void);\n"
      "QLN_API int32_t QLN_CALL QLN_Twice(void);\n"
      "/* Again. */\n"
      "QLN_API int32_t QLN_CALL QLN_Twice(void);\n";
  EXPECT_EQ(CommentAbove(header, "QLN_Bare"), "");
  EXPECT_EQ(CommentAbove(header, "QLN_Told"), "/* Says what it does,\n * over two lines. */\n");
  EXPECT_EQ(CommentAbove(header, "QLN_Apart"), "");
  EXPECT_EQ(CommentAbove(header, "QLN_Twice"), "declared twice");
  EXPECT_EQ(CommentAbove(header, "QLN_Missing"), "not declared");
  // A name that only begins another's is not that one.
  EXPECT_EQ(CommentAbove(header, "QLN_Tol"), "not declared");
}

TEST(HeaderComments, EveryExportOfTheTableHasOne) {
  std::ifstream file(QLN_PUBLIC_HEADER);
  ASSERT_TRUE(file) << QLN_PUBLIC_HEADER;
  std::stringstream text;
  text << file.rdbuf();
  const std::string header = text.str();
#define QLN_EXPECT_COMMENT(ordinal, name, shortName, result, parameters, stackBytes, origin)               \
  {                                                                                                        \
    const std::string comment = CommentAbove(header, #name);                                               \
    EXPECT_TRUE(comment.starts_with("/*")) << #name << ": " << (comment.empty() ? "no comment" : comment); \
  }
  QLN_EXPORTS(QLN_EXPECT_COMMENT)
#undef QLN_EXPECT_COMMENT
}

}  // namespace
}  // namespace qln::test
