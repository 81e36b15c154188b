// The zone session in the running program: the real start-up on the sample installation, the
// phase machine over a scripted network, and a zone record without a server that the test
// fills as the zone log-in fills it (gcZoneSendQueOpen). The set-up from the log-in record, its
// progress marks, the game-start report and the queue without a slot, the first event and the
// messages of the day, the private room, the wait for the first reports, the weather numbers,
// and what InitLogin and Logout leave between zones.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_dead.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_music.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/text/command.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/vm_err.h"
#include "main/windows/map/track.h"
#include "main/windows/room/myroom.h"
#include "main/windows/status/equip.h"
#include "main/windows/shop/shop.h"
#include "main/zone/zone.h"
#include "main/windows/item/trade.h"
#include "tests/main/actor/atelnet/session_fixture.h"
#include "tests/main/text/command_recorder.h"

namespace atel_session_test {

using namespace sessiontest;
namespace cl = console::launcher;

constexpr u16 kOwnIndex = 0x400;
constexpr u32 kOwnUnique = 0x00100400;

// The sample character's log-in as the sample server sends it: zone 101 (map 1), at the start
// point facing the house, race 1 with model 0 in every slot, a speed of 4.0, the music of the
// five slots, the weather "fine".
void sampleLogin(GC_ZONE& z) {
  z.ZoneNo = mkdata::kSampleZoneNo;
  z.MapNumber = 1;
  z.SubMapNumber = 0;
  z.ActIndex = kOwnIndex;
  z.UniqueNo = kOwnUnique;
  std::memset(z.sName, 0, sizeof z.sName);
  std::memcpy(z.sName, "Sample01", 8);
  const float pos[4] = {16.0f, 0.0f, -24.0f, 1.0f}, dir[4] = {0.0f, -1.57075f, 0.0f, 1.0f};
  std::memcpy(z.vPos, pos, sizeof pos);
  std::memcpy(z.vDir, dir, sizeof dir);
  z.GrapIDTbl[0] = 0x0100;
  for (int k = 1; k < 9; ++k) z.GrapIDTbl[k] = static_cast<u16>(k << 12);
  z.Speed = 40;
  for (int i = 0; i < 5; ++i) z.MusicNum[i] = static_cast<u16>(200 + i);
  z.WeatherNumber = z.WeatherNumber2 = 0;
  z.r = 0x11;
  z.g = 0x22;
  z.b = 0x33;
  z.Flg |= GC_ZONE_FLG_G;
}

cl::LaunchOptions gameBoot() {
  cl::LaunchOptions o;
  o.boot = cl::BootMode::game;
  o.settings["login"] = "-name Sample01 -accunt 0123abcd";
  return o;
}

// The marks written into client information record 0 ({value, kind}).
std::vector<std::pair<int, int>>& marks() {
  static std::vector<std::pair<int, int>> m;
  return m;
}
void (*g_infoWrite)(int, char*, int) = nullptr;
void recordMark(int n, char* data, int size) {
  if (n == 0 && size == 2) marks().emplace_back(static_cast<u8>(data[0]), data[1]);
  if (g_infoWrite) g_infoWrite(n, data, size);
}

// The game with a zone record that the test fills at each client set-up (mode 6) before the
// zone log-in would arrive; `login` fills it (the sample's log-in by default). `onZoneFrame`
// runs at the start of every frame of the zone phase (its number within the visit first).
struct SessionRun {
  SessionRun(const char* name, std::vector<int> ends = {21}, int stepsInZone = 40)
      : c(makeRoot(rootDir(name)), gameBoot()) {
    marks().clear();
    script.ends = std::move(ends);
    script.stepsInZone = stepsInZone;
    ModeScript::current() = &script;
    script.onHandler = [this](int mode) {
      if (!pGlobalNowZone) open = false;
      if (mode != 6 || open) return;
      open = true;
      ++visit;
      zoneFrame = 0;
      // The marks through the network's table, as start-up installed it for this run.
      NtSysHooks h = ntGetHooks();
      if (h.zone.VmInfoWrite != recordMark) {
        g_infoWrite = h.zone.VmInfoWrite;
        h.zone.VmInfoWrite = recordMark;
        ntSetHooks(h);
      }
      gcZoneSendQueOpen(queueSlots);
      ASSERT_NE(pGlobalNowZone, nullptr);
      login(*pGlobalNowZone);
      if (afterLogin) afterLogin();
    };
    frameHook() = [this] {
      if (app.app_phase == APP_ZONEIN && onZoneFrame) onZoneFrame(zoneFrame++);
      if (onFrame) onFrame();
    };
  }
  ~SessionRun() {
    frameHook() = nullptr;
    ModeScript::current() = nullptr;
    g_infoWrite = nullptr;
  }
  ee::RunResult run() { return c.run([] { runMain(); }); }
  // The requests queued since the last call, oldest first (the record has no server to send
  // them to).
  std::vector<std::vector<u8>> sent() {
    std::vector<std::vector<u8>> out;
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          static_cast<std::vector<std::vector<u8>>*>(user)->emplace_back(g.bytes(), g.bytes() + g.Size());
        },
        &out);
    return out;
  }

  Console c;
  ModeScript script;
  std::function<void(GC_ZONE&)> login = sampleLogin;
  std::function<void()> afterLogin;
  std::function<void(int)> onZoneFrame;
  std::function<void()> onFrame;
  int queueSlots = 30;
  bool open = false;
  int visit = 0;
  int zoneFrame = 0;
};

