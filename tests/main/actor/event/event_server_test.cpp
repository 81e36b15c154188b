// The password, weather-table, room and map-mark opcodes, and the event module's wind restore,
// region-report check and game master's report.
#include "main/actor/event/event_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/load_task.h"
#include "main/files/file_manager.h"
#include "main/net/game_prot/game_prot.h"
#include "main/zone/zone.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/actor/event/map_calls.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/ui/dialog_fixture.h"
#include "tests/main/zone/session_hooks.h"
#include "tests/main/zone/zone_hooks_fixture.h"
#include "tools/datapack/eventasm.h"
#include "tools/datapack/file_tables.h"

// Named, not anonymous: the test files are compiled as one unit.
namespace server_test {

constexpr u16 kIndex = 9;
constexpr u32 kUnique = 0x01000009;
constexpr u32 kEvent = 7;

// The sub-maps the maps know (12) and the indoor parts they were asked to hide.
std::vector<int>& hidden() {
  static std::vector<int> v;
  return v;
}

// Runs body on the full heaps with a fresh zone object whose maps know sub-map 12.
void withZone(const std::function<void()>& body) {
  restest::run([&] {
    QeLoadResourceTask::SysInit();
    QeLoadResourceTask::SetFileAccess({});
    hidden().clear();
    const zonetest::ZoneHooks tables;  // every zone table complete, and back at the end
    VmZoneMapHooks m = zonetest::neutralMaps();
    m.has_indoor_pos = [](int n) { return n == 12; };
    m.hide_indoor_parts = [](int n) { hidden().push_back(n); };
    VmSetZoneMapHooks(m);
    VmZone::SysInit();
    zonetest::ZoneSessionHooks session;
    body();
    ::zone = nullptr;  // gone with the heaps
    VmZone::IsReady = 1;
    QeLoadResourceTask::SysInit();
  });
}

// The script of one character whose main entry runs `body`, then counts L63 up and halts; the
// labels' code offsets go to *labels when it is given.
VmEvent* startScript(evtest::World& w, const std::string& body, std::map<std::string, u32>* labels = nullptr) {
  w.put(kIndex, kUnique);
  EvecEventPara = kEvent;
  const datapack::EventAsmResult r =
      datapack::assembleEvent(".entry 0\n END\n.entry 7\n" + body + "done: INC L63\n HALT\n", kUnique);
  EXPECT_TRUE(r.ok()) << r.errorText();
  if (labels) *labels = r.labels;
  VmEvent* e = w.script(kIndex, kUnique, r.block);
  e->VmEventInit();
  return e;
}

// A committed request of the send queue: its bytes, header included.
struct Sent {
  unsigned int id;
  std::vector<u8> bytes;
};

std::vector<Sent> flush() {
  std::vector<Sent> out;
  gcZoneSendQueFlush(
      [](const GP_GAME& g, void* user) {
        static_cast<std::vector<Sent>*>(user)->push_back({g.ID(), std::vector<u8>(g.bytes(), g.bytes() + g.Size())});
      },
      &out);
  return out;
}

// Every test runs on the heaps of a stepped kernel with a zone object; the state of this
// module is reset before and after.
class EventServer : public ::testing::Test {
 protected:
  static void resetModule() {
    RecPassWdWindowFLag = 0;
    PassBuffRecFlag = 0;
    std::memset(PassBuff, 0, sizeof PassBuff);
    weather_read_done = 0;
    WeatherData = nullptr;  // the heaps are gone between tests
    WeatherDataSize = 0;
    WeatherHead = nullptr;
    WeatherHeadSize = 0;
    MenuMapOpenFlag = 0;
    SaveWindFlag = SaveWindBase = SaveWindWidth = 0;
    RectEventSendFlag = 0;
    EventExecFlag = 0;
    CliEventUcFlag = 0;
    EventTaskCounter = 0;
    CliEventUniqueNo = 0;
    CliEventIndex = 0;
    gcZoneSendQueClose();
  }
  void SetUp() override {
    saved_files_ = g_vmFileManager;
    g_vmFileManager = nullptr;
    resetModule();
  }
  void TearDown() override {
    resetModule();
    g_vmFileManager = saved_files_;
  }

