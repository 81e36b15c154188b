// The shop windows over the item windows' world and the window manager: the shop's opening and
// walk-away, the buy list (its 16-entry bound whatever the shop announces, colours, quantity
// limits, the confirmation and the request), the sell list (what is grey, the appraisal on the
// first OK, the stack re-check, the sale's two requests), the appraisal table, the handler
// registration, the English widths; the guild shop's hours, notices, lists and trade results;
// the bazaar's shopper count and names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_shop.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/money.h"
#include "main/windows/shop/bazaar.h"
#include "main/windows/shop/guild.h"
#include "main/windows/shop/shop.h"
#include "main/windows/shop/shop_util.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/windows/item/windows_fixture.h"
#include "tools/datapack/string_page.h"

namespace shop_test {
namespace {

using itemwindows::World;
using Sent = itemworld::World::Sent;

// The messages the windows write: a store over a chat log, with string pages whose texts name
// their numbers ("E127") and the notices' texts with their marks.
struct Messages {
  Messages() {
    saved = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    std::string errors = ".version 2\n.date 1\n", messages = errors, notices = errors, days = errors;
    for (int n : {69, 123, 127, 128, 129, 130, 131, 153, 154, 162}) errors += std::to_string(n) + ": E" + std::to_string(n) + "\n";
    messages += "40: bought from {str 0}\n41: {str 0} closed\n44: Everything\n";
    notices += "14: {str 0} looks\n15: {str 0} leaves\n25: open from {str 0} to {str 1}\n26: closed on {str 0}\n";
    for (int d = 0; d < 8; ++d) days += std::to_string(d) + ": Day" + std::to_string(d) + "\n";
    load(7, errors);
    load(9, messages);
    load(10, notices);
    load(17, days);
  }
  ~Messages() {
    for (int p : {7, 9, 10, 17}) StringPageDestroy(p);
    g_pMsgZurData = saved;
  }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  static void load(int page, const std::string& source) {
    std::vector<std::uint8_t> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(source, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : log.takeNew()) out.push_back(m.text);
    return out;
  }
  uitest::ChatLog log;
  CDuMsgZurData* saved = nullptr;
};

// The shop's windows in the manager: the list of 10 rows, the menus, the two confirmations.
std::vector<uitest::MenuRow> shopRows() {
  using itemwindows::layout;
  std::vector<uitest::MenuRow> rows;
  auto row = [&](const char* id, DuPrimitiveRef ref, u32 property, datapack::MenuLayout l) {
    rows.push_back({id, ref, property | 0x8, 0x01, 1, 0, 0, std::move(l), true});
  };
  row(kShopMenuId, DuPrimitiveOf(&g_pRoWndShop), 0x30002, layout(kShopMenuId, 16, 48, 300, 190, 10));
  row(kShopMainMenuId, DuPrimitiveOf(&g_pRoWndShopMain), 0x21002, layout(kShopMainMenuId, 330, 48, 100, 44, 2, 80));
  row(kShopBuyYnMenuId, DuPrimitiveOf(&g_pRoWndShopBuyYn), 0x2, layout(kShopBuyYnMenuId, 160, 176, 192, 72, 2, 64));
  row(kShopSellYnMenuId, DuPrimitiveOf(&g_pRoWndShopSellYn), 0x2, layout(kShopSellYnMenuId, 160, 176, 192, 72, 2, 64));
  row(kGuildMenuId, DuPrimitiveOf(&g_pRoWndGuildMain), 0x21002, layout(kGuildMenuId, 330, 48, 100, 44, 2, 80));
  return rows;
}

// The shop's objects the list window makes; the own character at the origin.
struct Shop {
  explicit Shop(World& w) : world(w) {
    savedWidth = g_defwidth;
    std::memcpy(savedOffsets, roshop_offset, sizeof savedOffsets);
    savedSellnum = sellnum;
    savedCnt = g_BazarCnt;
    shop = new RoWndShop;
    g_pRoWndShop = shop;
    guild = new RoWndGuildMain;
    g_pRoWndGuildMain = guild;
    // What the player carries, as the zone session answers it.
    savedStatus = RoStatusGetHooks();
    RoStatusHooks st = savedStatus;
    st.item_look_start = [](int cate) {
      const GC_ITEM_DATA* d = gcItemLookStart(cate);
      return d ? static_cast<int>(d->Head.ItemNo) : -1;
    };
    st.item_look_next = [] {
      const GC_ITEM_DATA* d = gcItemLookNext();
      return d ? static_cast<int>(d->Head.ItemNo) : -1;
    };
    RoStatusSetHooks(st);
    own = itemwindows::putCharacter(kOwn, 0x1000, 0.0f);
    w.items->zone().ActIndex = kOwn;
  }
  ~Shop() {
    if (g_pRoWndShop && g_pRoWndShop->IsDrawWindow()) g_pRoWndShop->Close();
    g_DuMenuMng.DestroyDrawMenu(kShopMainMenuId);
    g_DuMenuMng.DestroyDrawMenu(kGuildMenuId);
    world.frame();
    delete guild;
    g_pRoWndGuildMain = nullptr;
    delete shop;
    g_pRoWndShop = nullptr;
    ActerBuffPtr[kOwn] = nullptr;
    delete own->actp;
    delete own;
    g_defwidth = savedWidth;
    std::memcpy(roshop_offset, savedOffsets, sizeof savedOffsets);
    sellnum = savedSellnum;
    g_BazarCnt = savedCnt;
    RoStatusSetHooks(savedStatus);
  }
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  // Shop entry `index` of the zone's table.
  void goods(int index, u16 itemNo, u32 price) {
    GC_SHOP_ITEM& e = world.items->zone().ShopSys.ShopItemTbl[index];
    e.ItemPrice = price;
    e.ItemNum = 1;
    e.Item = GC_ITEM_DATA{};
    e.Item.Head.ItemNo = itemNo;
  }
  // The shop-open packet announcing `goods` entries.
  char open(u32 goods) {
    GP_GAME g;
    g.SetID(GP_SERV_COMMAND_SHOP_OPEN);
    g.SetSize2(2);
    le::store16(g.bytes() + 4, static_cast<u16>(goods));
    return RoWndShopMain::RecvShopOpen(&world.items->zone(), nullptr, &g);
  }
  void appraisal(u8 slot, u32 price) {
    GP_GAME g;
    g.SetID(GP_SERV_COMMAND_SHOP_SELL);
    g.SetSize2(3);
    le::store32(g.bytes() + 4, price);
    g.bytes()[8] = slot;
    EXPECT_EQ(RoWndShop::RecvShopSell(&world.items->zone(), nullptr, &g), 1);
  }
  // OK on list row `row`; the sound it made.
  std::string ok(int row) {
    world.sounds.clear();
    g_pRoWndShop->SetCurPos(row, 0);
    g_pRoWndShop->OnKey(5, 0);
    return world.sounds;
  }
  std::vector<u32> nameColours() const {
    std::vector<u32> out;
    for (int r = 0; r < g_pRoWndShop->m_ctrl->m_idx; ++r)
      out.push_back(static_cast<u32>(g_pRoWndShop->m_ctrl->m_item[r].m_color[1]));
    return out;
  }