std::vector<u8> firstOf(const std::vector<std::vector<u8>>& records, unsigned command) {
  for (const auto& r : records)
    if (r.size() >= 4 && (console::le::load16(r.data()) & 0x1FF) == command) return r;
  return {};
}

TEST(ZoneSession, TheSetUpBuildsTheWorldFromTheLogInRecord) {
  SessionRun s("session_setup");
  std::vector<std::vector<u8>> sent;
  bool checked = false;
  s.onZoneFrame = [&](int frame) {
    // The set-up runs in the first frame of the zone; the requests of the first frames.
    if (frame <= 10)
      for (auto& r : s.sent()) sent.push_back(r);
    if (frame != 2 || checked) return;
    checked = true;
    // The own character from the log-in record.
    VmAtelBuff* own = AtelBuffAt(kOwnIndex);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(LoginActIndex, kOwnIndex);
    EXPECT_EQ(own->id.GuideNo, kOwnIndex);
    EXPECT_EQ(own->id.UniqueNo, kOwnUnique);
    EXPECT_STREQ(own->name, "Sample01");
    EXPECT_EQ(own->type, 0);
    EXPECT_EQ(own->race, 1);
    EXPECT_EQ(own->Equip[0], 0);
    EXPECT_EQ(own->Equip[3], 0x3000);
    EXPECT_EQ(own->EquipBit, 0);
    EXPECT_FLOAT_EQ(own->MoveSpeed, 4.0f);
    EXPECT_EQ(own->NameIconColor, 0x332211u);
    EXPECT_EQ(own->SevRecFlag, 0u) << "the first frame's step takes the log-in's report";
    EXPECT_EQ(own->MoveMainTime, 8);
    EXPECT_FLOAT_EQ(own->pos[0], 16.0f);
    EXPECT_FLOAT_EQ(own->pos[2], -24.0f);
    ASSERT_NE(own->actp, nullptr);
    EXPECT_EQ(own->ResFlag, 1u);
    EXPECT_TRUE(own->actp->IsKindOf(&VmSkeletonActor::classVmSkeletonActor));
    EXPECT_EQ(VmActor::control_actor, own->actp);
    // The map of the record.
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->map_num, 1);
    // The 50 handlers, the windows' log-out handler, the settings' configuration handler, the
    // inspect window's message handler, the party list's invitation handler, the chat-group
    // list's three item listeners, the trade window's three, the nine of the shops, guild
    // shops and bazaars and the tracking list's list-end handler in table 1.
    ASSERT_NE(pZoneSys, nullptr);
    int handlers = 0;
    for (GC_ZONE_RECV_FUNC f : pZoneSys->pCommandRunTbl) handlers += f ? 1 : 0;
    EXPECT_EQ(handlers, 70);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_TRACKING_STATE], &RoWndTrack::RecvListEnd);
    EXPECT_NE(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_GROUP_SOLICIT_REQ], nullptr);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_INSPECT_MESSAGE], &CDuInspect::RecvBazar);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_ITEM_TRADE_RES], &CDuTrade::DuRecvItemTradeRes);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_SHOP_OPEN], &RoWndShopMain::RecvShopOpen);
    EXPECT_NE(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_CONFIG], nullptr);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_MUSIC], &RecvMusic);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_LOGOUT], &DuZoneOutCallBack);
    // No character but the own one until the server reports them (no report came here, and
    // none was announced).
    int others = 0;
    for (int i = 0; i < kActerBuffCharNum; ++i) others += i != kOwnIndex && AtelBuffAt(static_cast<u16>(i)) ? 1 : 0;
    EXPECT_EQ(others, 0);
    EXPECT_EQ(RecvKingCounter, 0);
    EXPECT_EQ(RecvKingCounterFlag, 1);
    // The zone's tables.
    EXPECT_EQ(ReadCliSysFlag, 1);
    ASSERT_NE(SystemMess.Entry(2), nullptr);
    EXPECT_STREQ(SystemMess.Entry(2), "System message 2");
    ASSERT_NE(SevMess.Entry(0), nullptr);
    EXPECT_STREQ(SevMess.Entry(0), app.lang_kind == LANGUAGE_ENGLISH ? "Zone talk 0" : "Zone talk (ja) 0");
    ASSERT_NE(GetMonsterName(2), nullptr);
    EXPECT_STREQ(GetMonsterName(2), "Sample Crab");
    // The weather and the music of the record: slots 0 to 4, 111 for knocked-out.
    EXPECT_EQ(zone->GetCurrentWeatherID(), WeatherResId[0]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MusicBuff[i], 200 + i);
    EXPECT_EQ(MusicBuff[kMusicSlotDead], 111);
    EXPECT_EQ(CurrentMusicNum, MusicBuff[AtelMusicSlot()]);
    // The game-start report once, and the world running.
    EXPECT_EQ(ZoneStartOkFlag, 0);
    EXPECT_EQ(CommandRdyFlag, 1);
    EXPECT_EQ(SendResRdyFlag, 1);
  };
  s.run();
  EXPECT_TRUE(checked);
  // One game-start report, one ready action (20) of the own character and one request for the
  // client status (the header alone).
  int gameoks = 0, actions = 0, statusRequests = 0;
  for (const auto& r : sent) {
    const unsigned command = console::le::load16(r.data()) & 0x1FF;
    gameoks += command == GP_CLI_COMMAND_GAMEOK;
    actions += command == GP_CLI_COMMAND_ACTION;
    if (command == GP_CLI_COMMAND_CLISTATUS) {
      ++statusRequests;
      EXPECT_EQ(r.size(), 4u);
    }
  }
  EXPECT_EQ(gameoks, 1);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(statusRequests, 1);
  const std::vector<u8> action = firstOf(sent, GP_CLI_COMMAND_ACTION);
  ASSERT_EQ(action.size(), 16u);
  EXPECT_EQ(console::le::load32(action.data() + 4), kOwnUnique);
  EXPECT_EQ(console::le::load16(action.data() + 8), kOwnIndex);
  EXPECT_EQ(console::le::load16(action.data() + 10), 20);
  EXPECT_EQ(console::le::load32(action.data() + 12), 0u);
  const std::vector<u8> gameok = firstOf(sent, GP_CLI_COMMAND_GAMEOK);
  ASSERT_EQ(gameok.size(), 12u);
  EXPECT_EQ(console::le::load32(gameok.data() + 4), 0u);  // ClientState
  EXPECT_EQ(gameok[8] & 1, 0);                           // DebugClientFlg
  // The progress marks of the set-up, in order from its first (the network's own marks come
  // before), its final mark kept.
  std::vector<std::pair<int, int>> expected = {{0, 9}, {3, 9}, {4, 9}, {1, 10}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9},
                                               {10, 9}, {11, 9}, {12, 9}, {13, 9}, {14, 9}, {15, 9}};
  const auto start = std::find(marks().begin(), marks().end(), expected.front());
  ASSERT_GE(marks().end() - start, static_cast<long>(expected.size()));
  const std::vector<std::pair<int, int>> setUp(start, start + static_cast<long>(expected.size()));
  EXPECT_EQ(setUp, expected);
  const std::pair<int, int> last{15, 9};
  for (auto i = start + static_cast<long>(expected.size()); i != marks().end(); ++i) EXPECT_EQ(*i, last);
}

