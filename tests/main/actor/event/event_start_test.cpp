// Event start and end: the blocks of the event data file go to the characters they name
// (missing characters are asked for, once per 120 frame periods), the scripts start, and the
// end sends the result and tears everything down; the files are read by event number and
// language, and a read that keeps failing is retried with one error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/event/event_start.h"
#include "main/core/app.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/net/game_prot/game_prot.h"
#include "main/sound/sound.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tools/datapack/eventasm.h"
#include "tools/datapack/file_tables.h"

namespace event_start {

using namespace evtest;
namespace le = console::le;

constexpr u16 kEvent = 7;
constexpr u16 kPlayerIndex = 0x400;
constexpr u32 kPlayerUnique = 0x00100400;
constexpr u32 kZone = 230;

// One record the send queue handed out.
struct Sent {
  unsigned command;
  std::vector<u8> bytes;
};

std::vector<Sent> flush() {
  std::vector<Sent> out;
  gcZoneSendQueFlush(
      [](const GP_GAME& r, void* user) {
        static_cast<std::vector<Sent>*>(user)->push_back(Sent{r.ID(), {r.bytes(), r.bytes() + r.Size()}});
      },
      &out);
  return out;
}

// A script whose start code sets L1 to 7 and whose entry for kEvent counts its frames in L0.
std::vector<u8> script(u32 owner, const char* entries = ".entry 7\nloop: INC L0\n WAITFRAME\n JUMP loop\n") {
  const datapack::EventAsmResult r =
      datapack::assembleEvent(std::string(".entry 0\n SET L1, #7\n END\n") + entries, owner);
  EXPECT_TRUE(r.ok()) << r.errorText();
  return r.block;
}

// A copy of bytes in a read buffer, as the file manager hands a file to the callbacks.
char* readBuffer(const std::vector<u8>& bytes) {
  auto* p = static_cast<char*>(QeGetReadBuffer(static_cast<u32>(std::max<std::size_t>(bytes.size(), 4))));
  EXPECT_NE(p, nullptr);
  if (p && !bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

// A name table block with the texts as entries.
std::vector<u8> nameTable(const std::vector<std::string>& texts, u8 flag = 0) {
  std::vector<u8> out(4 + 4 * texts.size(), 0);
  out[3] = flag;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    le::store32(out.data() + 4 + 4 * i, static_cast<u32>(out.size() - 4));
    out.insert(out.end(), texts[i].begin(), texts[i].end());
    out.push_back(0);
  }
  return out;
}

// The event state reset, the player's buffer registered, a send queue open; the files are
// handed over by the test (no file manager: InitEvent's reads fail and are delivered by hand).
struct StartWorld {
  World w;
  VmAtelBuff* player = nullptr;
  explicit StartWorld(int slots = 16) {
    gcZoneSendQueOpen(slots);
    player = w.put(kPlayerIndex, kPlayerUnique);
    LoginActIndex = kPlayerIndex;
    setZoneOwn(kPlayerUnique, kPlayerIndex, kZone);
    EventRdyFlag = 0;
    EventExecFlag = 0;
    OpeningFlag = 0;
    CliEventMode = 0;
    CliEventUniqueNo = 0x01000010;
    CliEventIndex = 0x10;
    CliEventNum = kEvent;
    CliEventPara = 0;
    TalkZurFlag = 0;
    TalkpQW = nullptr;
  }
  ~StartWorld() {
    if (EventExecFlag || EventData || EventMess) EndEvent2();
    gcZoneSendQueClose();
    EventRdyFlag = 0;
    // The end's volume fades are tasks of this console: they end with it, the volumes as
    // they were.
    delete QeSoundElem::zone_vol_change_task;
    delete QeSoundElem::effect_vol_change_task;
    delete QeSoundElem::system_vol_change_task;
    QeSoundElem::SetBaseVolume(base_volume);
  }
  const float base_volume = QeSoundElem::base_volume;
  // Starts event kEvent with the data file of these blocks and a message file.
  void start(const std::vector<std::vector<u8>>& blocks) {
    EventExecFlag = 1;
    InitEvent(kEvent, kEvent);
    const std::vector<u8> file = datapack::writeEventFile(blocks);
    _EventDataReadCallBack(readBuffer(file), static_cast<int>(file.size()), nullptr);
    const std::vector<u8> mess = nameTable({"hello"});
    _EventMessReadCallBack(readBuffer(mess), static_cast<int>(mess.size()), nullptr);
  }
  // One frame of the zone session: the start until it reports, the scripts.
  void frame() {
    if (EventExecFlag && !EventRdyFlag) EventRdyFlag = static_cast<u8>(EventStartWait());
    AtelEventIdle();
  }
};

TEST(EventStart, BlockIdentifiersNameThePlayerThePartyOrAUniqueNumber) {
  StartWorld s;
  EXPECT_TRUE(group_fixture::Set({
      {0x00100400, kPlayerIndex, kZone},  // position 0: the player
      {0x00100401, 0x401, kZone},
      {0x00100402, 0x402, kZone + 1},     // in another zone
  }));
  const struct {
    u32 id;
    char ok;
    u32 unique;
    u16 index;
  } cases[] = {
      {0x7FFFFFF0, 1, kPlayerUnique, kPlayerIndex},
      {0x7FFFFFF1, 1, 0x00100401, 0x401},
      {0x7FFFFFF2, 0, 0, 0},  // the third member is in another zone
      {0x7FFFFFF3, 0, 0, 0},  // no fourth member
      {0x01000167, 1, 0x01000167, 0x167},
      {0x0300FFFF, 1, 0x0300FFFF, 0x3FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    u32 unique = 0;
    u16 index = 0;
    EXPECT_EQ(GetActorNum(c.id, &unique, &index), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(unique, c.unique);
    EXPECT_EQ(index, c.index);
  }
}

TEST(EventStart, TheBlocksGoToTheirCharactersWhoseScriptsStartBeforeTheEventReports) {
  restest::run([] {
    StartWorld s;
    EXPECT_TRUE(group_fixture::Set({
        {kPlayerUnique, kPlayerIndex, kZone},
        {0x00100401, 0x401, kZone},
        {0x00100402, 0x402, kZone + 1},
    }));
    VmAtelBuff* member = s.w.put(0x401, 0x00100401);
    VmAtelBuff* away = s.w.put(0x402, 0x00100402);
    VmAtelBuff* npc = s.w.put(0x167, 0x01000167);
    VmAtelBuff* other = s.w.put(0x168, 0x01000168);
    for (VmAtelBuff* b : {s.player, member, away, npc, other}) b->ResFlag = 1;  // no actors: ResFlag alone
    npc->pos[0] = 5.0f;
    s.start({
        script(0x7FFFFFF0),
        script(0x7FFFFFF1),
        script(0x7FFFFFF2),                    // the member is in another zone: skipped
        script(0x01000167),
        script(0x01000168, ".entry 99\n END\n"),  // no entry for this event: skipped
    });
    EXPECT_EQ(EventStartWait(), 0) << "the scripts start in this frame";
    for (VmAtelBuff* b : {s.player, member, npc}) {
      ASSERT_NE(b->evep, nullptr) << b->id.UniqueNo;
      EXPECT_EQ(b->evep->InitFlag, 1);
      EXPECT_EQ(b->evep->Work_Local[1], 7) << "its start code ran";
      EXPECT_EQ(b->EventFlag2, 1u);
    }
    EXPECT_FLOAT_EQ(npc->spos[0], 5.0f);
    EXPECT_EQ(away->evep, nullptr);
    EXPECT_EQ(away->EventFlag2, 0u);
    EXPECT_EQ(other->evep, nullptr);
    EXPECT_TRUE(flush().empty()) << "nobody was missing";
    EXPECT_EQ(CliEventCancelFlag, 0);
    EXPECT_EQ(EventStartWait(), 1);
    EXPECT_EQ(CliEventCancelFlag, 1) << "the cancel permission applies once the event runs";
    EXPECT_EQ(CliEventCancelSetFlag, 1);
  });
}

TEST(EventStart, AMissingCharacterIsAskedForOncePer120FramePeriodsUntilItArrives) {
  restest::run([] {
    StartWorld s;
    s.start({script(0x01000020)});
    std::vector<int> asked;
    for (int f = 1; f <= 250; ++f) {
      EXPECT_EQ(EventStartWait(), 0);
      for (const Sent& r : flush()) {
        ASSERT_EQ(r.command, static_cast<unsigned>(GP_CLI_COMMAND_CHARREQ));
        ASSERT_EQ(r.bytes.size(), 8u);
        EXPECT_EQ(le::load16(r.bytes.data() + 4), 0x20);
        asked.push_back(f);
      }
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 122, 243}));

    // A character that is leaving counts as missing too.
    VmAtelBuff* b = s.w.put(0x20, 0x01000020);
    b->KillFlag = 1;
    std::memset(EventCharReqFlag, 0, sizeof EventCharReqFlag);
    EXPECT_EQ(EventStartWait(), 0);
    EXPECT_EQ(flush().size(), 1u);
    // It arrives, its actor is there: its script is made and started, then the event runs.
    b->KillFlag = 0;
    b->ResFlag = 1;
    EXPECT_EQ(EventStartWait(), 0);
    ASSERT_NE(b->evep, nullptr);
    EXPECT_EQ(EventStartWait(), 1);
  });
}

TEST(EventStart, WithNoEventTheStartReportsAtOnceAndTheEndSendsNothing) {
  StartWorld s;
  EXPECT_EQ(EventStartWait(), 1);
  EventExecEnd = 1;
  EndEvent();
  EXPECT_TRUE(flush().empty());
  EventExecEnd = 0;
}

TEST(EventEnd, SendsTheResultAndTearsTheEventDown) {
  const struct {
    const char* name;
    u8 cancel;
    s32 result;
  } cases[] = {
      {"ended by its scripts", 0, 17000},
      {"cancelled", 1, 0x40000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restest::run([&] {
      StartWorld s;
      VmAtelBuff* guide = s.w.put(0x10, 0x01000010);
      guide->ResFlag = 1;
      guide->pos[0] = 3.0f;
      s.player->spos[2] = -4.0f;
      OpeningFlag = 1;
      s.start({script(0x01000010)});
      for (int i = 0; i < 4 && !EventRdyFlag; ++i) s.frame();
      s.frame();
      ASSERT_NE(guide->evep, nullptr);
      Work_Zone[1] = 17000;
      Work_Zone[5] = 9;  // a parameter of the event
      SaveWindFlag = 1;  // a script saved the wind
      EventExecEnd = 1;
      CancelEvent = c.cancel;
      EndEvent();
      const std::vector<Sent> sent = flush();
      ASSERT_EQ(sent.size(), 1u);
      const u8* r = sent[0].bytes.data();
      EXPECT_EQ(sent[0].command, static_cast<unsigned>(GP_CLI_COMMAND_EVENTEND));
      ASSERT_EQ(sent[0].bytes.size(), event_end_rec::kSize);
      EXPECT_EQ(le::load32(r + event_end_rec::kUniqueNo), 0x01000010u);
      EXPECT_EQ(le::load16(r + event_end_rec::kActIndex), 0x10);
      EXPECT_EQ(le::load16(r + event_end_rec::kEventNum), kEvent);
      EXPECT_EQ(le::load16(r + event_end_rec::kEventPara), 0);
      EXPECT_EQ(le::load16(r + event_end_rec::kMode), 0);
      EXPECT_EQ(static_cast<s32>(le::load32(r + event_end_rec::kEndPara)), c.result);
      EXPECT_EQ(CliEventPara, 0xFFFF);
      // Torn down: scripts, files and flags; the opening event put the player back on its
      // reported position.
      EXPECT_EQ(guide->evep, nullptr);
      EXPECT_EQ(guide->EventFlag, 0u);
      EXPECT_FLOAT_EQ(s.player->pos[2], -4.0f);
      EXPECT_EQ(s.player->EventEndReqFlag, 0u) << "had no script";
      EXPECT_EQ(s.player->ExecHitCheck, 1u);
      EXPECT_EQ(EventData, nullptr);
      EXPECT_EQ(EventMess, nullptr);
      EXPECT_EQ(EventExecEnd, 0);
      EXPECT_EQ(EventExecFlag, 0);
      EXPECT_EQ(EventRdyFlag, 0);
      EXPECT_EQ(OpeningFlag, 0);
      for (int i = 2; i < 10; ++i) EXPECT_EQ(Work_Zone[i], 0) << "the event's parameter words are cleared";
      EXPECT_EQ(CliEventMessOpenFlag, 2) << "all event text removed";
      EXPECT_EQ(SaveWindFlag, 0) << "the saved wind is restored";
    });
  }
}

TEST(EventEnd, AFullSendQueueDelaysTheEndToALaterFrame) {
  restest::run([] {
    StartWorld s(3);  // a ring of 3 slots holds 2 requests
    VmAtelBuff* guide = s.w.put(0x10, 0x01000010);
    guide->ResFlag = 1;
    s.start({script(0x01000010)});
    for (int i = 0; i < 4 && !EventRdyFlag; ++i) s.frame();
    ASSERT_EQ(EventRdyFlag, 1);
    for (int i = 0; i < 2; ++i) {
      GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_CHARREQ, 0, 0);
      ASSERT_NE(g, nullptr);
      gcZoneSendQueSet(g, 8, 0);
    }
    ASSERT_EQ(gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTEND, 0, 0), nullptr) << "the queue is full";
    EventExecEnd = 1;
    EndEvent();
    EXPECT_EQ(EventExecEnd, 1) << "the end waits";
    EXPECT_EQ(EventExecFlag, 1);
    EXPECT_NE(guide->evep, nullptr);
    EXPECT_EQ(flush().size(), 2u);
    EndEvent();
    const std::vector<Sent> sent = flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, static_cast<unsigned>(GP_CLI_COMMAND_EVENTEND));
    EXPECT_EQ(EventExecEnd, 0);
    EXPECT_EQ(guide->evep, nullptr);
  });
}

