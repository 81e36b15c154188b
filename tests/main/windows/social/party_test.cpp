// The party model the party list rebuilds each frame, its queries, the alliance windows, the
// member picking, the party cursor, the invitation handler and the targeting slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/net/game_prot/game_prot.h"
#include "main/ui/input_ctrl.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/windows/social/party_fixture.h"

namespace party_test {
namespace {

using partytest::kAllianceLeader;
using partytest::kAllianceLooter;
using partytest::kLeader;
using partytest::kLooter;
using partytest::kOwn;
using partytest::Member;
using partytest::Party;

std::vector<std::string> names(int first, int last) {
  std::vector<std::string> out;
  for (int r = first; r <= last; ++r) {
    const char* n = RoPartyListBase::GetMemberName(r);
    out.push_back(n ? n : "-");
  }
  return out;
}

// The blocks, the layout, the party state and the alliance windows by the table's members.
TEST(PartyModel, BlocksLayoutsAndPartyStateFollowTheMemberTable) {
  struct Case {
    const char* what;
    std::vector<Member> members;
    u32 ownAttr;
    std::vector<std::string> block0;  // rows 0 to 5
    std::vector<std::string> block1;  // rows 6 to 11
    const char* layout;
    int type;
    bool raid1, raid2;
  } cases[] = {
      {"alone", {}, 0, {"Own", "-", "-", "-", "-", "-"}, {"-", "-", "-", "-", "-", "-"}, "ptw0", 2, false, false},
      {"three, the player leads",
       {{0x201, 0, "Bob"}, {0x202, 0, "Cid"}},
       kLeader,
       {"Own", "Bob", "Cid", "-", "-", "-"},
       {"-", "-", "-", "-", "-", "-"},
       "ptw3",
       3,
       false,
       false},
      {"three, another leads",
       {{0x201, kLeader, "Bob"}, {0x202, 0, "Cid"}},
       0,
       {"Own", "Bob", "Cid", "-", "-", "-"},
       {"-", "-", "-", "-", "-", "-"},
       "ptw3",
       3,
       false,
       false},
      {"an alliance of two parties",
       {{0x201, 0, "Bob"}, {0x301, 1 | kLeader, "Dan"}, {0x302, 1, "Eve"}},
       kLeader | kAllianceLeader,
       {"Own", "Bob", "-", "-", "-", "-"},
       {"Dan", "Eve", "-", "-", "-", "-"},
       "ptw2",
       3,
       true,
       false},
      {"three parties, a fourth number left out",
       {{0x301, 1, "Dan"}, {0x401, 2, "Fay"}, {0x501, 3, "Gus"}},
       kLeader,
       {"Own", "-", "-", "-", "-", "-"},
       {"Dan", "-", "-", "-", "-", "-"},
       "ptw1",
       3,
       true,
       true},
      {"a seventh member of a block is dropped",
       {{0x201, 0, "M1"}, {0x202, 0, "M2"}, {0x203, 0, "M3"}, {0x204, 0, "M4"}, {0x205, 0, "M5"}, {0x206, 0, "M6"}},
       kLeader,
       {"Own", "M1", "M2", "M3", "M4", "M5"},
       {"-", "-", "-", "-", "-", "-"},
       "ptw6",
       3,
       false,
       false},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Party p;
      p.set(c.members, c.ownAttr);
      p.openList();
      p.frame();
      EXPECT_EQ(names(0, 5), c.block0);
      EXPECT_EQ(names(6, 11), c.block1);
      EXPECT_EQ(Party::layout(), c.layout);
      EXPECT_EQ(CheckPartyType(), c.type);
      EXPECT_EQ(Party::open(kPartyRaid1Id), c.raid1);
      EXPECT_EQ(Party::open(kPartyRaid2Id), c.raid2);
      EXPECT_LE(RoPartyListBase::GetPartyInfo()->Members[0], 6);
    }
  });
}