TEST(ZoneSession, ASubMapOtherThanTheMapIsMarkedAndTheWeatherNumberIsBounded) {
  struct Case {
    u16 sub;
    u16 weather;
    bool subMark;
    u32 weatherId;
  };
  // Weather 19 ("dark") is set, and the sample's map, which has no such weather, shows "suny".
  const Case cases[] = {{0, 6, false, WeatherResId[6]}, {1, 25, false, 0}, {7, 19, true, WeatherResId[1]}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sub);
    SessionRun s("session_submap");
    s.login = [&](GC_ZONE& z) {
      sampleLogin(z);
      // The sample installation has no event texts for these maps: the missing file's error
      // disposition would leave the game before the frame looked at.
      DisableVmErr();
      z.SubMapNumber = k.sub;
      z.WeatherNumber = z.WeatherNumber2 = k.weather;
    };
    u32 weather = 0xFFFFFFFF;
    s.onZoneFrame = [&](int frame) {
      if (frame == 1) weather = zone ? zone->GetCurrentWeatherID() : 0;
    };
    s.run();
    bool marked = false;
    const std::pair<int, int> subMark{k.sub, 11};
    for (const auto& m : marks()) marked |= m == subMark;
    EXPECT_EQ(marked, k.subMark);
    EXPECT_EQ(weather, k.weatherId);
  }
}

