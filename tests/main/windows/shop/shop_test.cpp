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
#include "main/windows/social/bazar_message.h"
#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/text/vm_text_field.h"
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
    notices += "14: {str 0} looks\n15: {str 0} leaves\n19 args=1: Tax {num $1}%\n25: open from {str 0} to {str 1}\n26: closed on {str 0}\n";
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
  row(kBazarMenuId, DuPrimitiveOf(&g_pRoWndBazarMenu), 0x20000, layout(kBazarMenuId, 330, 48, 100, 62, 3, 80));
  row(kBazarMessageMenuId, DuPrimitiveOf(&g_pRoWndBazarMessage), 0x20002,
      layout(kBazarMessageMenuId, 40, 260, 336, 56, 0));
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

// ---- the comment window -------------------------------------------------------------------------

// A comment window of its own, its lines set from the table's strings.
struct Comment {
  Comment() { saved = g_pRoWndBazarMessage; g_pRoWndBazarMessage = &w; }
  ~Comment() { g_pRoWndBazarMessage = saved; }
  Comment(const Comment&) = delete;
  Comment& operator=(const Comment&) = delete;
  void lines(int set, const char* a, const char* b, const char* c) {
    const char* in[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) std::snprintf(w.m_str[set][i], sizeof w.m_str[set][i], "%s", in[i]);
  }
  std::vector<std::string> set(int n) const { return {w.m_str[n][0], w.m_str[n][1], w.m_str[n][2]}; }
  RoWndBazarMessage w;
  RoWndBazarMessage* saved = nullptr;
};

const std::string kForty(40, 'x');

TEST(BazaarComment, TheFixedFormIsAlways123CharactersAndTheFreeFormJoinsNonEmptyLines) {
  struct Case {
    const char *a, *b, *c;
    std::string fixed, free;
  };
  const std::vector<Case> cases = {
      {"", "", "", std::string(123, ' '), ""},
      {"", "", "abc", std::string(80, ' ') + "abc" + std::string(40, ' '), "abc"},
      {kForty.c_str(), "b", "", kForty + "b" + std::string(82, ' '), kForty + "\nb"},
      {"a", "", "b", "a" + std::string(79, ' ') + "b" + std::string(42, ' '), "a\nb"},
      {kForty.c_str(), kForty.c_str(), kForty.c_str(), kForty + kForty + kForty + "   ",
       kForty + "\n" + kForty + "\n" + kForty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b + "|" + c.c);
    Comment m;
    m.lines(0, c.a, c.b, c.c);
    unsigned char out[RoWndBazarMessage::kEncodedBytes + 8];
    std::memset(out, 0x55, sizeof out);
    m.w.Encode(out, 0, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), c.fixed);
    EXPECT_EQ(out[123], 0);
    EXPECT_EQ(out[124], 0x55) << "nothing written past the terminator";
    EXPECT_EQ(m.set(4), m.set(0)) << "the set counts as sent";
    EXPECT_EQ(m.w.CheckDiff(0, 4), 0);
    m.w.Encode2(out, 0, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), c.free);
  }
}

