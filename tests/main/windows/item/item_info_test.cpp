// The item description window over the window manager and the item cache's real definitions:
// its layout by the number of extra lines (help lines past two, the English race line, the
// extra line), capped at six; its place by side; the chat-group line and colour, grey when
// locked, none for an unknown group; the fish line; the same item shown twice.
#include <gtest/gtest.h>

#include <string>

#include "console/bytes/bytes.h"
#include "main/ui/game_status.h"
#include "main/windows/item/item_info.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace item_info_test {
namespace {

using itemwindows::World;

// The height of the window's frame: the test layouts grow by 16 a line.
int height(const CDuItemInfo& info) {
  DURECT r;
  info.m_pParentMCD->GetWindowLocate(r);
  return r.bottom - r.top;
}

datapack::ItemRecord withHelp(std::uint32_t no, int lines) {
  datapack::ItemRecord r = itemworld::records()[7];
  r.itemNo = no;
  r.help.clear();
  for (int i = 0; i < lines; ++i) r.help.push_back("h" + std::to_string(i));
  return r;
}

// The layout follows the help: none and two lines the first layout, each line past two one more,
// nine lines (eight kept) the last.
TEST(ItemInfo, TheLayoutFollowsTheHelpLines) {
  itemwindows::withWindows([](World& w) {
    struct Case {
      std::uint32_t item;
      int help, lines;
    };
    const Case cases[] = {{3, 0, 0}, {4, 2, 0}, {5, 3, 1}, {6, 5, 3}, {7, 9, 6}};
    for (const Case& c : cases) itemtest::land(w.items->cache(), withHelp(c.item, c.help));
    g_pDuItemInfo->Open(0, 1, 0);
    ASSERT_TRUE(w.open(kItemInfoMenuId));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.help);
      g_pDuItemInfo->SetItemInfo(static_cast<u16>(c.item), 0, SAVE_ITEM_CATEGORY_PROPERTY);
      w.frame(3);
      EXPECT_EQ(g_pDuItemInfo->m_lines, c.lines);
      EXPECT_EQ(height(*g_pDuItemInfo), 56 + 16 * c.lines) << CDuItemInfo::LayoutId(c.lines);
    }
    g_pDuItemInfo->SetItemInfo(u16{0}, 0, SAVE_ITEM_CATEGORY_PROPERTY);
    w.frame(2);
    EXPECT_EQ(g_pDuItemInfo->m_lines, 0) << "an emptied window";
    EXPECT_EQ(g_pDuItemInfo->m_pIDM, nullptr);
  });
}

// In English an armour piece with races takes a line more (its equipment line goes under the
// name) than in Japanese.
TEST(ItemInfo, EnglishArmourWithRacesTakesOneMoreLine) {
  for (bool english : {true, false}) {
    SCOPED_TRACE(english);
    itemwindows::withWindows(
        [&](World& w) {
          datapack::ItemRecord vest = itemworld::records()[5];
          vest.help = {"a", "b", "c"};
          itemtest::land(w.items->cache(), vest);
          g_pDuItemInfo->OpenInfo(0, 0x3005, 0, SAVE_ITEM_CATEGORY_PROPERTY);
          w.frame(3);
          EXPECT_EQ(g_pDuItemInfo->m_lines, english ? 2 : 1);
        },
        english);
  }
}

// Each side has its place and exclusion area; only side 0 follows the message window.
TEST(ItemInfo, SidesPlaceTheWindow) {
  itemwindows::withWindows([](World& w) {
    struct Case {
      char side;
      int x, y;
      u16 area;
    };
    for (const Case& c : {Case{0, 16, 240, 12}, Case{1, 130, 240, 10}, Case{2, 16, 48, 80}}) {
      SCOPED_TRACE(static_cast<int>(c.side));
      g_pDuItemInfo->Open(c.side, 1, 0);
      w.frame();
      g_pDuItemInfo->ChaseMessage();
      CDuMenuCtrlData* m = g_pDuItemInfo->m_pParentMCD;
      ASSERT_NE(m, nullptr);
      DURECT r;
      m->GetWindowLocate(r);
      EXPECT_EQ(r.left, c.x);
      EXPECT_EQ(r.top, c.y);
      EXPECT_EQ(m->m_MenuExecluseArea, c.area);
      EXPECT_EQ((m->m_MenuProperty & 0x1000) != 0, c.side == 0);
      g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
      w.frame(2);
    }
  });
}

// The extra lines: a chat-group item shows its group (grey with lock flag 4) in the group's
// colour, or nothing in the neutral colour when its group is unknown; a fish shows its two
// numbers; the same item and slot again keep what was set up.
TEST(ItemInfo, ChatGroupAndFishLines) {
  itemwindows::withWindows([](World& w) {
    GC_ITEM_DATA& link = w.items->put(0, 7, 513, 1, 4);
    GC_ITEM_DATA& fish = w.items->put(0, 8, 0x1020);
    le::store16(fish.Data, 12);
    le::store16(fish.Data + 2, 34);
    RoStatusHooks h = RoStatusGetHooks();
    h.item_data = [](int cate, int tbl) -> u8* {
      GC_ITEM_DATA* d = gcItemIndex(cate, tbl);
      return d ? d->Data : nullptr;
    };
    RoStatusSetHooks(h);

    g_pDuItemInfo->Open(0, 1, 0);
    g_pDuItemInfo->SetItemInfo(&link, SAVE_ITEM_CATEGORY_PROPERTY);
    w.frame(3);
    EXPECT_EQ(std::string(g_pDuItemInfo->m_Name), "") << "no group in the record";
    EXPECT_EQ(g_pDuItemInfo->m_Color, 0x80808080u);

    link.Data[8] = 1;  // the group's flag
    le::store16(link.Data + 6, 0x0F08);
    w.frame();
    EXPECT_EQ(g_pDuItemInfo->m_Name[0], '<');
    EXPECT_EQ(g_pDuItemInfo->m_Broken, 1) << "lock flag 4";
    EXPECT_NE(g_pDuItemInfo->m_Color, 0x80808080u);
    const u64 colour = g_pDuItemInfo->m_Color;
    g_pDuItemInfo->SetItemInfo(&link, SAVE_ITEM_CATEGORY_PROPERTY);
    EXPECT_EQ(g_pDuItemInfo->m_Color, colour) << "the same item in the same slot keeps its colour";
    w.frame();
    EXPECT_EQ(g_pDuItemInfo->m_lines, 1) << "the extra line";

    g_pDuItemInfo->SetItemInfo(&fish, SAVE_ITEM_CATEGORY_PROPERTY);
    EXPECT_EQ(g_pDuItemInfo->m_Color, 0x80808080u) << "another item resets the colour";
    w.frame(2);
    EXPECT_EQ(std::string(g_pDuItemInfo->m_Name), "<12[Im]/34[Pz]>");
    le::store16(fish.Data, 0);
    w.frame();
    EXPECT_EQ(std::string(g_pDuItemInfo->m_Name), "");
  });
}

}  // namespace
}  // namespace item_info_test