TEST(ZoneSession, TheKnockOutClockComesFromTheLogInWhenItCarriesOne) {
  struct Case {
    s32 login;  // the log-in record's DeadCounter
    bool dead;  // the own character logs in knocked out
    s32 clock;
    s32 bind;
    s32 window;
    int returns;  // home-point returns (action 11) among the first requests
  };
  // None: the full clock; one above the offset: what is left of it; one below: the home-point
  // return at once (the knock-out block rests the clock as it tries), which goes out once: in
  // the first step after the zone's fade-in the action request's one-second interval, begun by
  // the ready action, has passed. A character that is up keeps the clock and closes the window.
  for (const Case& k : {Case{0, false, 216000, 0, 0, 0}, Case{30000, false, 8400, 1, 0, 0},
                        Case{100, false, -21500, 1, 0, 0}, Case{100, true, 216000, 1, kBindReturned, 1}}) {
    SCOPED_TRACE(testing::Message() << k.login << (k.dead ? " knocked out" : ""));
    SessionRun s("session_dead", {21}, 150);
    s.login = [&](GC_ZONE& z) {
      sampleLogin(z);
      z.DeadCounter = k.login;
      if (k.dead) z.server_status = G_NOR_DEAD;
    };
    // A previous zone's state that the set-up replaces.
    s.afterLogin = [] {
      DeadCounter = 5;
      StartEventBindFlag = 1;
    };
    bool seen = false;
    int returns = 0;
    s.onZoneFrame = [&](int frame) {
      for (const auto& r : s.sent())
        if ((console::le::load16(r.data()) & 0x1FF) == GP_CLI_COMMAND_ACTION && console::le::load16(r.data() + 10) == 11)
          ++returns;
      // The knock-out block waits for the zone's fade-in: the first frame after it.
      if (seen || frame < 1 || CliZoneFadeInFlag != 0) return;
      seen = true;
      EXPECT_EQ(DeadCounter, k.clock);
      EXPECT_EQ(StartEventBindFlag, k.bind);
      EXPECT_EQ(BindWindowFlag, k.window);
    };
    s.run();
    EXPECT_TRUE(seen);
    EXPECT_EQ(returns, k.returns);
  }
}

