// The party menus: which one opens for a party state, each button's request, the target
// button's modes, the button rules per frame, the search's level ranges, the language values,
// the member-selection actions and the invitation answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/input_ctrl.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/windows/social/party_fixture.h"

namespace party_menu_test {
namespace {

using partytest::kAllianceLeader;
using partytest::kLeader;
using partytest::kOwn;
using partytest::Member;
using partytest::Party;

constexpr char kSolo[] = "menu    prty1   ", kMember[] = "menu    prty2   ", kLeader1[] = "menu    prty3   ",
               kLeader2[] = "menu    prty7   ", kAlliance[] = "menu    prty4   ", kJoin[] = "menu    prtyjoin",
               kLoots[] = "menu    prty8   ";

CDuMenuCtrlData* window(const char* id) { return g_DuMenuMng.GetMenuCtrlData(id); }

// OpenPartyMenu by the party state, first rule first.
TEST(PartyMenus, OpenPartyMenuChoosesByThePartyState) {
  struct Case {
    const char* what;
    std::vector<Member> members;
    u32 ownAttr;
    bool invite;
    const char* opens;
  } cases[] = {
      {"alone", {}, 0, false, kSolo},
      {"an invitation first", {{0x201, kLeader, "Bob"}}, 0, true, kJoin},
      {"a member", {{0x201, kLeader, "Bob"}}, 0, false, kMember},
      {"the party leader", {{0x201, 0, "Bob"}}, kLeader, false, kLeader1},
      {"a party leader in an alliance", {{0x301, 1 | kLeader | kAllianceLeader, "Dan"}}, kLeader, false, kLeader2},
      {"the alliance leader", {{0x301, 1 | kLeader, "Dan"}}, kLeader | kAllianceLeader, false, kLeader1},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Party p;
      p.set(c.members, c.ownAttr);
      p.openList();
      p.frame();
      RoPartyListBase::GetPartyInfo()->Invite = c.invite ? 1 : 0;
      OpenPartyMenu();
      EXPECT_TRUE(Party::open(c.opens));
      RoPartyListBase::GetPartyInfo()->Invite = 0;
    }
  });
}

// Each button's request, as the send queue shows it.
TEST(PartyMenus, ButtonsSendTheirRequests) {
  struct Case {
    const char* what;
    const char* menu;
    std::vector<Member> members;
    u32 ownAttr;
    short button;
    std::vector<unsigned> sent;
  } cases[] = {
      {"member: group check", kMember, {{0x201, kLeader, "Bob"}}, 0, 1, {GP_CLI_COMMAND_GROUP_CHECKID}},
      {"member: leave", kMember, {{0x201, kLeader, "Bob"}}, 0, 3, {GP_CLI_COMMAND_GROUP_LEAVE}},
      {"leader: break up", kLeader1, {{0x201, 0, "Bob"}}, kLeader, 6, {GP_CLI_COMMAND_GROUP_BREAKUP}},
      {"alliance leader's party: leave the alliance", kLeader2, {{0x301, 1 | kAllianceLeader, "Dan"}}, kLeader, 7,
       {GP_CLI_COMMAND_GROUP_LEAVE}},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Party p;
      p.set(c.members, c.ownAttr);
      p.openList();
      p.frame();
      OpenPartyMenu();
      p.frame();
      ASSERT_TRUE(Party::open(c.menu));
      p.sent();
      window(c.menu)->m_pMP->OnKeyDown(5, c.button);
      EXPECT_EQ(p.sentIds(), c.sent);
    }
  });
}