  static constexpr u16 kOwn = 0x400;
  World& world;
  RoWndShop* shop = nullptr;
  RoWndGuildMain* guild = nullptr;
  VmAtelBuff* own = nullptr;
  s32 savedWidth = 0, savedSellnum = 0, savedCnt = 0;
  s16 savedOffsets[5] = {};
  RoStatusHooks savedStatus;
};

void withShop(const std::function<void(World&)>& body) {
  uitest::onElementHeapLogged([&] {
    World w(true, shopRows());
    body(w);
  });
}

std::vector<Sent> ofCommand(std::vector<Sent> all, unsigned command) {
  std::vector<Sent> out;
  for (Sent& s : all)
    if (s.command == command) out.push_back(std::move(s));
  return out;
}

TEST(Shop, TheBuyListKeepsToTheSixteenEntriesOfTheTableWhateverTheShopAnnounces) {
  withShop([](World& w) {
    Shop s(w);
    w.items->put(0, 0, 0xFFFF, 1000);
    w.items->complete();
    w.frame();
    struct Case {
      u32 announced;
      int filled;
      int rows;
    };
    for (const Case c : {Case{255, 16, 16}, Case{3, 16, 3}, Case{255, 5, 5}, Case{0, 16, 0}}) {
      SCOPED_TRACE(c.announced);
      w.items->zone().ShopSys = GC_SHOP_SYS{};
      ASSERT_EQ(s.open(c.announced), 1);
      for (int i = 0; i < c.filled; ++i) s.goods(i, 1, 10);
      EXPECT_EQ(g_pShopBuyCtrl->m_buymax, static_cast<u8>(c.announced));
      g_pRoWndShopMain->OnKeyDown(5, 1);
      w.frame();
      EXPECT_EQ(g_pShopBuyCtrl->m_idx, c.rows);
      if (c.rows == 0) EXPECT_EQ(s.ok(0), "b") << "nothing to buy";
      g_pRoWndShopMain->OnKeyDown(6, 0);
      w.frame();
    }
  });
}

// Names: grey one short of the price, yellow for wearable equipment... here the sample's plain
// items; the price column darker for an item the player carries.
TEST(Shop, BuyRowsAreGreyBelowThePriceAndMarkWhatThePlayerCarries) {
  withShop([](World& w) {
    Shop s(w);
    w.items->put(0, 0, 0xFFFF, 100);
    w.items->put(0, 3, 0x1001, 2);
    w.items->complete();
    w.frame();
    ASSERT_EQ(s.open(3), 1);
    s.goods(0, 0x1001, 100);  // carried, exactly affordable
    s.goods(2, 1, 101);       // one short
    s.goods(5, 0x1002, 1);
    g_pRoWndShopMain->OnKeyDown(5, 1);
    w.frame();
    ASSERT_EQ(g_pShopBuyCtrl->m_idx, 3);
    const RoWndListItem* rows = g_pShopBuyCtrl->m_item;
    EXPECT_EQ(rows[0].m_color[1], kShopNormal);
    EXPECT_EQ(rows[1].m_color[1], kShopGrey);
    EXPECT_EQ(rows[0].m_color[2], kShopCarried);
    EXPECT_EQ(rows[1].m_color[2], kShopNormal);
    EXPECT_EQ(rows[0].m_data[2], 101u) << "the amount plus one";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rows[2].m_user), 5u) << "the user word is the shop index";
    EXPECT_EQ(s.ok(1), "b");
  });
}