TEST(EventStart, ADataFileWhoseTablesDoNotFitEndsTheEventAsCancelled) {
  restest::run([] {
    StartWorld s;
    EventExecFlag = 1;
    InitEvent(kEvent, kEvent);
    const std::vector<u8> bad = {9, 0, 0, 0, 1, 2};  // nine blocks in six bytes
    _EventDataReadCallBack(readBuffer(bad), static_cast<int>(bad.size()), nullptr);
    const std::vector<u8> mess = nameTable({"x"});
    _EventMessReadCallBack(readBuffer(mess), static_cast<int>(mess.size()), nullptr);
    logged().clear();
    EXPECT_EQ(EventStartWait(), 1);
    EXPECT_EQ(EventStartWait(), 1);
    EXPECT_EQ(EventExecEnd, 1);
    EXPECT_EQ(CancelEvent, 1);
    EXPECT_NE(logged().find("is not an event data file"), std::string::npos) << logged();
    EXPECT_EQ(logged().find("is not an event data file"), logged().rfind("is not an event data file"))
        << "one line per event";
  });
}

TEST(EventEnd, PendingTagsAnswerWithModeOneAndThePositionHeightSecond) {
  StartWorld s;
  Work_Zone[1] = 42;
  CliEventPara = 3;
  ASSERT_EQ(SendPendingTag(), 1);
  ASSERT_EQ(SendPendingXzyTag(1.5f, -2.0f, 0.25f, 3.0f), 1);  // x, z, y (height), direction
  const std::vector<Sent> sent = flush();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].command, static_cast<unsigned>(GP_CLI_COMMAND_EVENTEND));
  EXPECT_EQ(sent[1].command, static_cast<unsigned>(GP_CLI_COMMAND_EVENTENDXZY));
  ASSERT_EQ(sent[0].bytes.size(), event_end_rec::kSize);
  ASSERT_EQ(sent[1].bytes.size(), event_end_xzy_rec::kSize);
  const u8* e = sent[0].bytes.data();
  EXPECT_EQ(le::load16(e + event_end_rec::kMode), 1);
  EXPECT_EQ(le::load32(e + event_end_rec::kEndPara), 42u);
  EXPECT_EQ(le::load16(e + event_end_rec::kEventPara), 3) << "a pending tag keeps the parameter";
  const u8* r = sent[1].bytes.data();
  EXPECT_EQ(r[event_end_xzy_rec::kMode], 1);
  EXPECT_EQ(le::load32(r + event_end_xzy_rec::kEndPara), 42u);
  EXPECT_EQ(le::load16(r + event_end_xzy_rec::kEventPara), 3);
  EXPECT_FLOAT_EQ(le::loadF32(r + event_end_xzy_rec::kX), 1.5f);
  EXPECT_FLOAT_EQ(le::loadF32(r + event_end_xzy_rec::kY), 0.25f);
  EXPECT_FLOAT_EQ(le::loadF32(r + event_end_xzy_rec::kZ), -2.0f);
  // 3 radians in the protocol's 256 steps a turn.
  EXPECT_NEAR(r[event_end_xzy_rec::kDir], 3.0 * 256.0 / 6.2831853, 1.0);
  EXPECT_EQ(CliEventPara, 3);
}

