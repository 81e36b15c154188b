// The player trade over the item windows' fixture: the choice and its timers, the requests and
// result records as the server sends them, the offer editing, the confirmed cursor and the
// exits.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_trade.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/windows/item/trade.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace trade_test {
namespace {

using itemwindows::World;

constexpr u32 kOwn = 0x1000, kPartner = 0x1001, kOther = 0x1002;
constexpr u16 kOwnIndex = 0x400, kPartnerIndex = 0x401, kOtherIndex = 0x402;

// A record of the server as the zone connection hands it on.
struct Record {
  std::array<unsigned char, GP_GAME::kSizeMax> b{};
  Record(unsigned id, unsigned size) {
    GP_GAME* g = GP_GAME::at(b.data());
    g->SetID(id);
    g->SetSize2(size / 4);
  }
  void u32At(int at, u32 v) { std::memcpy(b.data() + at, &v, 4); }
  void u16At(int at, u16 v) { std::memcpy(b.data() + at, &v, 2); }
  GP_GAME* game() { return GP_GAME::at(b.data()); }
};

void request(u32 unique, u16 index) {
  Record r(GP_SERV_COMMAND_ITEM_TRADE_REQ, 12);
  r.u32At(4, unique);
  r.u16At(8, index);
  CDuTrade::DuRecvItemTradeReq(pGlobalNowZone, nullptr, r.game());
}
void result(s32 kind, u32 unique, u16 index) {
  Record r(GP_SERV_COMMAND_ITEM_TRADE_RES, 16);
  r.u32At(4, unique);
  r.u32At(8, static_cast<u32>(kind));
  r.u16At(12, index);
  CDuTrade::DuRecvItemTradeRes(pGlobalNowZone, nullptr, r.game());
}
void offerList() {
  Record r(GP_SERV_COMMAND_ITEM_TRADE_LIST, 16);
  CDuTrade::DuRecvItemTradeList(pGlobalNowZone, nullptr, r.game());
}

// The trade's requests, by kind: "req", "start", "cancel", "make", "unmake", "list i n s".
std::vector<std::string> requests(World& w) {
  std::vector<std::string> out;
  for (const auto& s : w.items->sent()) {
    auto at32 = [&](int o) {
      u32 v = 0;
      std::memcpy(&v, s.bytes.data() + o, 4);
      return v;
    };
    if (s.command == GP_CLI_COMMAND_ITEM_TRADE_REQ) {
      out.push_back("req " + std::to_string(at32(4)));
    } else if (s.command == GP_CLI_COMMAND_ITEM_TRADE_RES) {
      static const char* kinds[] = {"start", "cancel", "make", "unmake"};
      const u32 k = at32(4);
      out.push_back(k < 4 ? kinds[k] : "res?");
    } else if (s.command == GP_CLI_COMMAND_ITEM_TRADE_LIST) {
      out.push_back("list " + std::to_string(s.bytes[10]) + " " + std::to_string(at32(4)) + " " +
                    std::to_string(s.bytes[11]));
    }
  }
  return out;
}

// The own character, the partner 2 units away and a third character 3 units away, their names
// in their buffers, the clock at 1000 seconds.
class Scene {
 public:
  explicit Scene(World& w) : w_(w) {
    savedTime_ = TimeSys.TimeSec;
    TimeSys.TimeSec = 1000;
    itemwindows::putCharacter(kOwnIndex, kOwn, 0.0f);
    std::strcpy(itemwindows::putCharacter(kPartnerIndex, kPartner, 2.0f)->name, "Walker");
    std::strcpy(itemwindows::putCharacter(kOtherIndex, kOther, 3.0f)->name, "Other");
    w.items->zone().ActIndex = kOwnIndex;
    w.items->zone().UniqueNo = kOwn;
    w.items->put(0, 0, 0xFFFF, 5000);
    w.items->put(0, 3, 0x1001, 12);  // potions
    w.items->put(0, 4, 0x4001, 1);   // a sword
    w.items->complete();
    w.items->sent();
  }
  ~Scene() {
    for (u16 i : {kOwnIndex, kPartnerIndex, kOtherIndex}) {
      if (ActerBuffPtr[i]) delete ActerBuffPtr[i]->actp;
      delete ActerBuffPtr[i];
      ActerBuffPtr[i] = nullptr;
    }
    TimeSys.TimeSec = savedTime_;
  }
  void seconds(u32 s) { TimeSys.TimeSec += s; }
  // The player asked the partner, who accepted: the trade windows open.
  void trading() {
    EXPECT_EQ(g_pDuTrade->TradeMenuSelected({kPartnerIndex, kPartner}), 1);
    result(GP_ITEM_TRADE_RES_KIND_START, kPartner, kPartnerIndex);
    w_.frame(2);
    w_.items->sent();
    w_.sysmes.clear();
  }
  std::vector<u16> messages() {
    std::vector<u16> out;
    for (const SYSMES& m : w_.sysmes) out.push_back(m.MesNo);
    w_.sysmes.clear();
    return out;
  }

