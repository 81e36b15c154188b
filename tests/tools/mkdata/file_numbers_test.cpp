// The sample's game files by number: no two files are meant for one number, apart from the
// clashes of the program's own numbering listed here (the later file is the one installed);
// every resource image among them passes the game's check of an image it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/core/resource.h"
#include "tests/tools/mkdata/game_files.h"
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

// A writer that cannot encode a part (a texture over what its format holds) leaves the chunk
// short, and the game refuses the whole file when it opens it: the opening subtitles were
// such a file.
TEST(SampleFileNumbers, EveryResourceImageOpensAsTheGameChecksIt) {
  std::string refused;
  int images = 0;
  for (const auto& [number, bytes] : mkdatatest::sampleGameFiles()) {
    if (bytes.size() < 32) continue;
    u32 word;
    std::memcpy(&word, bytes.data() + 4, 4);
    // A resource image begins with a directory chunk of two units (its header and the
    // directory's); other files (tables, texts) are read otherwise.
    if ((word & 0x7F) != QeResourceTypes::Rmp || ((word >> 7) & 0x7FFFF) != 2 || bytes.size() % 16) continue;
    ++images;
    if (const char* why = QeCheckResourceImage(bytes.data(), static_cast<u32>(bytes.size())))
      refused += "file " + std::to_string(number) + ": " + why + "\n";
  }
  EXPECT_GT(images, 0);
  EXPECT_EQ(refused, "");
}

}  // namespace
