// The zone server's system and talk records as the zone connection hands them to the zone
// session, and system messages of any content: a settings byte (bits 0-1 the system-message
// filter level, bit 2 the other player ignored, bit 3 emote texts filtered, bit 4 the zone
// start pending, bit 5 no player configuration, bit 6 talk held by the event mode, bit 7 a
// sub-map number asked for), then items until the input ends, each a selector byte; selectors
// 0 to 12 (modulo 15) are a record of tell (20), talk (22), numbered talk (39, 42, 54, 67),
// the attendant's menu (46), system message (83), debug port (84), emote (90), offer (249),
// sub-map number (270) or log-out information (271), followed by a length byte (Size2, raised
// to the command's least length as the receiver does, at most 65) and the bytes after the
// header (zeros past the input), in a buffer of exactly its length; selector 13 is a SYSMES
// of the next 80 bytes as they come (any MesNo, strings without their NUL) for
// PutSystemMessage; selector 14 a message number (u16) for the attendant. The message tables
// live in blocks of exactly their size. After each item the queue decodes what was queued.
// Whatever the records say: every handler answers 0 or 1, the decoder's string slots and
// Work_Zone words 2 to 5 are as they were, a debug port's time is 0 or 600, an emote motion
// is a file of the emote tables, and every line fits the composition buffer.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_puf.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/server_record.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tools/datapack/message_table.h"

