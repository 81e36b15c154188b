// The auction house's windows over the item windows' world and the window manager: the main
// window's refusal, walk-away and the closing of the set; the category menus' queries and the
// refining menus; the bid answers' delay and printing; the fee table, pricing a listing and the
// box slots a listing or a bid may take; the own list's rows; the price history's names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/item/money.h"
#include "main/windows/shop/auction.h"
#include "main/windows/shop/shop.h"
#include "main/windows/social/search.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/windows/item/windows_fixture.h"
#include "tools/datapack/string_page.h"

namespace auction_test {
namespace {

using itemwindows::World;
using Sent = itemworld::World::Sent;

// String pages whose texts name their numbers: errors "E108", messages "M60", formats of page
// 10 with their arguments.
struct Texts {
  // Swaps the global message store for a fresh one and loads three generated pages, so a test can
  // tell from a line such as "E108" which page and number the code asked for. The old pointer is
  // kept for the destructor to put back.
  Texts() {
    saved = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    // The two copies take just the version and date header, because they are made before the loop
    // below appends to errors. Moving them after it would put the error entries into the other
    // pages too.
    std::string errors = ".version 2\n.date 1\n", messages = errors, formats = errors;
    for (int n : {3, 105, 107, 108, 109, 111}) errors += std::to_string(n) + ": E" + std::to_string(n) + "\n";
    for (int n : {58, 59, 60, 61}) messages += std::to_string(n) + ": M" + std::to_string(n) + "\n";
    // Each format shows its arguments in order, so a wrong or swapped argument changes the line:
    // entry 29 with 12 and 120 gives "fee for 12: 120".
    formats += "27: part stack of {num $1}\n28: fee {num $1}\n29: fee for {num $1}: {num $2}\n30: bid {str 0} {str 1}\n"
               "44: bid {str 0}\n";
    load(7, errors);
    load(9, messages);
    load(10, formats);
  }
  ~Texts() {
    for (int p : {7, 9, 10}) StringPageDestroy(p);
    g_pMsgZurData = saved;
  }
  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;
  // Kept as a void function because the ASSERT macros return from the function they stand in and
  // can't be used in a constructor. A failure leaves load itself, not the constructor that called
  // it.
  static void load(int page, const std::string& source) {
    std::vector<std::uint8_t> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(source, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }
  // Returns the texts written since the last take, so a test that calls it after each step sees
  // the lines of that step alone.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : log.takeNew()) out.push_back(m.text);
    return out;
  }
  // As a member it is built before the constructor body swaps the store, and destroyed after the
  // destructor body has put the old one back.
  uitest::ChatLog log;
  CDuMsgZurData* saved = nullptr;
};

// The auction windows' rows of the window table (and the shop's sell confirmation).
std::vector<uitest::MenuRow> auctionRows() {
  using itemwindows::layout;
  std::vector<uitest::MenuRow> rows;
  // The height follows the button count, 20 for each plus 8: 3 buttons give 68 and 15 give 308.
  // Property bit 0x8 is added to each row here, so the values below leave it out.
  auto row = [&](const char* id, DuPrimitiveRef ref, u32 property, int buttons) {
    rows.push_back({id, ref, property | 0x8, 0x01, 1, 0, 0, layout(id, 32, 64, 200, 20 * buttons + 8, buttons, 180), true});
  };
  row(kAuctionMainMenuId, DuPrimitiveOf(&g_pRoWndAuctionMain), 0x220000, 3);
  row(kAuctionSubMenuId, DuPrimitiveOf(&g_pRoWndAuctionSub), 0x220000, 9);
  row(kAuctionWepMenuId, DuPrimitiveOf(&g_pRoWndAuctionMenuWep), 0x220000, 15);
  row(kAuctionBulletMenuId, DuPrimitiveOf(&g_pRoWndAuctionMenuBullet), 0x220000, 3);
  row(kAuctionFoodMenuId, DuPrimitiveOf(&g_pRoWndAuctionMenuFood), 0x220000, 3);
  row(kAuctionDishMenuId, DuPrimitiveOf(&g_pRoWndAuctionMenuDish), 0x220000, 7);
  row(kAuctionItemMenuId, DuPrimitiveOf(&g_pRoWndAuctionItem), 0x30000, 10);
  row(kAuctionHistoryMenuId, DuPrimitiveOf(&g_pRoWndAuctionHistory), 0x30000, 10);
  row(kAuctionMarketMenuId, DuPrimitiveOf(&g_pRoWndAuctionMarket), 0x200000, 3);
  row(kAuctionOwnMenuId, DuPrimitiveOf(&g_pRoWndAuctionOwn), 0x200000, 2);
  row(kAuctionWepSortMenuId, DuPrimitiveOf(&g_pRoWndAuctionWepSort), 0x200000, 6);
  row(kShopSellYnMenuId, DuPrimitiveOf(&g_pRoWndShopSellYn), 0x2, 2);
  return rows;
}

// The set made by its main window, the search lists' caches, the own character at the origin
// in zone `zone`.
struct House {
  // Saves the globals the tests change, then publishes the windows by hand, with the search window
  // and the yes/no window in place before the main window is constructed. Nothing is opened yet; a
  // test does that with open().
  House(World& w, u32 zone) : world(w) {
    savedNeck = qedb.neck;
    savedStatus = status_data;
    savedCheck = g_check;
    search = new RoWndSearchMain;
    g_pRoWndSearchMain = search;
    sellYn = new RoWndYesno(kShopSellYnMenuId, 1);
    g_pRoWndShopSellYn = sellYn;
    main = new RoWndAuctionMain;
    g_pRoWndAuctionMain = main;
    own = itemwindows::putCharacter(kOwn, 0x1000, 0.0f);
    w.items->zone().ActIndex = kOwn;
    w.items->zone().ZoneNo = zone;
    // Zeroed box entries count as free slots, so a test fills just the ones it needs.
    w.items->zone().AucSys = GC_AUC_SYS{};
    g_Betted = g_BetPrint = g_BetResult = 0;
    g_price = -1;
  }
  // Takes the set down while the manager can still reach it: the main menu is destroyed, a frame
  // runs, and the window objects are deleted after that. Closing the main window also prints a bid
  // answer still waiting, so the bid globals are reset later, not before.
  ~House() {
    g_DuMenuMng.DestroyDrawMenu(kAuctionMainMenuId);
    world.frame();
    delete main;
    g_pRoWndAuctionMain = nullptr;
    delete sellYn;
    g_pRoWndShopSellYn = nullptr;
    delete search;
    g_pRoWndSearchMain = nullptr;
    // The actor table must drop the pointer before the character is deleted; the part behind actp
    // goes first because it is reached through own.
    ActerBuffPtr[kOwn] = nullptr;
    delete own->actp;
    delete own;
    qedb.neck = savedNeck;
    status_data = savedStatus;
    g_check = savedCheck;  // a query left in flight has no answer here
    g_Betted = g_BetPrint = g_BetResult = 0;
    g_BetResTime = 0;
    g_price = -1;
    g_count = 0;
  }
  House(const House&) = delete;
  House& operator=(const House&) = delete;

