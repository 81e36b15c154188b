// The item definition cache over a file manager and item data files written with the datapack
// writer: the asynchronous read and its landing, the groups and their files in both languages
// (money in file 9 for both), the gaps between groups, the most-recently-used list of 100 and
// its eviction (never of a definition whose read is in flight), a record of another item, the
// synchronous ring of 200 compact records, the help lines, names that fill their field, and
// icons whose size the record gets wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/text/strings.h"
#include "main/ui/item_data.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/item_records.h"
#include "tools/datapack/item_data.h"
#include "tools/datapack/string_page.h"

namespace item_data_test {
namespace {

constexpr int kFiles = 80;  // game files 0 to 79 in the test's tables

datapack::ItemRecord named(std::uint32_t no, const std::string& name) {
  datapack::ItemRecord r;
  r.itemNo = no;
  r.kind = 1;
  r.stackMax = 12;
  r.name = "ja " + name;
  r.enName = name;
  r.fullName = "full " + name;
  r.fullNamePlural = "fulls " + name;
  r.help = {"first line of " + name, "second line"};
  return r;
}

class ItemCache : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    DuItemDataReset();
    std::vector<std::uint16_t> entries;
    for (int i = 0; i < kFiles; ++i) entries.push_back(datapack::numberTableEntry(i / 128, i % 128));
    putNumberSet(dir(), entries, std::vector<std::uint8_t>(entries.size(), 1));

    // English symbols 1 to 250 (file 73), Japanese ones 1 to 3 (file 71).
    std::vector<datapack::ItemRecord> symbols;
    for (std::uint32_t n = 1; n <= 250; ++n) symbols.push_back(named(n, "Thing " + std::to_string(n)));
    file(73, symbols, datapack::ItemLayout::symbol, true, 0);
    file(71, {named(1, "Thing 1"), named(2, "Thing 2"), named(3, "Thing 3")}, datapack::ItemLayout::symbol, false, 0);
    // Armour 0x3005 in both languages, at record 5 of files 76 and 7.
    datapack::ItemRecord vest = named(0x3005, "Leather Vest");
    vest.kind = 5;
    vest.stackMax = 1;
    vest.equipPos = 0x0010;
    vest.equipRace = 510;
    vest.equipAC = 6;
    vest.kansiType = 3;
    file(76, {vest}, datapack::ItemLayout::armour, true, 0x3000);
    file(7, {vest}, datapack::ItemLayout::armour, false, 0x3000);
    // Money (file 9, the Japanese layout for both languages, with its English help).
    datapack::ItemRecord money;
    money.itemNo = 0xFFFF;
    money.kind = 9;
    money.name = "\x82\xA8\x82\xA9\x82\xCB";  // "おかね"
    money.enName = "Gil";
    money.help = {"\x82\xA8\x82\xA9\x82\xCB"};
    money.enHelp = {"Your money."};
    file(9, {money}, datapack::ItemLayout::symbol, false, 0xFFFF);
    // Items (file 74): 0x1005 holds the record of 0x1006 (a damaged file).
    datapack::ItemRecord wrong = named(0x1006, "Wrong");
    std::vector<std::uint8_t> items(6 * datapack::kItemRecordSize, 0);
    std::string error;
    const std::vector<std::uint8_t> rec = datapack::itemRecord(wrong, datapack::ItemLayout::item, true, &error);
    std::memcpy(items.data() + 5 * datapack::kItemRecordSize, rec.data(), rec.size());
    putBytes(path(74), items);
  }
  void TearDown() override {
    DuItemDataReset();
    Fixture::TearDown();
  }

