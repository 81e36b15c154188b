// The zone server's schedule orders and battle records as the zone connection hands them to the
// zone session, with the messages of the actions they started, among six characters (index i
// carries unique number i for players 1, 3 and 5, 0x01000000 + i for the others; 4 is a door):
// items until the input ends, each a selector byte; selectors 0 to 5 (modulo 10) are a record of
// command 56, 57, 58, 40, 41 or 45 followed by a length byte (Size2, raised to the command's least
// length as the receiver does, at most 65) and the bytes after the header (zeros past the input),
// in a buffer of exactly its length; selector 6 is a frame of the message queue; 7 sets the scene
// (a byte of event mode bits, a byte whose bits 0-1 are the damage display, bit 2 the player's
// event, bit 3 the zone phase, bit 4 a held target, bits 5-7 the character whose flags follow,
// and a byte of its flags: loaded, event, the three skip flags, fishing); 8 has every action
// still playing put its messages (a kind byte, a target byte); 9 unpacks a battle result of
// its own (a u16 length and that many bytes). Whatever the records say: every handler answers
// 0 or 1, an unpacked result keeps at most 36 targets of at most 8 results, a line's kind is one
// the message tables give, and every status comes back to the element heap.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_battle.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_effect.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/app.h"
#include "main/effect/effect.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/setup/window_hooks.h"
#include "main/zone/zone.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/server_record.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/zone/zone_hooks_fixture.h"
#include "tools/datapack/message_table.h"
#include "tests/support/config_store.h"

