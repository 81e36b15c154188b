// What the item windows draw, decoded from the frame's 2D packet and as pictures
// (tests/main/windows/item/golden): the stack counts of the item icons' four forms, the money
// entry with its edited digit marked, the item description's name, property marks, equipment
// line and help lines, the cast bar half way, the use sub-menu beside the inventory, the
// synthesis window with three ingredients and the treasure pool with a rolled and a passed row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "main/core/kernel_config.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/item_use_menu.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/loot.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/windows/item/windows_fixture.h"
#include "tools/datapack/icon.h"
#include "tools/datapack/string_page.h"
#include "tools/mkdata/sample.h"

namespace item_draw_test {
namespace {

using uitest::DrawnQuad;

constexpr char kFrames[] = "menu    frames  ";
constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kMarkColour[2] = {0x80A02060u, 0x802060A0u};  // property bits 15 and 14 (no frame part's)

// "menu    windowps" with the description's property marks 294 (12 x 12) and 295 (10 x 12)
// and small fillers before them.
datapack::YshFile partsFile() {
  std::vector<uitest::PlainShape> shapes(296, {4, 4, 0x80303030u});
  shapes[294] = {12, 12, kMarkColour[0]};
  shapes[295] = {10, 12, kMarkColour[1]};
  return uitest::plainShapes("menu    windowps", shapes);
}

class ItemDrawTest : public uitest::DrawTest {
 protected:
  ~ItemDrawTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  }
  // The item windows' world (English) over the test's shape files, the frame shapes found.
  void withWindows(const std::function<void(itemwindows::World&)>& body, const std::vector<uitest::MenuRow>& extra = {}) {
    uitest::drawLanguage() = 2;
    run({uitest::menuFontFile(), uitest::frameShapes(kFrames), partsFile()}, [&] {
      RoCommonInit();
      ASSERT_NE(g_shape[0], nullptr);
      g_DuMenuMng.m_FrameShape = shapeFile(kFrames);
      ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
      ObGraInitShape();
      itemwindows::World w(true, extra);
      body(w);
    });
  }
  // Frames until the window of `id` has finished opening, each into a packet of its own.
  void settle(itemwindows::World& w, int frames = 30) {
    for (int i = 0; i < frames; ++i) frame([&] { w.frame(); });
  }
  // Frames with the frame count moving on, as the icons need to be placed and then drawn; the
  // count put back; the last frame's draws.
  std::vector<DrawnQuad> iconFrames(itemwindows::World& w, int frames) {
    const s64 saved = ::when;
    std::vector<DrawnQuad> drawn;
    for (int i = 0; i < frames; ++i) {
      ++::when;
      drawn = frame([&] { w.frame(); });
    }
    ::when = saved;
    return drawn;
  }
  // Frames (each into its packet) until the window of `id` is current and takes keys.
  CDuMenuCtrlData* current(itemwindows::World& w, const char* id) {
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
    for (int i = 0; i < 40 && m && (g_DuMenuMng.m_pCurMCD != m || m->m_InputDelay > 0); ++i) frame([&] { w.frame(); });
    return m && g_DuMenuMng.m_pCurMCD == m ? m : nullptr;
  }
  // The picture of the smallest rectangle holding the windows' frames, 8 pixels around.
  console::host::Image windowsPicture(std::initializer_list<const char*> ids) {
    DURECT all{10000, 10000, -10000, -10000};
    for (const char* id : ids) {
      CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
      EXPECT_NE(m, nullptr) << id;
      if (!m) continue;
      DURECT r;
      m->GetWindowLocate(r);
      all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
             std::max(all.bottom, r.bottom)};
    }
    return picture(all.left - 8, all.top - 8, all.right - all.left + 16, all.bottom - all.top + 16);
  }
};

// The glyph draws of the menu font, left to right, of those whose top lies in [y0, y1).
std::vector<DrawnQuad> glyphs(const std::vector<DrawnQuad>& draws, int y0, int y1) {
  std::vector<DrawnQuad> out;
  for (const DrawnQuad& d : draws)
    if (d.v0 / 16 == uitest::kMenuFontMark && d.y >= y0 && d.y < y1) out.push_back(d);
  std::stable_sort(out.begin(), out.end(), [](const DrawnQuad& a, const DrawnQuad& b) { return a.x16 < b.x16; });
  return out;
}