// A fourth member changes the layout in the frame it joins; a member replaced in a row starts its
// bars from 0; the alliance windows hide beside a window of area 0x81 and come back; an
// emptied block closes its window.
TEST(PartyModel, ChangesWithinAFrameHidingAndEmptying) {
  uitest::onElementHeap([] {
    Party p;
    p.set({{0x201, 0, "Bob"}, {0x202, 0, "Cid"}}, kLeader);
    p.openList();
    p.frame();
    ASSERT_EQ(Party::layout(), "ptw3");
    RoPartyListBase::m_data[2].lasthp = 60;
    p.set({{0x201, 0, "Bob"}, {0x203, 0, "Ann"}, {0x202, 0, "Cid"}}, kLeader);
    p.frame();
    EXPECT_EQ(Party::layout(), "ptw4") << "the same frame";
    EXPECT_EQ(RoPartyListBase::m_data[2].lastid, 0x203u);
    EXPECT_EQ(RoPartyListBase::m_data[2].lasthp, 0) << "another member in the row";

    p.set({{0x201, 0, "Bob"}, {0x301, 1, "Dan"}}, kLeader);
    p.frame(2);
    ASSERT_TRUE(Party::open(kPartyRaid1Id));
    g_DuMenuMng.CreateDrawMenu("menu    prty3   ", 1, 0);
    p.frame(2);
    EXPECT_FALSE(Party::open(kPartyRaid1Id)) << "hidden beside a party menu";
    g_DuMenuMng.DestroyDrawMenu("menu    prty3   ");
    p.frame(3);
    EXPECT_TRUE(Party::open(kPartyRaid1Id)) << "back afterwards";
    p.frame(30);  // its opening glide, during which it draws nothing

    p.set({{0x201, 0, "Bob"}}, kLeader);
    p.frame(3);
    EXPECT_FALSE(Party::open(kPartyRaid1Id)) << "its block emptied";
  });
}

// The queries: leaders, membership, the looter, the actors of rows and the targeting slots.
TEST(PartyModel, QueriesAnswerFromTheRowsAndNothingOutsideAZone) {
  uitest::onElementHeap([] {
    Party p;
    p.set({{0x201, kLooter, "Bob", partytest::kZone, 100, 0x50},
           {0x202, 0, "Cid", partytest::kZone + 1, 100, 0x51},
           {0x301, 1 | kLeader, "Dan", partytest::kZone, 100, 0x52}},
          kLeader | kAllianceLeader);
    p.buff(0x50, 0x201);
    p.buff(0x51, 0x202);
    p.buff(0x52, 0x301);
    p.openList();
    p.frame();
    EXPECT_EQ(RoPartyListBase::IsLeader(0), 1);
    EXPECT_EQ(RoPartyListBase::IsLeader(1), 1) << "the alliance leader";
    EXPECT_EQ(RoPartyListBase::IsParty(0x301, 1), 0) << "not in the own party";
    EXPECT_EQ(RoPartyListBase::IsParty(0x301, 0), 1);
    EXPECT_EQ(RoPartyListBase::IsParty(0x999, 0), 0);
    GC_GROUP_MEMBER* looter = RoPartyListBase::GetPartyLoot();
    ASSERT_NE(looter, nullptr);
    EXPECT_EQ(looter->UniequeNo, 0x201u);
    EXPECT_EQ(RoPartyListBase::GetPartyActor(1), p.actor());
    EXPECT_EQ(RoPartyListBase::GetPartyActor(2), nullptr) << "in another zone";
    EXPECT_EQ(RoPartyListBase::GetPartyActor(6), p.actor());
    EXPECT_EQ(RoPartyListBase::GetPartyActor(18), nullptr);
    EXPECT_EQ(RoPartyListBase::GetPartyActor(-1), nullptr);

    // The targeting slots answer from the same rows.
    DuInputCtrlHooks h;
    RoPartyTargetSlots(h);
    EXPECT_EQ(h.party_actor(1), p.actor());
    EXPECT_EQ(h.party_actor(3), nullptr);
    EXPECT_EQ(h.party_is_member(0x301, 1), 0);
    EXPECT_EQ(h.party_is_member(0x301, 0), 1);
    h.party_check_actor(ActerBuffPtr[0x52]);
    EXPECT_EQ(RoPartyListBase::m_curidx, 6);
    EXPECT_EQ(h.party_cursor_actor(), p.actor());
    EXPECT_EQ(RoPartyListBase::GetCursorActor(1), nullptr) << "row 6 is outside the own party";

    // A leader inside an alliance it does not lead.
    p.set({{0x301, 1 | kLeader | kAllianceLeader, "Dan"}}, kLeader);
    p.frame();
    EXPECT_EQ(RoPartyListBase::IsLeader(0), 1);
    EXPECT_EQ(RoPartyListBase::IsLeader(1), 0);

    // Alliance looters are looked up over the whole table when the player's party is not 0.
    p.set({{0x301, 1 | kAllianceLooter, "Dan"}}, 1);
    looter = RoPartyListBase::GetPartyLoot();
    ASSERT_NE(looter, nullptr);
    EXPECT_EQ(looter->UniequeNo, 0x301u);
  });
  uitest::onElementHeap([] {
    Party p(false);
    EXPECT_EQ(CheckPartyType(), 0);
    EXPECT_EQ(RoPartyListBase::IsLeader(0), 0);
    EXPECT_EQ(RoPartyListBase::GetPartyActor(0), nullptr);
  });
}