// Received fixed forms: trailing spaces cut, leading kept, a field of spaces empty; another
// player's control bytes become spaces; a text that ends early leaves the later lines empty.
TEST(BazaarComment, AReceivedCommentIsTrimmedScrubbedAndBounded) {
  struct Case {
    std::string text;
    char own;
    std::vector<std::string> lines;
  };
  const std::string spaces(40, ' ');
  const std::vector<Case> cases = {
      {spaces + "  hello   " + std::string(30, ' ') + spaces, 0, {"", "  hello", ""}},
      {"a\x1E" "b\x07" "c\x0A" "d" + std::string(33, ' ') + kForty + "z", 0, {"a b c d", kForty, "z"}},
      {"short", 1, {"short", "", ""}},
      {kForty + kForty + kForty + "overflow past the third field", 1, {kForty, kForty, kForty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Comment m;
    m.lines(4, "old", "", "");
    m.w.SetMessage(c.text.c_str(), c.own);
    const int set = c.own ? 0 : 1;
    EXPECT_EQ(m.set(set), c.lines);
    EXPECT_EQ(m.w.m_loaded, c.own);
    if (c.own) EXPECT_EQ(m.set(4), c.lines) << "the own comment counts as sent";
    else EXPECT_EQ(m.set(4)[0], "old");
  }
  Comment m;
  m.lines(1, "x", "y", "z");
  m.w.SetMessage(nullptr, 0);
  EXPECT_EQ(m.set(1), (std::vector<std::string>{"", "", ""}));
}

TEST(BazaarComment, EmptinessAndDifferencesCompareWholeLines) {
  Comment m;
  m.lines(2, "   ", "", " ");
  EXPECT_EQ(m.w.CheckEmpty(2), 1);
  m.lines(2, "  .", "", "");
  EXPECT_EQ(m.w.CheckEmpty(2), 0);
  m.lines(5, "  .", "", "");
  EXPECT_EQ(m.w.CheckDiff(2, 5), 0);
  m.lines(5, "  .", "", " ");
  EXPECT_EQ(m.w.CheckDiff(2, 5), 1);
  m.w.OnZoneChange(0, 1);
  EXPECT_EQ(m.w.CheckEmpty(2), 1) << "the first zone after logging in forgets the search comment";
  EXPECT_EQ(m.w.m_lastsubmode, -1);
  m.lines(0, "mine", "", "");
  m.w.m_loaded = 1;
  m.w.OnZoneChange(1, 0);
  EXPECT_EQ(m.w.CheckEmpty(0), 1);
  EXPECT_EQ(m.w.m_loaded, 0) << "leaving a zone: the own comment must arrive again";
}

TEST(BazaarComment, TheEditorKeepsFortyBytesWhateverTheFieldHolds) {
  Comment m;
  m.w.m_mode = RoWndBazarMessage::kOwnBazaar;
  m.w.m_edit = new VmTextInputContext(VM_CONTEXT_JAPANESE_NOHISTORY, 400, &m.w, nullptr, "", 300, 15, 0);
  m.w.m_edit->setString(std::string(90, 'q').c_str());
  m.w.m_line = 1;
  std::memset(m.w.m_str[1], 'k', sizeof m.w.m_str[1][0]);  // the next line, unterminated neighbours
  m.w.DisableEdit(1);
  EXPECT_EQ(m.w.m_edit, nullptr);
  EXPECT_EQ(m.w.m_line, -1);
  EXPECT_EQ(std::string(m.w.m_str[0][1]), std::string(40, 'q'));
  EXPECT_EQ(m.w.m_str[0][2][0], 0) << "the next line untouched";
}

TzWCaReplyInfo owner(u32 defs, u16 status, u16 job1, u16 job2) {
  TzWCaReplyInfo o{};
  o.defs = defs;
  std::memcpy(o.name, "Walker01\x1E\x07xyzabcdef", 16);  // fills the field, no terminator
  o.status = status;
  o.job[0] = job1;
  o.job[1] = job2;
  o.level[0] = 30;
  o.level[1] = 15;
  return o;
}

// The header names the owner, its levels and jobs (or hides them), a line wider than the
// message window ends in "...", control bytes are spaces, an empty text prints nothing.
TEST(BazaarComment, DecodePrintNamesTheOwnerAndPrintsThreeLines) {
  withShop([](World&) {
    Messages m;
    struct JobNames {
      JobNames() { Messages::load(19, ".version 2\n.date 1\n1: Warrior\n2: Monk\n"); }
      ~JobNames() { StringPageDestroy(19); }
    } jobNames;
    const std::string wide(40, 'W');
    const std::string text = "Hi\x1E there" + std::string(31, ' ') + wide + std::string(40, ' ');
    std::vector<unsigned char> buf(text.begin(), text.end());
    buf.push_back(0);
    struct Case {
      bool given;
      TzWCaReplyInfo who;
      std::string header;
    };
    const std::string name = "Walker01  xyzabc";
    const std::vector<Case> cases = {
        {false, {}, "??????:"},
        {true, owner(0, 0, 1, 0), "??????:"},
        {true, owner(0x40, 0x4000, 1, 2), name + " (\x81\x48\x81\x40\x81\x48\x81\x40\x81\x48):"},
        {true, owner(0x40, 0, 1, 2), name + " (Lv30 Warrior / Lv15 Monk):"},
        {true, owner(0x40, 0, 2, 0), name + " (Lv30 Monk):"},
    };
    for (Case c : cases) {
      SCOPED_TRACE(c.header);
      RoWndBazarMessage::DecodePrint(buf.data(), c.given ? &c.who : nullptr);
      const std::vector<std::string> got = m.take();
      ASSERT_EQ(got.size(), 3u) << "the store keeps no empty line";
      EXPECT_EQ(got[0], c.header);
      EXPECT_EQ(got[1], "Hi  there");
      const std::string& cut = got[2];
      ASSERT_GE(cut.size(), 3u);
      EXPECT_EQ(cut.substr(cut.size() - 3), "...") << cut;
      EXPECT_EQ(cut.substr(0, 3), "WWW");
      EXPECT_LT(cut.size(), wide.size() + 3);
    }
    unsigned char empty[1] = {0};
    RoWndBazarMessage::DecodePrint(empty, nullptr);
    EXPECT_TRUE(m.take().empty());
  });
}

TEST(BazaarComment, AuctionHouseNumbersComeFromTheMarketTable) {
  for (const auto& [zone, market] : std::vector<std::pair<int, int>>{
           {230, 1}, {247, 1}, {234, 2}, {252, 2}, {239, 3}, {250, 3}, {243, 4}, {246, 4}, {231, 0}, {0, 0}, {-1, 0}})
    EXPECT_EQ(GetAuctionNum(zone), market) << zone;
}

// ---- the bazaar lists ----------------------------------------------------------------------------

// The bazaar menu with its comment window and controllers; the browsed seller at `x`.
struct Bazaar {
  explicit Bazaar(World& w, float sellerX = 10.0f) : shop(w), world(w) {
    savedPrice = BazarBuyPrice;
    menu = new RoWndBazarMenu;
    g_pRoWndBazarMenu = menu;
    seller = itemwindows::putCharacter(kSeller, 0x2000, sellerX);
  }
  ~Bazaar() {
    if (g_pRoWndShop && g_pRoWndShop->IsDrawWindow()) g_pRoWndShop->Close();
    g_DuMenuMng.DestroyDrawMenu(kBazarMessageMenuId);
    g_DuMenuMng.DestroyDrawMenu(kBazarMenuId);
    world.frame();
    delete menu;
    g_pRoWndBazarMenu = nullptr;
    ActerBuffPtr[kSeller] = nullptr;
    delete seller->actp;
    delete seller;
    BazarBuyPrice = savedPrice;
  }
  Bazaar(const Bazaar&) = delete;
  Bazaar& operator=(const Bazaar&) = delete;

  // Entry `index` of the browsed list.
  void entry(u8 index, u16 itemNo, u32 stack, u32 price, u16 tax) {
    GC_BAZAAR_YOULIST& e = world.items->zone().BazaarSys.YouBazaarListTbl[index];
    e = GC_BAZAAR_YOULIST{};
    e.Head.ItemNo = itemNo;
    e.Head.ItemIndex = index;
    e.Head.stack = stack;
    e.Head.Price = price;
    e.TaxRate = tax;
    if (tax) world.items->zone().BazaarSys.TaxRate = tax;
  }
  void browse() {
    world.items->zone().BazaarSys.YouBazaarActIndex = kSeller;
    g_pRoWndShop->Open(g_pBazarBuyCtrl);
    g_pBazarBuyCtrl->m_shopact = kSeller;
  }

  static constexpr u16 kSeller = 0x410;
  Shop shop;
  World& world;
  RoWndBazarMenu* menu = nullptr;
  VmAtelBuff* seller = nullptr;
  s32 savedPrice = 0;
};

// A taxed entry gets the fourth column (tax + 1) and widens the list; without tax there are
// three. Money exactly equal to the price with tax is enough; one less is grey.
TEST(Bazaar, TheBrowsedListShowsTheTaxColumnAndGreysWhatMoneyCannotPay) {
  withShop([](World& w) {
    Messages m;
    Bazaar b(w);
    w.items->put(0, 0, 0xFFFF, 1030);
    w.items->complete();
    w.frame();
    b.browse();
    w.frame();
    b.entry(3, 0x1001, 5, 1000, 300);  // 3 %: 1030 in all
    b.entry(7, 1, 2, 1001, 300);       // 1031
    w.frame();
    RoWndBazarBuyCtrl* c = g_pBazarBuyCtrl;
    ASSERT_EQ(c->m_idx, 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c->m_item[0].m_user), 3u);
    EXPECT_EQ(c->m_item[0].m_data[2], 1001u) << "the seller's price";
    EXPECT_EQ(c->m_item[0].m_type[3], 8);
    EXPECT_EQ(c->m_item[0].m_data[3], 31u) << "the tax plus one";
    EXPECT_EQ(static_cast<u32>(c->m_item[0].m_color[3]), kShopUsable);
    EXPECT_EQ(b.shop.nameColours(), (std::vector<u32>{kShopNormal, kShopGrey}));
    EXPECT_STREQ(c->GetHelp(), "Tax 3%");
    EXPECT_EQ(b.shop.ok(1), "b") << "one short of the price with tax";

    b.entry(3, 0x1001, 5, 1000, 0);
    b.entry(7, 1, 2, 1001, 0);
    w.items->zone().BazaarSys.TaxRate = 0;
    g_pRoWndShop->Close();
    w.frame();
    b.browse();
    w.frame(2);
    EXPECT_EQ(g_pBazarBuyCtrl->m_wide, 0) << "no tax anywhere: three columns";
    EXPECT_EQ(g_pBazarBuyCtrl->m_item[0].m_type[3], 0);
  });
}

// The quantity maximum is the stack, or what the money pays for; yes sends the purchase of the
// row's entry; a list that moved under the dialog beeps and sends nothing.
TEST(Bazaar, BuyingAsksTheQuantityAndSendsThePurchaseOfTheSameEntry) {
  withShop([](World& w) {
    Bazaar b(w);
    w.items->put(0, 0, 0xFFFF, 2100);
    w.items->complete();
    w.frame();
    b.browse();
    w.frame();
    b.entry(3, 0x1001, 5, 1000, 300);  // 1030 each: money for 2
    b.entry(9, 1, 4, 10, 0);           // the stack: 4
    b.entry(12, 0x1002, 1, 10, 0);     // one: no selector
    w.frame();
    std::vector<Sent> sent = w.items->sent();
    ASSERT_FALSE(ofCommand(sent, GP_CLI_COMMAND_BAZAAR_LIST).empty()) << "browsing asks for the list";
    struct Case {
      int row;
      int max;  // 0: no selector
      u32 quantity;
      u8 index;
    };
    for (const Case c : {Case{0, 2, 2, 3}, Case{1, 4, 3, 9}, Case{2, 0, 1, 12}}) {
      SCOPED_TRACE(c.row);
      EXPECT_EQ(b.shop.ok(c.row), "k");
      EXPECT_EQ(g_pBazarBuyCtrl->m_select, 1);
      if (c.max) {
        ASSERT_TRUE(w.open(kItemCtrlMenuId));
        EXPECT_EQ(g_pDuItemCtrl->m_max, c.max);
        g_pDuItemCtrl->Close(static_cast<int>(c.quantity));
      }
      w.frame();
      EXPECT_EQ(static_cast<u32>(g_pBazarBuyCtrl->m_item[c.row].m_color[1]), kShopPicked);
      ASSERT_TRUE(g_pRoWndShopBuyYn->IsOpen());
      g_pRoWndShopBuyYn->Close(1);
      const std::vector<Sent> buys = ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_BUY);
      ASSERT_EQ(buys.size(), 1u);
      EXPECT_EQ(buys[0].bytes[4], c.index);
      EXPECT_EQ(le::load32(buys[0].bytes.data() + 8), c.quantity);
      EXPECT_EQ(g_pBazarBuyCtrl->m_select, 0);
      w.frame();
    }
    // The entry sells out under the dialog: another entry now stands in the row.
    EXPECT_EQ(b.shop.ok(0), "k");
    g_pDuItemCtrl->Close(1);
    w.items->zone().BazaarSys.YouBazaarListTbl[3] = GC_BAZAAR_YOULIST{};
    w.frame();
    w.sounds.clear();
    g_pRoWndShopBuyYn->Close(1);
    EXPECT_EQ(w.sounds, "b");
    EXPECT_TRUE(ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_BUY).empty());
  });
}

