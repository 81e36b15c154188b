// The action menu over the window manager: the row chosen by the player's status and the kind
// of target, each button's rule, the layout that fits the number of buttons, the call-for-help
// switch and its reset, the mouse hold, cancel in and out of battle, and each button's command
// or window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/text/command.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/status/battle_mode.h"
#include "main/windows/status/status_family.h"
#include "main/windows/status/status_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace battle_mode_test {
namespace {

constexpr u16 kOwnIndex = 0x400, kTargetIndex = 0x401;
constexpr u32 kOwnUnique = 0x1000, kPlayerUnique = 0x2000, kServerUnique = 0x01000050, kMonsterUnique = 0x01000060;

constexpr short kKeyDown = 1, kKeyRight = 3, kKeyOk = 5, kKeyCancel = 6;

datapack::MenuLayout actionLayout(const char* id, int buttons) {
  datapack::MenuLayout l;
  l.id = id;
  l.frame.x = 460;
  l.frame.y = 52;
  l.frame.w = 44;
  l.frame.h = static_cast<std::int16_t>(8 + 24 * buttons);
  l.buttons = datapack::buttonColumn(buttons, 8, 4, 24, 28, 22);
  return l;
}

VmAtelBuff* character(u16 index, u32 unique, const char* name) {
  auto* b = new VmAtelBuff;
  b->id = {index, unique};
  b->SetName(name);
  b->actp = new VmActor;
  b->actp->atel_work = b;
  b->ResFlag = 1;
  ActerBuffPtr[index] = b;
  return b;
}

// The menu with its layouts, the own character (status as set), one target when asked for, a
// zone connection, the commands and the family's windows recorded.
class World {
 public:
  std::string commands;  // the command lines, each followed by '|'
  std::string family;    // the family's windows asked for, in order

  static World*& current() {
    static World* w = nullptr;
    return w;
  }