// After the first frame the rebuild of an alliance of 18 keeps the element heap's blocks as
// they are: the model is fixed rows, rebuilt in place.
TEST(PartyModel, AnAllianceOf18RebuildsWithoutAllocating) {
  uitest::onElementHeap([] {
    Party p;
    std::vector<Member> members;
    for (u32 i = 1; i < 18; ++i) members.push_back({0x200 + i, (i / 6) | (i % 6 == 0 ? kLeader : 0u), "Member"});
    p.set(members, kLeader | kAllianceLeader);
    p.openList();
    p.frame(30);
    ASSERT_EQ(RoPartyListBase::GetPartyInfo()->Members[2], 6);
    const int blocks = QeCheckHeap(QeElemMcb::head);
    p.frame(10);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
  });
}

TEST(PartyModel, HpColourShapesAndRollTexts) {
  struct Hp {
    u8 percent;
    int shape;
  } hps[] = {{0, 3}, {24, 3}, {25, 2}, {49, 2}, {50, 1}, {74, 1}, {75, 0}, {100, 0}};
  for (const Hp& h : hps) EXPECT_EQ(RoPartyListBase::StateShape(h.percent), h.shape) << int{h.percent};
  struct Roll {
    s16 points;
    const char* text;
  } rolls[] = {{-1, "---"}, {0, "?"}, {25, " 25"}, {999, "999"}, {-5, " -5"}};
  for (const Roll& r : rolls) {
    char text[16];
    RoPartyListBase::RollText(r.points, text, sizeof text);
    EXPECT_STREQ(text, r.text) << r.points;
  }
}

// Picking a member in a party of three: up from row 0 wraps to row 2, down from row 2 to row 0;
// the pointer picks only rows in use; OK runs the action on the picked row and clears the
// selection; cancel clears it without the action.
TEST(PartyPicking, WrapsOverRowsInUseAndEndsOnOkOrCancel) {
  static std::vector<u32> picked;
  uitest::onElementHeap([] {
    Party p;
    p.set({{0x201, 0, "Bob"}, {0x202, 0, "Cid"}}, kLeader);
    p.openList();
    p.frame();
    picked.clear();
    RoWndPartyList& list = *g_pRoWndPartyList;
    RoPartyListBase::m_callback = [](_RO_PARTY_DATA* row) { picked.push_back(row->data.UniequeNo); };
    RoPartyListBase::m_selcuridx = 0;
    list.OnKeyDown(2, 0);
    EXPECT_EQ(RoPartyListBase::m_selcuridx, 2) << "up from row 0";
    list.OnKeyDown(1, 0);
    EXPECT_EQ(RoPartyListBase::m_selcuridx, 0) << "down from row 2";
    list.OnKeyDown(9, 5);
    EXPECT_EQ(RoPartyListBase::m_selcuridx, 0) << "row 4 is empty";
    list.OnKeyDown(9, 2);
    EXPECT_EQ(RoPartyListBase::m_selcuridx, 1);
    list.OnKeyDown(5, 0);
    EXPECT_EQ(picked, std::vector<u32>{0x201u});
    EXPECT_EQ(RoPartyListBase::m_callback, nullptr);
    EXPECT_EQ(RoPartyListBase::m_selcuridx, 0);

    RoPartyListBase::m_callback = [](_RO_PARTY_DATA* row) { picked.push_back(row->data.UniequeNo); };
    list.OnKeyDown(6, 0);
    EXPECT_EQ(picked.size(), 1u) << "cancel runs nothing";
    EXPECT_EQ(RoPartyListBase::m_callback, nullptr);
  });
}