  VmEvent* start(evtest::World& w, const std::string& body) { return startScript(w, body, &labels_); }
  u16 at(const std::string& label) { return static_cast<u16>(labels_.at(label)); }
  static u16 pos(const VmEvent* e) { return e->Req[0].StackExecPointer; }
  static bool finished(VmEvent* e) { return e->Work_Local[63] != 0; }

  std::map<std::string, u32> labels_;
  VmFileManager* saved_files_ = nullptr;
};

// ---- OPENPASSWIN ----------------------------------------------------------------------------

TEST_F(EventServer, PasswordGoesOutAsSixteenBytesAndIsWipedAfterTheSend) {
  struct Case {
    const char* name;
    const char* typed;  // into the window's field
    bool escape;        // the player leaves the field instead of deciding it
    u8 want[16];
  };
  const Case cases[] = {
      {"short entry: zeros after its end", "abc", false, {'a', 'b', 'c'}},
      {"entry longer than the field's 16 bytes",
       "0123456789ABCDEFxyz",
       false,
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'}},
      {"no text: sixteen zero bytes", "", false, {}},
      {"the field left: its text goes all the same", "xy", true, {'x', 'y'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withZone([&] {
      evtest::World w;
      wintest::PasswordEntry entry;
      CliEventUniqueNo = 0x01000123;
      CliEventIndex = 0x123;
      gcZoneSendQueOpen(8);
      VmEvent* e = start(w, " OPENPASSWIN\n");
      // State 0 opens the window and yields.
      e->EventIdle();
      EXPECT_EQ(RecPassWdWindowFLag, 1);
      EXPECT_EQ(PassBuffRecFlag, 1);
      EXPECT_TRUE(g_pRoWndPasswd->IsOpen());
      // Nothing is sent while the player has not answered.
      e->EventIdle();
      e->EventIdle();
      EXPECT_TRUE(flush().empty());
      entry.type(c.typed);
      if (c.escape)
        entry.leave();
      else
        entry.decide();
      EXPECT_FALSE(g_pRoWndPasswd->IsOpen());
      EXPECT_EQ(PassBuffRecFlag, 0);
      e->EventIdle();
      const std::vector<Sent> sent = flush();
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].id, static_cast<unsigned>(GP_CLI_COMMAND_PASSWARDS));
      ASSERT_EQ(sent[0].bytes.size(), 28u);
      const u8* d = sent[0].bytes.data();
      EXPECT_EQ(le::load32(d + 4), 0x01000123u);
      EXPECT_EQ(le::load16(d + 8), 0x123);
      EXPECT_EQ(le::load16(d + 10), 0);
      EXPECT_EQ(0, std::memcmp(d + 12, c.want, 16));
      const u8 zeros[16] = {};
      EXPECT_EQ(0, std::memcmp(PassBuff, zeros, 16)) << "the password stays after its send";
      // Then the script waits for the server's answer.
      e->EventIdle();
      e->EventIdle();
      EXPECT_FALSE(finished(e));
      EXPECT_EQ(RecPassWdWindowFLag, 1);
      RecPassWdWindowFLag = 0;  // the server answered
      e->EventIdle();
      EXPECT_EQ(pos(e), at("done"));
      e->EventIdle();
      EXPECT_TRUE(finished(e));
    });
  }
}

TEST_F(EventServer, PasswordWaitsForASendSlot) {
  withZone([&] {
    evtest::World w;
    wintest::PasswordEntry entry;
    VmEvent* e = start(w, " OPENPASSWIN\n");
    e->EventIdle();
    entry.type("pw");
    entry.decide();
    const u16 sendState = pos(e);
    e->EventIdle();
    e->EventIdle();
    EXPECT_EQ(pos(e), sendState) << "no queue: the send state stays";
    gcZoneSendQueOpen(2);
    e->EventIdle();
    const std::vector<Sent> sent = flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[12], 'p');
    EXPECT_EQ(pos(e), sendState + 2);
  });
}

// ---- GETWEATER ------------------------------------------------------------------------------

TEST_F(EventServer, WeatherFileThatCannotBeQueuedSkipsTheQuery) {
  withZone([&] {
    evtest::World w;
    Work_Zone[2] = 77;
    Work_Zone[3] = 78;
    Work_Zone[4] = 79;
    VmEvent* e = start(w, " GETWEATER #101, #5\n");  // no file manager
    e->EventIdle();
    EXPECT_NE(evtest::logged().find("ERROR!:Weather file ga nee! [7033]"), std::string::npos);
    EXPECT_EQ(pos(e), at("done"));
    e->EventIdle();
    EXPECT_TRUE(finished(e));
    EXPECT_EQ(Work_Zone[2], 77);
    EXPECT_EQ(Work_Zone[3], 78);
    EXPECT_EQ(Work_Zone[4], 79);
  });
}

// The index table names records 1, 0 and 7 for zones 100 to 102; the weather table holds two
// records whose entry bytes differ everywhere.
TEST_F(EventServer, WeatherEntryByZoneAndTime) {
  struct Case {
    const char* name;
    s32 zone, t;
    int record, entry;  // -1: the work words stay
    bool failed = false;
  };
  const Case cases[] = {
      {"zone 101, time 0", 101, 0, 0, 0},
      {"time 2160 wraps to entry 0", 101, 2160, 0, 0},
      {"time 2161 is entry 1", 101, 2161, 0, 1},
      {"last entry of the second record", 100, 2159, 1, 2159},
      {"negative time counts from the end", 100, -1, 1, 2159},
      {"record beyond the weather table", 102, 3, -1, -1},
      {"zone below 100", 99, 3, -1, -1},
      {"zone beyond the index table", 103, 3, -1, -1},
      {"failed read", 101, 3, -1, -1, true},
  };
  u8 head[3] = {1, 0, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withZone([&] {
      evtest::World w;
      weather_read_done = 0;
      WeatherHead = head;
      WeatherHeadSize = sizeof head;
      Work_Zone[2] = Work_Zone[3] = Work_Zone[4] = -5;
      Work_Zone[10] = c.zone;
      Work_Zone[11] = c.t;
      VmEvent* e = start(w, "q: GETWEATER/1 Z10, Z11\n");
      const int blocks = QeCheckHeap(QeElemMcb::head) + QeCheckHeap(QeDataMcb::head);
      const u32 size = 2 * kWeatherRecordSize;
      auto* buf = static_cast<char*>(QeGetReadBuffer(size));
      ASSERT_NE(buf, nullptr);
      for (u32 i = 0; i < size; ++i) buf[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
      std::vector<u8> copy(buf, buf + size);
      _WeatherReadCallBack(buf, c.failed ? -1 : static_cast<int>(size), &weather_read_done);
      EXPECT_EQ(weather_read_done, c.failed ? -1 : 1);
      e->EventIdle();
      EXPECT_EQ(pos(e), at("done"));
      if (c.record < 0) {
        EXPECT_EQ(Work_Zone[2], -5);
        EXPECT_EQ(Work_Zone[3], -5);
        EXPECT_EQ(Work_Zone[4], -5);
      } else {
        const u32 base = static_cast<u32>(c.record) * kWeatherRecordSize + static_cast<u32>(c.entry) * 3;
        EXPECT_EQ(Work_Zone[2], copy[base]);
        EXPECT_EQ(Work_Zone[3], copy[base + 1]);
        EXPECT_EQ(Work_Zone[4], copy[base + 2]);
      }
      // The buffer is freed in every case.
      EXPECT_EQ(WeatherData, nullptr);
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head) + QeCheckHeap(QeDataMcb::head), blocks);
    });
  }
}

