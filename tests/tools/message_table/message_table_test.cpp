// The name table block writer: its exact layout, and every entry read back through the
// client's reader, plain and after restoring the scrambled form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/mes_conv.h"
#include "main/actor/event/mess_table.h"
#include "tools/datapack/message_table.h"

namespace {

using Bytes = std::vector<u8>;

TEST(MessageTableWriter, OffsetsInOrderThenTheTerminatedStrings) {
  const Bytes expected = {0, 0, 0, 0,                   // header, plain
                          8, 0, 0, 0,   11, 0, 0, 0,    // entry 0 at 4 + 8, entry 1 at 4 + 11
                          'h', 'i', 0,  0x82, 0xa0, 0};  // "hi", a Shift-JIS character
  EXPECT_EQ(datapack::writeMessageTable({"hi", "\x82\xa0"}, false), expected);
  EXPECT_EQ(datapack::writeMessageTable({}, false), (Bytes{0, 0, 0, 0}));
}

TEST(MessageTableWriter, EntriesReadBackPlainAndRestored) {
  const std::vector<std::string> entries = {"First line.\x01", "", "\x7f\x31\x02\x0a\x82\xa0", std::string(300, 'x')};
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "plain");
    Bytes file = datapack::writeMessageTable(entries, scrambled);
    EXPECT_EQ(file[3], scrambled ? kMesConvScrambled : kMesConvPlain);
    MesConv(file.data(), static_cast<s32>(file.size()));
    const MessTable table(file.data(), static_cast<u32>(file.size()));
    ASSERT_EQ(table.Count(), static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const char* s = table.Entry(static_cast<s64>(i));
      ASSERT_NE(s, nullptr) << "entry " << i;
      EXPECT_EQ(std::string(s), entries[i]) << "entry " << i;
    }
    EXPECT_EQ(table.Entry(static_cast<s64>(entries.size())), nullptr);
  }
}

}  // namespace