  // Opens the main window and lets it take keys.
  void open() {
    ASSERT_EQ(main->Open(), 1);
    ASSERT_NE(world.active(kAuctionMainMenuId), nullptr);
  }
  // Writes the same place to the actor and to its actp part, so that both copies of the position
  // agree. Index 1, the height, is left alone; the walking test sets it itself.
  void moveTo(float x, float z) {
    own->actp->pos[0] = x;
    own->actp->pos[2] = z;
    own->pos[0] = x;
    own->pos[2] = z;
  }
  // A reference into the zone's own box table, so a test can set states as if the server had sent
  // them. The tests use indexes 0 to 7.
  GP_AUC_BOX& slot(int n) { return world.items->zone().AucSys.AucBoxCli[n]; }
  // The auction requests sent since the last call: their sub-commands.
  std::vector<int> requests() {
    // Reading the queue empties it, and packets of other commands taken out with it are dropped.
    // Tests also call this without using the result, to discard what opening a window sent.
    std::vector<int> out;
    for (const Sent& s : world.items->sent())
      if (s.command == GP_CLI_COMMAND_AUC) out.push_back(s.bytes[4]);
    return out;
  }
  // Gives the whole packets where a test needs more than byte 4. It empties the same queue as
  // requests(), so after one of them the other finds nothing until something new is sent.
  std::vector<Sent> auctionSent() {
    std::vector<Sent> out;
    for (Sent& s : world.items->sent())
      if (s.command == GP_CLI_COMMAND_AUC) out.push_back(std::move(s));
    return out;
  }

