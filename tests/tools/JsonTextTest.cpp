// SPDX-License-Identifier: MIT
// JSON strings of bytes that come from files: escaped where JSON needs it,
// and valid UTF-8 whatever the bytes were.
#include <gtest/gtest.h>

#include <string>

#include "JsonText.h"

namespace qln::tool {
namespace {

TEST(JsonText, StringsAreEscapedAndMadeValidUtf8) {
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    const char *name;
    std::string bytes;
    std::string json;
  } cases[] = {
      {"plain", "Star", "\"Star\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"named controls", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other controls", std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"delete is no control", "\x7f", "\"\x7f\""},
      {"two bytes", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"three bytes", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
      {"four bytes", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
      {"a stray byte",
       "a\xff"
       "b",
       "\"a" + replacement + "b\""},
      {"a lone continuation", "\x80", "\"" + replacement + "\""},
      {"cut at the end", "a\xe2\x82", "\"a" + replacement + replacement + "\""},
      {"overlong", "\xc0\xaf", "\"" + replacement + replacement + "\""},
      {"overlong three bytes", "\xe0\x80\xaf", "\"" + replacement + replacement + replacement + "\""},
      {"surrogate", "\xed\xa0\x80", "\"" + replacement + replacement + replacement + "\""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"" + replacement + replacement + replacement + replacement + "\""},
      {"a broken sequence before a quote", "\xc3\"", "\"" + replacement + "\\\"\""},
  };
  for (const auto &c : cases) {
    std::string out;
    AppendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json) << c.name;
  }
}

TEST(JsonText, ObjectsKeepTheirOrder) {
  EXPECT_EQ(JsonObject().Take(), "{}");
  EXPECT_EQ(JsonObject()
                .Text("a", "x")
                .Number("b", -32768)
                .Bool("c", false)
                .Null("d")
                .Json("e", JsonArray({"1", JsonObject().Number("f", 2).Take()}))
                .Json("g", JsonArray({}))
                .Take(),
            "{\"a\":\"x\",\"b\":-32768,\"c\":false,\"d\":null,\"e\":[1,{\"f\":2}],\"g\":[]}");
}

}  // namespace
}  // namespace qln::tool