  World() {
    current() = this;
    savedBattle_ = g_pDuBattleMode;
    savedHelp_ = g_pDuHelp;
    savedTitle_ = g_pDuTitle;
    g_pDuBattleMode = &battle_;
    g_pDuHelp = &help_;
    g_pDuTitle = &title_;
    savedZone_ = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
    if (pGlobalNowZone) {
      pGlobalNowZone->UniqueNo = kOwnUnique;
      pGlobalNowZone->ZoneNo = 101;
    }
    std::vector<uitest::MenuRow> rows;
    rows.push_back({kBattleModeMenuId, DuPrimitiveOf(&g_pDuBattleMode), 0x11C02 | 0x8, 0x01, 1, 0, 0,
                    actionLayout(kBattleModeMenuId, 8), true});
    for (const char* id : {"menu    magselec", "menu    abiselec", "menu    magic   "})
      rows.push_back({id, DuPrimitiveRef{}, 0x2, 0x01, 1, 0, 2, std::nullopt, true});
    menus_ = std::make_unique<uitest::MenuFixture>(rows);
    for (int n = 2; n <= 8; ++n) menus_->addLayout(actionLayout(battleWindow_table[n - 2], n));
    savedInput_ = DuInputCtrlGetHooks();
    savedStatus_ = RoStatusGetHooks();
    AtelInstallTargetHooks();
    own = character(kOwnIndex, kOwnUnique, "Tester");
    LoginActIndex = kOwnIndex;
    VmActor::control_actor = own->actp;
    savedCommands_ = CommandGetHooks();
    CommandHooks c = savedCommands_;
    c.calc = [](char* line, unsigned char) {
      current()->commands += std::string(line) + "|";
      return 1;
    };
    CommandSetHooks(c);
    savedFamily_ = DuStatusFamily();
    DuStatusFamilyHooks f;
    f.open_item_use = [] { current()->family += "items "; };
    f.open_trade = []() -> char {
      current()->family += "trade ";
      return 1;
    };
    f.begin_inspect = [](u32 unique, char) { current()->family += "inspect" + std::to_string(unique) + " "; };
    f.loot_have_data = [] { return current()->loot; };
    f.open_loot = [] { current()->family += "loot "; };
    DuStatusFamilySetHooks(f);
    savedYell_ = g_isYellMode;
  }
  ~World() {
    g_isYellMode = savedYell_;
    DuStatusFamilySetHooks(savedFamily_);
    CommandSetHooks(savedCommands_);
    if (g_pDuInputCtrl) g_pDuInputCtrl->Init();
    VmActor::control_actor = nullptr;
    LoginActIndex = 0;
    for (u16 i : {kOwnIndex, kTargetIndex}) {
      if (ActerBuffPtr[i]) delete ActerBuffPtr[i]->actp;
      delete ActerBuffPtr[i];
      ActerBuffPtr[i] = nullptr;
    }
    DuInputCtrlSetHooks(savedInput_);
    RoStatusSetHooks(savedStatus_);
    menus_.reset();
    gcZoneSendQueClose();
    pGlobalNowZone = savedZone_;
    g_pDuBattleMode = savedBattle_;
    g_pDuHelp = savedHelp_;
    g_pDuTitle = savedTitle_;
    current() = nullptr;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A character as the player's main target.
  VmAtelBuff* target(u32 unique, u8 monster = 0, u32 actorInfo = 0) {
    VmAtelBuff* b = character(kTargetIndex, unique, "Other");
    b->MonsterFlag = monster;
    b->ActorInfo = actorInfo;
    g_pDuInputCtrl->m_MainTarget.SetTarget(b->actp);
    return b;
  }
  void status(int st) { own->game_status = own->server_statsu = static_cast<GAME_STATUS>(st); }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) menus_->frame();
  }
  CDuMenuCtrlData* open() {
    g_DuMenuMng.CreateDrawMenu(kBattleModeMenuId, 1, 1);
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kBattleModeMenuId);
    for (int i = 0; i < 40 && m && (g_DuMenuMng.m_pCurMCD != m || m->m_InputDelay > 0); ++i) frame();
    return m && g_DuMenuMng.m_pCurMCD == m ? m : nullptr;
  }
  bool isOpen(const char* id = kBattleModeMenuId) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  std::vector<s16> buttons() const { return {battle_.m_Action, battle_.m_Action + battle_.m_ButtonCnt}; }

  VmAtelBuff* own = nullptr;
  bool loot = false;
  CDuBattleMode battle_;

 private:
  CDuHelp help_;
  CDuTitle title_;
  std::unique_ptr<uitest::MenuFixture> menus_;
  CDuBattleMode* savedBattle_ = nullptr;
  CDuHelp* savedHelp_ = nullptr;
  CDuTitle* savedTitle_ = nullptr;
  GC_ZONE* savedZone_ = nullptr;
  DuInputCtrlHooks savedInput_;
  RoStatusHooks savedStatus_;
  CommandHooks savedCommands_;
  DuStatusFamilyHooks savedFamily_;
  char savedYell_ = 0;
};

void withWorld(const std::function<void(World&)>& body) {
  uitest::onElementHeap([&] {
    World w;
    body(w);
  });
}

using Codes = std::vector<s16>;

// The buttons by status and target: each situation's row with its rules applied, and the
// layout of that many buttons.
TEST(BattleMode, RowsFollowStatusAndTarget) {
  enum Target { kNone, kPlayer, kSeeking, kServer, kMonster, kNpc, kSelf };
  struct Case {
    const char* what;
    int status;
    Target target;
    bool loot;
    Codes codes;
  };
  const Case cases[] = {
      {"idle, no target", 0, kNone, false, {4, 7, 6, 8}},
      {"idle, no target, treasure", 0, kNone, true, {4, 7, 6, 8, 11}},
      {"riding, no target", kGStatPloover, kNone, false, {4, 14}},
      {"idle, player", 0, kPlayer, false, {5, 7, 6, 8, 17, 9}},
      {"idle, player seeking a party", 0, kSeeking, false, {5, 7, 6, 8, 17, 15, 9}},
      {"idle, server character", 0, kServer, false, {7, 6, 8, 9}},
      {"riding, player", kGStatPloover, kPlayer, false, {5, 14, 9}},
      {"idle, monster", 0, kMonster, false, {1, 7, 6, 8, 10}},
      {"riding, monster", kGStatPloover, kMonster, false, {19, 10}},
      {"engaged", kGStatBtlIdle, kMonster, true, {16, 7, 6, 8, 3, 11, 10}},
      // A non-player character counts as no target for the row; the chat rule still sees it.
      {"idle, non-player character", 0, kNpc, false, {7, 6, 8}},
      // Oneself: chat becomes tell, trade and check stay; riding drops the check.
      {"idle, oneself", 0, kSelf, false, {5, 7, 6, 8, 17, 9}},
      {"riding, oneself", kGStatPloover, kSelf, false, {5, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      w.loot = c.loot;
      w.status(c.status);
      switch (c.target) {
        case kNone: break;
        case kPlayer: w.target(kPlayerUnique, 0, kActorInfoPc); break;
        case kSeeking: w.target(kPlayerUnique, 0, kActorInfoPc)->LfgFlag = 1; break;
        case kServer: w.target(kServerUnique, 0, kActorInfoPc); break;
        case kMonster: w.target(kMonsterUnique, 1, kActorInfoMonster); break;
        case kNpc: w.target(kServerUnique, 0, kActorInfoNpc); break;
        case kSelf:
          w.own->ActorInfo = kActorInfoPc | kActorInfoOwn;
          g_pDuInputCtrl->m_MainTarget.SetTarget(w.own->actp);
          break;
      }
      CDuMenuCtrlData* m = w.open();
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(w.buttons(), c.codes);
      EXPECT_EQ(m->m_ButtonSuu, static_cast<s16>(c.codes.size()));
      const int h = 8 + 24 * static_cast<int>(c.codes.size() < 2 ? 2 : c.codes.size());
      EXPECT_EQ(m->m_ZurRect.bottom - m->m_ZurRect.top, h);
    });
  }
}

