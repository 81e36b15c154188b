// The status screens: the status request's retries and its renewal on each opening, the command
// list's skill buttons from the status's skill words, the skill and crafting panels' heights,
// and the level bar's fill.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/windows/status/persona.h"
#include "main/windows/status/status_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/windows/item/item_fixture.h"

namespace persona_test {
namespace {

// The status screens' objects as start-up makes them, the status block cleared; both put back.
class Screens {
 public:
  Screens() {
    savedPersona_ = g_pDuPersona;
    savedStatus_ = status_data;
    status_data = STATUS_DATA{};
    persona_ = std::make_unique<CDuPersona>();
    g_pDuPersona = persona_.get();
  }
  ~Screens() {
    g_pDuPersona = savedPersona_;
    persona_.reset();
    status_data = savedStatus_;
  }
  CDuPersona& persona() { return *persona_; }

 private:
  std::unique_ptr<CDuPersona> persona_;
  CDuPersona* savedPersona_ = nullptr;
  STATUS_DATA savedStatus_{};
};

int statusRequests(itemworld::World& w) {
  int n = 0;
  for (const itemworld::World::Sent& s : w.sent()) n += s.command == GP_CLI_COMMAND_CLISTATUS;
  return n;
}

TEST(PersonaTest, RefusedRequestsAreRetriedEvery20FramesAndGivenUpAfterTwelve) {
  uitest::onElementHeap([] {
    Screens t;
    GC_ZONE* saved = pGlobalNowZone;
    pGlobalNowZone = nullptr;  // no zone connection: every request is refused
    CDuPersona& p = t.persona();
    p.UpdateStatusInfo();
    // The first attempt at once, then eleven more 21 frames apart.
    const int lastAttempt = 1 + 11 * 21;
    for (int f = 1; f < lastAttempt; ++f) p.OnDrawCalc(0);
    EXPECT_EQ(p.isRequest, 0);
    EXPECT_EQ(p.retryCount, 11);
    p.OnDrawCalc(0);
    EXPECT_EQ(p.isRequest, 1) << "given up after the twelfth refusal";
    EXPECT_EQ(p.isReady, 0);
    pGlobalNowZone = saved;
  });
}

TEST(PersonaTest, EachOpeningAsksForTheStatusAgainAndTheAnswerMakesItReady) {
  uitest::onElementHeap([] {
    itemworld::World w;
    Screens t;
    CDuPersona& p = t.persona();
    p.m_PersonaMode = 2;  // beside the equipment: no other window opens
    p.OnInitialUpdatePrimitive();
    p.OnDrawCalc(0);
    p.OnDrawCalc(0);
    EXPECT_EQ(p.isRequest, 1);
    EXPECT_EQ(statusRequests(w), 1);
    p.OnDestroyPrimitive();
    p.OnInitialUpdatePrimitive();
    p.OnDrawCalc(0);
    EXPECT_EQ(statusRequests(w), 1) << "the second opening asks again";
    EXPECT_EQ(p.isReady, 0);
    status_data.RdyFlag = 1;
    p.OnDrawCalc(0);
    EXPECT_EQ(p.isReady, 1);
  });
}

TEST(PersonaTest, CommandListEnablesTheSkillButtonsTheStatusShows) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, u16>> words;  // skill_base entries set (the crafts start unlearned)
    ENUM_MENUCTRL_ID battle, magic, craft;
  } cases[] = {
      {"nothing learned", {}, DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE},
      // A highlight flag with level 0 still lists the skill; no magic keeps button 4 off.
      {"highlighted level 0", {{1, 0x8000}}, DU_MENUCTRL_NORMAL, DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE},
      {"the last magic skill", {{47, 2}}, DU_MENUCTRL_DISABLE, DU_MENUCTRL_NORMAL, DU_MENUCTRL_DISABLE},
      {"a craft at rank 0", {{62, 0x0000}}, DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE, DU_MENUCTRL_NORMAL},
      // The job word is no skill.
      {"jobs only", {{63, 0x00FE}}, DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE},
  };
  for (const Case& c : cases) {
    uitest::onElementHeap([&] {
      Screens t;
      for (int i = 48; i <= 62; ++i) status_data.skill_base[i] = 0xFFFF;
      for (const auto& [i, word] : c.words) status_data.skill_base[i] = word;
      uitest::MenuRow row;
      row.id = kStatComMenuId;
      row.window = DuPrimitiveOf(&g_pDuPersonaMain);
      row.buttons = 5;
      uitest::MenuFixture menus({row});
      CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(kStatComMenuId, 1, 0);
      ASSERT_NE(w, nullptr) << c.what;
      menus.frame();
      EXPECT_EQ(w->GetButtonStatus(3), DU_MENUCTRL_DISABLE) << "not before the status is in: " << c.what;
      t.persona().isReady = 1;
      menus.frame();
      // The buttons keep what they got once the status was seen.
      status_data.skill_base[40] = 9;
      menus.frame();
      auto on = [&](int b) {
        const ENUM_MENUCTRL_ID s = w->GetButtonStatus(b);
        return s == DU_MENUCTRL_DISABLE ? DU_MENUCTRL_DISABLE : DU_MENUCTRL_NORMAL;
      };
      EXPECT_EQ(on(3), c.battle) << c.what;
      EXPECT_EQ(on(4), c.magic) << c.what;
      EXPECT_EQ(on(5), c.craft) << c.what;
    });
  }
}