TEST(ZoneSession, TheGameStartReportWaitsForASlot) {
  SessionRun s("session_noslot");
  s.queueSlots = 2;  // one request fills it
  s.afterLogin = [] {
    GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_CHARREQ, 1, 1);
    ASSERT_NE(g, nullptr);
    gcZoneSendQueSet(g, 8, 0);
  };
  bool released = false;
  int startedAt = -1;
  s.onZoneFrame = [&](int frame) {
    if (frame == 3 && !released) {
      // Until now every frame stopped at the report; the queue empties and it goes out.
      EXPECT_EQ(ZoneStartOkFlag, 1);
      EXPECT_EQ(CommandRdyFlag, 0);
      EXPECT_EQ(ZoneSetUpFlag, 0) << "the set-up ran once";
      EXPECT_EQ(s.sent().size(), 1u);
      released = true;
    }
    if (released && startedAt < 0 && ZoneStartOkFlag == 0) startedAt = frame;
  };
  s.run();
  EXPECT_TRUE(released);
  // The request that found the queue full used up the command's one-second interval: the report
  // goes out a second after the first try, not before the slot is free.
  EXPECT_GT(startedAt, 3);
  EXPECT_LT(startedAt, 45);
}

TEST(ZoneSession, TheLogInsEventStartsOnceAndHoldsTheMessagesOfTheDay) {
  struct Case {
    u16 event;
    u16 mode;
  };
  for (const Case& k : {Case{1, 0x80}, Case{0, 0}}) {
    SCOPED_TRACE(k.event);
    SessionRun s("session_event");
    s.login = [&](GC_ZONE& z) {
      sampleLogin(z);
      z.EventNum = k.event;
      z.EventMode = k.mode;
    };
    // The lines the session issues, on their way to the booted game's interpreter.
    std::optional<commandtest::CommandRecorder> commands;
    s.afterLogin = [&] {
      if (!commands) commands.emplace(true);
    };
    const u32 commandsBefore = 0;
    u32 commandsInZone = 0;
    int starts = 0;
    u16 lastNum = 0xFFFF;
    bool afterSetUp = false;
    bool targetLocked = false;
    s.onZoneFrame = [&](int frame) {
      if (frame == 1) {
        afterSetUp = true;
        EXPECT_EQ(OpeningFlag, k.mode & 0x80 ? 1 : 0);
        EXPECT_EQ(EventExecFlag, k.event ? 1 : 0);
      }
      if (CliEventNum != lastNum) {
        lastNum = CliEventNum;
        if (k.event && CliEventNum == k.event) ++starts;
      }
      if (pGlobalNowZone && k.event && frame >= 2) {
        EXPECT_EQ(pGlobalNowZone->EventNum, 0);
      }
      if (frame == 30) commandsInZone = commands ? commands->count() : 0;
      // From the first steady frame on (the step sets or clears it each frame).
      if (frame >= 3 && g_pDuInputCtrl && (g_pDuInputCtrl->m_TargetLock & 0x02)) targetLocked = true;
    };
    s.run();
    EXPECT_TRUE(afterSetUp);
    // The target lock is held while the event runs, and only then.
    EXPECT_EQ(targetLocked, k.event != 0);
    if (k.event) {
      EXPECT_EQ(starts, 1);
      EXPECT_EQ(CliEventUniqueNo, kOwnUnique);
      EXPECT_EQ(CliEventIndex, kOwnIndex);
      // No message of the day while the event runs (its end asks for it).
      EXPECT_EQ(commandsInZone, commandsBefore);
    } else {
      // After a fresh log-in, once per zone.
      EXPECT_EQ(commandsInZone, commandsBefore + 1);
      ASSERT_TRUE(commands);
      EXPECT_STREQ(commands->last(), "/servmes");
    }
  }
}