// The stack count beside an icon ("%2d" right-aligned 30 right and 22 below the icon's place):
// never for money nor for a count of 0; the record and slot forms only for items that stack
// (the potion's limit 12, the sword's 1), the number forms whatever the limit.
TEST_F(ItemDrawTest, StackCountsBesideTheIcons) {
  withWindows([&](itemwindows::World& w) {
    CDuItemData& cache = w.items->cache();
    datapack::ItemRecord money;
    money.itemNo = 0xFFFF;
    money.kind = 9;
    money.name = money.enName = "Coins";
    itemtest::land(cache, money);
    GC_ITEM_DATA potion{}, sword{};
    potion.Head.ItemNo = 0x1001;
    sword.Head.ItemNo = 0x4001;
    struct Case {
      const char* what;
      std::function<void()> draw;
      const char* count;
    };
    const Case cases[] = {
        {"number, potion", [&] { cache.DrawIcon(0x1001u, 100, 100, s16{7}, kNeutral); }, " 7"},
        {"number, sword", [&] { cache.DrawIcon(0x4001u, 100, 100, s16{1}, kNeutral); }, " 1"},
        {"number, money", [&] { cache.DrawIcon(0xFFFFu, 100, 100, s16{500}, kNeutral); }, ""},
        {"number, count 0", [&] { cache.DrawIcon(0x1001u, 100, 100, s16{0}, kNeutral); }, ""},
        {"record, potion", [&] { cache.DrawIcon(&potion, 100, 100, 1.0f, 12, kNeutral); }, "12"},
        {"record, sword", [&] { cache.DrawIcon(&sword, 100, 100, 1.0f, 1, kNeutral); }, ""},
        {"slot, potion", [&] { cache.DrawIcon(0x1001u, 3, 100, 100, 0.5f, 99, kNeutral); }, "99"},
        {"slot, sword", [&] { cache.DrawIcon(0x4001u, 3, 100, 100, 1.0f, 2, kNeutral); }, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::vector<DrawnQuad> drawn = frame(c.draw);
      const std::vector<DrawnQuad> count = glyphs(drawn, 0, uitest::kScreenH);
      std::string text;
      for (const DrawnQuad& g : count) text += static_cast<char>(g.u0 / 16 + 32);
      EXPECT_EQ(text, c.count);
      if (!count.empty()) {
        std::string t = c.count;
        const std::vector<DrawnQuad> at =
            glyphs(frame([&] { RoDrawStringReverse(130, 122, t.data(), kNeutral, 0); }), 0, uitest::kScreenH);
        ASSERT_EQ(at.size(), count.size());
        EXPECT_EQ(count.front().x16, at.front().x16) << "right-aligned 30 right of the icon";
        EXPECT_EQ(count.front().y16, at.front().y16) << "22 below it";
      }
    }
  });
}

// The amount with the edited digit in the mark colour and the zeros below it shown ("005" for 5
// at the hundreds), right-aligned 127 inside the window; the limit after "/" on the line below.
TEST_F(ItemDrawTest, TheMoneyEntryMarksTheEditedDigit) {
  withWindows([&](itemwindows::World& w) {
    const u32 marked = glyphs(frame([&] { RoDrawString(10, 10, "0", CDuMoneyCtrl::kMarkColour); }), 0, 448)[0].rgba;
    const u32 plain = glyphs(frame([&] { RoDrawString(10, 10, "0", kNeutral); }), 0, 448)[0].rgba;
    ASSERT_NE(marked, plain);
    struct Case {
      int num, max, lefts;
      const char* amount;  // as drawn, the marked glyph in brackets
    };
    const Case cases[] = {
        {5, 1234, 2, "[0]05  G"},
        {1234, 5000, 0, "1,23[4]  G"},
        {1234, 5000, 3, "[1],234  G"},
        {0, 80, 0, "[0]  G"},
        {70, 80, 1, "[7]0  G"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.amount);
      w.w->moneyCtrl.Open(c.num, c.max, nullptr, nullptr);
      settle(w);
      for (int i = 0; i < c.lefts; ++i) w.w->moneyCtrl.OnKeyDown(4, 0);
      const DURECT r = w.w->moneyCtrl.m_rect;
      const std::vector<DrawnQuad> drawn = frame([&] { w.frame(); });
      std::string text, plainText;
      const std::vector<DrawnQuad> amount = glyphs(drawn, r.top + 22, r.top + 30);
      for (const DrawnQuad& g : amount) {
        const char b = static_cast<char>(g.u0 / 16 + 32);
        text += g.rgba == marked ? std::string("[") + b + "]" : std::string(1, b);
        plainText += b;
      }
      EXPECT_EQ(text, c.amount);
      const std::vector<DrawnQuad> at = glyphs(
          frame([&] { RoDrawStringReverse(static_cast<short>(r.left + 127), static_cast<short>(r.top + 22), plainText.data(), kNeutral, 0); }),
          0, uitest::kScreenH);
      ASSERT_FALSE(amount.empty());
      ASSERT_EQ(at.size(), amount.size());
      EXPECT_EQ(amount.back().x16, at.back().x16) << "right-aligned 127 inside the window";
      EXPECT_EQ(uitest::menuFontText(drawn, r.top + 36, r.top + 44).substr(0, 1), "/");
      if (c.num == 5) uitest::expectGolden("money_entry_hundreds.png", picture(r.left - 8, r.top - 8, 216, 76));
      w.w->moneyCtrl.Close();
      settle(w, 10);
    }
  });
}

// An English armour piece with both property marks and three help lines: the capitalised full
// name right of the icon, the marks from 52 left of the window's right edge (the second after the
// first), the slot and race line under the name (the sample's page 12) and the help lines under
// that, 16 apart; the layout with two extra lines.
TEST_F(ItemDrawTest, TheDescriptionOfAnArmourPiece) {
  withWindows([&](itemwindows::World& w) {
    datapack::ItemRecord vest = itemworld::records()[5];
    vest.itemNo = 0x3006;
    vest.property = 0xC000;
    vest.fullName = "padded vest";
    vest.help = {"Quilted cloth.", "Warm in winter.", "Sold in the village."};
    itemtest::land(w.items->cache(), vest);
    std::vector<std::uint8_t> page;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(mkdata::sampleItemTexts(), &page, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(12, page.data(), static_cast<u32>(page.size())), 1);
    struct Unload {
      ~Unload() { StringPageDestroy(12); }
    } unload;
    w.items->put(0, 4, 0x3006);
    w.items->complete();
    w.w->info.OpenInfo(0, 0x3006, 4, SAVE_ITEM_CATEGORY_PROPERTY);
    settle(w);
    EXPECT_EQ(w.w->info.m_lines, 2) << "a help line past two and the race line";
    const DURECT r = w.w->info.m_rect;
    const std::vector<DrawnQuad> drawn = frame([&] { w.frame(); });

    std::vector<DrawnQuad> marks;
    for (const DrawnQuad& d : drawn)
      if (d.rgba == kMarkColour[0] || d.rgba == kMarkColour[1]) marks.push_back(d);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].rgba, kMarkColour[0]);
    EXPECT_EQ(marks[0].x, r.right - 52);
    EXPECT_EQ(marks[0].y, r.top + 4);
    EXPECT_EQ(marks[1].x, r.right - 52 + 12) << "after the first mark's width";

    // The text lines (the glyph sheet's sprites) by their tops, left of the marks.
    std::set<int> tops;
    int left = 10000;
    for (const DrawnQuad& d : drawn)
      if (d.prim == 6 && d.v0 / 16 != uitest::kMenuFontMark && d.x >= r.left + 40 && d.x < r.right - 60 &&
          d.y >= r.top && d.y < r.bottom) {
        tops.insert(d.y);
        left = std::min(left, d.x);
      }
    for (int line = 0; line < 5; ++line)
      EXPECT_TRUE(tops.count(r.top + 4 + 16 * line)) << "a line at " << 4 + 16 * line;
    EXPECT_EQ(left, r.left + 51);
    uitest::expectGolden("item_description_armour.png", picture(r.left - 8, r.top - 8, r.right - r.left + 16,
                                                                 r.bottom - r.top + 16));
  });
}

