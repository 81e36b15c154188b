// Server records of the game-state modules (items, private room, groups, black list,
// configuration, votes, chat) as the zone connection hands them over, on a zone record without
// a server whose modules were set up as the connection sets them up: a mode byte (bit 0: table
// 1 held back as after a return from the platform; bit 1: the ignore list's answers wait), then
// records, each a u16 command (its low 9 bits; bit 15 adds 256 to the length), a length byte
// (the record's bytes, its header included, at least 4 and at most the 260 a sub-packet may
// have) and the bytes after the header; each record lies in a buffer of exactly
// its whole 4-byte words, as the walk hands it over. After each record the modules' walks and
// getters run: every walk ends within its table, every slot handed out lies in its table.
#include <cstring>
#include <vector>

#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "tests/fuzz/fuzz.h"

namespace {

void probe(GC_ZONE* z) {
  for (int c = 0; c < 3; ++c) {
    int n = 0;
    for (GC_ITEM_DATA* d = gcItemLookStart(c); d; d = gcItemLookNext()) {
      const GC_ITEM_DATA* first = &z->ItemSys.ItemTbl[c][0];
      if (d < first || d >= first + 81) fuzz::fail("container %d's walk left its table", c);
      if (++n > 81) fuzz::fail("container %d's walk did not end", c);
    }
    const int space = gcItemSpaceNumGet(c);
    if (space < 0 || space > 80) fuzz::fail("container %d: %d free slots", c, space);
  }
  u8 slots[80];
  if (gcItemFreeSpaceGet(slots, 3))
    for (u8 s : {slots[0], slots[1], slots[2]})
      if (s < 1 || s > 80) fuzz::fail("free slot %u", s);
  for (int kind : {0, 1, 2}) {
    int n = 0;
    for (GC_GROUP_MEMBER* m = gcGroupLookStart(kind); m; m = gcGroupLookNext())
      if (++n > 20) fuzz::fail("group %d's walk did not end", kind);
  }
  SAVE_BLACK* e = nullptr;
  if (gcGetBlackTop(&e) == 0) {
    int n = 1;
    while (gcGetBlackNext(&e) == 0)
      if (++n > 100) fuzz::fail("the ignore list's walk did not end");
  }
  gcCheckBlack("Walker04");
  gcGroupComlinkActiveGet(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte();
  fuzz::runOnEe([&] {
    // The zone session's side of the records: messages and windows taken and dropped.
    const GcZoneHooks saved = gcZoneGetHooks();
    GcZoneHooks session;
    session.PutSystemMessage = [](SYSMES*) -> char { return 1; };
    session.VmInfoRead = [](int) -> char* { return nullptr; };
    session.OpenGmTellMessage = [](char*, char*) {};
    session.ReqEventInfo = [] {};
    session.gcEquipOpenInspectWindow = [] {};
    session.VmErrDispose = [](int) {};
    gcZoneSetHooks(session);
    gcZoneSendQueOpen(30);
    GC_ZONE* z = pGlobalNowZone;
    if (!z) fuzz::fail("no zone record");
    z->UniqueNo = 0x1000001;
    z->ActIndex = 1024;
    std::memcpy(z->sName, "Sample01", 9);
    if (!gcZoneSysInit(z)) fuzz::fail("the modules' set-up failed");
    if (mode & 1) z->Flg |= GC_ZONE_FLG_1;
    if (mode & 2) gcEndBlack();
    while (!in.empty()) {
      const u16 word = in.u16le();
      const unsigned command = word & 0x1FF;
      unsigned length = in.byte() | (word & 0x8000u) >> 7;
      if (length < GP_GAME::kHeadSize) length = GP_GAME::kHeadSize;
      if (length > GP_GAME::kSizeMax) length = GP_GAME::kSizeMax;
      const auto body = in.bytes(length - GP_GAME::kHeadSize);
      const unsigned words = (static_cast<unsigned>(GP_GAME::kHeadSize + body.size()) + 3) / 4;
      std::vector<u8> rec(words * 4, 0);
      if (!body.empty()) std::memcpy(rec.data() + GP_GAME::kHeadSize, body.data(), body.size());
      GP_GAME* g = reinterpret_cast<GP_GAME*>(rec.data());
      g->SetID(command);
      g->SetSize2(words);
      if (command >= GP_SERV_COMMAND_END || g->Size() < gpServCommandMinSize(command)) continue;  // the walk's refusals
      if (GC_ZONE_RECV_FUNC f = pZoneSys->pCommandRunTbl2[command]) {
        const char r = f(z, nullptr, g);
        if (r != 0 && r != 1) fuzz::fail("command %u answered %d", command, r);
      }
      if (!(z->Flg & GC_ZONE_FLG_1))
        if (GC_ZONE_RECV_FUNC f = pZoneSys->pCommandRunTbl[command]) f(z, nullptr, g);
      probe(z);
    }
    gcZoneSysEnd(z);
    gcZoneSendQueClose();
    gcZoneSetHooks(saved);
  });
  return 0;
}