  static constexpr u16 kOwn = 0x400;
  World& world;
  RoWndSearchMain* search = nullptr;
  RoWndYesno* sellYn = nullptr;
  RoWndAuctionMain* main = nullptr;
  VmAtelBuff* own = nullptr;
  s32 savedNeck = 0, savedCheck = 4;
  STATUS_DATA savedStatus;
};

// The World is declared before the House and so outlives it, which the House's destructor needs
// for its last frame. A failed ASSERT in the body leaves just that lambda, and both objects are
// still torn down.
void withHouse(u32 zone, const std::function<void(World&, House&)>& body) {
  uitest::onElementHeapLogged([&] {
    World w(true, auctionRows());
    House h(w, zone);
    body(w, h);
  });
}

// An answer of command 76: the sub-command, the result and the 12 parameter bytes.
struct Answer {
  GP_GAME g;
  // The result travels as a signed byte, so -27 is stored as 0xE5. The parameters start at byte 8
  // and end at byte 19.
  Answer(u8 command, s8 result) {
    g.SetID(GP_SERV_COMMAND_AUC);
    g.SetSize2(15);  // 60 bytes
    g.bytes()[4] = command;
    g.bytes()[6] = static_cast<u8>(result);
  }
  // Returns the answer itself so that writes can be chained. Values are stored little-endian at an
  // offset counted from the start of the packet, header included.
  Answer& u32at(unsigned off, u32 v) {
    le::store32(g.bytes() + off, v);
    return *this;
  }
  Answer& u16at(unsigned off, u16 v) {
    le::store16(g.bytes() + off, v);
    return *this;
  }
};

// The price stands at byte 8 and the item number at byte 12, unlike a fee answer, which has its
// item number at byte 14.
Answer bidAnswer(s8 result, u16 itemNo, u32 price) {
  Answer a(auc_com::BID, result);
  a.u32at(8, price).u16at(12, itemNo);
  return a;
}

// The last argument tells which kind of offer the fee is for: 1 for a single item, 0 for a full
// stack. The listing test finds the same fields at the same offsets in the request.
Answer feeAnswer(s8 result, u16 itemNo, u32 fee, u32 single) {
  Answer a(auc_com::ASK_COMMIT, result);
  a.u32at(8, fee).u16at(14, itemNo).u32at(16, single);
  return a;
}

// ---- the main window --------------------------------------------------------------------------

TEST(AuctionMain, OpeningIsRefusedBesideAnotherRefusingWindowOrWithoutAnOwnCharacter) {
  withHouse(230, [](World& w, House& h) {
    Texts t;
    g_DuMenuMng.CreateDrawMenu(kAuctionItemMenuId, 1, 0);  // property 0x30000
    // The frame lets the manager act on the request, so the item window is really open when the
    // main window is tried.
    w.frame();
    EXPECT_EQ(h.main->Open(), 0);
    EXPECT_FALSE(w.open(kAuctionMainMenuId));
    g_DuMenuMng.DestroyDrawMenu(kAuctionItemMenuId);
    w.frame();
    // Index 0 has no character behind it, so with the other window gone this tests the second
    // reason for a refusal by itself.
    w.items->zone().ActIndex = 0;
    EXPECT_EQ(h.main->Open(), 0);
    EXPECT_FALSE(w.open(kAuctionMainMenuId));
    w.items->zone().ActIndex = House::kOwn;
    h.open();
    EXPECT_NE(g_pAuctionFee, nullptr) << "the fee table lives while the window is open";
    // Nothing was read from the queue before this, so the single entry also shows that the two
    // refused attempts sent no auction request.
    EXPECT_EQ(h.requests(), std::vector<int>{auc_com::WORK_CHECK});
  });
}

TEST(AuctionMain, WalkingFurtherThanSixUnitsClosesTheWholeSet) {
  struct Case {
    float x, z;
    bool open;
  };
  // 3.6 and 4.8 lie exactly 6 away (12.96 + 23.04 = 36) and keep the set open. 5 and 5 are about
  // 7.07 away although neither axis passes 6, so a check made axis by axis would fail here.
  for (const Case c : {Case{6.0f, 0.0f, true}, Case{3.6f, 4.8f, true}, Case{0.0f, 6.01f, false}, Case{5.0f, 5.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.z);
    withHouse(230, [&](World& w, House& h) {
      h.open();
      // The walk has to close a second window as well, so one is opened before the character
      // moves.
      h.main->OnKeyDown(5, 1);  // the category menu
      w.frame();
      ASSERT_TRUE(w.open(kAuctionSubMenuId));
      h.moveTo(c.x, c.z);
      h.own->pos[1] = 50.0f;  // height is not counted
      w.frame(2);
      EXPECT_EQ(w.open(kAuctionMainMenuId), c.open);
      EXPECT_EQ(w.open(kAuctionSubMenuId), c.open);
      EXPECT_EQ(g_pAuctionFee != nullptr, c.open);
    });
  }
}

// ---- the category menus -----------------------------------------------------------------------

// The query a menu button leaves: market, category and the conditions {type, reversed}.
struct Query {
  // The defaulted comparison covers the conditions with their order, so the same conditions added
  // in another order are not equal.
  int market;
  int category;
  std::vector<std::pair<u32, u32>> conds;
  bool operator==(const Query&) const = default;
};
// The loop stops at the array's size even if count is larger. A condition's value is not copied,
// so a test that cares about it reads val1() itself.
Query queryOf(const TzWCaAuctionQInfo& q) {
  Query out{q.market, q.baseCategory, {}};
  for (int i = 0; i < q.count && i < TZWCA_AUCTION_COND_MAX; ++i) out.conds.push_back({q.info[i].type, q.info[i].revOrder()});
  return out;
}

TEST(AuctionMenus, EachLeafQueriesItsCategoryInTheZonesMarket) {
  struct Case {
    u32 zone;
    // A function and not a pointer, because the table is built before any House exists and each
    // case makes its own windows. The call has to wait until the set of that case is there.
    CDuMenuPrimitive* (*menu)();
    short button;
    Query query;        // category -1: no query sent
    const char* opens;  // the menu it opens instead, or null
  };
  auto sub = [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndAuctionSub); };
  auto wep = [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndAuctionMenuWep); };
  auto ammo = [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndAuctionMenuBullet); };
  auto food = [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndAuctionMenuFood); };
  auto dish = [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndAuctionMenuDish); };
  // Zones 230, 235, 239 and 246 stand for markets 1 to 4, and zone 100 for none, which still sends
  // its query with market 0. The food and dish leaves bring one condition of their own, type 9 in
  // normal order; the other leaves start with none.
  const std::vector<Case> cases = {
      {230, sub, 4, {1, 33, {}}, nullptr},
      {235, sub, 8, {2, 35, {}}, nullptr},
      {100, sub, 5, {0, 34, {}}, nullptr},  // no market in this zone
      {246, wep, 14, {4, 14, {}}, nullptr},
      {239, wep, 15, {0, -1, {}}, kAuctionBulletMenuId},
      {239, ammo, 2, {3, 47, {}}, nullptr},
      {239, ammo, 3, {3, 48, {}}, nullptr},
      {230, food, 1, {0, -1, {}}, kAuctionDishMenuId},
      {230, food, 2, {1, 59, {{9, 0}}}, nullptr},
      {230, food, 3, {1, 51, {{9, 0}}}, nullptr},
      {252, dish, 7, {2, 58, {{9, 0}}}, nullptr},
      {230, sub, 1, {0, -1, {}}, kAuctionWepMenuId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zone " << c.zone << " button " << c.button);
    withHouse(c.zone, [&](World& w, House& h) {
      h.open();
      // Remembered so that a button which just opens another menu can be shown to have left the
      // item list's type as it was.
      const int before = g_pRoWndAuctionItem->m_type;
      // The key goes straight to the menu object, which need not be on screen; just the main
      // window has been opened.
      c.menu()->OnKeyDown(5, c.button);
      w.frame();
      if (c.query.category < 0) {
        EXPECT_EQ(g_pRoWndAuctionItem->m_type, before) << "no query";
        EXPECT_FALSE(w.open(kAuctionItemMenuId));
      } else {
        EXPECT_EQ(g_pRoWndAuctionItem->m_type, 4);
        EXPECT_EQ(queryOf(g_pRoWndAuctionItem->m_aucinfo), c.query);
        EXPECT_TRUE(w.open(kAuctionItemMenuId));
      }
      if (c.opens) {
        EXPECT_TRUE(w.open(c.opens));
      }
    });
  }
}