// The cast bar half way through a cast of 3 units (60 frame steps): the bar half filled and
// "50" before the percent mark, at its own place while no gauge window is open.
TEST_F(ItemDrawTest, TheCastBarAtHalf) {
  withWindows([&](itemwindows::World& w) {
    ASSERT_NE(g_pDuCastTime, nullptr);
    g_pDuCastTime->OpenCastTime(3);
    settle(w, 31);
    EXPECT_NEAR(g_pDuCastTime->m_percent, 0.5f, 0.02f);
    CDuMenuCtrlData* bar = g_DuMenuMng.GetMenuCtrlData(kCastTimeMenuId);
    ASSERT_NE(bar, nullptr);
    DURECT r;
    bar->GetWindowLocate(r);
    frame([&] { w.frame(); });
    uitest::expectGolden("cast_bar_half.png", picture(r.left - 8, r.top - 8, r.right - r.left + 16, r.bottom - r.top + 16));
  });
}

// The inventory with the potions, a stone, the crystals and a trout, sorted as the window lists
// them; each of the four with an icon of a colour of its own.
void fillInventory(itemwindows::World& w) {
  const std::pair<u16, u32> icons[] = {
      {0x1001, 0x80C04040u}, {1, 0x80808080u}, {0x1010, 0x804040C0u}, {0x1020, 0x8040C0C0u}};
  for (auto [itemNo, rgba] : icons)
    for (datapack::ItemRecord r : itemworld::records())
      if (r.itemNo == itemNo) {
        r.icon = datapack::iconMtxData(datapack::iconTexture("icon/a", 24, 24, rgba));
        itemtest::land(w.items->cache(), r);
      }
  itemworld::World& it = *w.items;
  it.put(0, 0, 0xFFFF, 100);
  it.put(0, 3, 0x1001, 5);
  it.put(0, 4, 1, 1);
  it.put(0, 5, 0x1010, 3);
  it.put(0, 6, 0x1020);
  it.complete();
  w.frame(2);
  it.container(0).Sort(0, UG_ITEM_SORT_KIND);
}