TEST_F(EventServer, WeatherQueryWithoutIndexTableLeavesTheWords) {
  withZone([&] {
    evtest::World w;
    Work_Zone[2] = 4;
    VmEvent* e = start(w, " GETWEATER/1 #100, #0\n");
    auto* buf = static_cast<char*>(QeGetReadBuffer(kWeatherRecordSize));
    std::memset(buf, 9, kWeatherRecordSize);
    _WeatherReadCallBack(buf, static_cast<int>(kWeatherRecordSize), &weather_read_done);
    e->EventIdle();
    EXPECT_EQ(pos(e), at("done"));
    EXPECT_EQ(Work_Zone[2], 4);
    EXPECT_EQ(WeatherData, nullptr);
  });
}

// The index table and the weather table read through the file manager: the zone start's read of
// the index, then the opcode's queued read served by the file worker.
class EventServerFiles : public fmtest::Fixture {
 protected:
  void TearDown() override {
    g_vmFileManager = nullptr;
    WeatherHead = nullptr;
    WeatherHeadSize = 0;
    WeatherData = nullptr;
    WeatherDataSize = 0;
    weather_read_done = 0;
    Fixture::TearDown();
  }
  // A number table up to file 7033 holding the files given; the others are missing.
  void layout(const std::vector<std::pair<int, std::vector<u8>>>& files) {
    const std::string data = root_ + "/host0/data";
    std::vector<std::uint16_t> entries(7034, datapack::numberTableEntry(0, 0));
    int next = 1;
    for (const auto& [no, bytes] : files) {
      entries[static_cast<std::size_t>(no)] = datapack::numberTableEntry(next / 100 + 1, next % 100);
      ++next;
      putBytes(data + datapack::numberPath(entries[static_cast<std::size_t>(no)], 1), bytes);
    }
    putBytes(data + "/FTABLE.DAT", datapack::fileTable(entries));
  }
};