TEST(AuctionMenus, RefiningAddsToTheQueryAndAMissingStatusBeepsWithTheMenuOpen) {
  withHouse(230, [](World& w, House& h) {
    h.open();
    g_pRoWndAuctionSub->OnKeyDown(5, 1);
    g_pRoWndAuctionMenuWep->OnKeyDown(5, 3);
    w.frame();
    EXPECT_EQ(queryOf(g_pRoWndAuctionItem->m_aucinfo), (Query{1, 3, {}}));
    // Opens the refining menu afresh and presses one button. g_check has to be put back each time,
    // since a category choice made while a search runs is refused with a beep. The sounds are
    // cleared after the opening frame, so what remains comes from the button.
    auto refine = [&](short button) {
      g_check = 4;  // the previous query's answer has come
      g_DuMenuMng.CreateDrawMenu(kAuctionWepSortMenuId, 1, 0);
      w.frame();
      w.sounds.clear();
      g_pRoWndAuctionWepSort->OnKeyDown(5, button);
      w.frame();
    };
    refine(2);
    refine(4);
    refine(4);  // a key already there is not added again
    // Button 2 added {5, 1} and button 4 added {2, 1}, kept in the order they were pressed; the
    // second press of button 4 left the count at two.
    EXPECT_EQ(queryOf(g_pRoWndAuctionItem->m_aucinfo), (Query{1, 3, {{5, 1}, {2, 1}}}));
    EXPECT_FALSE(w.open(kAuctionWepSortMenuId));
    // Button 5 takes its value from the player's own status. With the ready flag at 0 it must add
    // nothing, so the count stays at 2 and the menu stays open for another choice.
    status_data.RdyFlag = 0;
    refine(5);
    EXPECT_EQ(w.sounds.find('b') != std::string::npos, true);
    EXPECT_TRUE(w.open(kAuctionWepSortMenuId)) << "the menu stays";
    EXPECT_EQ(g_pRoWndAuctionItem->m_aucinfo.count, 2);
    status_data.RdyFlag = 1;
    // The job number becomes the value of the new condition, so 3 here comes back as val1() below.
    status_data.mjob_no = 3;
    refine(5);
    ASSERT_EQ(g_pRoWndAuctionItem->m_aucinfo.count, 3);
    EXPECT_EQ(g_pRoWndAuctionItem->m_aucinfo.info[2].type, 4u);
    EXPECT_EQ(g_pRoWndAuctionItem->m_aucinfo.info[2].val1(), 3u);
    // A new category starts over.
    g_check = 4;
    g_pRoWndAuctionSub->OnKeyDown(5, 4);
    EXPECT_EQ(queryOf(g_pRoWndAuctionItem->m_aucinfo), (Query{1, 33, {}}));
  });
}

TEST(AuctionMenus, ACategoryChoiceWhileASearchRunsBeeps) {
  withHouse(230, [](World& w, House& h) {
    h.open();
    // Stands for a search still waiting for its answer; 4 is the idle value the other tests put
    // back.
    g_check = 1;
    w.sounds.clear();
    g_pRoWndAuctionSub->OnKeyDown(5, 4);
    EXPECT_EQ(w.sounds, "b");
    // The choice is dropped before it reaches the query, so the category is still the starting 0.
    EXPECT_EQ(g_pRoWndAuctionItem->m_aucinfo.baseCategory, 0);
    g_check = 4;
  });
}

// ---- bids -------------------------------------------------------------------------------------

