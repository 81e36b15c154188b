// The handle-name table read from the platform library after it loaded its lists from the
// platform peer (in-process): the slots and their names, the contents class of each attached
// character place, the counters, the three rows filled from the scroll position, and the table
// emptied when the platform does not own the connection; and a character moved between the
// slots, with the old attachment restored when the library refuses the new one.
#include <gtest/gtest.h>

#include <string>

#include "main/net/game_cli/gc_login.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/windows/lobby/hn_menu.h"
#include "tests/main/platform/online/online_fixture.h"

namespace hn_table_test {

using onlinetest::OnlineTest;

int load(int (*start)(), int (*check)(int)) {
  const int s = start();
  if (s < 0) return s;
  return OnlineTest::wait([&] { return check(s); });
}

// The lobby's globals this test replaces, put back as they were.
struct Globals {
  NT_SYS* sys = g_pNtSys;
  CEfHnHead* head = g_pEfHnHead;
  CEfHnList* list[3] = {g_pEfHnList[0], g_pEfHnList[1], g_pEfHnList[2]};
  CEfHnListNew* blank[3] = {g_pEfHnListNew[0], g_pEfHnListNew[1], g_pEfHnListNew[2]};
  ~Globals() {
    g_pNtSys = sys;
    g_pEfHnHead = head;
    for (int i = 0; i < 3; ++i) {
      g_pEfHnList[i] = list[i];
      g_pEfHnListNew[i] = blank[i];
    }
  }
};

TEST_F(OnlineTest, TheHandleNameTableFollowsThePlatformsLists) {
  datapack::AccountsFile::Account& a = accounts.accounts[0];
  // Slots 0, 2 and the last one; a character of a high contents class, one not attached.
  a.handles = {{0, "Alto", 0x111, 3, 0, ""}, {2, "Tenor", 0x112, 0, 4, ""}, {63, "Last", 0x113, 0, 0, ""}};
  a.characters = {{0, "Rin", 3, 1, 7, 77, 0}, {1, "Kai", 1, 1, 8, 78, -1}, {3, "Mio", 12, 1, 9, 79, 2}};
  startPeers();
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck), 1);

    Globals saved;
    NT_SYS sys;
    sys.m_oblcon = 1;
    g_pNtSys = &sys;
    CEfHnHead head;
    CEfHnList list[3];
    CEfHnListNew blank[3];
    g_pEfHnHead = &head;
    for (int i = 0; i < 3; ++i) {
      g_pEfHnList[i] = &list[i];
      g_pEfHnListNew[i] = &blank[i];
    }

    EfHnReload();
    EXPECT_EQ(head.m_hn, 3u);
    EXPECT_EQ(head.m_registered, 2u);
    EXPECT_EQ(head.m_notregistered, 1u);
    struct Row {
      int slot;
      bool valid;
      const char* name;
      u64 id;
      u16 contents0;
    };
    const Row rows[] = {{0, true, "Alto", 0x111, 3},   {1, false, "", 0, 0},      {2, true, "Tenor", 0x112, 12},
                        {3, false, "", 0, 0},          {63, true, "Last", 0x113, 0}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.slot);
      const EfHnForm& f = head.m_form[r.slot];
      EXPECT_EQ(f.bValid != 0, r.valid);
      EXPECT_STREQ(f.Name, r.name);
      EXPECT_EQ(static_cast<u64>(f.Id), r.id);
      EXPECT_EQ(f.Num, 0u);
      EXPECT_EQ(f.contents[0], r.contents0) << "the attached character's contents class, as the platform has it";
      for (int i = 1; i < 8; ++i) EXPECT_EQ(f.contents[i], 0) << i;
    }
    EXPECT_EQ(head.m_form[2].FaceIcon, 4u);

    // The rows from the scroll position: slots 61 and 62 empty, 63 held.
    head.m_cursorybase = 61;
    EfHnFillRows();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(list[i].m_no, 61 + i);
      EXPECT_EQ(list[i].m_visible, i == 2 ? 1 : 0);
      EXPECT_EQ(blank[i].m_visible, i == 2 ? 0 : 1);
    }
    EXPECT_STREQ(list[2].m_form.Name, "Last");

    // Without the platform's connection the table is empty.
    sys.m_oblcon = 0;
    EfHnReload();
    for (const EfHnForm& f : head.m_form) EXPECT_EQ(f.bValid, 0u);
  });
}