// The target button: with a target that seeks a party, shape 79's mode and a party invitation
// to it (actor index 0, kind 0); without one, the search. Levels of the search.
TEST(PartyMenus, TargetButtonInvitesASeekerOrSearches) {
  struct Level {
    int level, low, high;
  } levels[] = {{1, 1, 2}, {2, 1, 3}, {50, 49, 51}, {51, 49, 53}, {60, 58, 62}, {61, 58, 64}, {99, 96, 102}};
  for (const Level& l : levels) {
    int low = 0, high = 0;
    RoWndParty::SearchLevels(l.level, low, high);
    EXPECT_EQ(low, l.low) << l.level;
    EXPECT_EQ(high, l.high) << l.level;
  }
  uitest::onElementHeap([] {
    Party p;
    p.set({});
    p.openList();
    p.frame();
    VmAtelBuff* seeker = p.buff(0x70, 0x777);
    seeker->LfgFlag = 1;
    OpenPartyMenu();
    p.frame();
    ASSERT_TRUE(Party::open(kSolo));
    EXPECT_EQ(g_pRoWndPartySolo1->m_mode, 0) << "no target";
    g_pDuInputCtrl->m_MainTarget.m_pAtelWork = seeker;
    p.frame();
    EXPECT_EQ(g_pRoWndPartySolo1->m_mode, 1);
    p.sent();
    g_pRoWndPartySolo1->OnKeyDown(5, 2);
    std::vector<partytest::Sent> sent = p.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, unsigned{GP_CLI_COMMAND_GROUP_SOLICIT_REQ});
    g_pDuInputCtrl->m_MainTarget.m_pAtelWork = nullptr;
  });
}

// The leaders' button rules: a leader alone cannot hand over or remove; inside an alliance the
// party cannot be broken up; prty3's alliance button needs an alliance or a player target; an
// NPC target does not count.
TEST(PartyMenus, LeaderButtonRulesPerFrame) {
  struct Case {
    const char* what;
    const char* menu;
    std::vector<Member> members;
    u32 ownAttr;
    u32 target;  // unique number of the target, 0 for none
    std::vector<bool> enabled;  // buttons 4, 5, 6, 7
  } cases[] = {
      {"leader alone", kLeader1, {}, kLeader, 0, {false, false, true, false}},
      {"leader of three, a player target", kLeader1, {{0x201, 0, "Bob"}, {0x202, 0, "Cid"}}, kLeader, 0x555,
       {true, true, true, true}},
      {"leader of two, an NPC target", kLeader1, {{0x201, 0, "Bob"}}, kLeader, 0x01000010, {true, true, true, false}},
      {"alliance leader", kLeader1, {{0x201, 0, "Bob"}, {0x301, 1, "Dan"}}, kLeader | kAllianceLeader, 0,
       {true, true, false, true}},
      {"party leader in an alliance", kLeader2, {{0x301, 1 | kLeader | kAllianceLeader, "Dan"}}, kLeader, 0,
       {false, false, false, true}},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Party p;
      p.set(c.members, c.ownAttr);
      if (c.target) {
        VmAtelBuff* t = p.buff(0x70, c.target);
        g_pDuInputCtrl->m_MainTarget.m_chrId = t->id;
        g_pDuInputCtrl->m_MainTarget.m_IsValidTarget = 1;
      }
      p.openList();
      p.frame();
      OpenPartyMenu();
      p.frame(2);
      CDuMenuCtrlData* w = window(c.menu);
      ASSERT_NE(w, nullptr);
      std::vector<bool> enabled;
      for (int b = 4; b <= 7; ++b) enabled.push_back(w->GetButtonStatus(b) != DU_MENUCTRL_DISABLE);
      EXPECT_EQ(enabled, c.enabled);
      g_pDuInputCtrl->m_MainTarget.ClearTarget();
    }
  });
}

// A menu closes itself when the party state stops fitting it: an invitation closes prty1.
TEST(PartyMenus, AnInvitationClosesTheSoloMenuNextFrame) {
  uitest::onElementHeap([] {
    Party p;
    p.set({});
    p.openList();
    p.frame();
    OpenPartyMenu();
    p.frame();
    ASSERT_TRUE(Party::open(kSolo));
    RoPartyListBase::GetPartyInfo()->Invite = 1;
    p.frame(2);
    EXPECT_FALSE(Party::open(kSolo));
    RoPartyListBase::GetPartyInfo()->Invite = 0;
  });
}

