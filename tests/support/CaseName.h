// SPDX-License-Identifier: MIT
#pragma once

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

}  // namespace qln::test