TEST(PersonaTest, SkillPanelsSizeThemselvesToTheListedSkills) {
  struct Case {
    const char* id;
    CDuMenuPrimitive** global;
    std::vector<std::pair<int, u16>> words;
    int rows;
  } cases[] = {
      {kBattleSkillMenuId, &g_pDuPersonaBattle, {{1, 0x8000}, {2, 3}, {31, 1}}, 2},  // two columns
      {kBattleSkillMenuId, &g_pDuPersonaBattle, {{32, 5}}, 0},                       // a magic skill
      {kMagicSkillMenuId, &g_pDuPersonaMagic, {{32, 5}, {47, 1}, {48, 4}}, 1},       // 48 is a craft
      {kCraftSkillMenuId, &g_pDuPersonaCombine, {{48, 0x00A2}, {62, 0x7FFF}}, 2},    // one column
  };
  for (const Case& c : cases) {
    uitest::onElementHeap([&] {
      Screens t;
      for (int i = 48; i <= 62; ++i) status_data.skill_base[i] = 0xFFFF;
      for (const auto& [i, word] : c.words) status_data.skill_base[i] = word;
      t.persona().isReady = 1;
      uitest::MenuRow row;
      row.id = c.id;
      row.window = DuPrimitiveOf(c.global);
      uitest::MenuFixture menus({row});
      CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(c.id, 1, 0);
      ASSERT_NE(w, nullptr) << c.id;
      menus.frame();
      DURECT r{};
      w->GetWindowLocate(r);
      EXPECT_EQ(r.bottom - r.top, 14 * (c.rows + 1) + 8) << c.id << " " << c.rows;
      EXPECT_EQ(r.left, 10) << "the panel keeps its place";
    });
  }
}

TEST(PersonaTest, LevelBarFillsByExperienceAndAZeroNextLevelDrawsEmpty) {
  struct Case {
    u16 now, next;
    float ratio;
  } cases[] = {{0, 0, 0.0f}, {500, 0, 0.0f}, {0, 500, 0.0f}, {120, 480, 0.25f}, {500, 500, 1.0f}, {900, 500, 1.0f}};
  for (const Case& c : cases) EXPECT_EQ(CDuPersonaLevel::ExpRatio(c.now, c.next), c.ratio) << c.now << "/" << c.next;
}

}  // namespace
}  // namespace persona_test