TEST_F(EventServerFiles, TheOpcodeReadsItsEntryFromTheWeatherFile) {
  std::vector<u8> table(2 * kWeatherRecordSize);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<u8>(i % 253);
  layout({{7032, {1, 0}}, {7033, table}});
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    ASSERT_EQ(EventWeatherHeadRead(), 1);
    ASSERT_EQ(WeatherHeadSize, 2u);
    EXPECT_EQ(WeatherHead[0], 1);
    {
      evtest::World w;
      VmEvent* e = startScript(w, " GETWEATER #100, #2161\n");
      e->EventIdle();  // queues the read
      const u16 query = e->Req[0].StackExecPointer;
      e->EventIdle();
      e->EventIdle();
      EXPECT_EQ(e->Req[0].StackExecPointer, query) << "waits while the read is queued";
      for (int f = 0; f < 10 && e->Work_Local[63] == 0; ++f) {
        g_vmFileManager->finishAll();
        e->EventIdle();
      }
      EXPECT_EQ(e->Work_Local[63], 1);
      const std::size_t at = kWeatherRecordSize + 3;  // record 1, entry 1
      EXPECT_EQ(Work_Zone[2], table[at]);
      EXPECT_EQ(Work_Zone[3], table[at + 1]);
      EXPECT_EQ(Work_Zone[4], table[at + 2]);
      EXPECT_EQ(WeatherData, nullptr);
    }
    EventWeatherHeadFree();
    EXPECT_EQ(WeatherHead, nullptr);
    EXPECT_EQ(WeatherHeadSize, 0u);
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
    // Without a file manager there is no index table.
    EXPECT_EQ(EventWeatherHeadRead(), 0);
    EXPECT_EQ(WeatherHead, nullptr);
  });
}

TEST_F(EventServerFiles, AWeatherFileMissingFromTheDiscSkipsTheQuery) {
  layout({{7032, {1, 0}}});  // no 7033: the file manager drops the read without its callback
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    {
      evtest::World w;
      Work_Zone[2] = 31;
      VmEvent* e = startScript(w, " GETWEATER #100, #5\n");
      for (int f = 0; f < 4; ++f) {
        e->EventIdle();
        g_vmFileManager->finishAll();
      }
      EXPECT_EQ(e->Work_Local[63], 1) << "the script went on";
      EXPECT_EQ(Work_Zone[2], 31);
    }
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
}

// ---- LOADROOM -------------------------------------------------------------------------------