// The party cursor: a target that is no member puts it on row 0; manual mode leaves it alone;
// the repair after a rebuild walks down to a row that can be targeted.
TEST(PartyCursor, NonMemberTargetManualModeAndRepair) {
  uitest::onElementHeap([] {
    Party p;
    p.set({{0x201, 0, "Bob", partytest::kZone, 100, 0x50}, {0x202, 0, "Cid", partytest::kZone + 1, 100, 0x51}}, kLeader);
    p.buff(0x50, 0x201);
    p.buff(partytest::kOwnAct, kOwn);
    VmAtelBuff* stranger = p.buff(0x60, 0x999);
    p.openList();
    p.frame();
    RoPartyListBase::m_curidx = 2;
    p.frame();
    EXPECT_EQ(RoPartyListBase::m_curidx, 1) << "row 2 is in another zone";
    g_pDuInputCtrl->m_MainTarget.m_pAtelWork = stranger;
    g_pRoWndPartyList->ActiveCtrl();
    EXPECT_EQ(RoPartyListBase::m_curidx, 0) << "not a member";
    RoPartyListBase::m_curidx = 1;
    g_pRoWndPartyList->m_manual = 1;
    g_pRoWndPartyList->ActiveCtrl();
    EXPECT_EQ(RoPartyListBase::m_curidx, 1) << "manual mode";
    p.frame();
    EXPECT_EQ(Party::layout(), "ptw0") << "manual mode shows one row";
    g_pRoWndPartyList->m_manual = 0;
    g_pDuInputCtrl->m_MainTarget.m_pAtelWork = nullptr;
  });
}

// The invitation record: the name kept (control bytes shown as spaces), the message per kind,
// the invitation flag; a short record or no invitation window keeps nothing.
TEST(PartyInvite, RecordsFormsKindsAndShortRecords) {
  struct Form {
    u8 anon;
    u16 race;
    int form;
  } forms[] = {{1, 1, 2}, {0, 1, 0}, {0, 3, 0}, {0, 5, 0}, {0, 8, 0}, {0, 2, 1},
               {0, 4, 1}, {0, 6, 1}, {0, 7, 1}, {0, 9, 2}, {0, 0, 2}};
  for (const Form& f : forms) EXPECT_EQ(PartyInviteForm(f.anon, f.race), f.form) << f.anon << " " << f.race;

  auto record = [](u8 kind, const char* name, unsigned size = 32) {
    std::vector<u8> r(GP_GAME::kSizeMax, 0);
    GP_GAME* g = GP_GAME::at(r.data());
    g->SetID(GP_SERV_COMMAND_GROUP_SOLICIT_REQ);
    g->SetSize2(size / 4);
    r[11] = kind;
    std::memcpy(r.data() + 12, name, std::strlen(name) < 16 ? std::strlen(name) : 16);
    r[28] = 7;
    return r;
  };
  struct Case {
    const char* what;
    u8 kind;
    const char* name;
    unsigned size;
    s8 invite, inviteParty;
    const char* kept;
  } cases[] = {
      {"party", 0, "Bob", 32, 1, 1, "Bob"},
      {"alliance", 2, "Dan", 32, 1, 0, "Dan"},
      {"kind 1: no message", 1, "Eve", 32, 1, -1, "Eve"},
      {"sixteen letters and a control byte", 0, "Abcdefgh\x1eijklmno", 32, 1, 1, "Abcdefgh ijklmn"},
      {"too short", 0, "Bob", 28, 0, -1, ""},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Party p;
      RoPartyListBase::GetPartyInfo()->InviteParty = -1;
      std::vector<u8> r = record(c.kind, c.name, c.size);
      EXPECT_EQ(RoWndPartyList::RecvGroupSolicitReq(pGlobalNowZone, nullptr, GP_GAME::at(r.data())), 1);
      EXPECT_EQ(RoPartyListBase::GetPartyInfo()->Invite, c.invite);
      EXPECT_EQ(RoPartyListBase::GetPartyInfo()->InviteParty, c.inviteParty);
      EXPECT_STREQ(g_pRoWndPartyJoin->m_name, c.kept);
      if (c.invite) EXPECT_EQ(CheckPartyType(), 1);
    }
    Party p;
    delete g_pRoWndPartyJoin;
    g_pRoWndPartyJoin = nullptr;
    std::vector<u8> r = record(0, "Bob");
    EXPECT_EQ(RoWndPartyList::RecvGroupSolicitReq(pGlobalNowZone, nullptr, GP_GAME::at(r.data())), 0);
    EXPECT_EQ(RoPartyListBase::GetPartyInfo()->Invite, 0);
  });
}

}  // namespace
}  // namespace party_test
