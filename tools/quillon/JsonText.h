// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// JSON as the tool writes it (docs/json.md): objects of numbers, texts,
// booleans, nulls and nested values, each on one line.
namespace qln::tool {

// `text` as a JSON string, its quotes included. Names come from files
// and are not trusted: quotes, backslashes and control characters are
// escaped, and each byte that does not begin a well-formed UTF-8 sequence
// becomes U+FFFD, so that every string read back is valid Unicode.
void AppendJsonString(std::string &out, std::string_view text);

// One object, its members in the order added.
class JsonObject {
 public:
  JsonObject &Number(std::string_view key, std::int64_t value);
  JsonObject &Text(std::string_view key, std::string_view value);
  JsonObject &Bool(std::string_view key, bool value);
  JsonObject &Null(std::string_view key);
  // A value written already: an object, an array.
  JsonObject &Json(std::string_view key, std::string_view json);
  // The object, closed.
  std::string Take();

 private:
  void Key(std::string_view key);
  std::string out_ = "{";
};

// An array of values written already.
std::string JsonArray(const std::vector<std::string> &values);

}  // namespace qln::tool