namespace {

constexpr u16 kOwnIndex = 0x10, kOtherIndex = 0x11, kPufIndex = 0x12;
constexpr u32 kOwnUnique = 0x00000010, kOtherUnique = 0x00000011, kPufUnique = 0x01000012;
constexpr unsigned kCommands[13] = {
    GP_SERV_COMMAND_TELL,        GP_SERV_COMMAND_TALK,        GP_SERV_COMMAND_TALKNUMWORK2, GP_SERV_COMMAND_TALKNUMWORK,
    GP_SERV_COMMAND_OPENPUFMENU, GP_SERV_COMMAND_TALKNUM,     GP_SERV_COMMAND_TALKNUMNAME,  GP_SERV_COMMAND_SYSTEMMES,
    GP_SERV_COMMAND_DEBUGPRINT,  GP_SERV_COMMAND_MOTIONMES,   GP_SERV_COMMAND_RES,          GP_SERV_COMMAND_REQSUBMAPNUM,
    GP_SERV_COMMAND_REQLOGOUTINFO};

char deliver(unsigned command, GP_GAME* g) {
  switch (command) {
    case GP_SERV_COMMAND_TELL: return RecvMessageTell(nullptr, nullptr, g);
    case GP_SERV_COMMAND_TALK: return RecvMessageTalk(nullptr, nullptr, g);
    case GP_SERV_COMMAND_TALKNUMWORK2: return RecvMessageTalkNumWork2(nullptr, nullptr, g);
    case GP_SERV_COMMAND_TALKNUMWORK: return RecvMessageTalkNumWork(nullptr, nullptr, g);
    case GP_SERV_COMMAND_OPENPUFMENU: return RecvOpenPufMenu(nullptr, nullptr, g);
    case GP_SERV_COMMAND_TALKNUM: return RecvMessageTalkNum(nullptr, nullptr, g);
    case GP_SERV_COMMAND_TALKNUMNAME: return RecvMessageTalkNumName(nullptr, nullptr, g);
    case GP_SERV_COMMAND_SYSTEMMES: return RecvSystemMessage(nullptr, nullptr, g);
    case GP_SERV_COMMAND_DEBUGPRINT: return RecvDebufPrint(nullptr, nullptr, g);
    case GP_SERV_COMMAND_MOTIONMES: return RecvEmotionMes(nullptr, nullptr, g);
    case GP_SERV_COMMAND_RES: return RecvServRes(nullptr, nullptr, g);
    case GP_SERV_COMMAND_REQSUBMAPNUM: return RecvSubMapNum(nullptr, nullptr, g);
    default: return RecvLogoutInfo(nullptr, nullptr, g);
  }
}

// A table block in host memory of exactly its size.
struct Block {
  explicit Block(const std::vector<std::string>& entries) {
    const std::vector<u8> b = datapack::writeMessageTable(entries);
    size = static_cast<u32>(b.size());
    bytes.reset(new u8[b.size()]);
    std::memcpy(bytes.get(), b.data(), b.size());
  }
  std::unique_ptr<u8[]> bytes;
  u32 size = 0;
};

std::vector<std::string> templates(int n, const std::string& codes) {
  std::vector<std::string> t;
  for (int i = 0; i < n; ++i) t.push_back("m" + std::to_string(i) + " " + codes.substr(0, 2 * (i % (codes.size() / 2 + 1))));
  // The last template ends in a code whose argument is the block's final NUL.
  t.back() += "\x1C";
  return t;
}

VmAtelBuff* makeBuff(u16 index, u32 unique, const char* name) {
  auto* b = new VmAtelBuff;
  if (!b) return nullptr;
  b->id.GuideNo = index;
  b->id.UniqueNo = unique;
  b->SetName(name);
  ActerBuffPtr[index] = b;
  return b;
}

void run(const u8* data, std::size_t size) {
  using namespace std::string_literals;
  fuzz::Input in(data, size);
  const u8 settings = in.byte();
  const std::string codes = "\x1C\x00\x1C\x01\x1C\x02\x1C\x03\x12\x00\x12\x03\x0A\x00\x0A\x03\x0E\x00\x0F\x00\x09\x00"s;
  const Block sys(templates(121, codes)), sev(templates(12, codes)), emo(templates(2 * kEmotionNum, codes));
  SystemMess.Set(sys.bytes.get(), sys.size);
  SevMess.Set(sev.bytes.get(), sev.size);
  EmotionMess.Set(emo.bytes.get(), emo.size);

  CDuMsgZurData* store = DuNewMsgZurData();
  g_pMsgZurData = store;
  uitest::ChatLog chat;  // what the player gets
  uitest::EventTexts events;
  if (!(settings & 0x20)) {
    gcZoneSendQueOpen(8);
    SAVE_CONF* conf = nullptr;
    if (gcConfGet(&conf)) {
      conf->SetSysMesFilterLevel(settings & 3);
      conf->SetMassageFilter((settings & 8) ? 0x08u : 0u);
    }
    pGlobalNowZone->UniqueNo = kOwnUnique;
    pGlobalNowZone->ActIndex = kOwnIndex;
    if (settings & 4)
      blackfix::setNames({"Other"});
    else
      blackfix::clearNames();
  }
  ZoneStartOkFlag = (settings & 0x10) ? 1 : 0;
  CliEventMode = (settings & 0x40) ? 0x40 : 0;
  recvEventMapNumFlag = (settings & 0x80) ? 1 : 0;
  LoginActIndex = kOwnIndex;
  VmAtelBuff* buffs[] = {makeBuff(kOwnIndex, kOwnUnique, "Own"), makeBuff(kOtherIndex, kOtherUnique, "Other"),
                         makeBuff(kPufIndex, kPufUnique, "Attendant")};
  VmControlActor* actor = nullptr;
  if (VmAtelBuff* other = buffs[1]) {
    actor = new VmControlActor;
    other->actp = actor;
    other->ResFlag = actor ? 1 : 0;
  }
  if (VmAtelBuff* puf = buffs[2]) {
    puf->type = 2;
    puf->ResFlag = 1;
  }
  LogoutInfoCallPtr = [](char) {};
  LogoutInfoCallFlag = 1;

  if (EventMessQueueOpen()) {
    for (int i = 0; i < kEventStrNum; ++i) std::snprintf(EventStrBuf[i], kEventStrSize, "slot %d", i);
    for (int i = 2; i < 6; ++i) Work_Zone[i] = 1000 + i;
    char slots[kEventStrNum][kEventStrSize];
    std::memcpy(slots, EventStrBuf, sizeof slots);
    int items = 0;
    while (!in.empty() && items < 64) {
      ++items;
      const u8 selector = in.byte() % 15;
      if (selector == 13) {
        SYSMES s;
        std::memset(&s, 0, sizeof s);
        const auto b = in.bytes(sizeof s);
        std::memcpy(&s, b.data(), b.size());
        const char got = PutSystemMessage(&s);
        if (got != 0 && got != 1) fuzz::fail("PutSystemMessage answered %d", got);
      } else if (selector == 14) {
        PutPufMessage(in.u16le());
      } else {
        const unsigned command = kCommands[selector];
        const fuzz::ServerRecord r = fuzz::serverRecord(in, command);
        const char taken = deliver(command, r.game);
        if (taken != 0 && taken != 1) fuzz::fail("command %u answered %d", command, taken);
      }
      if (std::memcmp(slots, EventStrBuf, sizeof slots) != 0) fuzz::fail("item %d left the string slots changed", items);
      for (int i = 2; i < 6; ++i)
        if (Work_Zone[i] != 1000 + i) fuzz::fail("item %d left Work_Zone word %d at %d", items, i, Work_Zone[i]);
      for (s16 c : DebugCounter)
        if (c != 0 && c != kDebugPortTime) fuzz::fail("a debug port's time %d", c);
      for (VmAtelBuff* b : buffs) {
        if (!b) continue;
        if (b->ExtMotionMode != 0 && b->ExtMotionMode != 12) fuzz::fail("extra motion %d", b->ExtMotionMode);
        if (b->EmotionFileNo != 0xFFFFFFFFu && b->EmotionFileNo > 257) fuzz::fail("emote file %u", b->EmotionFileNo);
        b->ExtMotionMode = 0;
        b->EmotionFileNo = 0xFFFFFFFFu;
      }
      for (int f = 0; f < 3; ++f) EventMessQueueIdle();
      for (const uitest::ChatMessage& m : uitest::takeMessages(chat, events))
        if (m.text.size() >= kMessComposeSize) fuzz::fail("a line of %zu bytes", m.text.size());
      if (!std::memchr(mesbuf, 0, sizeof mesbuf)) fuzz::fail("the composition buffer is not terminated");
    }
    EventMessQueueClose();
  }
  if (MessStart || MessTail) fuzz::fail("the queue is not empty after its close");
  for (VmAtelBuff* b : buffs) {
    if (!b) continue;
    ActerBuffPtr[b->id.GuideNo] = nullptr;
    b->actp = nullptr;
    delete b;
  }
  delete actor;
  g_pMsgZurData = nullptr;
  ZoneStartOkFlag = 0;
  CliEventMode = 0;
  recvEventMapNumFlag = 0;
  LoginActIndex = 0;
  LogoutInfoCallPtr = nullptr;
  LogoutInfoCallFlag = 0;
  resTask = 0;
  OpenPufMenuFlag = 0;
  for (int i = 0; i < 8; ++i) DebugBuf[i] = DebugCounter[i] = 0;
  std::memset(EventStrBuf, 0, sizeof EventStrBuf);
  std::memset(Work_Zone, 0, sizeof Work_Zone);
  SystemMess.Clear();
  SevMess.Clear();
  EmotionMess.Clear();
  gcZoneSendQueClose();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] { run(data, size); });
  return 0;
}