TEST_F(EventServer, RoomLoadWaitsForTheZoneThenReportsTheSubMap) {
  withZone([&] {
    evtest::World w;
    VmEvent* e = start(w, " SET L3, #12\nroom: LOADROOM L3\n");
    const int reports = gcZoneSubMapChangeQueued(nullptr, nullptr);
    // A previous sub-map load still runs: even state 0 waits.
    VmZone::IsReady = 0;
    e->EventIdle();
    e->EventIdle();
    EXPECT_EQ(pos(e), at("room"));
    EXPECT_TRUE(hidden().empty()) << "the load started while another ran";
    // State 0 starts the load without telling the server and runs on into state 1, which
    // waits for the load.
    VmZone::IsReady = 1;
    e->EventIdle();
    EXPECT_EQ(hidden(), std::vector<int>{0});
    EXPECT_EQ(::zone->indoor_no, 12);
    EXPECT_EQ(gcZoneSubMapChangeQueued(nullptr, nullptr), reports);
    e->EventIdle();
    EXPECT_EQ(pos(e), at("room") + 4);
    // Loaded: state 2 reports it; not queued (no send queue), it is tried again each frame and
    // goes out once the queue is there.
    ::zone->ReleaseIndoor();  // the load never finishes here
    VmZone::IsReady = 1;
    e->EventIdle();
    e->EventIdle();
    EXPECT_EQ(pos(e), at("room") + 6);
    gcZoneSendQueOpen(4);
    e->EventIdle();
    EXPECT_TRUE(finished(e));
    const std::vector<Sent> sent = flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, static_cast<unsigned>(GP_CLI_COMMAND_SUBMAPCHANGE));
    ASSERT_EQ(sent[0].bytes.size(), 8u);
    EXPECT_EQ(le::load16(sent[0].bytes.data() + 4), 2);
    EXPECT_EQ(le::load16(sent[0].bytes.data() + 6), 12);
  });
}

// ---- SETEVENTMARK ---------------------------------------------------------------------------

TEST_F(EventServer, MarkWithoutAnEventMapIsStoredAndNoMapStays) {
  withZone([&] {
    evtest::World w;
    evtest::MapCalls map;
    VmEvent* e = start(w, " SETEVENTMARK #230, #4, #-12500, #3000, \"Gate\"\n");
    e->EventIdle();
    EXPECT_TRUE(finished(e)) << "no yield";
    // Marks only: the map opens in mode 3, takes the mark and closes (which saves it).
    EXPECT_EQ(map.take(), (std::vector<std::string>{"open 3 230 -1", "mark 1 4 -12.5 3", "name 1 4 Gate", "close"}));
    EXPECT_EQ(MenuMapOpenFlag, 0);
  });
}

TEST_F(EventServer, MarkOnTheShownMapIsAddedShownAndNamedWithoutReopening) {
  withZone([&] {
    evtest::World w;
    evtest::MapCalls map;
    MenuMapOpenFlag = 230;
    VmEvent* e = start(w, " SETEVENTMARK #230, #4, #-12500, #3000, \"0123456789abcdef\"\n");
    e->EventIdle();
    EXPECT_EQ(map.take(), (std::vector<std::string>{"mark 1 4 -12.5 3", "show 1 4", "name 1 4 0123456789abcdef"}))
        << "all 16 name bytes handed over, no reopening";
    EXPECT_EQ(MenuMapOpenFlag, 230);
  });
}

TEST_F(EventServer, MarkForAnotherZoneOpensThatZonesMap) {
  withZone([&] {
    evtest::World w;
    evtest::MapCalls map;
    MenuMapOpenFlag = 230;
    VmEvent* e = start(w, " SETEVENTMARK #231, #2, #1000, #2000, \"Well\"\n");
    e->EventIdle();
    EXPECT_EQ(map.take(),
              (std::vector<std::string>{"close", "open 1 231 -1", "mark 1 2 1 2", "show 1 2", "name 1 2 Well"}));
    EXPECT_EQ(MenuMapOpenFlag, 231);
  });
}

// ---- sub-state bytes the code never holds -------------------------------------------------------

