// The friend list against the platform peer in-process: Sample01's friends in every group as
// the peer reports them (blocked and offline, unconfirmed and online, away, status 3, automatic
// reply, another world), the group heads and the hide toggle, the unread-message icon, the
// friend menu's buttons, the status menu's star and its refused button, the empty list, the
// message list that cannot be opened (error 121) and a left message's control bytes. Each case
// puts the friend module, the network objects, the message store and the window globals back as
// it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/core/core.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/lobby_clt/nttcpmakepacket.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/sys/sys.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/friend.h"
#include "tests/main/platform/online/online_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/string_page.h"

namespace friend_test {
namespace {

constexpr char kListId[] = "menu    friend  ", kMessId[] = "menu    flmes   ", kMainId[] = "menu    flistmai",
               kStatId[] = "menu    olstat  ", kLevelId[] = "menu    oplev   ";

// An account of a friend with its own online status `open` (0 online, 1 away, 2 busy, 3
// automatic reply, 4 hidden); `playing`: its active character is this game's on world 2.
datapack::AccountsFile::Account other(const char* name, u64 id, bool online, int open, bool playing = true) {
  datapack::AccountsFile::Account a;
  a.name = name;
  a.identifier = "x";
  a.userId = id;
  a.handles = {{0, name, 0x500 + id, 0, 0, ""}};
  // One character on world 2, the active one while online.
  a.characters = {{0, "Far", 1, 2, 30, 90, 0}};
  a.online = online;
  a.open = open;
  if (online) {
    a.activeHandle = 0;
    a.activeCharacter = playing ? 0 : -1;
  }
  return a;
}

class FriendTest : public onlinetest::OnlineTest {
 protected:
  void SetUp() override {
    savedFriends_ = std::make_unique<tagFriendSysType>(*gcFriendSys());
    savedOblstat_ = OblstatSys;
    savedGame_ = pGame;
    savedGameOblcon_ = Game.OBLCON;
    savedNtSys_ = g_pNtSys;
    savedNtOblcon_ = NtSys.m_oblcon;
    savedList_ = g_pRoWndFriendMain;
    savedStore_ = g_pMsgZurData;
    g_pRoWndFriendMain = nullptr;
    // Sample01's friends: one in every group.
    auto& me = accounts.accounts[0];
    me.friends = {{0, 0x2001, 0, "Away", 0x2101, 1, false},    {1, 0x2002, 0, "Gone", 0x2102, 1, false},
                  {2, 0x2003, 0, "Newbie", 0x2103, 1, true},  {3, 0x2004, 0, "Robot", 0x2104, 1, false},
                  {4, 0x2005, 0, "Three", 0x2105, 1, false}, {5, 0x2007, 0, "Here", 0x2107, 1, false},
                  {6, 0x2008, 0, "Hiding", 0x2108, 1, false}};
    me.blacks = {{0, 0x2006, 0, "Pest", 0x2106, 0, false}};
    accounts.accounts.push_back(other("Away", 0x2001, true, 1));
    accounts.accounts.push_back(other("Gone", 0x2002, false, 0));
    accounts.accounts.push_back(other("Newbie", 0x2003, true, 2));
    accounts.accounts.push_back(other("Robot", 0x2004, true, 3));   // automatic reply
    accounts.accounts.push_back(other("Three", 0x2005, true, 2, false));  // busy: status 3
    accounts.accounts.push_back(other("Pest", 0x2006, false, 0));
    accounts.accounts.push_back(other("Here", 0x2007, true, 0));    // online: status 1
    accounts.accounts.push_back(other("Hiding", 0x2008, true, 4));  // hidden: offline to friends
  }
  void TearDown() override {
    OnlineTest::TearDown();
    *gcFriendSys() = *savedFriends_;
    OblstatSys = savedOblstat_;
    pGame = savedGame_;
    Game.OBLCON = savedGameOblcon_;
    g_pNtSys = savedNtSys_;
    NtSys.m_oblcon = savedNtOblcon_;
    g_pRoWndFriendMain = savedList_;
    g_pMsgZurData = savedStore_;
  }