TEST(AuctionBids, TheResultWaitsFromTheThirtyTwoBitProductAndPrintsByResult) {
  struct Case {
    s8 result;
    u16 itemNo;
    u32 price;
    // The delay is 180 plus the remainder of item number times price by 120. Item 100 at 1000
    // gives 100000, remainder 40, so 220; 0x10000000 leaves 16, so 196. The product has to stay
    // unsigned: 0xFFFF0001 read as signed is -65535, whose remainder of -15 would give 165.
    int delay;
    int mesNo;  // the system message, 0 none
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {1, 100, 1000, 220, 177, {}},
      {0, 100, 1000, 220, 178, {}},
      {-5, 3, 7, 201, 178, {}},
      {2, 1, 1, 181, 0, {}},  // interim: nothing
      {-27, 0x4001, 0x10000000, 196, 0, {"E111"}},  // the product's low 32 bits: 0x10000000
      // 0xFFFF x 0xFFFFFFFF overflows: the low 32 bits, 0xFFFF0001 = 4294901761, mod 120 = 1.
      {-28, 0xFFFF, 0xFFFFFFFFu, 181, 0, {"E111"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "result " << int(c.result) << " item " << c.itemNo);
    withHouse(230, [&](World& w, House& h) {
      Texts t;
      h.open();
      qedb.neck = 1;
      g_Betted = 1;
      Answer a = bidAnswer(c.result, c.itemNo, c.price);
      // The answer ends the bid in progress and sets the print flag, but writes nothing yet,
      // because the main window is open.
      RecvAuctionResult(&a.g);
      EXPECT_EQ(g_Betted, 0);
      EXPECT_EQ(g_BetPrint, 1);
      EXPECT_EQ(g_BetResTime, c.delay);
      // The main window counts down: due once the countdown is below 0.
      for (int i = 0; i < c.delay; ++i) PrintAuctionResult(0);
      EXPECT_EQ(g_BetPrint, 1);
      EXPECT_TRUE(w.sysmes.empty());
      PrintAuctionResult(0);
      EXPECT_EQ(g_BetPrint, 0);
      // The count is asserted first because the lines below read entry 0.
      ASSERT_EQ(w.sysmes.size(), c.mesNo ? 1u : 0u);
      if (c.mesNo) {
        EXPECT_EQ(w.sysmes[0].MesNo, c.mesNo);
        EXPECT_EQ(w.sysmes[0].Para[0], c.itemNo);
      }
      EXPECT_EQ(t.take(), c.lines);
    });
  }
}

TEST(AuctionBids, AnAnswerAfterTheMainWindowClosedOrAClosingPrintsAtOnce) {
  withHouse(230, [](World& w, House& h) {
    qedb.neck = 1;
    Answer a = bidAnswer(1, 100, 1000);
    RecvAuctionResult(&a.g);  // the main window is closed
    EXPECT_EQ(g_BetPrint, 0);
    ASSERT_EQ(w.sysmes.size(), 1u);
    h.open();
    RecvAuctionResult(&a.g);
    // Item 100 at 1000 waits 220 steps, so three frames leave the result pending for the closing
    // to deal with.
    w.frame(3);
    EXPECT_EQ(g_BetPrint, 1);
    // No frame follows before the checks: the destroy call itself has to print the pending result.
    g_DuMenuMng.DestroyDrawMenu(kAuctionMainMenuId);
    EXPECT_EQ(g_BetPrint, 0) << "printed by the closing";
    // One message from the answer that came with the window closed, one from this closing.
    EXPECT_EQ(w.sysmes.size(), 2u);
  });
}

TEST(AuctionBids, ABidTakesTheFirstFreeSlotOfEightAndNoneFreeRefusesIt) {
  withHouse(230, [](World& w, House& h) {
    Texts t;
    h.open();
    h.requests();
    g_BetPrice = 500;
    g_BetCount = 1;
    // Fills slots 0 to 6, which are all that a listing may use. A bid may also take slot 7.
    for (int i = 0; i < 7; ++i) h.slot(i).Stat = auc_stat::LOTIN_DONE;
    // The item number is passed in the callback's pointer argument, as a value and not an address.
    // The 1 is the yes answer.
    BetYnCallBack(reinterpret_cast<void*>(uintptr_t{0x1001}), 1);
    std::vector<Sent> sent = h.auctionSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[4], auc_com::BID);
    EXPECT_EQ(static_cast<s8>(sent[0].bytes[5]), 7) << "the eighth slot serves bids";
    EXPECT_EQ(g_Betted, 1);
    // Cleared by hand so that the check after the second try shows whether that try set it again.
    g_Betted = 0;
    h.slot(7).Stat = auc_stat::BID_GOING;
    BetYnCallBack(reinterpret_cast<void*>(uintptr_t{0x1001}), 1);
    EXPECT_TRUE(h.auctionSent().empty());
    EXPECT_EQ(g_Betted, 0);
    EXPECT_EQ(t.take(), std::vector<std::string>{"E107"});
    (void)w;
  });
}

// ---- fees and listing -------------------------------------------------------------------------

// Inventory: money, a single stone, a full stack of potions, a part stack of stones, a sword,
// a chat-group item, an item on sale in the bazaar.
void inventory(World& w) {
  // The second argument is the slot, and the tests name items by it. Stones (item 1) and potions
  // (0x1001) stack to 12. The sword in slot 5 counts as equipped just where a test sets
  // equippedSlot.
  w.items->put(0, 0, 0xFFFF, 1000);
  w.items->put(0, 2, 1, 1);
  w.items->put(0, 3, 0x1001, 12);
  w.items->put(0, 4, 1, 3);
  w.items->put(0, 5, 0x4001, 1);
  w.items->put(0, 6, 513, 1);
  w.items->put(0, 7, 0x1002, 12, 25);
  w.items->complete();
  w.frame();
}

// Points at the entry in the zone's item table. Tests hand it to the controller and the confirm
// callback as the chosen item.
GC_ITEM_DATA* slotItem(int slot) { return gcItemIndex(0, slot); }