TEST(ZoneSession, ThePrivateRoomOpensItsMapPlaysItsTuneAndWaitsForNoReports) {
  struct Case {
    u16 map;
    int roomFlag;
  };
  for (const Case& k : {Case{0xFE, 1}, Case{0xD8, 0}}) {
    SCOPED_TRACE(k.map);
    SessionRun s("session_room");
    s.login = [&](GC_ZONE& z) {
      sampleLogin(z);
      DisableVmErr();  // no event texts for the room's maps in the sample installation
      z.Flg |= GC_ZONE_FLG_R;
      z.MyroomMapNumber = k.map;
      z.SendCount = 50;  // no wait in the room
    };
    bool seen = false;
    s.onZoneFrame = [&](int frame) {
      if (frame != 1) return;
      seen = true;
      EXPECT_EQ(IsMyroom, 1);
      EXPECT_NE(g_pRoMyroom, nullptr);
      EXPECT_EQ(pGlobalNowZone->MyRoomFlag, k.roomFlag);
      EXPECT_EQ(zone->map_num, k.map);
      EXPECT_EQ(RecvKingCounterFlag, 1);
      EXPECT_EQ(MusicBuff[kMusicSlotMyroom], 126);
      EXPECT_EQ(CurrentMusicNum, 126);
    };
    s.run();
    EXPECT_TRUE(seen);
    EXPECT_EQ(g_pRoMyroom, nullptr) << "the log-out frees the room";
  }
}

TEST(ZoneSession, TheWorldWaitsForTheAnnouncedReportsOrTheTimeOut) {
  struct Case {
    u16 announced;
    s32 wait;  // ticks left to wait, put in at the log-in
    bool timeOut;
  };
  constexpr s32 kReported = 3;  // first reports counted once the zone is set up
  for (const Case& k : {Case{3, 600, false}, Case{5, 30, true}}) {
    SCOPED_TRACE(k.announced);
    SessionRun s("session_batch", {21}, 120);
    s.login = [&](GC_ZONE& z) {
      sampleLogin(z);
      z.SendCount = k.announced;
      z.EventNum = 1;
    };
    s.afterLogin = [&] { RecvKingCounter2 = k.wait; };
    s32 waitWhenStarted = 0;
    bool started = false;
    s.onZoneFrame = [&](int frame) {
      if (frame == 1) RecvKingCounter = kReported;  // as the character packets count them
      if (!started && pGlobalNowZone && pGlobalNowZone->EventNum == 0 && CliEventNum == 1) {
        started = true;
        waitWhenStarted = RecvKingCounter2;
      }
    };
    s.run();
    ASSERT_TRUE(started);
    if (k.timeOut) {
      EXPECT_LT(waitWhenStarted, 0) << "the event started only after the wait ran out";
    } else {
      EXPECT_GT(waitWhenStarted, 500) << "the reports were all in";
    }
  }
}