// The quantity maximum: the smaller of the stack maximum and what the money pays for; a maximum of 1 asks yes/no at once. Yes sends the purchase, no sends nothing.
TEST(Shop, BuyingAsksTheQuantityThenYesSendsThePurchase) {
  withShop([](World& w) {
    Shop s(w);
    w.items->put(0, 0, 0xFFFF, 250);
    w.items->complete();
    w.frame();
    ASSERT_EQ(s.open(4), 1);
    s.goods(0, 0x1001, 100);  // stack 12, money for 2
    s.goods(1, 0x1002, 1);    // cheap: the stack maximum
    s.goods(2, 0x4001, 200);  // a sword: stack 1
    g_pRoWndShopMain->OnKeyDown(5, 1);
    w.frame();
    w.items->sent();
    struct Case {
      int row;
      int max;  // 0: no selector, the yes/no at once
      bool yes;
      int index;
      u32 quantity;
    };
    for (const Case c : {Case{0, 2, true, 0, 2}, Case{1, 12, false, 1, 0}, Case{2, 0, true, 2, 1}}) {
      SCOPED_TRACE(c.row);
      EXPECT_EQ(s.ok(c.row), "k");
      EXPECT_EQ(g_pShopBuyCtrl->m_select, 1);
      if (c.max) {
        ASSERT_TRUE(w.open(kItemCtrlMenuId));
        EXPECT_EQ(g_pDuItemCtrl->m_max, c.max);
        g_pDuItemCtrl->Close(static_cast<int>(c.quantity ? c.quantity : 1));
      }
      ASSERT_TRUE(g_pRoWndShopBuyYn->IsOpen());
      g_pRoWndShopBuyYn->Close(c.yes ? 1 : 0);
      EXPECT_EQ(g_pShopBuyCtrl->m_select, 0);
      const std::vector<Sent> buys = ofCommand(w.items->sent(), GP_CLI_COMMAND_SHOP_BUY);
      if (!c.yes) {
        EXPECT_TRUE(buys.empty());
        continue;
      }
      ASSERT_EQ(buys.size(), 1u);
      EXPECT_EQ(le::load32(buys[0].bytes.data() + 4), c.quantity);
      EXPECT_EQ(le::load16(buys[0].bytes.data() + 10), c.index);
      w.frame();
    }
  });
}