TEST(AuctionFees, AFeeAnswerSetsOnlySlotsOfTheSameKindOfOfferAndAFailureResetsTheItem) {
  withHouse(230, [](World& w, House& h) {
    Texts t;
    inventory(w);
    w.items->put(0, 8, 1, 12);  // a full stack of stones
    w.items->complete();
    w.frame();
    h.open();
    RoAuctionFee& fees = *g_pAuctionFee;
    // Fees are kept by inventory slot, while an answer names an item number, so one answer is
    // matched against each slot holding that item. Stones lie in slots 2 (one), 4 (three) and 8
    // (twelve), and a fee for a single stone may reach slot 2 alone.
    Answer single = feeAnswer(1, 1, 40, 1);
    RecvAuctionFee(&single.g);
    EXPECT_EQ(fees.m_fee[2], 40) << "the single stone";
    EXPECT_EQ(fees.m_fee[4], -1) << "a part stack gets none";
    EXPECT_EQ(fees.m_fee[8], -1) << "nor the full stack";
    // Marked as a stack, this one reaches slot 8 and must leave the 40 of the single stone as it
    // is.
    Answer stack = feeAnswer(1, 1, 300, 0);
    RecvAuctionFee(&stack.g);
    EXPECT_EQ(fees.m_fee[8], 300);
    EXPECT_EQ(fees.m_fee[2], 40);
    Answer zero = feeAnswer(1, 0, 5, 1);
    RecvAuctionFee(&zero.g);
    EXPECT_EQ(fees.m_fee[0], -1) << "item number 0 sets nothing";
    // A failure ignores the kind of offer: this answer is marked as a stack, yet the single
    // stone's fee is dropped too, so both are asked for again.
    Answer failed = feeAnswer(-13, 1, 0, 0);
    RecvAuctionFee(&failed.g);
    EXPECT_EQ(fees.m_fee[2], -1);
    EXPECT_EQ(fees.m_fee[8], -1);
    EXPECT_EQ(t.take(), std::vector<std::string>{"E108"});
    // Put in by hand so that the reset can be seen; the slot would otherwise hold -1 already.
    fees.m_fee[3] = 9;
    Answer other = feeAnswer(-4, 0x1001, 0, 0);
    RecvAuctionFee(&other.g);
    EXPECT_EQ(fees.m_fee[3], -1);
    EXPECT_TRUE(t.take().empty()) << "only the last-slot error has a text";
  });
}

TEST(AuctionListing, TheInventoryGreysWhatCannotBeListedAndMarksKnownFees) {
  withHouse(230, [](World& w, House& h) {
    inventory(w);
    w.equippedSlot = 5;
    RoWndItemCtrlAuction& ctrl = *g_pItemCtrlAuction;
    struct Case {
      int slot;
      u32 colour;
    };
    // Asks the filter for slots 2, 3, 5, 6 and 7 in that order: two that can be listed, then the
    // equipped sword, the chat-group item and the one on sale.
    auto colours = [&] {
      std::vector<u32> out;
      for (int s : {2, 3, 5, 6, 7}) out.push_back(ctrl.DispFilter(slotItem(s), nullptr));
      return out;
    };
    // The main window is still closed, so there is no fee table yet, and the filter has to work
    // without one.
    EXPECT_EQ(colours(), (std::vector<u32>{0x80808080u, 0x80808080u, 0x80505050u, 0x80505050u, 0x80505050u}));
    h.open();
    // A fee of 0 is a known fee and gets the mark, while the -2 in the next line does not. Testing
    // for a value above 0 would lose free listings.
    g_pAuctionFee->m_fee[3] = 0;
    g_pAuctionFee->m_fee[2] = -2;
    EXPECT_EQ(colours(), (std::vector<u32>{0x80808080u, 0x80409090u, 0x80505050u, 0x80505050u, 0x80505050u}));
    // With a selection active, the selected slot's colour replaces the normal one.
    ctrl.m_select = 1;
    ctrl.m_selectidx = 2;
    EXPECT_EQ(colours()[0], 0x80204080u);
    ctrl.m_select = 0;
  });
}