 private:
  World& w_;
  u32 savedTime_ = 0;
};

// The choice on a target: oneself (28), no target (29), too far (9); a request is sent with
// the request line; choosing again within a second does nothing, then the cancel dialog opens
// (not again within 3 seconds); yes sends the cancel, and a new request waits 3 seconds after
// the dialog closed.
TEST(Trade, ChoiceTimersAndTheCancelDialog) {
  itemwindows::withWindows([](World& w) {
    Scene s(w);
    CDuTrade& t = *g_pDuTrade;
    EXPECT_EQ(t.TradeMenuSelected({kOwnIndex, kOwn}), 0);
    EXPECT_EQ(t.TradeMenuSelected({0, 0x77}), 1);
    ActerBuffPtr[kOtherIndex]->actp->pos[0] = 7.0f;
    EXPECT_EQ(t.TradeMenuSelected({kOtherIndex, kOther}), 0);
    EXPECT_EQ(s.messages(), (std::vector<u16>{28, 29, 9}));
    EXPECT_TRUE(requests(w).empty());

    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 1);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"req 4097"}));
    EXPECT_EQ(t.m_TargetId.UniqueNo, kPartner);
    EXPECT_STREQ(t.m_TraderName, "Walker");
    s.seconds(1);
    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 0) << "within a second";
    EXPECT_FALSE(g_pRoWndYesno->IsOpen());
    s.seconds(1);
    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 1);
    ASSERT_TRUE(g_pRoWndYesno->IsOpen()) << "the cancel dialog";
    const u32 opened = t.m_CancelTime;
    s.seconds(2);
    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 1);
    EXPECT_EQ(t.m_CancelTime, opened) << "not reopened within 3 seconds";
    g_pRoWndYesno->Close(1);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(t.m_TargetId.UniqueNo, 0u);
    EXPECT_EQ(t.m_CancelTime, 0u);
    s.seconds(3);
    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 0) << "3 seconds after the dialog closed";
    s.seconds(1);
    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 1);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"req 4097"}));
    // After 60 seconds the choice cancels at once.
    s.seconds(60);
    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 1);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"cancel"}));
    w.frame(2);
  });
}