// ---------------------------------------------------------------------------------------------
// The files, read through the file manager

class EventStartFiles : public fmtest::Fixture {
 protected:
  void TearDown() override {
    g_vmFileManager = nullptr;
    app.lang_kind = saved_lang_;
    Fixture::TearDown();
  }

  // A number table up to file 6437; the files given are written, the rest are missing.
  void layout(const std::vector<std::pair<int, std::vector<u8>>>& files, int directoryFile = -1) {
    const std::string data = root_ + "/host0/data";
    std::vector<std::uint16_t> entries(6438, datapack::numberTableEntry(0, 0));
    int next = 1;
    auto place = [&](int no) {
      entries[static_cast<std::size_t>(no)] = datapack::numberTableEntry(next / 100 + 1, next % 100);
      ++next;
      return data + datapack::numberPath(entries[static_cast<std::size_t>(no)], 1);
    };
    for (const auto& [no, bytes] : files) paths_[no] = place(no), putBytes(paths_[no], bytes);
    if (directoryFile >= 0) {
      paths_[directoryFile] = place(directoryFile);
      std::filesystem::create_directories(paths_[directoryFile]);
    }
    putBytes(data + "/FTABLE.DAT", datapack::fileTable(entries));
  }

  // The frames until the event reports or `limit` frames went by, each serving the reads.
  static int startFrames(int limit) {
    for (int f = 1; f <= limit; ++f) {
      g_vmFileManager->finishAll();
      if (EventStartWait()) return f;
    }
    return -1;
  }

