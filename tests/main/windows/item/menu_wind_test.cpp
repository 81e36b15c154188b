// The main menu over the window manager: it closes at once during an event or while the own
// character is knocked out; button 12 in the residence (disabled while the residence is not
// the player's own, so OK never reaches it); the buttons' windows and commands; left and right
// to the social menu at the same row; the target lock while it is active; the trade's target
// picking, its cancel and the trade, refusal and hand-over by target.
#include <gtest/gtest.h>

#include <string>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_state.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/item/menu_wind.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace menu_wind_test {
namespace {

using itemwindows::World;

CDuMenuCtrlData* openMenu(World& w) {
  g_DuMenuMng.CreateDrawMenu(kMainMenuId, 1, 0);
  return w.active(kMainMenuId);
}

// During an event, and while the own character is knocked out (either status), the menu closes
// in the frame it opens.
TEST(MainMenu, ClosesAtOnceDuringAnEventOrWhileKnockedOut) {
  struct Case {
    const char* what;
    u8 event;
    int status;
    bool stays;
  };
  const Case cases[] = {{"idle", 0, 0, true}, {"event", 1, 0, false}, {"knocked out", 0, 2, false},
                        {"knocked out in battle", 0, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      EventExecFlag = c.event;
      w.menus->gameStatus = c.status;
      g_DuMenuMng.CreateDrawMenu(kMainMenuId, 1, 0);
      w.frame(2);
      EXPECT_EQ(w.open(kMainMenuId), c.stays);
    });
  }
}

