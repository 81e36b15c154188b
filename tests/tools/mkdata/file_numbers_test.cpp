// The sample's game files by number: no two files are meant for one number, apart from the
// clashes of the program's own numbering listed here (the later file is the one installed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/mkdata/sample.h"

namespace {

TEST(SampleFileNumbers, NoTwoFilesShareANumberBeyondTheKnownClashes) {
  std::string error;
  const mkdata::GameFileSet set = mkdata::gameFileSet({}, &error);
  ASSERT_EQ(error, "");
  // Race 1's normal waist file is its skeleton file + 3 = 7055, the Japanese compass page's file
  // is 7040 + 15: the waist file wins and the Japanese game boot finds no compass page there.
  struct Known {
    int number;
    const char* earlier;
    const char* later;
  };
  const Known known[] = {
      {mkdata::kOwnWaistMotions, "string page 15, the compass points (Japanese)", "race 1's normal waist motions"},
  };
  std::string found, expected;
  for (const auto& c : set.clashes())
    found += std::to_string(c.number) + ": " + c.earlier + " / " + c.later + "\n";
  for (const Known& k : known) expected += std::to_string(k.number) + ": " + k.earlier + " / " + k.later + "\n";
  EXPECT_EQ(found, expected);
}

}  // namespace
