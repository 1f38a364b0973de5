// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace qln::test {

// Names each instance of a table of cases after its row's `name`.
struct CaseName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row> &row) const {
    return row.param.name;
  }
};

// A number as a test's name may hold it: letters and digits only, so that
// -1 is "Minus1".
inline std::string NumberInName(std::int64_t number) {
  return number < 0 ? "Minus" + std::to_string(-number) : std::to_string(number);
}

}  // namespace qln::test