// Each button's window or command, then the click; 13 to 15 go over to the social menu.
TEST(MainMenu, ButtonsOpenTheirWindows) {
  struct Case {
    short button;
    const char* opened;   // the family's windows asked for
    const char* window;   // a window of this test's table that opens, or null
  };
  const Case cases[] = {
      {1, "status ", nullptr},       {2, "equip ", nullptr},        {4, "", kInventoryMenuId},
      {6, "party ", nullptr},        {8, "search-reset ", nullptr}, {9, "chat ", nullptr},
      {11, "region0 ", nullptr},     {12, "map0 ", nullptr},        {14, "", kSocialMenuId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    itemwindows::withWindows([&](World& w) {
      CDuMenuCtrlData* m = openMenu(w);
      ASSERT_NE(m, nullptr);
      w.sounds.clear();
      g_pDuMenuWind->OnKeyDown(5, c.button);
      w.frame(2);
      EXPECT_EQ(w.opened, c.opened);
      if (c.window) {
        EXPECT_TRUE(w.open(c.window));
      }
      EXPECT_EQ(w.sounds, c.button < 13 ? "k" : "");
      if (c.button == 4) {
        EXPECT_FALSE(w.open(kMainMenuId)) << "the inventory hides the main menu";
        EXPECT_EQ(w.items->container(0).m_SortKey, UG_ITEM_SORT_KIND);
      }
    });
  }
}

// Left, right and the main-menu key open the social menu with its cursor on the same row and
// close the main menu; cancel closes it.
TEST(MainMenu, SideKeysGoToTheSocialMenuAtTheSameRow) {
  for (short key : {3, 4, 7}) {
    SCOPED_TRACE(key);
    itemwindows::withWindows([&](World& w) {
      ASSERT_NE(openMenu(w), nullptr);
      g_pDuMenuWind->OnKeyDown(key, 6);
      w.frame(2);
      ASSERT_TRUE(w.open(kSocialMenuId));
      EXPECT_EQ(g_DuMenuMng.GetMenuCtrlData(kSocialMenuId)->m_CursolNum, 6);
      EXPECT_FALSE(w.open(kMainMenuId));
    });
  }
  itemwindows::withWindows([](World& w) {
    ASSERT_NE(openMenu(w), nullptr);
    g_pDuMenuWind->OnKeyDown(6, 1);
    w.frame(2);
    EXPECT_FALSE(w.open(kMainMenuId));
  });
}

// In the residence button 12 is the residence's; while the residence is not the player's own
// (PufCheck fails) it is disabled and OK on it never reaches the window; the active menu holds
// bit 0 of the target lock.
TEST(MainMenu, ButtonTwelveInTheResidenceAndTheTargetLock) {
  itemwindows::withWindows([](World& w) {
    w.items->zone().Flg |= GC_ZONE_FLG_R;
    CDuMenuCtrlData* m = openMenu(w);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(g_pDuMenuWind->m_idx, 1);
    w.frame();
    EXPECT_EQ(m->GetButtonStatus(12), DU_MENUCTRL_DISABLE) << "no status record: not the own residence";
    EXPECT_EQ(g_pDuMenuWind->m_canuse, 0);
    EXPECT_EQ(m->GetButtonStatus(15), DU_MENUCTRL_DUMMY);
    EXPECT_EQ(m->GetButtonStatus(13), DU_MENUCTRL_NOFORCUS);
    EXPECT_TRUE(g_pDuInputCtrl->m_TargetLock & 1) << "the active menu holds the lock";
    m->SetCursol(12, 0);
    w.sounds.clear();
    m->OnKeyDown(5);
    w.frame();
    EXPECT_EQ(w.opened, "") << "OK on a disabled button does not reach the window";
    EXPECT_EQ(w.sounds.find('k'), std::string::npos);
    g_pDuMenuWind->OnActive(0);
    EXPECT_FALSE(g_pDuInputCtrl->m_TargetLock & 1);
  });
}

// The trade with nobody to pick is refused with a beep and the menu stays; cancelled target
// picking shows the hidden menu again. By target: a monster is refused with the trade window's
// message, a server character is handed over, a player is asked to trade, and a request that
// waits is answered whatever the target.
TEST(MainMenu, TradeByTargetKind) {
  itemwindows::withWindows([](World& w) {
    CDuMenuCtrlData* m = openMenu(w);
    ASSERT_NE(m, nullptr);
    w.sounds.clear();
    g_pDuMenuWind->OnKeyDown(5, CDuMenuWind::kButtonTrade);
    w.frame();
    EXPECT_EQ(w.sounds, "b") << "nobody to pick";
    EXPECT_TRUE(w.open(kMainMenuId));
    g_DuMenuMng.CloseDrawMenu(m, 1, 1, 0, 0);
    w.frame(2);
    ASSERT_FALSE(w.open(kMainMenuId));
    CDuMenuWind::TradeCancelCallBack(0, nullptr);
    w.frame();
    EXPECT_TRUE(w.open(kMainMenuId)) << "shown again after the picking's cancel";

    auto* monster = new VmAtelBuff;
    monster->id = {0x20, 2};
    monster->MonsterFlag = 1;
    EXPECT_EQ(g_pDuMenuWind->DoTrade(monster), 0);
    ASSERT_FALSE(w.sysmes.empty());
    EXPECT_EQ(w.sysmes.back().MesNo, DUTRADEMSG_TARGETERR);
    EXPECT_EQ(w.sysmes.back().TarUniqueNo, 2u);
    // The own character and the guide with their actors, 3 units apart (near enough).
    auto withActor = itemwindows::putCharacter;
    withActor(0x400, 0x1000, 0.0f);
    w.items->zone().ActIndex = 0x400;
    w.items->zone().UniqueNo = 0x1000;
    VmAtelBuff* guide = withActor(0x10, 0x01000010, 3.0f);
    EXPECT_EQ(g_pDuMenuWind->DoTrade(guide), 1);
    EXPECT_EQ(g_pDuHandOver->m_id.UniqueNo, 0x01000010u) << "a server character: the hand-over";
    w.frame(2);
    EXPECT_TRUE(w.open(kHandOverMenuId));
    g_pDuHandOver->HandOverCancel();
    g_pDuHandOver->m_id = CHAR_ID{};
    w.frame(2);
    guide->actp->pos[0] = 7.0f;
    EXPECT_EQ(g_pDuMenuWind->DoTrade(guide), 0) << "too far away";
    EXPECT_EQ(g_pDuHandOver->m_id.UniqueNo, 0u);
    VmAtelBuff* player = withActor(0x401, 0x1001, 2.0f);
    w.items->sent();
    EXPECT_EQ(g_pDuMenuWind->DoTrade(player), 1);
    EXPECT_EQ(g_pDuTrade->m_TargetId.UniqueNo, 0x1001u) << "asked";
    auto sent = w.items->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, GP_CLI_COMMAND_ITEM_TRADE_REQ);
    g_pDuTrade->ClearAllStatus();
    g_pDuTrade->m_RequestId = {0x401, 0x1001};
    EXPECT_EQ(g_pDuMenuWind->DoTrade(nullptr), 1) << "the waiting request is answered";
    sent = w.items->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, GP_CLI_COMMAND_ITEM_TRADE_RES);
    g_pDuTrade->m_RequestId = CHAR_ID{};
    delete monster;
    for (u16 i : {u16{0x400}, u16{0x10}, u16{0x401}}) {
      delete ActerBuffPtr[i];  // and its actor
      ActerBuffPtr[i] = nullptr;
    }
  });
}

}  // namespace
}  // namespace menu_wind_test