// A request that arrives while another waits replaces it; one arriving during a trade is
// ignored. The requester's name is scrubbed of control bytes and kept within its field.
TEST(Trade, ArrivingRequests) {
  itemwindows::withWindows([](World& w) {
    Scene s(w);
    CDuTrade& t = *g_pDuTrade;
    std::strcpy(ActerBuffPtr[kOtherIndex]->name, "Ot\x1Fher");
    request(kPartner, kPartnerIndex);
    request(kOther, kOtherIndex);
    EXPECT_EQ(t.m_RequestId.UniqueNo, kOther) << "replaced";
    EXPECT_STREQ(t.m_RequestName, "Ot her");
    EXPECT_EQ(t.m_LocalStatus, TRADESTATUS_SETUP);
    EXPECT_EQ(s.messages(), (std::vector<u16>{24, 24}));
    // Accepting from the choice, whatever the target.
    EXPECT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 1);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"start"}));
    result(GP_ITEM_TRADE_RES_KIND_START, kOther, kOtherIndex);
    w.frame(2);
    EXPECT_EQ(t.m_TargetId.UniqueNo, kOther);
    EXPECT_STREQ(t.m_TraderName, "Ot her");
    EXPECT_EQ(t.m_LocalStatus, TRADESTATUS_SET);
    EXPECT_TRUE(w.open(kTradeMenuId));
    EXPECT_TRUE(w.open(kGiftMenuId));
    EXPECT_TRUE(w.open(kInventoryMenuId));
    request(kPartner, kPartnerIndex);
    EXPECT_EQ(t.m_RequestId.UniqueNo, 0u) << "ignored while trading";
    EXPECT_TRUE(s.messages().empty());
    EXPECT_EQ(t.TradeCancel(0), 1);
    t.RequestExitTradeMode();
    w.frame(2);
  });
}

// The result kinds, before the trade (the player asked the partner) and during it: the message
// put out, whether the windows close, and where the partner stands afterwards.
TEST(Trade, ResultKinds) {
  struct Case {
    s32 kind;
    bool trading;
    std::vector<u16> messages;
    bool windowsOpen;  // the trade windows after the record (trading) / the inventory (not)
    bool partnerKept;
    DUTRADESTATUS local;
  };
  const Case cases[] = {
      {GP_ITEM_TRADE_RES_KIND_CANCELL, false, {26}, true, false, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_CANCELL, true, {26}, false, false, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_MAKE, true, {}, true, true, TRADESTATUS_SET},
      {GP_ITEM_TRADE_RES_KIND_MAKECANCELL, true, {}, true, true, TRADESTATUS_SET},
      {GP_ITEM_TRADE_RES_KIND_ERR_ETC, true, {27}, false, false, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_ERR_NOSEARCHYOU, false, {27}, false, false, TRADESTATUS_NONE},
      // Before the trade the windows stay: an inventory the player had open remains.
      {GP_ITEM_TRADE_RES_KIND_ERR_YOUTRADE, false, {27}, true, false, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_ERR_YOUTRADE, true, {27}, false, false, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_ERR_LOGOUT, true, {27}, false, false, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_ERR_NOWREQ, false, {}, true, true, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_ERR_NOWREQ, true, {}, false, false, TRADESTATUS_NONE},
      {GP_ITEM_TRADE_RES_KIND_END, true, {30}, false, false, TRADESTATUS_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.trading ? " trading" : " asked"));
    itemwindows::withWindows([&](World& w) {
      Scene s(w);
      CDuTrade& t = *g_pDuTrade;
      if (c.trading) {
        s.trading();
        ASSERT_TRUE(w.open(kTradeMenuId));
      } else {
        g_pRoWndItem->Open(nullptr);
        w.frame(2);
        ASSERT_EQ(t.TradeMenuSelected({kPartnerIndex, kPartner}), 1);
        w.items->sent();
        w.sysmes.clear();
      }
      result(c.kind, kPartner, kPartnerIndex);
      std::vector<SYSMES> put = w.sysmes;
      EXPECT_EQ(s.messages(), c.messages);
      for (const SYSMES& m : put) EXPECT_EQ(m.TarUniqueNo, kPartner) << "names the partner";
      w.frame(2);
      EXPECT_EQ(w.open(c.trading ? kTradeMenuId : kInventoryMenuId), c.windowsOpen);
      EXPECT_EQ(t.m_TargetId.UniqueNo != 0, c.partnerKept);
      EXPECT_EQ(t.m_LocalStatus, c.local);
      if (c.kind == GP_ITEM_TRADE_RES_KIND_MAKE) EXPECT_EQ(t.m_RemoteStatus, TRADESTATUS_WAIT);
      if (t.m_TargetId.UniqueNo) t.TradeCancel(0);
      t.RequestExitTradeMode();
      w.frame(2);
    });
  }
}