// The language values by button, including the buttons from 4 up; OK stores the value in the
// player configuration and closes the menu.
TEST(PartyMenus, LanguageButtonsStoreTheirValues) {
  struct Case {
    short button;
    int jp, us;
  } cases[] = {{1, 0, 2}, {2, 1, 1}, {3, 2, 0}, {4, 3, 3}, {5, 0, 0}, {6, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoWndPartyLang::Value(c.button), c.jp) << c.button;
    EXPECT_EQ(RoWndPartyLangUs::Value(c.button), c.us) << c.button;
  }
  uitest::onElementHeap([] {
    Party p;
    p.set({});
    p.openList();
    p.frame();
    g_DuMenuMng.CreateDrawMenu("menu    prty5us ", 1, 0);
    p.frame();
    g_pRoWndPartyLangUs->OnKeyDown(5, 1);
    p.frame(2);
    SAVE_CONF* conf = nullptr;
    ASSERT_TRUE(gcConfGet(&conf));
    EXPECT_EQ(conf->Language(), 2);
    EXPECT_FALSE(Party::open("menu    prty5us "));
  });
}

// The selection actions: removal of the own row sends nothing and keeps the menu; hand-over
// and looter choice name the member.
TEST(PartyMenus, MemberSelectionActions) {
  uitest::onElementHeap([] {
    Party p;
    p.set({{0x201, 0, "Bob"}, {0x202, 0, "Cid"}}, kLeader);
    p.openList();
    p.frame();
    OpenPartyMenu();
    p.frame();
    ASSERT_TRUE(Party::open(kLeader1));
    p.sent();
    g_pRoWndPartyLeader1->OnKeyDown(5, 5);  // removal
    ASSERT_EQ(RoPartyListBase::m_callback, &RoWndParty::KickCallBack);
    g_pRoWndPartyList->OnKeyDown(5, 0);     // row 0: the player
    p.frame();
    EXPECT_TRUE(p.sent().empty()) << "not the own row";
    EXPECT_TRUE(Party::open(kLeader1)) << "removal keeps the menu";

    g_pRoWndPartyLeader1->OnKeyDown(5, 4);  // hand-over
    g_pRoWndPartyList->OnKeyDown(1, 0);
    g_pRoWndPartyList->OnKeyDown(5, 0);
    p.frame(2);
    std::vector<partytest::Sent> sent = p.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, unsigned{GP_CLI_COMMAND_GROUP_CHANGE2});
    EXPECT_TRUE(sent[0].names("Bob"));
    EXPECT_FALSE(Party::open(kLeader1)) << "the hand-over closes its menu";
  });
}

// The invitation answer: OK on 1 accepts, on 2 declines, any other button sends nothing; each
// clears the invitation and closes the window.
TEST(PartyMenus, InvitationWindowAnswers) {
  struct Case {
    short button;
    size_t sent;
  } cases[] = {{1, 1}, {2, 1}, {3, 0}};
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.button);
      Party p;
      p.set({});
      p.openList();
      p.frame();
      RoPartyListBase::GetPartyInfo()->Invite = 1;
      OpenPartyMenu();
      p.frame();
      ASSERT_TRUE(Party::open(kJoin));
      p.sent();
      g_pRoWndPartyJoin->OnKeyDown(5, c.button);
      std::vector<partytest::Sent> sent = p.sent();
      EXPECT_EQ(sent.size(), c.sent);
      if (!sent.empty()) {
        EXPECT_EQ(sent[0].id, unsigned{GP_CLI_COMMAND_GROUP_SOLICIT_RES});
      }
      EXPECT_EQ(RoPartyListBase::GetPartyInfo()->Invite, 0);
      p.frame(2);
      EXPECT_FALSE(Party::open(kJoin));
    }
  });
}

}  // namespace
}  // namespace party_menu_test