TEST(ZoneSession, LogoutFreesTheZoneAndTheNextZoneStartsAfresh) {
  SessionRun s("session_visits", {10, 21}, 20);
  std::vector<int> setUps;  // ZoneSetUpFlag at each visit's first zone frame
  bool emptied = false;
  bool inFirstZone = false;
  int handlersSecond = -1;
  s.onZoneFrame = [&](int frame) {
    if (frame == 1) setUps.push_back(ZoneSetUpFlag);
    if (s.visit == 1) inFirstZone = true;
    // The room's door entry too is freed.
    if (frame == 2 && s.visit == 1) ActerBuffPtr[kMyroomDoorIndex] = new VmAtelBuff(kMyroomDoorUniqueNo);
    if (frame == 2 && s.visit == 2) {
      int n = 0;
      for (GC_ZONE_RECV_FUNC f : pZoneSys->pCommandRunTbl) n += f ? 1 : 0;
      handlersSecond = n;
    }
  };
  s.onFrame = [&] {
    // Between the visits: after the first visit's log-out, before the next set-up.
    if (s.visit != 1 || !inFirstZone || app.app_phase != APP_ZONEOUT || emptied) return;
    emptied = true;
    for (int i = 0; i < kActerBuffNum; ++i) EXPECT_EQ(ActerBuffPtr[i], nullptr) << i;
    EXPECT_EQ(MessStart, nullptr);
    EXPECT_EQ(MonNameCount, 0);
    EXPECT_EQ(SystemMess.data(), nullptr);
  };
  s.run();
  EXPECT_TRUE(emptied);
  EXPECT_EQ(s.visit, 2);
  EXPECT_EQ(handlersSecond, 70);  // with the settings', the inspect window's, the party list's, the chat-group list's, the trade's, the shops' and the tracking list's handlers
  EXPECT_EQ(setUps, (std::vector<int>{0, 0}));
}

TEST(ZoneSession, InitLoginArmsTheSetUpAndClearsTheSessionsState) {
  SessionRun s("session_init");
  bool checked = false;
  s.afterLogin = [&] {
    // The state InitLogin left before this log-in.
    if (checked) return;
    checked = true;
    EXPECT_EQ(ZoneSetUpFlag, 1);
    EXPECT_EQ(ZoneStartOkFlag, 1);
    EXPECT_EQ(RecvKingCounter, 0);
    EXPECT_EQ(RecvKingCounter2, 600);
    EXPECT_EQ(RecvKingCounterFlag, 0);
    EXPECT_EQ(LoginActIndex, 0);
    EXPECT_EQ(CurrentMusicNum, 0xFFFF);
    for (u16 m : MusicBuff) EXPECT_EQ(m, 0);
    EXPECT_NE(MessStart, nullptr) << "the message queue's first element";
    EXPECT_EQ(DISPOBJMAX, 50);
  };
  s.run();
  EXPECT_TRUE(checked);
}

// ---- Without the program --------------------------------------------------------------------

TEST(ZoneSession, TheRoomsExitFollowsItsMapAndMask) {
  GC_ZONE_SYS* sys = new GC_ZONE_SYS{};
  GC_ZONE* saved = pGlobalNowZone;
  pGlobalNowZone = &sys->ZoneTbl[0];
  const struct {
    u16 map;
    u8 mask;
    u8 type;
  } cases[] = {{0xD8, 0x01, 1}, {0xFD, 0x01, 1}, {0xD8, 0x0E, 0}, {0xD9, 0x02, 2}, {0xFE, 0x02, 2}, {0xFE, 0x01, 0},
               {0xDA, 0x04, 3}, {0xFF, 0x04, 3}, {0xD7, 0x08, 4}, {0xD7, 0x07, 0}, {0x01, 0xFF, 0}};
  for (const auto& c : cases) {
    pGlobalNowZone->MyroomMapNumber = c.map;
    pGlobalNowZone->MyRoomExitBit = c.mask;
    EXPECT_EQ(GetExitMyroomType(), c.type) << c.map << " " << int(c.mask);
  }
  pGlobalNowZone = nullptr;
  EXPECT_EQ(GetExitMyroomType(), 0);
  pGlobalNowZone = saved;
  delete sys;
}

}  // namespace atel_session_test