// OK on the potions' row: the use sub-menu opens right of the inventory, "use" open to choose,
// the inventory behind it still listing the stacks with the potions' row marked.
TEST_F(ItemDrawTest, TheUseSubMenuBesideTheInventory) {
  withWindows([&](itemwindows::World& w) {
    fillInventory(w);
    g_pRoWndItem->Open(nullptr);
    CDuMenuCtrlData* inventory = current(w, kInventoryMenuId);
    ASSERT_NE(inventory, nullptr);
    int row = -1;
    for (int r = 0; r < g_pRoWndItem->m_idx; ++r)
      if (const GC_ITEM_DATA* d = g_pRoWndItem->GetIdxData(r); d && d->Head.ItemIndex == 3) row = r;
    ASSERT_GE(row, 0);
    g_pRoWndItem->SetCurPos(0, static_cast<short>(row + 1));
    settle(w, 2);
    inventory->OnKeyDown(5);
    CDuMenuCtrlData* use = current(w, kItemUseMenuId);
    ASSERT_NE(use, nullptr);
    EXPECT_NE(use->GetButtonStatus(RoWndItemUse::kButtonUse), DU_MENUCTRL_DISABLE) << "the potion can be used";
    iconFrames(w, 3);
    uitest::expectGolden("use_sub_menu.png", windowsPicture({kInventoryMenuId, kItemUseMenuId}));
  });
}