TEST(Shop, AFullInventoryRefusesThePurchaseWithItsError) {
  withShop([](World& w) {
    Messages m;
    Shop s(w);
    w.items->put(0, 0, 0xFFFF, 250);
    for (int slot = 1; slot < 30; ++slot) w.items->put(0, slot, 1, 1);
    w.items->complete();
    w.frame();
    ASSERT_EQ(s.open(1), 1);
    s.goods(0, 0x1001, 10);
    g_pRoWndShopMain->OnKeyDown(5, 1);
    w.frame();
    m.take();
    EXPECT_EQ(s.ok(0), "b");
    EXPECT_FALSE(w.open(kItemCtrlMenuId));
    EXPECT_EQ(m.take(), std::vector<std::string>{"E127"});
  });
}

// The inventory of a sale: a potion and a stone to sell; what never leaves it is grey; the
// money slot is never listed.
void sellables(World& w) {
  w.items->put(0, 0, 0xFFFF, 100);
  w.items->put(0, 3, 0x1001, 5);
  w.items->put(0, 4, 1, 3);
  w.items->put(0, 7, 0x4001);         // equipped
  w.items->put(0, 9, 513);            // a chat-group item
  w.items->put(0, 10, 1, 3, 25);      // on sale in the own bazaar
  w.equippedSlot = 7;
  w.items->complete();
  w.frame();
}

TEST(Shop, TheSellListGreysWhatNeverLeavesTheInventory) {
  withShop([](World& w) {
    Shop s(w);
    sellables(w);
    ASSERT_EQ(s.open(0), 1);
    g_pRoWndShopMain->OnKeyDown(5, 2);
    w.frame();
    std::vector<std::pair<u16, u32>> got;
    for (int r = 0; r < g_pShopSellCtrl->m_idx; ++r) {
      const auto* item = static_cast<const GC_ITEM_DATA*>(g_pShopSellCtrl->m_item[r].m_user);
      got.push_back({item->Head.ItemNo, static_cast<u32>(g_pShopSellCtrl->m_item[r].m_color[1])});
      EXPECT_EQ(g_pShopSellCtrl->m_item[r].m_data[2], 0u) << "not appraised: \"? G\"";
      if (got.back().second == kShopGrey) EXPECT_EQ(s.ok(r), "b") << item->Head.ItemNo;
    }
    const std::vector<std::pair<u16, u32>> want = {
        {0x1001, kShopNormal}, {1, kShopNormal}, {0x4001, kShopGrey}, {513, kShopGrey}, {1, kShopGrey}};
    EXPECT_EQ(got, want);
  });
}

TEST(Shop, TheSellListIsEmptyBeforeTheItemTablesAreComplete) {
  withShop([](World& w) {
    Shop s(w);
    w.items->put(0, 3, 0x1001, 5);
    w.items->zone().Flg &= ~(GC_ZONE_FLG_ITEM | GC_ZONE_FLG_ITEMWIN);
    ASSERT_EQ(s.open(0), 1);
    g_pRoWndShop->Open(g_pShopSellCtrl);
    g_pShopSellCtrl->MakeList(g_pRoWndShop, 0);
    EXPECT_EQ(g_pShopSellCtrl->m_idx, 0);
  });
}