TEST(AuctionListing, ThePartStackIsRefusedAndTheFirstOkAsksTheFeeOnce) {
  withHouse(230, [](World& w, House& h) {
    Texts t;
    inventory(w);
    h.open();
    h.requests();
    RoWndItemCtrlAuction& ctrl = *g_pItemCtrlAuction;
    // Presses OK on an inventory item and returns just the sounds of that press: "b" for a
    // refusal, "k" for an accepted key.
    auto ok = [&](int slot) {
      w.sounds.clear();
      ctrl.OnKey(5, 0, 0, slotItem(slot));
      return w.sounds;
    };
    // Three stones out of a possible 12 can't be offered, and the refusal comes before any fee is
    // asked.
    EXPECT_EQ(ok(4), "b");
    EXPECT_EQ(t.take(), std::vector<std::string>{"part stack of 12"});
    EXPECT_TRUE(h.requests().empty());
    EXPECT_EQ(ok(3), "k");
    std::vector<Sent> asked = h.auctionSent();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].bytes[4], auc_com::ASK_COMMIT);
    EXPECT_EQ(le::load16(asked[0].bytes.data() + 14), 0x1001);
    EXPECT_EQ(le::load32(asked[0].bytes.data() + 16), 0u) << "a stack";
    EXPECT_EQ(t.take(), std::vector<std::string>{"M60"});
    // The fee is still unknown, so the waiting text appears again, but the request already made is
    // remembered and no second packet goes out.
    EXPECT_EQ(ok(3), "k");
    EXPECT_TRUE(h.requests().empty()) << "asked once";
    EXPECT_EQ(t.take(), std::vector<std::string>{"M60"});
    // Once the answer has filled slot 3, the same key goes on to the price: it shows stack size
    // and fee, opens the money window and marks the item as selected.
    Answer fee = feeAnswer(1, 0x1001, 120, 0);
    RecvAuctionFee(&fee.g);
    EXPECT_EQ(ok(3), "k");
    EXPECT_EQ(t.take(), std::vector<std::string>{"fee for 12: 120"});
    EXPECT_TRUE(w.open(kMoneyMenuId));
    EXPECT_EQ(g_pDuMoneyCtrl->m_max, 999999999);
    EXPECT_EQ(ctrl.m_select, 1);
    EXPECT_EQ(g_count, 0);
    // -1 means cancelled. Selection and price both have to go back, or the next listing would
    // start from this one's leftovers.
    g_pDuMoneyCtrl->Close(-1);
    EXPECT_EQ(ctrl.m_select, 0);
    EXPECT_EQ(g_price, -1);
    // Not enough money for the fee.
    g_pAuctionFee->m_fee[2] = 5000;
    EXPECT_EQ(ok(2), "b");
    EXPECT_EQ(t.take(), (std::vector<std::string>{"fee 5000", "M61"}));
  });
}

TEST(AuctionListing, ConfirmingUsesTheFirstFreeOfSevenSlotsAndForgetsTheFee) {
  struct Case {
    int used;  // slots 0..used-1 in use
    bool yes;
    int slot;  // -1: nothing sent
    std::vector<std::string> lines;
  };
  // With seven slots in use the eighth is free, yet the listing is refused, because that one
  // serves bids. In the last case slots are free and the answer is no, so nothing is sent and no
  // text appears.
  for (const Case& c : {Case{0, true, 0, {}}, Case{3, true, 3, {}}, Case{7, true, -1, {"E108"}},
                        Case{2, false, -1, {}}}) {
    SCOPED_TRACE(::testing::Message() << c.used << (c.yes ? " yes" : " no"));
    withHouse(230, [&](World& w, House& h) {
      Texts t;
      inventory(w);
      h.open();
      h.requests();
      for (int i = 0; i < c.used; ++i) h.slot(i).Stat = auc_stat::LOTIN_DONE;
      g_pAuctionFee->m_fee[3] = 10;
      // The callback is called directly, so price and count are set here to what the earlier steps
      // would have left.
      g_price = 777;
      g_count = 0;
      PriceYnCallBack(slotItem(3), c.yes ? 1 : 0);
      std::vector<Sent> sent = h.auctionSent();
      if (c.slot < 0) {
        EXPECT_TRUE(sent.empty());
        // A refusal or a no keeps the fee already learnt, so the player can try again without
        // another request.
        EXPECT_EQ(g_pAuctionFee->m_fee[3], 10);
      } else {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[4], auc_com::LOT_IN);
        EXPECT_EQ(static_cast<s8>(sent[0].bytes[5]), c.slot);
        EXPECT_EQ(le::load32(sent[0].bytes.data() + 8), 777u);
        EXPECT_EQ(g_pAuctionFee->m_fee[3], -1) << "asked again next time";
      }
      EXPECT_EQ(t.take(), c.lines);
    });
  }
}

// ---- the own list ------------------------------------------------------------------------------