  std::map<int, std::string> paths_;
  LANGUAGE saved_lang_ = app.lang_kind;
};

// The message file stored with the byte scramble: every byte after the header rotated right
// by three bits.
std::vector<u8> scrambled(std::vector<u8> table) {
  table[3] = 16;
  for (std::size_t i = 4; i < table.size(); ++i) table[i] = static_cast<u8>(table[i] >> 3 | table[i] << 5);
  return table;
}

TEST_F(EventStartFiles, TheEventNumberAndTheLanguageChooseTheFiles) {
  const std::vector<u8> data = datapack::writeEventFile({script(0x01000030)});
  layout({{5837, data}, {6137, nameTable({"nihongo"})}, {6437, scrambled(nameTable({"english"}))}});
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    const struct {
      LANGUAGE lang;
      const char* text;
    } cases[] = {{LANGUAGE_JAPANESE, "nihongo"}, {LANGUAGE_ENGLISH, "english"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      StartWorld s;
      VmAtelBuff* b = s.w.put(0x30, 0x01000030);
      b->ResFlag = 1;
      app.lang_kind = c.lang;
      EventExecFlag = 1;
      InitEvent(17, kEvent);
      EXPECT_EQ(startFrames(10), 2) << "the reads, then the script's start";
      ASSERT_NE(EventData, nullptr);
      EXPECT_EQ(LastEventDataSize, static_cast<s32>(data.size()));
      EXPECT_EQ(std::memcmp(EventData, data.data(), data.size()), 0);
      ASSERT_NE(EventMessageText(0), nullptr);
      EXPECT_STREQ(reinterpret_cast<const char*>(EventMessageText(0)), c.text) << "restored from its scramble";
      EXPECT_NE(b->evep, nullptr);
    }
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
}

TEST_F(EventStartFiles, AReadThatKeepsFailingIsRetriedEveryFrameWithOneErrorLine) {
  const std::vector<u8> data = datapack::writeEventFile({script(0x01000030)});
  layout({{5827, data}, {6427, nameTable({"m"})}});
  run([&](eetest::Scenario&) {
    VmFileManager* fm = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(fm, nullptr);
    StartWorld s;
    app.lang_kind = LANGUAGE_ENGLISH;
    VmAtelBuff* b = s.w.put(0x30, 0x01000030);
    b->ResFlag = 1;
    auto count = [](const std::string& what) {
      std::size_t n = 0;
      for (std::size_t at = logged().find(what); at != std::string::npos; at = logged().find(what, at + 1)) ++n;
      return n;
    };
    // No file manager yet: neither read can be queued, every frame tries again.
    logged().clear();
    EventExecFlag = 1;
    InitEvent(7, kEvent);
    for (int f = 0; f < 5; ++f) EXPECT_EQ(EventStartWait(), 0);
    EXPECT_EQ(count("Event file ga nee! [5827]"), 1u) << logged();
    EXPECT_EQ(count("EventMess file ga nee! [6427]"), 1u) << logged();
    // A read the worker could not finish frees its buffer and fails the read again.
    _EventDataReadCallBack(readBuffer({1, 2, 3, 4}), -1, nullptr);
    EXPECT_EQ(eventdata_read_done, -1);
    EXPECT_EQ(EventData, nullptr);
    // The file manager is there: the next retries read both files and the event starts.
    g_vmFileManager = fm;
    EXPECT_GT(startFrames(10), 0);
    EXPECT_NE(b->evep, nullptr);
    EXPECT_EQ(logged().find("Read Error"), std::string::npos) << "the file's error line was printed already";
    EndEvent2();
    g_vmFileManager = nullptr;
    delete fm;
  });
}

TEST_F(EventStartFiles, AFileMissingFromTheDiscIsReadAgainUntilItAppears) {
  const std::vector<u8> data = datapack::writeEventFile({script(0x01000030)});
  layout({{5827, data}, {6127, nameTable({"m"})}});
  std::filesystem::remove(paths_[6127]);  // in the table, not on the disc
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    {
      StartWorld s;
      app.lang_kind = LANGUAGE_JAPANESE;
      VmAtelBuff* b = s.w.put(0x30, 0x01000030);
      b->ResFlag = 1;
      logged().clear();
      EventExecFlag = 1;
      InitEvent(7, kEvent);
      EXPECT_EQ(startFrames(5), -1);
      const std::string line = "Read Error EventMessageData";
      EXPECT_NE(logged().find(line), std::string::npos) << logged();
      EXPECT_EQ(logged().find(line), logged().rfind(line)) << "one line per event";
      putBytes(paths_[6127], nameTable({"m"}));
      EXPECT_GT(startFrames(10), 0);
      EXPECT_NE(b->evep, nullptr);
    }
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
}

}  // namespace event_start