  static void loadPage(int page, std::vector<int> texts) {
    std::string src = ".version 2\n.date 1\n";
    for (int n : texts) src += std::to_string(n) + ": T" + std::to_string(n) + "\n";
    std::vector<u8> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(src, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }

  // Sample01 signed in with its friend list loaded, the platform owning the connection, and the
  // list window with its menus over test layouts.
  void withList(const std::function<void(RoWndFriendMain&, uitest::MenuFixture&, uitest::ChatLog&)>& body,
                bool load = true) {
    startPeers();
    run([&] {
      QeInitHeaps();
      // The file calls' lock as start-up leaves it: the list looks for the profile files.
      const kvLockObject_t savedLock = __kvFileSceiLock;
      kvInitLockObject(&__kvFileSceiLock);
      ASSERT_EQ(bringOnLine(), 28);
      if (load) {
        ASSERT_EQ(wait([s = kvOrbilaneLoadFriendList()] { return kvOrbilaneLoadFriendListCheck(s); }), 1);
      }
      pGame = &Game;
      Game.OBLCON = 1;
      g_pNtSys = &NtSys;
      NtSys.m_oblcon = 1;
      gcFriendWorldNoSet(1);
      loadPage(7, {101, 113, 114, 115, 116, 121});
      loadPage(14, {44});
      {
        uitest::ChatLog log;
        g_pMsgZurData = DuNewMsgZurData();
        std::optional<RoWndFriendMain> list;
        list.emplace();
        g_pRoWndFriendMain = &*list;
        uitest::MenuFixture f({{kListId, DuPrimitiveOf(&g_pRoWndFriendMain), 0x30000, 0x1, 1, 0x1C, 15, std::nullopt, true},
                               {kMessId, DuPrimitiveOf(&g_pRoWndFriendMenuMess), 0x20000, 0x1, 1, 0x81, 4, std::nullopt, true},
                               {kMainId, DuPrimitiveOf(&g_pRoWndFriendMenuMain), 0x20000, 0x1, 1, 0x81, 9, std::nullopt, true},
                               {kStatId, DuPrimitiveOf(&g_pRoWndFriendMenuStat), 0x0, 0x1, 1, 0x10, 5, std::nullopt, true},
                               {kLevelId, DuPrimitiveOf(&g_pRoWndFriendMenuLv), 0x0, 0x1, 1, 0x0, 4, std::nullopt, true}});
        body(*list, f, log);
        g_DuMenuMng.DeleteMenuAll();
        list.reset();
        g_pRoWndFriendMain = nullptr;
        g_pMsgZurData = nullptr;  // on the heaps of this run
      }
      StringPageDestroy(7);
      StringPageDestroy(14);
      __kvFileSceiLock = savedLock;
    });
  }

  // "type name" of each row ("head G" for a group head, "+hidden" when it shows the mark).
  static std::vector<std::string> rows(const RoWndFriendMain& l) {
    std::vector<std::string> out;
    for (int r = 0; r < l.m_use; ++r) {
      const _RO_FRIEND_DATA& d = l.m_user[r];
      if (d.type == 0) {
        std::string s = "head " + std::to_string(d.idx);
        if (l.m_item[r].m_type[5] == 1) s += " " + std::string(reinterpret_cast<const char*>(l.m_item[r].m_data[5]));
        out.push_back(s);
      } else {
        out.push_back(std::to_string(d.type) + " " + d.oblhn);
      }
    }
    return out;
  }
  static int rowOf(const RoWndFriendMain& l, const char* name) {
    for (int r = 0; r < l.m_use; ++r)
      if (l.m_user[r].type != 0 && std::strcmp(l.m_user[r].oblhn, name) == 0) return r;
    return -1;
  }

  std::unique_ptr<tagFriendSysType> savedFriends_;
  tagOblstatSysType savedOblstat_{};
  NT_GAME* savedGame_ = nullptr;
  s32 savedGameOblcon_ = 0;
  NT_SYS* savedNtSys_ = nullptr;
  s32 savedNtOblcon_ = 0;
  RoWndFriendMain* savedList_ = nullptr;
  CDuMsgZurData* savedStore_ = nullptr;
};

TEST_F(FriendTest, GroupsHeadsAndTheHideToggle) {
  withList([](RoWndFriendMain& l, uitest::MenuFixture& f, uitest::ChatLog&) {
    l.OpenFriend(0);
    f.frame();
    ASSERT_TRUE(g_DuMenuMng.IsDrawWindow(kListId));
    // Online first, then offline, automatic reply, not confirmed and blocked: a blocked friend
    // who is offline is under the blocked head, an unconfirmed one online under its own head.
    const std::vector<std::string> all = {"head 0", "6 Away",  "6 Here",  "1 Three",  "head 1", "2 Gone", "2 Hiding",
                                          "head 4", "7 Robot", "head 3",  "4 Newbie", "head 2", "3 Pest"};
    EXPECT_EQ(rows(l), all);
    EXPECT_EQ(l.m_max, 8 + 6);
    EXPECT_EQ(l.m_defstr, nullptr);
    EXPECT_STREQ(l.m_item[0].m_help, "T44");
    const _RO_FRIEND_DATA& newbie = l.m_user[rowOf(l, "Newbie")];
    EXPECT_EQ(newbie.wait, 1);
    EXPECT_EQ(newbie.oblid, 0x2003u);
    EXPECT_EQ(newbie.oblhnid, 0x2103u);

    // OK on the online head hides its friends and keeps the head with the mark; again shows them.
    l.SetCurPos(0, 0);
    EXPECT_EQ(l.OnKeyOK(0), 1);
    EXPECT_EQ(rows(l), (std::vector<std::string>{"head 0 [Hidden]", "head 1", "2 Gone", "2 Hiding", "head 4", "7 Robot",
                                                 "head 3", "4 Newbie", "head 2", "3 Pest"}));
    // The flags survive closing and opening.
    l.CloseFriend();
    f.frame();
    l.OpenFriend(0);
    f.frame();
    EXPECT_EQ(rows(l).front(), "head 0 [Hidden]");
    EXPECT_EQ(l.OnKeyOK(0), 1);
    EXPECT_EQ(rows(l), all);
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kMessId)) << "a head opens no menu";
  });
}

TEST_F(FriendTest, RowIconsByStatusContentAndUnreadMessage) {
  withList([](RoWndFriendMain& l, uitest::MenuFixture& f, uitest::ChatLog&) {
    gcFriendRefReflesh();
    tagFriendInfo* gone = gcFriendSearchOblIdHn(0x2002, 0);
    ASSERT_NE(gone, nullptr);
    gcFriendSttsFlgMsgSet(gone);
    l.OpenFriend(0);
    f.frame();
    struct Case {
      const char* name;
      int iconSlot;  // m_icon index of column 0
      char mess;
      u16 status;  // info.status
    } cases[] = {
        {"Away", 2, 0, 2},   // away, status 2: shape 65
        {"Here", 1, 0, 1},   // online with status 0 of its own: status 1, shape 64
        {"Three", 3, 0, 3},  // status 3: shape 66
        {"Hiding", 0, 0, 0},  // hidden: offline, the friend icon
        {"Gone", 5, 1, 0},   // unread message over the friend icon
        {"Robot", 0, 0, 0},  // automatic reply: the friend icon, no status
        {"Pest", 0, 0, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const int r = rowOf(l, c.name);
      ASSERT_GE(r, 0);
      EXPECT_EQ(l.m_item[r].m_type[0], 10);
      EXPECT_EQ(l.m_item[r].m_data[0], reinterpret_cast<uintptr_t>(l.m_icon[c.iconSlot]));
      EXPECT_EQ(l.m_user[r].mess, c.mess);
      EXPECT_EQ(l.m_user[r].info.status, c.status);
    }
    // A friend playing this game on another world: no character name, world 2 noted.
    const _RO_FRIEND_DATA& away = l.m_user[rowOf(l, "Away")];
    EXPECT_EQ(away.wno, 2);
    EXPECT_EQ(l.m_item[rowOf(l, "Away")].m_type[4], 0);
    EXPECT_EQ(l.m_item[rowOf(l, "Away")].m_type[2], 10) << "content icon 1";
    EXPECT_EQ(l.m_item[rowOf(l, "Away")].m_data[2], reinterpret_cast<uintptr_t>(l.m_obl[0]));
  });
}

// A friend on another world has the world's name in angle brackets: in the lobby from the network
// system, in the world (where the network system answers null) from the world list the lobby's
// log-in left; a world the list does not hold shows nothing.
TEST_F(FriendTest, AnotherWorldsNameInTheLobbyAndInTheWorld) {
  withList([](RoWndFriendMain& l, uitest::MenuFixture& f, uitest::ChatLog&) {
    GC_MAIN_SYS* savedMain = pGcMainSys;
    const s32 savedMode = NtSys.m_climode;
    lpkt_work& w = *reinterpret_cast<lpkt_work*>(GcMainSys.work);
    const u32 savedCount = w.sumofworld;
    const lpkt_world_name savedNames[2] = {w.world_name[0], w.world_name[1]};
    pGcMainSys = &GcMainSys;
    w.sumofworld = 2;
    w.world_name[0] = {};
    w.world_name[0].no = 1;
    std::strcpy(w.world_name[0].name, "Sample");
    w.world_name[1] = {};
    w.world_name[1].no = 2;
    std::strcpy(w.world_name[1].name, "Second");
    struct Case {
      const char* what;
      s32 mode;   // the client mode
      u32 count;  // worlds in the kept list
      const char* shown;
    } cases[] = {{"in the world", 0, 2, "Second"}, {"in the lobby", 3, 2, "Second"}, {"not in the list", 0, 1, nullptr}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      NtSys.m_climode = c.mode;
      w.sumofworld = c.count;
      l.OpenFriend(0);
      f.frame();
      const int r = rowOf(l, "Away");
      ASSERT_GE(r, 0);
      EXPECT_EQ(l.m_user[r].type, 6);
      if (c.shown) {
        ASSERT_EQ(l.m_item[r].m_type[5], 21);
        EXPECT_STREQ(reinterpret_cast<const char*>(l.m_item[r].m_data[5]), c.shown);
      } else {
        EXPECT_EQ(l.m_item[r].m_type[5], 0);
      }
    }
    NtSys.m_climode = savedMode;
    w.sumofworld = savedCount;
    w.world_name[0] = savedNames[0];
    w.world_name[1] = savedNames[1];
    pGcMainSys = savedMain;
  });
}

TEST_F(FriendTest, FriendMenuButtonsFollowTheRow) {
  withList([](RoWndFriendMain& l, uitest::MenuFixture& f, uitest::ChatLog& log) {
    gcFriendRefReflesh();
    gcFriendSttsFlgMsgSet(gcFriendSearchOblIdHn(0x2002, 0));
    l.OpenFriend(0);
    f.frame();
    struct Case {
      const char* name;
      bool tell, message, list, memo;  // buttons 1-4 enabled
    } cases[] = {
        {"Away", false, true, false, false},   // another world: no tell
        {"Gone", false, true, true, false},    // unread message: the list
        {"Newbie", false, false, false, false},  // not confirmed: no message
        {"Robot", false, true, false, true},   // automatic reply: the left message
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      l.SetCurPos(rowOf(l, c.name), 0);
      f.frame();
      EXPECT_EQ(l.OnKeyOK(static_cast<short>(l.GetCurPos())), 1);
      f.frame();
      CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kMessId);
      ASSERT_NE(m, nullptr);
      const bool enabled[4] = {c.tell, c.message, c.list, c.memo};
      for (int b = 1; b <= 4; ++b)
        EXPECT_EQ(m->GetButtonStatus(b) == DU_MENUCTRL_DISABLE, !enabled[b - 1]) << "button " << b;
      EXPECT_STREQ(g_pRoWndFriendMenuMess->m_hn, c.name);
      g_DuMenuMng.DestroyDrawMenu(kMessId);
      for (int i = 0; i < 30; ++i) f.frame();  // closed for good: the next opening starts afresh
    }
    // The message list cannot open here: error 121, and the menu stays.
    l.SetCurPos(rowOf(l, "Gone"), 0);
    l.OnKeyOK(static_cast<short>(l.GetCurPos()));
    f.frame();
    log.texts();
    g_pRoWndFriendMenuMess->OnKeyDown(5, 3);
    f.frame();
    EXPECT_EQ(log.texts().back(), "T121");
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kMessId));
    // Without the platform connection OK does nothing.
    NtSys.m_oblcon = 0;
    g_pRoWndFriendMenuMess->OnKeyDown(5, 9);
    f.frame();
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kMessId));
    NtSys.m_oblcon = 1;
    g_pRoWndFriendMenuMess->OnKeyDown(5, 9);
    f.frame();
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kMessId)) << "another button closes";
  });
}