// Every row of the table, with no rule refusing anything but the loot pool, party invitation,
// dig and fish (none of which the fixture offers), in order up to its end code.
TEST(BattleMode, EveryRowBuildsItsButtons) {
  withWorld([&](World& w) {
    w.loot = true;
    w.target(kPlayerUnique, 0, kActorInfoPc)->LfgFlag = 1;
    for (int row = 0; row < kBattleRows; ++row) {
      SCOPED_TRACE(row);
      w.battle_.SetActionButton(0, row);
      Codes want;
      for (int i = 0; i < kBattleRowWidth && InitialActionTbl[row][i] != kBattleActEnd; ++i) {
        const s16 code = InitialActionTbl[row][i];
        if (code == kBattleActDig || code == kBattleActFish) continue;
        want.push_back(code == kBattleActChat ? s16{kBattleActTell} : code);
      }
      EXPECT_EQ(w.buttons(), want);
    }
    // A row outside the table is row 0.
    w.battle_.SetActionButton(0, 9);
    EXPECT_EQ(w.buttons(), (Codes{5, 7, 6, 8, 11}));
  });
}

// In battle, right on disengage turns it into call for help and back; the choice is forgotten
// once the battle is over. Cancel in battle keeps the menu; outside it closes it.
TEST(BattleMode, CallForHelpAndCancel) {
  withWorld([&](World& w) {
    w.status(kGStatBtlIdle);
    w.target(kMonsterUnique, 1, kActorInfoMonster);
    CDuMenuCtrlData* m = w.open();
    ASSERT_NE(m, nullptr);
    m->SetCursol(5, 0);
    w.battle_.OnKeyDown(kKeyRight, 5);
    w.frame();
    EXPECT_EQ(w.buttons()[4], kBattleActHelp);
    w.battle_.OnKeyDown(kKeyOk, 5);
    w.battle_.OnKeyDown(kKeyRight, 5);
    w.frame();
    EXPECT_EQ(w.buttons()[4], kBattleActAttackOff);
    w.battle_.OnKeyDown(kKeyOk, 5);
    EXPECT_EQ(w.commands, "/help|/attackoff|");
    w.battle_.OnKeyDown(kKeyRight, 5);
    w.battle_.OnKeyDown(kKeyCancel, 5);
    w.frame();
    EXPECT_TRUE(w.isOpen());
    EXPECT_EQ(g_isYellMode, 1);
    w.status(0);
    w.frame();
    EXPECT_EQ(g_isYellMode, 0);
    w.battle_.OnKeyDown(kKeyCancel, 1);
    w.frame(3);
    EXPECT_FALSE(w.isOpen());
  });
}