// The own offer: an item goes into the cursor's slot, the same inventory slot again takes it
// out; the money changed while confirmed first withdraws the confirmation; the partner's
// offer change drops both confirmations.
TEST(Trade, OfferEditing) {
  itemwindows::withWindows([](World& w) {
    Scene s(w);
    s.trading();
    CDuTrade& t = *g_pDuTrade;
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kTradeMenuId);
    ASSERT_NE(m, nullptr);
    m->SetCursol(2, 0);
    t.SetTrade(3, 0x1001, 5);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"list 3 5 2"}));
    GC_ITEM_TRADE& trade = w.items->zone().ItemSys.Trade;
    trade.MyList[2] = {5, 0x1001, 3};  // the server's acknowledgement
    EXPECT_EQ(t.IsSelectedItem(3), 5u);
    EXPECT_EQ(t.IsSelectedItem(0), 0u) << "index 0 never matches";
    m->SetCursol(5, 0);
    s.seconds(2);  // one offer request a second
    t.SetTrade(3, 0x1001, 5);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"list 0 0 2"})) << "again: taken out of its own slot";
    t.SetTrade(0, 0x1001, 5);
    t.SetTrade(4, 0xFFFF, 5);
    m->SetCursol(9, 0);
    t.SetTrade(4, 0x4001, 1);
    EXPECT_TRUE(requests(w).empty()) << "no item index, money as an item, a button without slot";

    t.OnKeyDown(5, CDuTrade::kButtonConfirm);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"make"}));
    EXPECT_EQ(t.m_LocalStatus, TRADESTATUS_WAIT);
    m->SetCursol(CDuTrade::kButtonMoney, 0);
    s.seconds(2);
    CDuTrade::TradeMoneyCallBack(100, nullptr);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"unmake", "list 0 100 0"}));
    EXPECT_EQ(t.m_LocalStatus, TRADESTATUS_SET);
    CDuTrade::TradeMoneyCallBack(-1, nullptr);
    EXPECT_TRUE(requests(w).empty()) << "the entry cancelled";

    t.OnKeyDown(5, CDuTrade::kButtonConfirm);
    result(GP_ITEM_TRADE_RES_KIND_MAKE, kPartner, kPartnerIndex);
    EXPECT_EQ(t.m_RemoteStatus, TRADESTATUS_WAIT);
    offerList();
    EXPECT_EQ(t.m_LocalStatus, TRADESTATUS_SET) << "the partner's change voids the confirmation";
    EXPECT_EQ(t.m_RemoteStatus, TRADESTATUS_SET);
    t.TradeCancel(0);
    t.RequestExitTradeMode();
    w.frame(2);
  });
}

// The trade list's rows: equipped, unsellable (property 0x4000) grey; offered marked.
TEST(Trade, ItemRowColours) {
  itemwindows::withWindows([](World& w) {
    Scene s(w);
    w.equippedSlot = 4;
    GC_ITEM_DATA& potion = w.items->zone().ItemSys.ItemTbl[0][3];
    GC_ITEM_DATA& sword = w.items->zone().ItemSys.ItemTbl[0][4];
    RoWndItemCtrlTrade& ctrl = *g_pItemCtrlTrade;
    EXPECT_EQ(ctrl.DispFilter(&potion, nullptr), kItemRowNormal);
    EXPECT_EQ(ctrl.DispFilter(&sword, nullptr), kItemRowDisabled);
    w.items->zone().ItemSys.Trade.MyList[1] = {2, 0x1001, 3};
    EXPECT_EQ(ctrl.DispFilter(&potion, nullptr), kItemRowPicked);
    w.items->zone().ItemSys.Trade.MyList[1] = {};
    CDuItemDataMenber* def = w.items->cache().GetItemDataMenber(0x1001);
    ASSERT_NE(def, nullptr);
    u8* property = w.items->cache().GetItemDataMenber(0x1001)->m_pProperty;
    ASSERT_NE(property, nullptr);
    const u8 saved = property[1];
    property[1] |= 0x40;
    EXPECT_EQ(ctrl.DispFilter(&potion, def), kItemRowDisabled);
    property[1] = saved;
  });
}