  std::string dir() { return root_ + "/host0/data"; }
  std::string path(int n) {
    return dir() + datapack::numberPath(datapack::numberTableEntry(n / 128, n % 128), 1);
  }
  void file(int n, const std::vector<datapack::ItemRecord>& rs, datapack::ItemLayout layout, bool english, std::uint32_t first) {
    std::string error;
    const std::vector<std::uint8_t> bytes = datapack::itemFile(rs, layout, english, first, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    putBytes(path(n), bytes);
  }

  // Runs body with a file manager and a cache of the language.
  void withCache(bool english, const std::function<void(CDuItemData&)>& body) {
    bool finished = false;
    run([&](eetest::Scenario&) {
      // A queue that holds every read of a full cache, so that all of them can be in flight.
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data", 256);
      ASSERT_NE(g_vmFileManager, nullptr);
      {
        itemtest::CacheScope scope(english);
        body(scope.cache());
      }
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished);
  }
  static void land() { g_vmFileManager->finishAll(); }
};

// A definition is listed at once and waits for its read; once it lands (unscrambled on the
// first success) its fields and texts are those of the record. The same armour number comes
// from file 76 in English and file 7 in Japanese, both at byte 5 x 3,072.
TEST_F(ItemCache, ARequestedDefinitionLandsWithTheRecordsFields) {
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    withCache(english, [&](CDuItemData& cache) {
      CDuItemDataMenber* m = cache.GetItemDataMenber(0x3005);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(cache.IsLoaded(m), 0) << "the read has not run";
      EXPECT_FALSE(m->IsReady());
      EXPECT_EQ(m->GetLongItemName(), nullptr);
      EXPECT_EQ(m->m_FileNo, english ? 76 : 7);
      land();
      ASSERT_EQ(cache.IsLoaded(m), 1);
      EXPECT_TRUE(m->IsReady());
      EXPECT_EQ(m->Kind(), 5);
      EXPECT_EQ(m->EquipAC(), 6);
      EXPECT_EQ(m->EquipRace(), 510);
      EXPECT_EQ(m->EquipPos(), 0x0010);
      EXPECT_EQ(m->m_pDamage, nullptr) << "armour has no weapon fields";
      EXPECT_STREQ(m->Name(), english ? "Leather Vest" : "ja Leather Vest");
      EXPECT_STREQ(m->GetLongItemName(), english ? "full Leather Vest" : "ja Leather Vest");
      EXPECT_STREQ(m->GetLongItemsName(), english ? "fulls Leather Vest" : "ja Leather Vest");
      if (english) EXPECT_STREQ(m->GetKansi(), "a suit of ");
      else EXPECT_EQ(m->GetKansi(), nullptr);
      ASSERT_EQ(m->m_HelpLineNum, 2);
      EXPECT_STREQ(m->m_pHelpStr[0], "first line of Leather Vest");
      EXPECT_STREQ(m->m_pHelpStr[1], "second line");
      EXPECT_EQ(cache.GetItemDataMenber(0x3005), m) << "asked again: the same definition";
      EXPECT_EQ(cache.m_ItemDatas.GetCount(), 1);
    });
  }
}

// Money lies in file 9 in both languages: the Japanese name and help in Japanese, the English
// name at 36 and the English help at 186 in English.
TEST_F(ItemCache, MoneyComesFromFileNineInBothLanguages) {
  struct Case {
    bool english;
    const char* name;
    const char* help;
  };
  for (const Case& c : {Case{false, "\x82\xA8\x82\xA9\x82\xCB", "\x82\xA8\x82\xA9\x82\xCB"}, Case{true, "Gil", "Your money."}}) {
    SCOPED_TRACE(c.name);
    withCache(c.english, [&](CDuItemData& cache) {
      CDuItemDataMenber* m = cache.GetItemDataMenber(0xFFFF);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->m_FileNo, 9);
      land();
      ASSERT_EQ(cache.IsLoaded(m), 1);
      EXPECT_STREQ(m->Name(), c.name);
      ASSERT_EQ(m->m_HelpLineNum, 1);
      EXPECT_STREQ(m->m_pHelpStr[0], c.help);
      EXPECT_EQ(m->m_pKansiType, nullptr);
    });
  }
}

