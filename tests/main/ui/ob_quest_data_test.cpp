// The menus' text blocks: the check of every offset and count against the block's size, the
// unpacking of the writer's packed texts, and the progress-bit look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/ui/ob_data.h"
#include "main/ui/ob_quest_data.h"
#include "tools/datapack/menu_texts.h"

namespace {

using Bytes = std::vector<u8>;

void put32(Bytes& b, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<u8>(v >> (8 * i));
}
u32 get32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}

std::vector<datapack::TextBlockEntry> threeQuests() {
  return {
      {0, "Q zero", "Q zero e", {"line a", "line b"}, {"e a"}},
      {33, "\x88\x9F\x88\xA0", "", {}, {}},
      {5000, "far", "far e", {"x"}, {}},
  };
}

TEST(ObQuestDataTest, UnpacksTheWritersTextsOnce) {
  Bytes b = datapack::textBlock("menu    vc_qs", threeQuests());
  ObQuestData q;
  ASSERT_EQ(q.SetPointer(b.data(), b.size()), 1);
  ASSERT_EQ(q.Count(), 3);
  EXPECT_NE(std::string(q.Title(0)), "Q zero");  // still packed
  q.UnpackAll();
  q.UnpackAll();  // a second call changes nothing
  EXPECT_STREQ(q.Title(0), "Q zero");
  EXPECT_STREQ(q.TitleE(0), "Q zero e");
  ASSERT_EQ(q.MesCount(0), 2);
  EXPECT_STREQ(q.Mes(0, 1), "line b");
  EXPECT_STREQ(q.MesE(0, 0), "e a");
  EXPECT_STREQ(q.Mes(0, 2), "");
  EXPECT_STREQ(q.Title(1), "\x88\x9F\x88\xA0");
  EXPECT_STREQ(q.TitleE(1), "");
  EXPECT_EQ(q.FlagIdx(1), 33);
  EXPECT_STREQ(q.Title(3), "");
  EXPECT_STREQ(q.Title(-1), "");
  // The packing changes every byte but keeps the terminator where it was.
  const std::string p = datapack::packString("Q zero");
  EXPECT_EQ(p.size(), 6u);
  for (std::size_t i = 0; i < p.size(); ++i) EXPECT_NE(p[i], "Q zero"[i]) << i;
  char empty[1] = {0};
  UnpackString(empty);
  EXPECT_EQ(empty[0], 0);
}

TEST(ObQuestDataTest, TwoOffsetsOfOneTextUnpackItOnce) {
  Bytes b = datapack::textBlock("menu    sc_item", {{7, "a", "pass", {"l"}, {}}});
  put32(b, 24 + 8, get32(b, 24 + 4));  // the second title names the first
  ObQuestData q;
  q.SetPointer(b.data(), b.size());
  q.UnpackAll();
  EXPECT_STREQ(q.Title(0), "a");
  EXPECT_STREQ(q.TitleE(0), "a");
}

// Hostile blocks: each fault drops its entry (or the entries past the block) and no read
// leaves the block; the good entry beside it stays.
TEST(ObQuestDataTest, HostileBlocksDropWhatPointsOutside) {
  const Bytes good = datapack::textBlock("menu    vc_qs", threeQuests());
  struct Case {
    const char* what;
    void (*spoil)(Bytes&);
    int count;
    std::vector<bool> valid;
  } cases[] = {
      {"title offset past the block", [](Bytes& b) { put32(b, 44 + 4, static_cast<u32>(b.size()) + 10); }, 3,
       {true, false, true}},
      {"line list past the block", [](Bytes& b) { put32(b, 44 + 12, static_cast<u32>(b.size()) - 2); }, 3,
       {true, false, true}},
      {"line count too large", [](Bytes& b) { put32(b, get32(b, 24 + 12), 0x40000000); }, 3, {false, true, true}},
      {"negative line count", [](Bytes& b) { put32(b, get32(b, 24 + 12), 0xFFFFFFFF); }, 3, {false, true, true}},
      {"a line past the block", [](Bytes& b) { put32(b, get32(b, 24 + 12) + 4, 0xFFFFFFF0); }, 3,
       {false, true, true}},
      // Cut to the entries the block can hold (the texts behind the three read as entries).
      {"m_cnt too large", [](Bytes& b) { put32(b, 20, 1000000); }, -1, {true, true, true}},
      {"negative m_cnt", [](Bytes& b) { put32(b, 20, 0x80000000); }, 0, {}},
      {"unterminated text at the end",
       [](Bytes& b) {
         b.push_back('x');  // a title of entry 2 that runs to the block's end
         put32(b, 64 + 4, static_cast<u32>(b.size()) - 1);
       },
       3, {true, true, false}},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    c.spoil(b);
    ObQuestData q;
    q.SetPointer(b.data(), b.size());
    q.UnpackAll();
    const int count = c.count >= 0 ? c.count : static_cast<int>((b.size() - 24) / 20);
    ASSERT_EQ(q.Count(), count) << c.what;
    for (std::size_t i = 0; i < c.valid.size(); ++i) EXPECT_EQ(q.Valid(static_cast<int>(i)), c.valid[i]) << c.what << " " << i;
    for (int i = 0; i < count; ++i) {
      if (!q.Valid(i)) {
        EXPECT_STREQ(q.Title(i), "") << c.what;
      }
    }
  }
  // A block cut inside its entries keeps the entries that fit; one without a head has none.
  Bytes cutShort(good.begin(), good.begin() + 24 + 20 + 10);
  ObQuestData q;
  EXPECT_EQ(q.SetPointer(cutShort.data(), cutShort.size()), 1);
  EXPECT_EQ(q.Count(), 1);
  EXPECT_FALSE(q.Valid(0));  // its texts lie past the cut
  EXPECT_EQ(q.SetPointer(cutShort.data(), 23), 0);
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.SetPointer(nullptr, 100), 0);
}