// Holding the mouse's OK key over the magic button for 60 steps opens the spell-kind picker.
TEST(BattleMode, MouseHoldRunsTheAlternate) {
  withWorld([&](World& w) {
    CDuMenuCtrlData* m = w.open();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(w.buttons()[1], kBattleActMagic);
    DURECT r;
    m->GetButtonLocate(r, 2);
    CDuMouse mouse;
    QeMouseListener* saved = g_pDuMouse;
    g_pDuMouse = &mouse;
    mouse.m_mousept = {static_cast<s32>(r.left + 2), static_cast<s32>(r.top + 2)};
    auto hold = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        mouse.m_key = 1;
        mouse.m_just = mouse.m_rept = mouse.m_just_up = 0;
        mouse.m_enableDraw = 1;  // the pointer in use, over the button
        mouse.m_chaseCursolNeck = 0.0f;
        w.frame();
      }
    };
    hold(30);
    const bool early = w.isOpen("menu    magselec");
    hold(40);
    mouse.m_key = 0;
    const bool late = w.isOpen("menu    magselec");
    g_pDuMouse = saved;
    EXPECT_FALSE(early);
    EXPECT_TRUE(late) << w.battle_.m_dragNeck;
  });
}

// OK on each button: its command or window.
TEST(BattleMode, ButtonsIssueTheirCommands) {
  struct Case {
    const char* what;
    int status;
    bool monster;
    s16 code;
    const char* commands;
    const char* family;
    const char* window;
  };
  const std::string attack = "/attack " + std::to_string(kMonsterUnique) + "|";
  const Case cases[] = {
      {"attack", 0, true, kBattleActAttack, attack.c_str(), "", nullptr},
      {"magic", 0, true, kBattleActMagic, "", "", "menu    magic   "},
      {"abilities", 0, true, kBattleActAbility, "", "", "menu    abiselec"},
      {"items", 0, true, kBattleActItem, "", "items ", nullptr},
      {"check", 0, true, kBattleActCheckEnemy, "", "inspect0 ", nullptr},
      {"trade", 0, false, kBattleActTrade, "", "trade ", nullptr},
      {"disengage", kGStatBtlIdle, true, kBattleActAttackOff, "/attackoff|", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      w.status(c.status);
      if (c.monster) w.target(kMonsterUnique, 1, kActorInfoMonster);
      else w.target(kPlayerUnique, 0, kActorInfoPc);
      ASSERT_NE(w.open(), nullptr);
      const Codes b = w.buttons();
      short n = 0;
      for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == c.code) n = static_cast<short>(i + 1);
      ASSERT_NE(n, 0);
      w.battle_.OnKeyDown(kKeyOk, n);
      w.frame();
      EXPECT_EQ(w.commands, c.commands);
      EXPECT_EQ(w.family, c.family);
      if (c.window) {
        EXPECT_TRUE(w.isOpen(c.window));
      }
    });
  }
}

// Check during battle picks a target first (no inspection at once); the pick's callback inspects that character, and
// ignores a pick without an actor or id.
TEST(BattleMode, CheckInBattlePicksATarget) {
  withWorld([&](World& w) {
    w.status(kGStatBtlIdle);
    VmAtelBuff* t = w.target(kMonsterUnique, 1, kActorInfoMonster);
    ASSERT_NE(w.open(), nullptr);
    w.battle_.OnKeyDown(kKeyOk, 7);
    EXPECT_EQ(w.family, "") << "no inspection before the pick";
    CDuBattleMode::InspectCallBack(nullptr, &t->id);
    CDuBattleMode::InspectCallBack(t->actp, nullptr);
    EXPECT_EQ(w.family, "");
    CDuBattleMode::InspectCallBack(t->actp, &t->id);
    EXPECT_EQ(w.family, "inspect" + std::to_string(kMonsterUnique) + " ");
    g_pDuInputCtrl->ResetCallBack();
  });
}

// The menu closes at once while knocked out or while a window picks a target.
TEST(BattleMode, ClosesAtOnce) {
  for (int st : {kGStatNorDead, kGStatBtlDead, -1}) {
    SCOPED_TRACE(st);
    withWorld([&](World& w) {
      if (st >= 0) w.status(st);
      else g_pDuInputCtrl->m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
      g_DuMenuMng.CreateDrawMenu(kBattleModeMenuId, 1, 1);
      w.frame(3);
      EXPECT_FALSE(w.isOpen());
      g_pDuInputCtrl->m_pActionCallBack = nullptr;
    });
  }
}

}  // namespace
}  // namespace battle_mode_test