// Numbers between the groups and past the last have no definition and are not arriving items.
TEST_F(ItemCache, NumbersOfNoGroupGiveNothing) {
  withCache(true, [&](CDuItemData& cache) {
    for (std::uint32_t no : {0x0801u, 0x0FFFu, 0x1401u, 0x2101u, 0x3C01u, 0x4801u, 0xFFFEu, 0x10010u}) {
      SCOPED_TRACE(no);
      EXPECT_EQ(IsArriveItemNo(no), 0);
      EXPECT_EQ(cache.GetItemDataMenber(no), nullptr);
      EXPECT_EQ(cache.LoadItemDataNow_NOICON(no), nullptr);
    }
    for (std::uint32_t no : {0x0000u, 0x0800u, 0x1000u, 0x4800u, 0xFFFFu, 0x1000Fu}) EXPECT_EQ(IsArriveItemNo(no), 1) << no;
    EXPECT_EQ(cache.m_ItemDatas.GetCount(), 0);
  });
}

// 100 definitions at most: the 101st item takes the least recently used one, and asking for an
// item (or drawing it) makes it the most recent.
TEST_F(ItemCache, TheHundredAndFirstItemEvictsTheLeastRecentlyUsed) {
  withCache(true, [&](CDuItemData& cache) {
    for (std::uint32_t n = 1; n <= 100; ++n) ASSERT_NE(cache.GetItemDataMenber(n), nullptr) << n;
    land();
    cache.GetItemDataMenber(1);  // item 1 becomes the most recent; item 2 is now the oldest
    cache.DrawIcon(3u, 10, 10, 1.0f, 0x80808080u);
    CDuItemDataMenber* m = cache.GetItemDataMenber(101);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(cache.m_ItemDatas.GetCount(), 100);
    land();
    ASSERT_EQ(cache.IsLoaded(m), 1);
    EXPECT_STREQ(m->Name(), "Thing 101") << "the record of its own item";
    std::vector<std::uint32_t> listed;
    for (__POSITION* p = cache.m_ItemDatas.GetHeadPosition(); p;)
      listed.push_back(static_cast<CDuItemDataMenber*>(cache.m_ItemDatas.GetNext(p))->m_ReqItemNo);
    EXPECT_EQ(listed[0], 101u);
    EXPECT_EQ(listed[1], 3u);
    EXPECT_EQ(listed[2], 1u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 2u), 0) << "item 2 was evicted";
  });
}

// While every one of the 100 definitions waits for its read, none is given to another request:
// the request answers null and is asked again once reads have landed. Emptying the cache keeps
// those in flight too.
TEST_F(ItemCache, DefinitionsInFlightAreNeverReused) {
  withCache(true, [&](CDuItemData& cache) {
    for (std::uint32_t n = 1; n <= 100; ++n) ASSERT_NE(cache.GetItemDataMenber(n), nullptr) << n;
    EXPECT_EQ(cache.GetItemDataMenber(120), nullptr) << "every definition is in flight";
    cache.RemoveItemDataALL();
    EXPECT_EQ(cache.m_ItemDatas.GetCount(), 100) << "none whose read is in flight goes";
    land();
    CDuItemDataMenber* m = cache.GetItemDataMenber(120);
    ASSERT_NE(m, nullptr) << "asked again after the reads";
    land();
    EXPECT_EQ(cache.IsLoaded(m), 1);
    EXPECT_STREQ(m->Name(), "Thing 120");
    cache.RemoveItemDataALL();
    EXPECT_EQ(cache.m_ItemDatas.GetCount(), 0);
  });
}

// A record whose number is not the one asked for is never shown: the definition keeps waiting.
TEST_F(ItemCache, ARecordOfAnotherItemIsNeverShown) {
  withCache(true, [&](CDuItemData& cache) {
    CDuItemDataMenber* m = cache.GetItemDataMenber(0x1005);
    ASSERT_NE(m, nullptr);
    land();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.IsLoaded(m), 0);
    EXPECT_EQ(*m->m_pIsLoaded, 0) << "the marker is cleared for the definition's own read";
    EXPECT_FALSE(m->IsReady());
    EXPECT_EQ(m->GetLongItemName(), nullptr);
  });
}

