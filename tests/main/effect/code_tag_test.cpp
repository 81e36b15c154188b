// Code-tag lists: sorting by level, dropping a code, adding a tag, and the code names.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/main/effect/effect_fixture.h"

namespace {

using namespace efftest;

// A list in a heap block of its own, as the generators keep sorted lists.
QeCodeTag* heapList(const std::vector<u8>& bytes) {
  // The block is exactly as long as the list, and the caller releases it with QeFreeMem.
  void* p = QeGetMem(static_cast<u32>(bytes.size()), MEM_EXTEND);
  std::memcpy(p, bytes.data(), bytes.size());
  return QeCodeTag::At(p);
}

// "code:first operand" of each tag up to the end tag.
std::string walk(QeCodeTag* t) {
  // Stops at code 0, so the list must have an end tag. Sizes count 32-bit words including the
  // header; a tag of size 1 has no operand and prints 0.
  std::string s;
  for (;; t = t->Next()) {
    s += std::to_string(t->code());
    if (t->code() == 0) break;
    s += ":" + std::to_string(t->size() > 1 ? t->u32At(1) : 0u) + " ";
  }
  return s;
}

TEST(CodeTags, SortTagOrdersByLevelKeepingTiesAndDrops) {
  withEffects([] {
    struct Case {
      int drop;
      const char* want;
    } cases[] = {
        {0, "2:20 5:50 5:51 9:90 0"},
        {5, "2:20 9:90 0"},
        {2, "5:50 5:51 9:90 0"},
    };
    // The two tags of code 5 carry 50 and 51 to show that equal levels keep their order. Dropping
    // 5 removes both, and dropping 0 removes nothing, not even the end tag.
    for (const Case& c : cases) {
      QeCodeTag* list = heapList(datapack::TagList()
                                     .tag(5, {50})
                                     .tag(9, {90, 91})
                                     .tag(2, {20})
                                     .tag(5, {51})
                                     .bytes());
      // Takes the address of the pointer, so the walk and the free below must use whatever list
      // holds afterwards.
      QeCodeTag::SortTag(&list, init_code_info, c.drop);
      EXPECT_EQ(walk(list), c.want) << "drop " << c.drop;
      QeFreeMem(list);
    }
  });
}

TEST(CodeTags, AddCodeThenSortPlacesTheNewTag) {
  withEffects([] {
    QeCodeTag* list = heapList(datapack::TagList().tag(3, {30}).tag(40, {400}).bytes());
    QeCodeTag* grown = QeCodeTag::AddCode(8, list);
    // The list now lives at a new address, so from here on only grown is used and freed.
    ASSERT_NE(grown, list);
    EXPECT_EQ(grown->size(), 2u);
    EXPECT_EQ(grown->code(), 0u);
    // The new tag is in front with code 0, which reads as the end of the list, so it needs its
    // code before anything walks or sorts the list.
    grown->setCode(7);
    grown->setU32At(1, 70);
    EXPECT_EQ(QeCodeTag::CodeExists(grown, grown->Next()), 1);
    QeCodeTag::SortTag(&grown, init_code_info, 0);
    EXPECT_EQ(walk(grown), "3:30 7:70 40:400 0");
    // Removing a tag closes the gap.
    EXPECT_EQ(QeCodeTag::SubCode(grown, grown->Next()), 1);
    EXPECT_EQ(walk(grown), "3:30 40:400 0");
    QeFreeMem(grown);
  });
}

TEST(CodeTags, SortTagLeavesABrokenOrHugeListAsItIs) {
  withEffects([] {
    // No end tag within the block.
    std::vector<u8> open = datapack::TagList().tag(9, {1}).tag(2, {2}).bytes();
    // The end tag is a single 4-byte word, so this cuts off just that.
    open.resize(open.size() - 4);
    QeCodeTag* list = heapList(open);
    QeCodeTag* before = list;
    logged().clear();
    QeCodeTag::SortTag(&list, init_code_info, 0);
    EXPECT_EQ(list, before);
    // A sort would have brought code 2 to the front.
    EXPECT_EQ(list->code(), 9u);
    EXPECT_NE(logged().find("SortTag"), std::string::npos);
    QeFreeMem(list);

    // More tags than a sort takes.
    datapack::TagList many;
    // The end tag comes on top of these, which takes the list past the limit. Codes run from 1 to
    // 50 and repeat, so with more than 50 tags a sort would put two 1s first; finding 2 in second
    // place below shows the order was kept.
    for (int i = 0; i < QeCodeTag::kSortMax; ++i) many.tag(static_cast<u32>(1 + i % 50));
    list = heapList(many.bytes());
    before = list;
    QeCodeTag::SortTag(&list, init_code_info, 0);
    EXPECT_EQ(list, before);
    EXPECT_EQ(list->code(), 1u);
    EXPECT_EQ(list->Next()->code(), 2u);
    QeFreeMem(list);
  });
}

TEST(CodeTags, TablesNameEachKindAndPlaceTheEndLast) {
  withEffects([] {
    u8 w[4];
    auto tag = [&](u32 code) {
      // Code in the low byte, size 1 above it. Each call reuses the same word, so a tag is good
      // only until the next call.
      le::store32(w, code | 1u << 8);
      return QeCodeTag::At(w);
    };
    EXPECT_STREQ(QeInitCodeTag::GetName(tag(InitLife)), "InitLife");
    EXPECT_STREQ(QeGenerateCodeTag::GetName(tag(GenerateJunction)), "GenerateJunction");
    EXPECT_STREQ(QeDieCodeTag::GetName(tag(DieNeverLife)), "DieNeverLife");
    EXPECT_STREQ(QeIdleCodeTag::GetName(tag(SchWeather)), "SchWeather");
    EXPECT_STREQ(QeIdleCodeTag::GetName(tag(IdleLoadProcMagic)), "IdleLoadProcMagic");
    // A code without a name gives null, as does one at the table's bound below.
    EXPECT_EQ(QeIdleCodeTag::GetName(tag(125)), nullptr);
    EXPECT_EQ(QeDieCodeTag::GetName(tag(GeneraterDieCodeMax)), nullptr);
    // Levels follow the codes, but 137 comes just before the vertex codes and 0 after all.
    EXPECT_EQ(init_code_info[40].level, 40);
    EXPECT_LT(init_code_info[137].level, init_code_info[78].level);
    EXPECT_GT(init_code_info[137].level, init_code_info[76].level);
    // Having the highest level is what keeps the end tag last when SortTag orders a list.
    for (int c = 1; c < GeneraterInitCodeMax; ++c) EXPECT_GT(init_code_info[0].level, init_code_info[c].level);
  });
}

}  // namespace