// The first OK asks for an appraisal of one; the answer fills the price; the second OK asks the
// quantity, yes sends the sale and its confirmation, in that order. A stack that shrank below
// the quantity before the answer sends nothing.
TEST(Shop, SellingAppraisesFirstThenConfirmsTheSale) {
  withShop([](World& w) {
    Shop s(w);
    sellables(w);
    ASSERT_EQ(s.open(0), 1);
    g_pRoWndShopMain->OnKeyDown(5, 2);
    w.frame();
    w.items->sent();
    EXPECT_EQ(s.ok(0), "k");
    std::vector<Sent> sent = w.items->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, GP_CLI_COMMAND_SHOP_SELL_REQ);
    EXPECT_EQ(le::load32(sent[0].bytes.data() + 4), 1u) << "one unit";
    EXPECT_EQ(sent[0].bytes[10], 3) << "the slot";
    EXPECT_FALSE(w.open(kItemCtrlMenuId));
    s.appraisal(3, 7);
    w.frame();
    EXPECT_EQ(g_pShopSellCtrl->m_item[0].m_data[2], 8u);

    EXPECT_EQ(s.ok(0), "k");
    ASSERT_TRUE(w.open(kItemCtrlMenuId));
    EXPECT_EQ(g_pDuItemCtrl->m_max, 5) << "the slot's stack";
    g_pDuItemCtrl->Close(4);
    EXPECT_EQ(sellnum, 4);
    w.frame();
    EXPECT_EQ(g_pShopSellCtrl->m_item[0].m_color[1], kShopPicked);
    ASSERT_TRUE(g_pRoWndShopSellYn->IsOpen());
    g_pRoWndShopSellYn->Close(1);
    sent = w.items->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, GP_CLI_COMMAND_SHOP_SELL_REQ);
    EXPECT_EQ(le::load32(sent[0].bytes.data() + 4), 4u);
    EXPECT_EQ(sent[1].command, GP_CLI_COMMAND_SHOP_SELL_SET);
    EXPECT_EQ(g_pShopSellCtrl->m_select, 0);

    w.frame();
    EXPECT_EQ(s.ok(0), "k");
    g_pDuItemCtrl->Close(5);
    w.items->zone().ItemSys.ItemTbl[0][3].Head.stack = 2;
    g_pRoWndShopSellYn->Close(1);
    EXPECT_TRUE(w.items->sent().empty()) << "the stack shrank below the quantity";
  });
}

TEST(Shop, AppraisalsMakeAnEntryEachAndTheFirstIsUsed) {
  withShop([](World& w) {
    Shop s(w);
    sellables(w);
    s.appraisal(3, 7);
    s.appraisal(3, 9);
    s.appraisal(200, 5);  // no such slot
    s.appraisal(20, 5);   // an empty slot
    RoShopSellData* t = g_pShopSellCtrl->m_user;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_itemno[0], 0x1001);
    EXPECT_EQ(t->m_itemno[1], 0x1001);
    EXPECT_EQ(t->SearchFree(), 2);
    EXPECT_EQ(t->PriceOf(0x1001), 7);
    for (int i = 2; i < RoShopSellData::kEntries; ++i) s.appraisal(4, 1);
    s.appraisal(3, 99);  // full: ignored
    EXPECT_EQ(t->SearchFree(), -1);
    EXPECT_EQ(t->PriceOf(1), 1);
    g_pRoWndShopMain->OnKeyDown(6, 0);
    EXPECT_EQ(g_pShopSellCtrl->m_user, nullptr) << "the visit's appraisals end with the shop";
  });
}

TEST(Shop, OpeningIsRefusedWhileAWindowForbidsItOrATargetIsPicked) {
  withShop([](World& w) {
    Messages m;
    Shop s(w);
    w.frame();
    g_DuMenuMng.CreateDrawMenu(kGuildMenuId, 1, 0);  // property 0x20000
    w.frame();
    ASSERT_TRUE(w.open(kGuildMenuId));
    EXPECT_EQ(s.open(1), 0);
    EXPECT_FALSE(w.open(kShopMainMenuId));
    EXPECT_EQ(m.take(), std::vector<std::string>{"E69"}) << "error message 3";
    g_DuMenuMng.DestroyDrawMenu(kGuildMenuId);
    w.frame();
    auto saved = g_pDuInputCtrl->m_pActionCallBack;
    g_pDuInputCtrl->m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
    EXPECT_EQ(s.open(1), 0);
    g_pDuInputCtrl->m_pActionCallBack = saved;
    EXPECT_EQ(s.open(1), 1);
    w.frame();
    EXPECT_TRUE(w.open(kShopMainMenuId));
  });
}