// The ring: a number is read at once (the first kilobyte) and kept; asked again it comes from
// the ring; a loaded definition is copied in without a read; after 200 further records the
// first is gone. While a record of the ring was never written, item 0 finds it, cleared.
TEST_F(ItemCache, TheSynchronousRing) {
  withCache(true, [&](CDuItemData& cache) {
    DUITEM_BINDATA* zero = cache.LoadItemDataNow_NOICON(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero, &g_DuItemBinData[0]) << "a record never written";
    EXPECT_EQ(zero->m_Kind, 0);

    DUITEM_BINDATA* b = cache.LoadItemDataNow_NOICON(7);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_ItemNo, 7u);
    EXPECT_EQ(b->m_StackMax, 12);
    EXPECT_STREQ(std::string(b->m_Name, sizeof b->m_Name).c_str(), "Thing 7");
    EXPECT_STREQ(std::string(b->m_EnNameFULL, sizeof b->m_EnNameFULL).c_str(), "full Thing 7");
    EXPECT_EQ(cache.m_ItemDatas.GetCount(), 0) << "no definition is made";
    EXPECT_EQ(cache.LoadItemDataNow_NOICON(7), b);

    CDuItemDataMenber* m = cache.GetItemDataMenber(8);
    land();
    ASSERT_EQ(cache.IsLoaded(m), 1);
    const s16 before = uselastBin;
    DUITEM_BINDATA* copied = cache.LoadItemDataNow_NOICON(8);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(uselastBin, before + 1);
    EXPECT_STREQ(std::string(copied->m_Name, sizeof copied->m_Name).c_str(), "Thing 8");

    for (std::uint32_t n = 10; n < 10 + 200; ++n) ASSERT_NE(cache.LoadItemDataNow_NOICON(n), nullptr) << n;
    bool seven = false;
    for (const DUITEM_BINDATA& r : g_DuItemBinData) seven = seven || r.m_ItemNo == 7;
    EXPECT_FALSE(seven) << "200 records later item 7 has left the ring";

    CDuItemDataMenber* converted = BINDATAtoMenber(copied);
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(converted->IsReady());
    EXPECT_EQ(BINDATAtoMenber(nullptr), nullptr);
  });
}