// Exactly 50 units from the seller keeps the list; further, or the seller gone, closes it and
// tells the server the player left.
TEST(Bazaar, WalkingAwayFromTheSellerClosesTheList) {
  withShop([](World& w) {
    Bazaar b(w, 30.0f);
    b.seller->pos[0] = 30.0f;
    b.seller->pos[2] = 40.0f;
    b.browse();
    w.frame(2);
    w.items->sent();
    EXPECT_TRUE(w.open(kShopMenuId));
    b.seller->pos[2] = 40.01f;
    w.frame(2);
    EXPECT_FALSE(w.open(kShopMenuId));
    EXPECT_EQ(ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_EXIT).size(), 1u);
    b.seller->pos[2] = 0.0f;
    b.browse();
    w.frame(2);
    ASSERT_TRUE(w.open(kShopMenuId));
    ActerBuffPtr[Bazaar::kSeller] = nullptr;
    w.frame(2);
    ActerBuffPtr[Bazaar::kSeller] = b.seller;
    EXPECT_FALSE(w.open(kShopMenuId));
  });
}

// Priced items show their price, other stacks their count; what cannot be sold is grey.
// Pricing closes the bazaar first; a price sends the item's price after yes, 0 withdraws it at
// once; closing opens the bazaar only when a row carries a price.
TEST(Bazaar, PricingListsTheInventoryAndOpensTheBazaarOnClosing) {
  withShop([](World& w) {
    Bazaar b(w);
    w.items->put(0, 0, 0xFFFF, 100);
    w.items->put(0, 3, 0x1001, 5);
    w.items->put(0, 7, 0x4001);
    w.items->put(0, 9, 513);
    w.equippedSlot = 7;
    w.items->complete();
    w.frame();
    w.items->sent();
    g_pRoWndBazarMenu->OnKeyDown(5, 1);
    w.frame();
    ASSERT_EQ(g_pRoWndShop->m_ctrl, g_pBazarSellCtrl);
    std::vector<Sent> sent = w.items->sent();
    ASSERT_EQ(ofCommand(sent, GP_CLI_COMMAND_BAZAAR_CLOSE).size(), 1u);
    RoWndBazarSellCtrl* c = g_pBazarSellCtrl;
    ASSERT_EQ(c->m_idx, 3);
    EXPECT_EQ(c->m_item[0].m_type[2], 4);
    EXPECT_EQ(c->m_item[0].m_data[2], 5u) << "the potions' count";
    EXPECT_EQ(c->m_item[1].m_type[2], 0) << "a sword does not stack";
    EXPECT_EQ(b.shop.nameColours(), (std::vector<u32>{kShopNormal, kShopGrey, kShopGrey}));
    EXPECT_EQ(b.shop.ok(1), "b");
    EXPECT_EQ(b.shop.ok(2), "b");

    EXPECT_EQ(b.shop.ok(0), "k");
    ASSERT_TRUE(w.open(kMoneyCtrlMenuId));
    g_pDuMoneyCtrl->Close(250);
    ASSERT_TRUE(g_pRoWndShopSellYn->IsOpen());
    g_pRoWndShopSellYn->Close(1);
    sent = ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_ITEMSET);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[4], 3);
    EXPECT_EQ(le::load32(sent[0].bytes.data() + 8), 250u);

    // The server's answer: the potions are on sale at 250.
    GC_ITEM_DATA& potions = w.items->zone().ItemSys.ItemTbl[0][3];
    potions.Head.LockFlg = 25;
    potions.Head.Price = 250;
    w.frame();
    EXPECT_EQ(c->m_item[0].m_type[2], kShopCellMoney);
    EXPECT_EQ(c->m_item[0].m_data[2], 251u);
    EXPECT_EQ(c->m_count, 1);
    EXPECT_EQ(b.shop.ok(0), "k");
    g_pDuMoneyCtrl->Close(0);
    EXPECT_FALSE(g_pRoWndShopSellYn->IsOpen());
    sent = ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_ITEMSET);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(le::load32(sent[0].bytes.data() + 8), 0u) << "withdrawn at once";
    EXPECT_EQ(b.shop.ok(0), "k");
    g_pDuMoneyCtrl->Close(-1);
    EXPECT_TRUE(ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_ITEMSET).empty()) << "cancelled";

    g_pRoWndShop->Close();
    w.frame();
    EXPECT_EQ(ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_OPEN).size(), 1u);

    // Nothing priced, or the item tables not complete: closing does not open the bazaar.
    potions.Head.LockFlg = 0;
    w.items->zone().Flg &= ~(GC_ZONE_FLG_ITEM | GC_ZONE_FLG_ITEMWIN);
    g_pRoWndBazarMenu->OnKeyDown(5, 1);
    w.frame();
    EXPECT_EQ(c->m_idx, 0);
    g_pRoWndShop->Close();
    w.frame();
    EXPECT_TRUE(ofCommand(w.items->sent(), GP_CLI_COMMAND_BAZAAR_OPEN).empty());
  });
}