// Walking exactly 6 units keeps the shop; any further closes it and tells the server.
TEST(Shop, WalkingAwayMoreThanSixUnitsClosesTheShop) {
  withShop([](World& w) {
    Shop s(w);
    ASSERT_EQ(s.open(1), 1);
    w.frame();
    g_pRoWndShop->Open(g_pShopBuyCtrl);
    w.frame();
    w.items->sent();
    s.own->pos[0] = 3.6f;
    s.own->pos[1] = 50.0f;  // height does not count
    s.own->pos[2] = 4.8f;   // 6 units on the plane
    w.frame(2);
    EXPECT_TRUE(w.open(kShopMainMenuId));
    s.own->pos[2] = 4.81f;
    w.frame(2);
    EXPECT_FALSE(w.open(kShopMainMenuId));
    EXPECT_FALSE(w.open(kShopMenuId));
  });
}

TEST(Shop, OtherLanguagesWidenTheListAndThePriceColumn) {
  withShop([](World& w) {
    Shop s(w);
    const LANGUAGE saved = app.lang_kind;
    for (const LANGUAGE lang : {LANGUAGE_JAPANESE, static_cast<LANGUAGE>(LANGUAGE_JAPANESE + 1)}) {
      SCOPED_TRACE(lang);
      app.lang_kind = lang;
      g_pRoWndShop->Open(g_pShopBuyCtrl);
      w.frame(3);
      CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kShopMenuId);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(g_defwidth, 300);
      const bool japanese = lang == LANGUAGE_JAPANESE;
      EXPECT_EQ(roshop_offset[3], japanese ? 240 : 258);
      EXPECT_EQ(m->m_ZurRect.right - m->m_ZurRect.left, japanese ? 300 : 318);
      g_pRoWndShop->Close();
      w.frame();
    }
    app.lang_kind = saved;
  });
}

// The ten registrations in order; a failure stops there (the bazaar's count is reset only
// after the guild's three).
TEST(Shop, CallBackInitStopsAtTheFirstFailedRegistration) {
  withShop([](World&) {
    const s32 saved = g_BazarCnt;
    static std::vector<unsigned> seen;
    static unsigned failAt = 0;
    for (unsigned fail : {0u, 4u, 7u}) {
      SCOPED_TRACE(fail);
      seen.clear();
      failAt = fail;
      g_BazarCnt = 5;
      const char got = ShopCallBackInit([](unsigned int c, GC_ZONE_RECV_FUNC) -> char {
        seen.push_back(c);
        return seen.size() == failAt ? 0 : 1;
      });
      EXPECT_EQ(got, fail ? 0 : 1);
      const std::vector<unsigned> all = {62, 61, 134, 130, 132, 262, 265, 263, 264};
      const std::vector<unsigned> want(all.begin(), all.begin() + (fail ? fail : all.size()));
      EXPECT_EQ(seen, want);
      EXPECT_EQ(g_BazarCnt, fail && fail <= 5 ? 5 : 0);
    }
    g_BazarCnt = saved;
  });
}

TEST(Guild, ClosedHoursComeFromTheLowestRunOfHourBits) {
  struct Case {
    u32 time;
    int open, close;
  };
  for (const Case c : {Case{0x00FF00u, 8, 16}, Case{0x1u, 0, 1}, Case{0x0u, -1, -1}, Case{0xFF0000u, 16, -1},
                       Case{0x80000F00u, 8, 12}, Case{0x0F000F0u, 4, 8}}) {
    SCOPED_TRACE(c.time);
    int open = 0, close = 0;
    GuildHours(c.time, &open, &close);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(close, c.close);
  }
}