namespace {

constexpr unsigned kCommands[6] = {GP_SERV_COMMAND_SCHEDULOR, GP_SERV_COMMAND_MAPSCHEDULOR,
                                   GP_SERV_COMMAND_MAGICSCHEDULOR, GP_SERV_COMMAND_BATTLE2,
                                   GP_SERV_COMMAND_BATTLE_MESSAGE, GP_SERV_COMMAND_BATTLE_MESSAGE2};
constexpr int kChars = 6;
constexpr u16 kDoor = 4;

u32 uniqueOf(int i) { return i % 2 ? static_cast<u32>(i) : 0x01000000u + static_cast<u32>(i); }

// A figure that keeps the last status handed to it, as a playing action does.
class Figure : public VmSkeletonActor {
 public:
  using VmSkeletonActor::SetAttack;
  using VmSkeletonActor::UseMagic;
  ~Figure() override { drop(); }
  void SetAction(u32, VmActor*, CVmSchStatus* st) override { keep(st); }
  void UseMagic(CVmSchStatus* st) override { keep(st); }
  void SetAttack(CVmSchStatus* st) override { keep(st); }
  void UseMagic(u32, VmActor*, char*, int, DAMAGE_KIND) override {}
  void keep(CVmSchStatus* st) {
    if (!st) return;
    drop();
    playing = st;
  }
  void drop() {
    if (playing) playing->Release();
    playing = nullptr;
  }
  CVmSchStatus* playing = nullptr;
};

// A door: its class plays no attack, so an attack's status must never reach it; an action's
// status it takes (and drops at once), a magic it ignores.
class Door : public VmControlActor {
 public:
  using VmControlActor::UseMagic;
  void SetAction(u32, VmActor*, CVmSchStatus* st) override {
    if (st) fuzz::fail("a door was handed a status to play");
  }
  void UseMagic(CVmSchStatus* st) override { st->Release(); }
  void UseMagic(u32, VmActor*, char*, int, DAMAGE_KIND) override {}
};

char deliver(unsigned command, GP_GAME* g) {
  switch (command) {
    case GP_SERV_COMMAND_SCHEDULOR: return RecvSchedulor(nullptr, nullptr, g);
    case GP_SERV_COMMAND_MAPSCHEDULOR: return RecvMapSchedulor(nullptr, nullptr, g);
    case GP_SERV_COMMAND_MAGICSCHEDULOR: return RecvMagicSchedulor(nullptr, nullptr, g);
    case GP_SERV_COMMAND_BATTLE2: return RecvBattleCalc2(nullptr, nullptr, g);
    case GP_SERV_COMMAND_BATTLE_MESSAGE: return RecvBattleMessage(nullptr, nullptr, g);
    default: return RecvBattleMessage2(nullptr, nullptr, g);
  }
}

void scene(fuzz::Input& in, CDuInputCtrl& input) {
  const u8 modes = in.byte(), bits = in.byte(), flags = in.byte();
  CliEventMode = static_cast<u16>((modes & 0x0F) << 8 | (modes & 0x10 ? 0x20 : 0));
  CliEventModeLocal = static_cast<u16>(modes & 0x20 ? 0x400 : 0) | static_cast<u16>(modes & 0x40 ? 0x1000 : 0);
  SetConfig(NU_CONFIG_DAMAGEDISPLAY, bits & 3);
  EventExecFlag = (bits >> 2) & 1;
  app.app_phase = bits & 8 ? APP_ZONEIN : APP_ZONEOUT;
  if (bits & 0x10)
    input.SetTarget(CHAR_ID{2, uniqueOf(2)}, 0);
  else
    input.ClearTarget();
  VmAtelBuff* b = ActerBuffPtr[1 + (bits >> 5) % kChars];
  b->ResFlag = flags & 1;
  b->EventFlag = (flags >> 1) & 1;
  b->SkipSch = (flags >> 2) & 1;
  b->SkipMapSch = (flags >> 3) & 1;
  b->SkipMagicSch = (flags >> 4) & 1;
  b->game_status = flags & 0x20 ? G_NOR_FISHING : G_NOR_IDLE;
}

void unpackOwn(fuzz::Input& in) {
  const auto bytes = in.bytes(in.u16le());
  std::vector<u8> copy(bytes.begin(), bytes.end());  // exactly its length: the host sees any over-read
  auto* st = new CVmSchStatus;
  if (!st) return;
  if (st->Unpack(copy.empty() ? nullptr : copy.data(), static_cast<u32>(copy.size()))) {
    const CVmMainToCalc* d = st->m_pclsData;
    if (d->m_sTargetSum < 0 || d->m_sTargetSum > CVmMainToCalc::kMaxTargets)
      fuzz::fail("%d targets kept", static_cast<int>(d->m_sTargetSum));
    for (int i = 0; i < d->m_sTargetSum; ++i)
      if (d->m_pResult[i].m_cResultSum < 0 || d->m_pResult[i].m_cResultSum > VmBattleResult::kMaxResults)
        fuzz::fail("target %d keeps %d results", i, static_cast<int>(d->m_pResult[i].m_cResultSum));
    if (st->GetTargetAtelBuf(d->m_sTargetSum)) fuzz::fail("a target past the kept ones");
  }
  st->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    tzvmtest::ConfigStore config;
    qedb.neck = 1;
    const QeEffectActorHooks savedHooks = QeGetEffectActorHooks();
    AtelInstallEffectHooks();
    DuInstallWindowHooks();
    gcZoneSendQueOpen(4);
    blackfix::clearNames();  // nobody on the ignore list
    const zonetest::ZoneHooks zoneTables;  // a zone without the renderer, maps or effects
    VmZone::SysInit();
    CDuMsgZurData* store = DuNewMsgZurData();
    g_pMsgZurData = store;
    uitest::ChatLog chat;  // what the player gets
    uitest::EventTexts events;
    std::vector<std::string> texts(24);
    for (std::size_t i = 0; i < texts.size(); ++i)
      texts[i] = "m" + std::to_string(i) + " \x0E>\x0F \x12\x01 \x12\x02 \x12\x03 \x12\x04";
    texts[9] = "\x0E casts \x12\x01";
    texts[12] = "\x7F\x84\x04 \x12";  // a code cut by its entry's end
    const std::vector<u8> table = datapack::writeMessageTable(texts);
    BtlMess.Set(table.data(), static_cast<u32>(table.size()));
    std::set<int> kinds;
    for (const MessageColorTable* t : {&MessageColorType, &MessageColorType2, &MessageColorType3, &MessageColorType4,
                                       &MessageColorType5, &MessageColorType6, &MessageColorType7})
      kinds.insert(t->begin(), t->end());
    AtelInstallTargetHooks();  // targets are held on the real buffers and actors
    CDuInputCtrl input;
    g_pDuInputCtrl = &input;
    const int baseline = fuzz::usedBlocks();
    if (!EventMessQueueOpen()) fuzz::fail("no message queue");
    std::vector<Figure*> figures;
    for (int i = 1; i <= kChars; ++i) {
      auto* b = new VmAtelBuff;
      b->id = {static_cast<u32>(i), uniqueOf(i)};
      b->SetName(("Char" + std::to_string(i)).c_str());
      VmActor* a = nullptr;
      if (i == kDoor) {
        a = new Door;
      } else {
        auto* f = new Figure;
        figures.push_back(f);
        a = f;
      }
      a->atel_work = b;
      b->actp = a;
      b->ResFlag = 1;
      ActerBuffPtr[i] = b;
    }
    LoginActIndex = 1;
    VmActor::control_actor = ActerBuffPtr[1]->actp;
    pGlobalNowZone->UniqueNo = uniqueOf(1);
    pGlobalNowZone->ActIndex = 1;
    pGlobalNowZone->ZoneNo = 1;
    if (!group_fixture::Set({{uniqueOf(3), 3, 1}})) fuzz::fail("the party table refused its records");
    app.app_phase = APP_ZONEIN;
    int items = 0;
    while (!in.empty() && items < 256) {
      ++items;
      const u8 selector = in.byte() % 10;
      if (selector < 6) {
        const unsigned command = kCommands[selector];
        const fuzz::ServerRecord r = fuzz::serverRecord(in, command);
        const char taken = deliver(command, r.game);
        if (taken != 0 && taken != 1) fuzz::fail("command %u answered %d", command, taken);
      } else if (selector == 6) {
        EventMessQueueIdle();
      } else if (selector == 7) {
        scene(in, input);
      } else if (selector == 8) {
        const u8 kind = in.byte(), target = in.byte();
        for (Figure* f : figures)
          if (f->playing) {
            f->playing->PutMessageSP(static_cast<RESULT_MES_TYPE>(kind % 3));
            PutBattleMessage(f->playing, static_cast<s8>(target), static_cast<RESULT_MES_TYPE>(kind % 4));
          }
      } else {
        unpackOwn(in);
      }
      for (const uitest::ChatMessage& m : uitest::takeMessages(chat, events))
        if (!kinds.count(m.msghdr.type)) fuzz::fail("a line of kind %u", static_cast<unsigned>(m.msghdr.type));
    }
    EventMessQueueClose();
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;  // its actor, and a figure its status
      b = nullptr;
    }
    if (fuzz::usedBlocks() != baseline) fuzz::fail("%d blocks not given back", fuzz::usedBlocks() - baseline);
    g_pMsgZurData = nullptr;
    g_pDuInputCtrl = nullptr;
    VmActor::control_actor = nullptr;
    LoginActIndex = 0;
    BtlMess.Clear();
    ::zone = nullptr;
    EventExecFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    gcZoneSendQueClose();
    QeSetEffectActorHooks(savedHooks);
  });
  return 0;
}