// The synthesis of the crystals with two potions, the stone and the trout placed: an icon in
// each of the three ingredients' slots and the potions' count.
TEST_F(ItemDrawTest, TheSynthesisWithThreeIngredients) {
  withWindows([&](itemwindows::World& w) {
    fillInventory(w);
    g_pRoWndItem->Open(g_pItemCtrlList);
    ASSERT_NE(current(w, kInventoryMenuId), nullptr);
    ASSERT_NE(g_pRoWndCombine->Open(5, 0x1010), 0);
    CDuMenuCtrlData* combine = current(w, kCombineMenuId);
    ASSERT_NE(combine, nullptr);
    const std::pair<int, int> ingredients[] = {{3, 2}, {4, 1}, {6, 1}};
    short button = 1;
    for (auto [slot, count] : ingredients) {
      combine->SetCursol(button++, 0);
      GC_ITEM_DATA* item = gcItemIndex(0, static_cast<u8>(slot));
      ASSERT_NE(item, nullptr);
      RoWndCombineCtrl::CmbSetItemCB(count, item);
      settle(w, 1);
    }
    EXPECT_EQ(g_pRoWndCombine->m_item[0], 0x1001);
    EXPECT_EQ(g_pRoWndCombine->m_item[1], 1);
    EXPECT_EQ(g_pRoWndCombine->m_item[2], 0x1020);
    const std::vector<DrawnQuad> drawn = iconFrames(w, 3);
    DURECT r;
    combine->GetWindowLocate(r);
    int ingredientIcons = 0;
    for (const DrawnQuad& d : drawn)
      if (d.prim == 6 && d.x >= r.left && d.x < r.right && d.y >= r.top && d.y < r.bottom) {
        if (d.w == 24 && d.h == 24) ++ingredientIcons;
      }
    EXPECT_EQ(ingredientIcons, 3) << "one icon in each ingredient's slot";
    uitest::expectGolden("synthesis_three_ingredients.png", windowsPicture({kCombineMenuId}));
  });
}

// The treasure pool of two entries, the potions rolled for (512: blue) and the stone passed
// (-1: grey), oldest first.
TEST_F(ItemDrawTest, ThePoolWithARolledAndAPassedRow) {
  withWindows([&](itemwindows::World& w) {
    fillInventory(w);
    const std::pair<u16, s16> entries[] = {{0x1001, 512}, {1, -1}};
    for (int i = 0; i < 2; ++i) {
      GC_TROPHY& t = w.items->zone().ItemSys.TrophyTbl[i];
      t = GC_TROPHY{};
      t.Use = 2;
      t.Item.Head.ItemNo = entries[i].first;
      t.Item.Head.stack = 1;
      t.itemUpdateTime = static_cast<u32>(10 + i);
      t.Point = entries[i].second;
    }
    g_pDuLoot->OpenLoot();
    ASSERT_NE(current(w, kLootMenuId), nullptr);
    EXPECT_EQ(g_pDuLoot->m_max, 2);
    iconFrames(w, 3);
    uitest::expectGolden("loot_rolled_passed.png", windowsPicture({kLootMenuId}));
    g_pDuLoot->CloseLoot();
    for (int i = 0; i < 2; ++i) w.items->zone().ItemSys.TrophyTbl[i] = GC_TROPHY{};
    settle(w, 2);
  });
}

// The storage window with the room storage's stack of potions and a laid-out table beside the
// inventory at its second place: the storage list current, the table greyed.
TEST_F(ItemDrawTest, TheStorageWindowBesideTheInventory) {
  RoWndBank* const saved = g_pRoWndBank;
  {
    RoWndBank bank;
    g_pRoWndBank = &bank;
    const std::vector<uitest::MenuRow> rows = {{kStorageMenuId, DuPrimitiveOf(&g_pRoWndBank), 0x10002 | 0x8, 0x01, 1, 0, 0,
                                                itemwindows::layout(kStorageMenuId, 16, 48, 180, 190, 10, 172, 18), true}};
    withWindows(
        [&](itemwindows::World& w) {
          fillInventory(w);
          itemworld::World& it = *w.items;
          it.put(1, 0, 0xFFFF, 0);
          it.put(1, 1, 0x1001, 3);
          it.put(1, 2, 0x1030).Data[1] = 0x40;  // laid out in the room
          it.complete();
          w.frame(2);
          it.container(1).Sort(0, UG_ITEM_SORT_KIND);
          g_pRoWndBank->Open(g_pMyroomBankCtrl);
          ASSERT_NE(current(w, kStorageMenuId), nullptr);
          ASSERT_EQ(g_pRoWndBank->m_idx, 2);
          EXPECT_EQ(static_cast<u32>(g_pRoWndBank->m_item[1].m_color[1]), kItemRowDisabled) << "the laid-out table";
          iconFrames(w, 3);
          uitest::expectGolden("storage_beside_inventory.png", windowsPicture({kStorageMenuId, kInventoryMenuId}));
        },
        rows);
  }
  g_pRoWndBank = saved;
}

}  // namespace
}  // namespace item_draw_test