TEST_F(EventServer, UnknownSubStateWaitsWithoutLoopingInTheFrame) {
  for (const char* op : {"OPENPASSWIN/3", "GETWEATER/2", "LOADROOM/9"}) {
    SCOPED_TRACE(op);
    withZone([&] {
      evtest::World w;
      VmEvent* e = start(w, std::string("op: ") + op + "\n");
      e->EventIdle();
      e->EventIdle();
      EXPECT_EQ(pos(e), at("op"));
      EXPECT_EQ(e->Req[0].Priorty, kReqPriorityMain) << "the slot goes on";
      EXPECT_NE(evtest::logged().find("is not one of its states"), std::string::npos);
      EXPECT_EQ(evtest::logged().find("without a yield"), std::string::npos);
    });
  }
}

// ---- routines called from outside -------------------------------------------------------------

TEST_F(EventServer, RectEventSendCheckHoldsReportsOnlyDuringAnEventThatAskedForIt) {
  struct Case {
    u8 exec;
    s32 hold;
    int want;
  };
  const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  for (const Case& c : cases) {
    EventExecFlag = c.exec;
    RectEventSendFlag = c.hold;
    EXPECT_EQ(RectEventSendCheck(), c.want) << int{c.exec} << " " << c.hold;
  }
}

TEST_F(EventServer, LoadWindPutsBackOnlyASavedPair) {
  withZone([&] {
    ::zone->wind_power_base = 9;
    ::zone->wind_power_width = 30;
    SaveWindBase = 4;
    SaveWindWidth = 10;
    LoadWind();  // nothing saved
    EXPECT_EQ(::zone->wind_power_base, 9);
    EXPECT_EQ(::zone->wind_power_width, 30);
    EXPECT_EQ(SaveWindFlag, 0);
    SaveWindFlag = 1;
    LoadWind();
    EXPECT_EQ(::zone->wind_power_base, 4);
    EXPECT_EQ(::zone->wind_power_width, 10);
    EXPECT_EQ(SaveWindFlag, 0);
  });
}

TEST_F(EventServer, EventInfoLineNamesStatusesAndTaskStep) {
  withZone([&] {
    evtest::World w;
    VmAtelBuff* b = w.put(kIndex, kUnique);
    LoginActIndex = kIndex;
    auto* actor = new VmSkeletonActor(0u);
    ASSERT_NE(actor, nullptr);
    // The line goes to the GM as a printed answer, the request's text from byte 8.
    gcZoneSendQueOpen(16);
    auto printed = [] {
      std::vector<std::string> lines;
      for (const Sent& s : flush())
        if (s.id == GP_CLI_COMMAND_GMCOMMAND) lines.emplace_back(reinterpret_cast<const char*>(s.bytes.data() + 8));
      return lines;
    };
    ReqEventInfo();  // no actor yet
    EXPECT_TRUE(printed().empty());
    b->actp = actor;
    ReqEventInfo();  // no resources yet
    EXPECT_TRUE(printed().empty());
    b->ResFlag = 1;
    actor->atel_work = b;
    struct Case {
      s32 status, server;
      int task;
      int locks;
      const char* want;
    };
    const Case cases[] = {
        {0, 47, 8, 0, "EventInfo:CSTAT=(N_IDLE),SSTAT=(SIT),UC=1,EF=1,Slock=0,ETask=WAITLOCKSTATUS\n"},
        {38, 4, 1, 3, "EventInfo:CSTAT=(FISHING1),SSTAT=(EVT),UC=1,EF=1,Slock=1,ETask=EVEFILE1READ\n"},
        {255, -1, 12, 0, "EventInfo:CSTAT=(?),SSTAT=(?),UC=1,EF=1,Slock=0,ETask=NONE\n"},
        {48, 10, -1, 0, "EventInfo:CSTAT=(?),SSTAT=(L1),UC=1,EF=1,Slock=0,ETask=NONE\n"},
    };
    CliEventUcFlag = 1;
    EventExecFlag = 1;
    for (const Case& c : cases) {
      b->game_status = static_cast<GAME_STATUS>(c.status);
      b->server_statsu = static_cast<GAME_STATUS>(c.server);
      EventTaskCounter = c.task;
      b->lock_status_cnt = c.locks;
      ReqEventInfo();
      EXPECT_EQ(printed(), std::vector<std::string>{c.want});
    }
    b->actp = nullptr;
    delete actor;
    LoginActIndex = 0;
  });
}

}  // namespace server_test