// The comment button beeps until the own comment has arrived; then the window opens in the own
// mode, and closing it sends the comment only when it changed, as 123 characters.
TEST(Bazaar, TheOwnCommentIsEditableOnceArrivedAndSentWhenChanged) {
  withShop([](World& w) {
    Bazaar b(w);
    w.frame();
    w.sounds.clear();
    g_pRoWndBazarMenu->OnKeyDown(5, 2);
    w.frame();
    EXPECT_EQ(w.sounds, "b");
    EXPECT_FALSE(w.open(kBazarMessageMenuId));

    g_pRoWndBazarMessage->SetMessage((std::string(40, ' ') + "hello").c_str(), 1);
    w.items->sent();
    g_pRoWndBazarMenu->OnKeyDown(5, 2);
    w.frame();
    ASSERT_TRUE(w.open(kBazarMessageMenuId));
    EXPECT_EQ(g_pRoWndBazarMessage->m_mode, RoWndBazarMessage::kOwnBazaar);
    g_DuMenuMng.DestroyDrawMenu(kBazarMessageMenuId);
    w.frame();
    EXPECT_TRUE(ofCommand(w.items->sent(), GP_CLI_COMMAND_INSPECT_MESSAGE).empty()) << "unchanged";

    g_pRoWndBazarMenu->OnKeyDown(5, 2);
    w.frame();
    std::snprintf(g_pRoWndBazarMessage->m_str[0][2], 41, "%s", "new");
    g_DuMenuMng.DestroyDrawMenu(kBazarMessageMenuId);
    w.frame();
    const std::vector<Sent> sent = ofCommand(w.items->sent(), GP_CLI_COMMAND_INSPECT_MESSAGE);
    ASSERT_EQ(sent.size(), 1u);
    const std::string want = std::string(40, ' ') + "hello" + std::string(35, ' ') + "new" + std::string(40, ' ');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].bytes.data() + 4), 123), want);
  });
}

}  // namespace
}  // namespace shop_test
