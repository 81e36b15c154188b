// The sample installation's game files by number, written once for the whole test program.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/ee/types.h"
#include "tools/mkdata/sample.h"

namespace mkdatatest {

inline const std::map<int, std::vector<u8>>& sampleGameFiles() {
  static const std::map<int, std::vector<u8>> f = [] {
    std::string error;
    auto all = mkdata::gameFiles({}, &error);
    EXPECT_EQ(error, "");
    return all;
  }();
  return f;
}

}  // namespace mkdatatest