char guildOpen(World& w, u8 stat, u32 time) {
  GP_GAME g;
  g.SetID(GP_SERV_COMMAND_GUILD_OPEN);
  g.SetSize2(3);
  g.bytes()[4] = stat;
  le::store32(g.bytes() + 8, time);
  return RoWndGuildMain::RecvGuildOpen(&w.items->zone(), nullptr, &g);
}

// Stat 1 and 2 are ignored with the top bit of Time unless the guild window is open; a day of
// 8 or more closes silently; hours without valid times show the line without them.
TEST(Guild, NoticesOfClosedHoursAndDaysCloseTheGuild) {
  withShop([](World& w) {
    Messages m;
    Shop s(w);
    struct Case {
      bool open;
      u8 stat;
      u32 time;
      std::vector<std::string> lines;
      char result;
    };
    const std::vector<Case> cases = {
        {false, 1, 0x00FF00u, {"open from 8 to 16"}, 1},
        {false, 1, 0x8000FF00u, {}, 1},
        {true, 1, 0x8000FF00u, {"open from 8 to 16"}, 1},
        {false, 1, 0x0u, {"open from  to "}, 1},
        {true, 2, 3, {"closed on Day3"}, 1},
        {true, 2, 8, {}, 1},
        {false, 2, 0x80000003u, {}, 1},
        {true, 9, 0, {}, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.stat) + "/" + std::to_string(c.time));
      m.take();
      if (c.open) {
        ASSERT_EQ(guildOpen(w, 0, 0), 1);
        w.frame();
        ASSERT_TRUE(w.open(kGuildMenuId));
      }
      EXPECT_EQ(guildOpen(w, c.stat, c.time), c.result);
      w.frame();
      EXPECT_EQ(m.take(), c.lines);
      EXPECT_FALSE(w.open(kGuildMenuId));
    }
  });
}

GP_GAME trade(unsigned command, u16 itemNo, s8 count) {
  GP_GAME g;
  g.SetID(command);
  g.SetSize2(2);
  le::store16(g.bytes() + 4, itemNo);
  g.bytes()[7] = static_cast<u8>(count);
  return g;
}

TEST(Guild, RefusedTradesGiveTheirErrorTexts) {
  withShop([](World& w) {
    Messages m;
    struct Case {
      bool purchase;
      u16 item;
      s8 trade;
      const char* error;
    };
    for (const Case c : {Case{true, 0, -5, "E162"}, Case{true, 0, -3, "E153"}, Case{true, 0, 2, "E154"},
                         Case{false, 0, -5, "E154"}, Case{true, 1, 0, "E128"}, Case{false, 1, 0, "E129"}}) {
      SCOPED_TRACE(c.error);
      GP_GAME g = trade(c.purchase ? GP_SERV_COMMAND_GUILD_BUY : GP_SERV_COMMAND_GUILD_SELL, c.item, c.trade);
      EXPECT_EQ((c.purchase ? RecvGuildBuy : RecvGuildSell)(&w.items->zone(), nullptr, &g), 1);
      EXPECT_EQ(m.take(), std::vector<std::string>{c.error});
    }
  });
}