// While confirmed the cursor stays on confirm and cancel and up and down move between them;
// down from buttons 5 to 8 with nothing below moves into the offer window's 1 to 4; cancel in
// the offer window only moves the trade window's cursor to its cancel button.
TEST(Trade, ConfirmedCursorAndTheOfferWindow) {
  itemwindows::withWindows([](World& w) {
    Scene s(w);
    s.trading();
    CDuTrade& t = *g_pDuTrade;
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kTradeMenuId);
    CDuMenuCtrlData* gift = g_DuMenuMng.GetMenuCtrlData(kGiftMenuId);
    ASSERT_TRUE(m && gift);
    m->SetCursol(7, 0);
    m->m_OnKey_AtDisableMove = 1;
    t.OnKeyDown(1, 7);
    EXPECT_EQ(gift->m_CursolNum, 3);
    t.OnKeyDown(5, CDuTrade::kButtonConfirm);
    ASSERT_EQ(t.m_LocalStatus, TRADESTATUS_WAIT);
    m->SetCursol(3, 0);
    t.OnDrawCalc(1);
    EXPECT_EQ(m->m_CursolNum, CDuTrade::kButtonConfirm);
    EXPECT_EQ(m->m_EnableCursolMove, 0);
    w.sounds.clear();
    t.OnKeyDown(1, CDuTrade::kButtonConfirm);
    EXPECT_EQ(m->m_CursolNum, CDuTrade::kButtonCancel);
    t.OnKeyDown(2, CDuTrade::kButtonCancel);
    EXPECT_EQ(m->m_CursolNum, CDuTrade::kButtonConfirm);
    EXPECT_EQ(w.sounds, "cc");
    m->SetCursol(2, 0);
    g_pDuGift->OnKeyDown(6, 1);
    EXPECT_EQ(m->m_CursolNum, CDuTrade::kButtonCancel);
    EXPECT_TRUE(w.open(kTradeMenuId)) << "the trade goes on";
    t.OnKeyDown(5, CDuTrade::kButtonCancel);
    EXPECT_EQ(requests(w), (std::vector<std::string>{"make", "cancel"}));
    w.frame(2);
    EXPECT_FALSE(w.open(kTradeMenuId));
    EXPECT_FALSE(w.open(kGiftMenuId));
  });
}

// The exits: walking more than 6 units away during a trade cancels it and closes the windows;
// so does a phase request of the window manager, with message 26.
TEST(Trade, DistanceAndPhaseExits) {
  itemwindows::withWindows([](World& w) {
    Scene s(w);
    s.trading();
    ActerBuffPtr[kPartnerIndex]->actp->pos[0] = 6.5f;
    w.frame(3);
    EXPECT_FALSE(w.open(kTradeMenuId));
    EXPECT_EQ(requests(w), (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(g_pDuTrade->m_TargetId.UniqueNo, 0u);
    ActerBuffPtr[kPartnerIndex]->actp->pos[0] = 2.0f;
    s.seconds(10);
    s.trading();
    g_pDuTrade->OnRecvRequest(0x8);
    EXPECT_EQ(s.messages(), (std::vector<u16>{26}));
    EXPECT_EQ(requests(w), (std::vector<std::string>{"cancel"}));
    w.frame(2);
    EXPECT_FALSE(w.open(kTradeMenuId));
  });
}

}  // namespace
}  // namespace trade_test