// Moving a character between the slots the platform peer's lists hold: to another slot, back
// to its own, an unattached one to a slot; and the library's refusals (a slot with all eight
// places taken, an empty slot), after which the old attachment is back in both views (the
// handle's places and the character's own record) and no other slot changed. Each case starts
// from the lists as loaded (nothing is stored).
TEST_F(OnlineTest, MovingACharacterKeepsBothViewsAndARefusalRestoresTheOldAttachment) {
  datapack::AccountsFile::Account& a = accounts.accounts[0];
  a.handles = {{0, "Alto", 0x111, 3, 0, ""}, {2, "Tenor", 0x112, 0, 4, ""}, {5, "Full", 0x115, 0, 0, ""}};
  a.characters = {{0, "Rin", 3, 1, 7, 77, 0}, {1, "Kai", 1, 1, 8, 78, -1}, {3, "Mio", 1, 2, 9, 79, 2}};
  for (int i = 0; i < 8; ++i) a.characters.push_back({10 + i, "F" + std::to_string(i), 1, 1, 20 + i, 90u + i, 5});
  constexpr int kNoFreePlace = -7169, kEmptySlot = -7172;
  struct Case {
    const char* what;
    int pc, hnA, sel;
    int result, slotAfter;  // the library's result; the slot that holds pc afterwards
  } cases[] = {
      {"an attached character to another slot", 0, 0, 2, 0, 2},
      {"to the slot it occupies: detached and attached there again", 0, 0, 0, 0, 0},
      {"an unattached character to a slot", 1, -1, 2, 0, 2},
      {"a full slot refuses: the old attachment comes back", 0, 0, 5, kNoFreePlace, 0},
      {"a full slot refuses an unattached character: it stays unattached", 1, -1, 5, kNoFreePlace, -1},
      {"an empty slot refuses: the old attachment comes back", 3, 2, 7, kEmptySlot, 2},
  };
  startPeers();
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    Globals saved;
    NT_SYS sys;
    sys.m_oblcon = 1;
    g_pNtSys = &sys;
    CEfHnHead head;
    g_pEfHnHead = &head;
    // The number of character places each slot holds, from the table.
    const auto places = [&] {
      EfHnReload();
      std::string out;
      for (const EfHnForm& f : head.m_form) {
        int n = 0;
        for (u16 c : f.contents) n += c != 0;
        out += static_cast<char>('0' + n);
      }
      return out;
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
      ASSERT_EQ(load(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck), 1);
      ASSERT_EQ(gcOblAttachedHandleGet(static_cast<unsigned>(c.pc)), c.hnA) << "the lists as loaded";
      std::string want = places();
      const u32 registered = head.m_registered;

      EXPECT_EQ(EfHnMoveCharacter(c.pc, c.hnA, c.sel), c.result);
      EXPECT_EQ(gcOblAttachedHandleGet(static_cast<unsigned>(c.pc)), c.slotAfter) << "the handle's places";
      EXPECT_EQ(gcOblAttachedHandleGet2(static_cast<unsigned>(c.pc)), c.slotAfter) << "the character's record";
      if (c.hnA >= 0) --want[static_cast<std::size_t>(c.hnA)];
      if (c.slotAfter >= 0) ++want[static_cast<std::size_t>(c.slotAfter)];
      EXPECT_EQ(places(), want) << "only the character's own place moved";
      EXPECT_EQ(head.m_registered, registered + (c.hnA < 0 && c.slotAfter >= 0 ? 1u : 0u));
    }
  });
}

}  // namespace hn_table_test
