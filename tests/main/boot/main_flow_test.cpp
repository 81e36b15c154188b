// The phase machine driven by scripted network modes, and the frame loop's step order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "main/actor/actor.h"
#include "main/core/pad.h"
#include "main/platform/sys/kv_services.h"
#include "main/render/print.h"
#include "main/text/text.h"
#include "main/ui/ob_packet.h"
#include "main/windows/lobby/db_account.h"
#include "main/windows/status/menus.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/boot/boot_fixture.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/menu_layout.h"
#include "tools/datapack/resource_image.h"

namespace boottest {
namespace {

// Runs MainFlow on a console with the heaps, pads and power-off watch it needs.
struct Flow {
  explicit Flow(const char* name) : c(makeRoot(rootDir(name))) {
    frames() = 0;
    QeSetTraceHook(recordStepsAndFrames);
    std::snprintf(sCommandLine, sizeof sCommandLine, "-net 3");  // the lobby client
  }
  ee::RunResult run() {
    return c.run([this] {
      startBeforeFlow();
      ChangeThreadPriority(TH_SELF, 2);
      VmPowerThreadInit();
      result = MainFlow();
      returned = true;
      VmPowerThreadEnd();
      if (g_pNtSys) g_pNtSys->End();
      kvUninitTimer();
      kvSysMemUnInit();
    });
  }
  Console c;
  ScriptNt nt;
  int result = -1;
  bool returned = false;
};

TEST(MainFlow, ClientModeOneSkipsTheLobbyAndEntersAfterTwoFrames) {
  struct Case {
    int cliMode;
    int lobbies;
    int firstEntryFrame;  // the frame whose network step first ran the client set-up
  };
  // With the lobby: its screens (here without windows: the installation's layouts are not
  // loaded, so every dialog goes on at once) with their fades and waits, the log-in of the patch
  // start, the character select's fades (its window absent, it goes on with the first
  // character), the log-in and selection of the handle-name screens' phase, then 40 frames
  // after the choice and one more before the entry. Without a network (client mode 0) no
  // handler runs: every mode ends at the next step.
  for (Case k : {Case{1, 0, 2}, Case{3, 1, 288}, Case{0, 1, -1}}) {
    SCOPED_TRACE(k.cliMode);
    Flow f("cli");
    std::snprintf(sCommandLine, sizeof sCommandLine, "-net %d", k.cliMode);
    f.nt.answer = visits({21});
    bool asked = false;
    f.nt.onFrame = [&](int) {
      if (k.cliMode == 0 && app.app_phase == APP_ZONEIN && !asked) {
        asked = true;
        g_pNtSys->modeSet(21, 0);
      }
    };
    f.run();
    EXPECT_TRUE(f.returned);
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(count(trace(), "lobby"), k.lobbies);
    EXPECT_EQ(count(trace(), "zone"), 1);
    if (k.firstEntryFrame >= 0) {
      ASSERT_FALSE(f.nt.framesAtSet.empty());
      EXPECT_EQ(f.nt.sets[0], k.cliMode == 1 ? 6 : 1);
      auto at = std::find(f.nt.sets.begin(), f.nt.sets.end(), 6);
      ASSERT_NE(at, f.nt.sets.end());
      EXPECT_EQ(f.nt.framesAtSet[at - f.nt.sets.begin()], k.firstEntryFrame);
    } else {
      EXPECT_TRUE(f.nt.sets.empty());
    }
    EXPECT_EQ(NtSys.m_login, k.cliMode == 1 ? 0 : 1);
  }
}

// The start asks the window manager for the account window by its table's id, waits for the
// player's decision and takes the command line from its texts, which it logs without the
// password. Without its layout (an
// installation fault the manager reports) the flow does not wait for a window that would never
// end.
TEST(MainFlow, TheAccountWindowIsAskedByItsTableIdAndARefusalDoesNotStopTheStart) {
  for (bool withLayout : {true, false}) {
    SCOPED_TRACE(withLayout);
    eetest::LogCapture log;
    Flow f("account");
    DuDbAccountSettings settings;
    std::snprintf(settings.server, sizeof settings.server, "10.0.0.7");
    std::snprintf(settings.password, sizeof settings.password, "s3cret");
    DuSetDbAccountSettings(settings);
    CDuDbAccount account;
    g_pDuDbAccount = &account;
    f.nt.answer = visits({21});
    f.c.run([&] {
      startBeforeFlow();
      // The layout comes from a loaded menu resource, as the installation's do: the lobby's
      // start-up has the manager read the loaded layouts again.
      uitest::MenuFixture menus({{kDuDbAccountMenuId, DuPrimitiveOf(&g_pDuDbAccount), 0xE, 0xFF, 1, 0, 0, {}, false}}, 0);
      QeResourceFile* layouts = nullptr;
      if (withLayout) {
        std::vector<std::uint8_t> record;
        std::string why;
        ASSERT_TRUE(datapack::writeMenuLayout(uitest::columnLayout(kDuDbAccountMenuId, 0), &record, &why)) << why;
        datapack::ResourceImage img;
        img.dir(datapack::resName("acct")).chunk(datapack::kMenuLayoutType, datapack::resName("L0"), record).end();
        const std::vector<std::uint8_t> bytes = img.bytes();
        void* buf = QeGetMem(static_cast<u32>(bytes.size()), MEM_UPPER);
        ASSERT_NE(buf, nullptr);
        std::memcpy(buf, bytes.data(), bytes.size());
        layouts = OpenResource(buf, static_cast<u32>(bytes.size()), 0, nullptr, nullptr);
        QeFreeMem(buf);
        ASSERT_NE(layouts, nullptr);
      }
      ChangeThreadPriority(TH_SELF, 2);
      VmPowerThreadInit();
      // The player decides as soon as the window is there.
      f.nt.onFrame = [&](int) {
        if (!g_DuMenuMng.IsDrawWindow(kDuDbAccountMenuId)) return;
        g_pDuDbAccount->OnKeyDown(5, CDuDbAccount::kButtonDecide);
      };
      f.result = MainFlow();
      f.returned = true;
      VmPowerThreadEnd();
      if (g_pNtSys) g_pNtSys->End();
      kvUninitTimer();
      kvSysMemUnInit();
      g_DuMenuMng.DeleteMenuAll();
      delete layouts;
    });
    g_pDuDbAccount = nullptr;
    DuSetDbAccountSettings(DuDbAccountSettings{});
    EXPECT_TRUE(f.returned);
    // The window opens (and is closed once it has ended) only with its layout.
    EXPECT_EQ(log.lines().find("window open: menu    dbaccwin") != std::string::npos, withLayout) << log.lines();
    EXPECT_EQ(log.lines().find("no layout record for \"menu    dbaccwin\"") != std::string::npos, !withLayout)
        << log.lines();
    EXPECT_NE(std::string(sCommandLine).find("-ip 10.0.0.7"), std::string::npos) << sCommandLine;
    // The line is logged with its password redacted.
    EXPECT_NE(log.lines().find("account command:-net 3 -f -ip 10.0.0.7 -port "), std::string::npos) << log.lines();
    EXPECT_EQ(log.lines().find("s3cret"), std::string::npos) << "the password never reaches the log";
  }
}

// The zone-entry modes among the modes the machine ran.
std::vector<int> entries(const std::vector<int>& sets) {
  std::vector<int> out;
  for (int m : sets) {
    if (m >= 6 && m <= 9) out.push_back(m);
  }
  return out;
}

TEST(MainFlow, FirstEntryLoadsDataAndLaterEntriesReloadIt) {
  Flow f("reload");
  f.nt.answer = visits({10, 10, 21});
  f.run();
  // The lobby's modes (the patch start's log-in, then the handle-name screens' log-in and
  // selection), three visits each ended by a zone change or the platform exit.
  EXPECT_EQ(f.nt.sets, (std::vector<int>{1, 1, 3, 6, 7, 9, 10, 6, 8, 9, 10, 6, 8, 9, 21}));
  EXPECT_EQ(count(trace(), "zone"), 3);
  EXPECT_EQ(count(trace(), "lobby"), 1);
  EXPECT_EQ(is_first_login, 1);
}

TEST(MainFlow, EndModesReturnToTheLobbyOrLeaveWithOrWithoutTheDialog) {
  struct Case {
    int end;
    int dialogs;  // counting the final platform exit's dialog
    int lobbies;
  };
  for (Case k : {Case{11, 1, 2}, Case{14, 1, 2}, Case{12, 2, 2}, Case{21, 1, 1}}) {
    SCOPED_TRACE(k.end);
    Flow f("ends");
    f.nt.answer = visits({k.end, 21});
    f.run();
    EXPECT_TRUE(f.returned);
    EXPECT_EQ(count(trace(), "error dialog"), k.dialogs);
    EXPECT_EQ(count(trace(), "lobby"), k.lobbies);
    EXPECT_EQ(count(trace(), "platform exit"), 1);
    EXPECT_EQ(app.app_phase, APP_ERR);
    // The second lobby is entered anew: first entry again with data load.
    if (k.lobbies == 2) {
      EXPECT_EQ(entries(f.nt.sets), (std::vector<int>{6, 7, 9, 6, 7, 9}));
    }
  }
}

TEST(MainFlow, ErrorModesRaiseTheirDispositionWhichEndsTheVisit) {
  // In the zone: a request out of order (201), an abort (202), a failed handler (203). The
  // flow raises 4001, whose disposition logs out (mode 12): the visit ends with the error
  // dialog and the lobby comes again; the machine is busy with the log-out from then on, so
  // the error is raised once. The second visit leaves for the platform.
  for (int err : {201, 202, 203}) {
    SCOPED_TRACE(err);
    Flow f("errors");
    auto second = visits({21});
    int visit = 0;
    f.nt.answer = [err, &visit, second](int mode, int calls) {
      if (mode == 9 && calls == 0) ++visit;
      if (visit >= 2) return second(mode, calls);
      if (mode != 9 || calls != 5) return 1;
      if (err == 201) g_pNtSys->modeSet(7, 0);
      if (err == 202) g_pNtSys->modeSet(202, 0);
      return err == 203 ? -1 : 1;
    };
    f.run();
    EXPECT_TRUE(f.returned);
    EXPECT_EQ(faqtest::reportCount(4001), 1);
    EXPECT_FALSE(faqtest::reported(2001));
    EXPECT_EQ(std::count(f.nt.sets.begin(), f.nt.sets.end(), 12), 1) << "the log-out mode";
    EXPECT_EQ(count(trace(), "error dialog"), 2);
    EXPECT_EQ(count(trace(), "lobby"), 2);
    EXPECT_EQ(count(trace(), "platform exit"), 1);
  }
  {
    // The platform's status word turns negative as the zone is set up: the flow raises 2001 in
    // the zone, whose disposition leaves for the platform (mode 21) long before the script
    // would end the visit.
    Flow f("polirc");
    f.nt.answer = [zone = visits({21}, 20)](int mode, int calls) {
      if (mode == 6 && calls == 0) polircstts = -5;
      return zone(mode, calls);
    };
    f.run();
    EXPECT_TRUE(f.returned);
    EXPECT_TRUE(faqtest::reported(2001));
    EXPECT_FALSE(faqtest::reported(4001));
    EXPECT_EQ(count(trace(), "zone"), 1);
    EXPECT_LT(f.nt.procs, 20) << "the zone mode ran " << f.nt.procs << " steps";
    EXPECT_EQ(count(trace(), "platform exit"), 1);
    polircstts = 0;
  }
  {
    // Negative while the lobby runs: the lobby menu's wait shows it and ends the lobby, and the
    // flow has raised 2001 on its way out (in the lobby phase, as start-up's phase hook answers
    // it, the disposition only reports it); no zone follows.
    struct PhaseHook {
      const DuMenuMngHooks saved = DuMenuMngGetHooks();
      PhaseHook() {
        DuMenuMngHooks h = saved;
        h.app_phase = [] { return static_cast<int>(app.app_phase); };
        DuMenuMngSetHooks(h);
      }
      ~PhaseHook() { DuMenuMngSetHooks(saved); }
    } phase;
    Flow f("polirc_lobby");
    polircstts = -5;
    f.nt.answer = visits({21});
    f.run();
    EXPECT_TRUE(f.returned);
    EXPECT_TRUE(faqtest::reported(2001));
    EXPECT_EQ(count(trace(), "zone"), 0);
    EXPECT_EQ(count(trace(), "power-off exit"), 1);
    EXPECT_EQ(f.nt.terminates, 1) << "the lobby connection closed";
    polircstts = 0;
  }
}

TEST(MainFlow, PowerButtonDuringAModeWaitLeavesInThatFrame) {
  Flow f("power");
  f.nt.answer = [](int mode, int) { return mode == 6 ? 0 : 1; };  // set-up never ends
  int pressedAt = -1;
  f.nt.onProc = [&](int procs) {
    if (procs == 10) {
      pressedAt = procs;
      VmForcePowerOff();  // what the power check reports once the button was dealt with
    }
  };
  f.run();
  EXPECT_EQ(pressedAt, 10);
  EXPECT_EQ(f.nt.procs, 10);  // no further network step after the press's frame
  EXPECT_EQ(count(trace(), "power-off exit"), 1);
  EXPECT_TRUE(f.returned);
}

TEST(MainIdle, RunsItsStepsInTheBindingOrder) {
  const std::vector<std::string> all = {
      "1 caller", "2 QeDB::Swap", "3 avatar update, game clock", "4 sound flush",
      "5 GS path check", "6 brightness restore", "7 clip matrix, zone",
      "8 core idle, font, pad, keyboard, mouse", "9 background", "10 GS path check",
      "11 actors move", "12 actors draw", "13 avatar draw 0, icons", "14 AtelIdle",
      "15 virtual keys, input control", "16 key dispatch, file errors", "17 video memory",
      "18 tasks, generators", "19 sorted elements", "20 avatar draw 1", "21 DrawOverRap",
      "22 GS path check", "23 open 2D packet", "24 PutDebugString",
      "25 video memory, blur, shape textures", "26 rooms", "27 windows",
      "28 screenshot line, close 2D packet", "29 link 2D packet",
      "30 sound elements, load tasks, heap, screenshot, stack"};
  for (u8 playing : {1, 0}) {
    Console c(makeRoot(rootDir("idle")));
    QeSetTraceHook(recordAll);
    c.run([playing] {
      QeInitHeaps();
      QeTask::SysInit();
      VmActor::SysInit();  // as the core's initialisation does: no actors of an earlier run
      QeInitPad();
      is_playing = playing;
      MainIdle();
    });
    std::vector<std::string> want;
    for (auto& s : all)
      if (playing || (s.rfind("16 ", 0) != 0 && s.rfind("27 ", 0) != 0)) want.push_back(s);
    EXPECT_EQ(trace(), want) << int(playing);
  }
  is_playing = 0;
}

TEST(MainIdle, DebugPagesWrapAndTheCrossFadeAlphaFollowsTheRatio) {
  Console c(makeRoot(rootDir("pages")));
  c.run([] {
    QeInitHeaps();
    struct Page {
      int from;
      u64 trg;
      int to;
    };
    for (Page p : {Page{1, 0x2000, 2}, Page{4, 0x2000, 0}, Page{0, 0x8000, 4},
                   Page{2, 0xA000, 2}, Page{3, 0, 3}}) {
      debug_str_phase = p.from;
      pad.pad[1].just = p.trg;
      PutDebugString();
      EXPECT_EQ(debug_str_phase, p.to) << p.from << " " << p.trg;
    }
    pad.pad[1].just = 0;
    // Page 1 stays empty while not playing or without a network command line.
    debug_str_phase = 1;
    is_playing = 0;
    config.ps2_ip[0] = 'x';
    PutDebugString();
    EXPECT_STREQ(VmDebugOverlayText(), "");
    is_playing = 1;
    config.ps2_ip[0] = '\0';
    PutDebugString();
    EXPECT_STREQ(VmDebugOverlayText(), "");
    is_playing = 0;
  });
  EXPECT_EQ(OverRapAlpha(0.0f), 0);
  EXPECT_EQ(OverRapAlpha(1.0f), 128);
  EXPECT_EQ(OverRapAlpha(0.5f), 64);
  EXPECT_EQ(OverRapAlpha(-1.0f), 0);
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

struct HeapLine {
  int blocks = 0;
  unsigned freeBytes = 0, most = 0;
};
HeapLine dataLine() {
  HeapLine h;
  std::sscanf(VmDebugOverlayText(), "data heap[%d]blocks[%x]free[%x]most", &h.blocks,
              &h.freeBytes, &h.most);
  return h;
}

// The page is printed on the debug text: the cursor moves down 10 first, then a line per
// line printed; page 0 prints nothing and leaves the cursor.
TEST(MainIdle, DebugPagesPrintAtTheDebugTextCursor) {
  Console c(makeRoot(rootDir("pagecursor")));
  c.run([] {
    QeInitHeaps();
    for (int page : {0, 4}) {
      debug_str_phase = page;
      QeFntFlush();
      const SPoint start = GetLocate();
      PutDebugString();
      const int lines = page == 4 ? 3 : 0;
      const int down = page == 0 ? 0 : 10 + lines * height_magin;
      EXPECT_EQ(GetLocate().v, start.v + down) << "page " << page;
    }
  });
  debug_str_phase = 1;
}

// The 2D packet joins the display chain between the frame copy and the drawing environment.
TEST(MainIdle, TheTwoDPacketIsLinkedAfterTheFrameCopy) {
  Console c(makeRoot(rootDir("link")));
  c.run([] {
    QeInitHeaps();
    auto* copy = static_cast<_sceDmaTag*>(QeGetMem(64, MEM_WORK));
    auto* packet = static_cast<_sceDmaTag*>(QeGetMem(64, MEM_WORK));
    ASSERT_TRUE(copy && packet);
    *copy = {};
    *packet = {};
    _sceDmaTag* savedCopy = qedb.frame_copy_tag;
    qedb.frame_copy_tag = copy;
    ObPkt_pPacketBuf = nullptr;
    LinkMenuPacket();  // no packet: the chain stays as it was
    EXPECT_EQ(copy->next, 0u);
    ObPkt_pPacketBuf = packet;
    LinkMenuPacket();
    EXPECT_EQ(copy->next, ee::addr(packet));
    EXPECT_EQ(packet->next, qedb.DrawEnvTagAddress() & 0x0FFFFFFFu);
    ObPkt_pPacketBuf = nullptr;
    qedb.frame_copy_tag = savedCopy;
    QeFreeMem(packet);
    QeFreeMem(copy);
  });
}

TEST(MainIdle, DebugPageFourCountsTheHeapBlocks) {
  Console c(makeRoot(rootDir("heapsline")));
  HeapLine before, after;
  c.run([&] {
    QeInitHeaps();
    debug_str_phase = 4;
    PutDebugString();
    before = dataLine();
    void* p = QeGetMem(0x1000, MEM_UPPER);
    PutDebugString();
    after = dataLine();
    QeFreeMem(p);
  });
  EXPECT_GT(before.blocks, 0);
  EXPECT_EQ(after.blocks, before.blocks + 1);
  EXPECT_GE(before.freeBytes - after.freeBytes, 0x1000u);
  EXPECT_LE(after.most, after.freeBytes);
  EXPECT_NE(std::string(VmDebugOverlayText()).find("work heap["), std::string::npos);
  debug_str_phase = 1;
}

}  // namespace
}  // namespace boottest