// Help lines: a run of lines ended by two zeros, empty lines between others counted, at most
// eight, and never a byte past the 128-byte field (a field with no zero at all is one line).
TEST(ItemDefinition, HelpLinesStayInsideTheirField) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> help;
    std::vector<std::string> lines;
  };
  auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  using namespace std::string_literals;
  const std::vector<Case> cases = {
      {"two lines", bytes("A\0B\0\0"s), {"A", "B"}},
      {"no text", bytes("\0\0"s), {}},
      {"a blank line between", bytes("A\0\0C\0\0"s), {"A", "", "C"}},
      {"nine lines keep eight", bytes("1\0002\0003\0004\0005\0006\0007\0008\0009\0\0"s), {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"a full field", std::vector<std::uint8_t>(128, 'x'), {std::string(128, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      itemtest::CacheScope scope(true);
      datapack::ItemRecord r = named(5, "Helpful");
      r.rawHelp = c.help;
      CDuItemDataMenber* m = itemtest::land(scope.cache(), r);
      ASSERT_EQ(scope.cache().IsLoaded(m), 1);
      ASSERT_EQ(m->m_HelpLineNum, static_cast<int>(c.lines.size()));
      for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(m->m_pHelpStr[i], c.lines[i]) << i;
    });
  }
}

// A name that fills its 22 bytes has no terminator in the record: every copy stops at the field.
// An icon whose size would run past the record, and one of size 0, make no icon object.
TEST(ItemDefinition, FullNamesAndOversizedIconsStayBounded) {
  uitest::onElementHeap([] {
    itemtest::CacheScope scope(false);
    CDuItemData& cache = scope.cache();
    datapack::ItemRecord r = named(9, "x");
    r.name = std::string(22, 'N');
    r.enName = std::string(22, 'E');
    r.iconSize = 4000;
    CDuItemDataMenber* m = itemtest::land(cache, r);
    ASSERT_EQ(cache.IsLoaded(m), 1);
    EXPECT_EQ(std::string(m->Name()), std::string(22, 'N'));
    EXPECT_EQ(std::string(m->GetLongItemName()), std::string(22, 'N'));
    DUITEM_BINDATA* b = storeItemBin(m);
    EXPECT_EQ(std::string(b->m_Name, sizeof b->m_Name), std::string(22, 'N'));
    EXPECT_EQ(b->m_EnNameFULL[22], '\0') << "the full name's copy stops at the 22-byte field";
    EXPECT_EQ(std::string(BINDATAtoMenber(b)->Name()), std::string(22, 'N'));
    for (int i = 0; i < 3; ++i) m->DrawIcon(0, 0, 1.0f, 0x80808080u);
    EXPECT_EQ(m->m_pIcon, nullptr) << "an icon size of 4,000 draws no icon";

    datapack::ItemRecord plain = named(10, "y");
    CDuItemDataMenber* p = itemtest::land(cache, plain);
    ASSERT_EQ(cache.IsLoaded(p), 1);
    p->DrawIcon(0, 0, 1.0f, 0x80808080u);
    EXPECT_EQ(p->m_pIcon, nullptr) << "no icon bytes, no icon";
  });
}

// The look-ups of page 12 (races 0-13, slots 14-23, skills 24-41): a skill by its table, the
// first slot of a mask in the table's order, a race mask equal to an entry before one that
// shares a bit; "" for none and while the page is not loaded.
TEST(ItemDefinition, SkillSlotAndRaceLookUps) {
  EXPECT_STREQ(GetStrSKILL(1), "");
  uitest::onElementHeap([] {
    std::string source = ".version 2\n";
    for (int i = 0; i < 42; ++i) source += std::to_string(i) + ": t" + std::to_string(i) + "\n";
    std::vector<std::uint8_t> page;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(source, &page, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(12, page.data(), static_cast<u32>(page.size())), 1);
    struct Case {
      const char* what;
      const char* got;
      const char* want;
    };
    const Case cases[] = {
        {"skill 1 (skill + 1 = 2)", GetStrSKILL(1), "t24"},     {"skill 12 (13)", GetStrSKILL(12), "t35"},
        {"skill 25 (26)", GetStrSKILL(25), "t36"},               {"skill 48 (49)", GetStrSKILL(48), "t41"},
        {"skill 13 (14): none", GetStrSKILL(13), ""},           {"slot 0x0030: 0x0010 first", GetStrITEMBODYPOS(0x30), "t14"},
        {"slot 0x0040 before 0x2000", GetStrITEMBODYPOS(0x2040), "t17"}, {"slot 0x0001: none", GetStrITEMBODYPOS(1), ""},
        {"race 510 exactly", GetStrITEMRACE(510), "t0"},         {"race 8 exactly", GetStrITEMRACE(8), "t7"},
        {"race 0x202 shares a bit with 510", GetStrITEMRACE(0x202), "t0"}, {"race 1: none", GetStrITEMRACE(1), ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.want) << c.what;
    StringPageDestroy(12);
  });
  EXPECT_EQ(IsBothHandSkill(1), 1);
  EXPECT_EQ(IsBothHandSkill(2), 0);
  EXPECT_EQ(IsBothHandSkill(12), 1);
  EXPECT_EQ(IsBothHandSkill(13), 0);
}

}  // namespace
}  // namespace item_data_test
