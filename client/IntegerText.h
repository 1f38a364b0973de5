// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace qln::client {

// A text that should have been a number; what() is the report the user sees.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An optionally signed decimal 32-bit integer, blanks around it allowed.
// Throws ConvertError naming the text otherwise.
std::int32_t StrToInt(const QString &text);

}  // namespace qln::client