TEST_F(FriendTest, StatusMenuStarsTheCurrentStatusAndRefusesButtonFive) {
  withList([](RoWndFriendMain&, uitest::MenuFixture& f, uitest::ChatLog&) {
    g_DuMenuMng.CreateDrawMenu(kStatId, 1, 0);
    f.frame();
    struct Case {
      int status, star;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {4, 4}, {3, 5}, {7, 7}};
    for (const Case& c : cases) {
      OblstatSys.StatCache.Stat = c.status;
      f.frame();
      EXPECT_EQ(g_pRoWndFriendMenuStat->m_stat, c.star) << "status " << c.status;
    }
    g_pRoWndFriendMenuStat->OnKeyDown(5, 2);
    EXPECT_EQ(OBLSTAT_OnlineStatGet(), 1);
    g_pRoWndFriendMenuStat->OnKeyDown(5, 4);
    EXPECT_EQ(OBLSTAT_OnlineStatGet(), 4);
    g_pRoWndFriendMenuStat->OnKeyDown(5, 5);
    EXPECT_EQ(OBLSTAT_OnlineStatGet(), 4) << "status 3 cannot be chosen";
  });
}

TEST_F(FriendTest, AnEmptyViewShowsTextOneHundredOne) {
  withList(
      [](RoWndFriendMain& l, uitest::MenuFixture& f, uitest::ChatLog&) {
        l.OpenFriend(0);
        f.frame();
        EXPECT_EQ(l.m_use, 0);
        ASSERT_NE(l.m_defstr, nullptr);
        EXPECT_STREQ(l.m_defstr, "T101");
      },
      false);
}

TEST_F(FriendTest, LeftMessageReachesTheLogWithoutControlBytes) {
  withList(
      [](RoWndFriendMain&, uitest::MenuFixture&, uitest::ChatLog& log) {
        log.texts();
        char from[] = "From\x1E\x01 Bass", body[] = "Out\x7F fishing\x07 till\x1F dusk";
        DMemoDispCallBack(from, body);
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"From Bass", "Out fishing till dusk"}));
      },
      false);
}

}  // namespace
}  // namespace friend_test