TEST(ObQuestDataTest, ProgressBitsByEntryAndBase) {
  Bytes b = datapack::textBlock("menu    fw_qs", threeQuests());
  ObQuestData q;
  q.SetPointer(b.data(), b.size());
  // flagIdx 33 in area 2 (base 512): bit 545, word 17, mask 0x2.
  int word = -1;
  u32 mask = 0;
  ASSERT_TRUE(ObQuestData::GetFlagBit(33, 2 * 256, &word, &mask));
  EXPECT_EQ(word, 17);
  EXPECT_EQ(mask, 0x2u);
  u32 set[64] = {};
  set[17] = 0x2;
  EXPECT_TRUE(q.IsFlagSet(1, 512, set, 64));
  EXPECT_FALSE(q.IsFlagSet(1, 0, set, 64));
  set[0] = 1;
  EXPECT_TRUE(q.IsFlagSet(0, 0, set, 64));
  // flagIdx 5000 lies past a 64-word set: never set, and nothing past the set is read.
  u32 wide[200];
  for (u32& w : wide) w = 0xFFFFFFFF;
  EXPECT_FALSE(q.IsFlagSet(2, 0, wide, 64));
  EXPECT_TRUE(q.IsFlagSet(2, 0, wide, 200));
  EXPECT_FALSE(q.IsFlagSet(2, -6000, wide, 200));  // a negative bit
  EXPECT_FALSE(q.IsFlagSet(7, 0, wide, 200));      // no entry
}

}  // namespace

namespace {

// The key items' names come from the language's block through the number table.
TEST(ObMenuEvitemTest, NamesAndArticlesByLanguageAndNumber) {
  const LANGUAGE saved = app.lang_kind;
  Bytes b = datapack::textBlock("menu    sc_item_", {
                                                      {3, "an", "old key", {"A key."}, {}},
                                                      {511, "", "sand", {}, {}},
                                                      {512, "a", "outside", {}, {}},
                                                      {-1, "a", "negative", {}, {}},
                                                      {3, "the", "second key three", {}, {}},
                                                  });
  put32(b, 24 + 20 + 4, 0xFFFFFF00);  // item 511's entry is dropped
  ObQuestData q;
  q.SetPointer(b.data(), b.size());
  q.UnpackAll();
  ObMenuEvitemSetBlock(&q);
  struct Case {
    LANGUAGE lang;
    int no;
    const char* name;
    const char* article;  // null: none
  } cases[] = {
      {LANGUAGE_ENGLISH, 3, "second key three", "the"},  // the last entry of a number counts
      {LANGUAGE_JAPANESE, 3, "the", nullptr},
      {LANGUAGE_ENGLISH, 511, "", nullptr},  // dropped entry
      {LANGUAGE_ENGLISH, 512, "", nullptr},
      {LANGUAGE_ENGLISH, -1, "", nullptr},
      {LANGUAGE_ENGLISH, 4, "", nullptr},
  };
  for (const Case& c : cases) {
    app.lang_kind = c.lang;
    EXPECT_STREQ(ObMenuEvitemGetName2(c.no), c.name) << c.no;
    const char* article = ObMenuEvitemGetKansi2(c.no);
    if (c.article) {
      EXPECT_STREQ(article, c.article) << c.no;
    } else {
      EXPECT_EQ(article, nullptr) << c.no;
    }
  }
  EXPECT_EQ(ObMenuEvitemEntry(3), 4);
  ObMenuEvitemSetBlock(nullptr);
  EXPECT_STREQ(ObMenuEvitemGetName2(3), "");
  app.lang_kind = saved;
}

}  // namespace