// The buy list: grey with no stock or too little money; the quantity never past the stock, the
// stack maximum or the money. The sell list: its first row always, a top-bit price not shown, a
// goods row grey without the item or with the stock at its limit.
TEST(Guild, ListsShowStocksAndLimitTheQuantity) {
  withShop([](World& w) {
    Shop s(w);
    w.items->put(0, 0, 0xFFFF, 300);
    w.items->put(0, 4, 1, 3);
    w.items->complete();
    w.frame();
    GC_GUILD& g = w.items->zone().GcGuild;
    g.List[0].Stat = GC_GUILD_STAT_DONE;
    g.List[0].Max = 3;
    g.List[0].List[0] = {0x1001, 5, 10, 100};
    g.List[0].List[1] = {0x1002, 0, 10, 10};
    g.List[0].List[2] = {1, 9, 10, static_cast<s32>(0x80000000u | 20)};
    g.List[1].Stat = GC_GUILD_STAT_DONE;
    g.List[1].Max = 3;
    g.List[1].List[0] = {1, 2, 10, 4};
    g.List[1].List[1] = {0x1001, 10, 10, 4};
    g.List[1].List[2] = {0x1002, 0, 10, static_cast<s32>(0x80000000u | 4)};
    ASSERT_EQ(guildOpen(w, 0, 0), 1);
    w.frame();
    g_pRoWndGuildMain->OnKeyDown(5, 1);
    w.frame();
    EXPECT_EQ(s.nameColours(), (std::vector<u32>{kShopNormal, kShopGrey, kShopNormal}));
    EXPECT_EQ(g_pGuildBuyCtrl->m_item[2].m_data[2], 21u) << "the price without its top bit";
    EXPECT_EQ(s.ok(1), "b") << "no stock";
    EXPECT_EQ(s.ok(0), "k");
    EXPECT_EQ(g_pDuItemCtrl->m_max, 3) << "the money pays for 3 of the 5";
    g_pDuItemCtrl->Close(-1);
    EXPECT_EQ(s.ok(2), "k");
    EXPECT_EQ(g_pDuItemCtrl->m_max, 9) << "the stock";
    g_pDuItemCtrl->Close(-1);
    g_pRoWndShop->Close();
    w.frame();

    g_pRoWndGuildMain->OnKeyDown(5, 2);
    w.frame();
    ASSERT_EQ(g_pRoWndShop->m_ctrl, g_pGuildSellListCtrl);
    EXPECT_EQ(s.nameColours(), (std::vector<u32>{kShopNormal, kShopNormal, kShopGrey}))
        << "all goods, the stone (carried), the potion (not carried, at its limit); the ether hidden";
    EXPECT_EQ(s.ok(2), "b");
    EXPECT_EQ(s.ok(1), "k");
    w.frame();
    ASSERT_EQ(g_pRoWndShop->m_ctrl, g_pGuildSellCtrl);
    EXPECT_EQ(g_pGuildSellCtrl->m_itemno, 1);
    EXPECT_EQ(g_pGuildSellCtrl->m_idx, 1) << "only the stone";
    g_pRoWndShop->OnKey(6, 0);
    w.frame();
    EXPECT_EQ(g_pRoWndShop->m_ctrl, g_pGuildSellListCtrl) << "cancel goes back to the sell list";
    EXPECT_TRUE(w.open(kShopMenuId));
  });
}

GP_GAME shopping(u32 state, u16 hide, const char* name, std::size_t size) {
  GP_GAME g;
  g.SetID(GP_SERV_COMMAND_BAZAAR_SHOPPING);
  g.SetSize2(8);
  le::store32(g.bytes() + 8, state);
  le::store16(g.bytes() + 12, hide);
  std::memcpy(g.bytes() + 16, name, size);
  return g;
}

// The count never goes below 0; a hidden shopper adds no line; another player's name is
// bounded and its control bytes are blanks.
TEST(Bazaar, ShoppersAreCountedAndTheirNamesShownPlain) {
  withShop([](World& w) {
    Messages m;
    const s32 saved = g_BazarCnt;
    g_BazarCnt = 0;
    GP_GAME leave = shopping(1, 0, "Walker01", 9);
    EXPECT_EQ(RecvBazarShop(&w.items->zone(), nullptr, &leave), 1);
    EXPECT_EQ(g_BazarCnt, 0);
    GP_GAME enter = shopping(0, 0, "Ab\x1E\x07" "c\x0A" "defghijklmnop", 16);  // fills the field
    RecvBazarShop(&w.items->zone(), nullptr, &enter);
    GP_GAME hidden = shopping(0, 1, "Hidden", 7);
    RecvBazarShop(&w.items->zone(), nullptr, &hidden);
    EXPECT_EQ(g_BazarCnt, 2);
    EXPECT_EQ(m.take(), (std::vector<std::string>{"Walker01 leaves", "Ab  c defghijklm looks"}));
    g_BazarCnt = saved;
  });
}

}  // namespace
}  // namespace shop_test