TEST(AuctionOwn, RowsFollowTheBoxStatesAndAMarketOutsideOneToFourDrawsNoIcon) {
  withHouse(234, [](World& w, House& h) {
    h.open();
    struct Slot {
      u8 stat;
      u32 market;
      u8 quantity;
    };
    // Zone 234 belongs to market 2, so slot 1 is a listing of another market. The two bids (slots
    // 2 and 7) and the empty slot 5 must give no row, and markets 7 and 0 have no icon.
    const Slot slots[8] = {{auc_stat::LOTIN_DONE, 2, 1},  {auc_stat::LOTIN_DONE, 1, 12}, {auc_stat::BID_SET, 2, 1},
                           {auc_stat::SOLDOUT, 2, 1},     {auc_stat::BACK_POST, 7, 1},   {auc_stat::NONE, 0, 0},
                           {auc_stat::SOLDOUT_PEND, 0, 1}, {auc_stat::BID_GOING, 2, 1}};
    for (int i = 0; i < 8; ++i) {
      h.slot(i).Stat = slots[i].stat;
      h.slot(i).MarketNo = slots[i].market;
      h.slot(i).ItemQuantity = slots[i].quantity;
      h.slot(i).ItemNo = 0x1001;
      h.slot(i).Price = 50;
    }
    h.requests();
    g_pRoWndAuctionItem->Open(1, 0);
    w.frame();
    RoWndAuctionItem& list = *g_pRoWndAuctionItem;
    // Icons as menu resource 4 gives them (never drawn here: the list is rebuilt, not drawn).
    QeMenuShape* icons[5] = {};
    // The values just need to differ from null and from each other, so that a row shows which icon
    // it took. They point at nothing and must be gone before a frame draws the list.
    for (int i = 1; i <= 4; ++i) list.m_market[i] = icons[i] = reinterpret_cast<QeMenuShape*>(uintptr_t{0x1000} * i);
    list.MakeListOwn();
    for (QeMenuShape*& m : list.m_market) m = nullptr;
    ASSERT_EQ(list.m_ownmax, 5) << "free slots and bids are left out";
    struct Row {
      int slot;
      u32 colour;
      bool stackMark;
      bool icon;
    };
    // A listing in the zone's own market and one elsewhere differ in colour, and the stack mark
    // follows the quantity, set for 12 and not for 1.
    const Row rows[5] = {{0, 0x80509050u, false, true},
                         {1, 0x80505050u, true, true},  // another market's listing
                         {3, 0x80409090u, false, true},
                         {4, 0x80204080u, false, false},  // market 7: no icon
                         {6, 0x80505050u, false, false}};
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(r);
      const RoWndListItem& row = list.m_ownitem[r];
      // The row's user word carries the box slot, not the row number: row 2 stands for slot 3
      // since slot 2 was left out.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(row.m_user), static_cast<uintptr_t>(rows[r].slot));
      EXPECT_EQ(static_cast<u32>(row.m_color[1]), rows[r].colour);
      EXPECT_EQ(row.m_type[2] == 16, rows[r].stackMark);
      EXPECT_EQ(row.m_type[5] == 10, rows[r].icon);
      if (rows[r].icon) {
        // Row 1 is the listing in market 1; the other rows with an icon belong to market 2.
        EXPECT_EQ(row.m_data[5], reinterpret_cast<uintptr_t>(icons[r == 1 ? 1 : 2]));
      }
      EXPECT_EQ(row.m_data[3], 51u) << "the price plus one";
    }
    // States 3, 13 and 15 are checked once per opening, not on every frame.
    std::vector<int> checks = h.requests();
    // The list was built more than once by now, by opening it and by the direct call, and still
    // just four checks went out.
    EXPECT_EQ(checks, (std::vector<int>{auc_com::LOT_CHECK, auc_com::LOT_CHECK, auc_com::LOT_CHECK, auc_com::LOT_CHECK}));
    list.SetItem(nullptr, 0);  // rebuilt next frame without the icons
    w.frame(3);
    EXPECT_TRUE(h.requests().empty());
  });
}

TEST(AuctionOwn, OkOnASoldOrReturnedRowClearsItAndTheMenuOfAnotherMarketDisablesBoth) {
  withHouse(234, [](World& w, House& h) {
    h.open();
    h.slot(0) = GP_AUC_BOX{};
    h.slot(0).Stat = auc_stat::SOLDOUT;
    h.slot(0).ItemNo = 0x1001;
    // Market 1 is not the market of zone 234, so the second row can be chosen, but neither button
    // of its menu may be used.
    h.slot(1).Stat = auc_stat::LOTIN_DONE;
    h.slot(1).ItemNo = 0x1002;
    h.slot(1).MarketNo = 1;
    g_pRoWndAuctionItem->Open(1, 0);
    ASSERT_NE(w.active(kAuctionItemMenuId), nullptr);
    h.requests();
    g_pRoWndAuctionItem->SetCurPos(0, 1);
    // OK on the sold entry shows message 173 and sends the request that clears the slot, without a
    // menu in between.
    g_pRoWndAuctionItem->OnKeyOK(0);
    ASSERT_EQ(w.sysmes.size(), 1u);
    EXPECT_EQ(w.sysmes[0].MesNo, 173);
    EXPECT_EQ(h.requests(), std::vector<int>{auc_com::CLEAR});
    g_pRoWndAuctionItem->SetCurPos(0, 2);
    g_pRoWndAuctionItem->OnKeyOK(1);
    ASSERT_NE(w.active(kAuctionOwnMenuId), nullptr);
    CDuMenuCtrlData* menu = g_DuMenuMng.GetMenuCtrlData(kAuctionOwnMenuId);
    EXPECT_EQ(menu->GetButtonStatus(1), DU_MENUCTRL_DISABLE);
    EXPECT_EQ(menu->GetButtonStatus(2), DU_MENUCTRL_DISABLE);
  });
}

// ---- the price history --------------------------------------------------------------------------

TEST(AuctionHistory, OtherPlayersNamesAreBoundedAndScrubbedBeforeTheyAreDrawn) {
  withHouse(230, [](World&, House&) {
    _RO_SEARCH_DATA d;
    d.type = 4;
    // Covers the whole field, so code that trusts a terminator would read on into what follows.
    // The result has to stop at 15 letters.
    std::memset(d.his.his.seller, 'A', sizeof d.his.his.seller);  // no end within the field
    // The literal is split because a hex escape takes in each hex digit after it, and "\x07b"
    // would be read as one character. Seven bytes are copied: six characters and the terminator.
    std::memcpy(d.his.his.buyer, "Bo\x1E\x07" "b\n", 7);
    d.his.his.price = 99;
    RoWndListItem row;
    ASSERT_EQ(g_pRoWndAuctionHistory->EditLine(&row, &d), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.m_data[1])), std::string(15, 'A'));
    const std::string buyer(reinterpret_cast<const char*>(row.m_data[3]));
    EXPECT_EQ(buyer.find_first_of("\x1E\x07\n"), std::string::npos) << buyer;
    // Six characters in and six out: the control bytes are replaced, not removed.
    EXPECT_EQ(buyer.size(), 6u);
    EXPECT_EQ(row.m_data[4], 100u);
  });
}

}  // namespace
}  // namespace auction_test
