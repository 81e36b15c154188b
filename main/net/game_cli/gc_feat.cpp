// The ability and spell tables: their records copied whole, the getters behind the arrival
// flags.
#include "main/net/game_cli/gc_feat.h"

#include <cstring>

#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

// Keeps three fixed-size tables from the zone server in the current zone connection's own block
// and hands them out by pointer. The init functions clear their block before they register the
// handlers, so they must run before the records come in, or a received table would be wiped. A
// handler copies its table and raises the matching flag in the zone it is given; the getters look
// for that flag through pGlobalNowZone and give null until it is up.
constexpr const char* kFeatSource = "gcfeat";
constexpr const char* kMagicSource = "gcmagic";

// GP_SERV_FEAT_DATA (24 bytes), GP_SERV_COMMAND_DATA (100) and GP_SERV_MAGIC_DATA (68): a
// table after the 4-byte header, copied whole.
template <unsigned TableSize>
class GP_SERV_TABLE {
  GC_REC_VIEW(GP_SERV_TABLE, GP_GAME::kHeadSize + TableSize)
  GC_REC_BYTES(Table, GP_GAME::kHeadSize, TableSize)
};
using GP_SERV_FEAT_DATA = GP_SERV_TABLE<kGcFeatDataSize>;
using GP_SERV_COMMAND_DATA = GP_SERV_TABLE<kGcCommandDataSize>;
using GP_SERV_MAGIC_DATA = GP_SERV_TABLE<kGcMagicDataSize>;
static_assert(sizeof(GP_SERV_FEAT_DATA) == 24 && sizeof(GP_SERV_COMMAND_DATA) == 100 && sizeof(GP_SERV_MAGIC_DATA) == 68);

void report(const char* source, int line, const char* text) {
  ErrNoSet(source, static_cast<u32>(line));
  err_print("%s", text);
}

GC_FEAT_SYS* feat() { return pGlobalNowZone ? &pGlobalNowZone->FeatSys : nullptr; }
GC_MAGIC_SYS* magic() { return pGlobalNowZone ? &pGlobalNowZone->MagicSys : nullptr; }

}  // namespace

char gcFeatInit() {
  GC_FEAT_SYS* f = feat();
  if (!f) {
    report(kFeatSource, __LINE__, "pGlobalNowZone\n");
    return 0;
  }
  *f = {};
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_FEAT_DATA, RecvFeatData)) {
    report(kFeatSource, __LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_FEAT_DATA , RecvFeatData )\n");
    return 0;
  }
  // When this second registration fails, the first handler stays registered and the block stays
  // cleared.
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_COMMAND_DATA, RecvCommandData)) {
    report(kFeatSource, __LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_COMMAND_DATA , RecvCommandData )\n");
    return 0;
  }
  return 1;
}

char gcMagicInit() {
  GC_MAGIC_SYS* m = magic();
  if (!m) {
    report(kMagicSource, __LINE__, "pGlobalNowZone\n");
    return 0;
  }
  *m = {};
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_MAGIC_DATA, RecvMagicData)) {
    report(kMagicSource, __LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_MAGIC_DATA , RecvMagicData )\n");
    return 0;
  }
  return 1;
}

char gcFeatProc() { return 1; }
char gcMagicProc() { return 1; }
char gcMagicEnd() { return 1; }
char gcFeatEnd() { return 1; }

u8* gcFeatDataGet() {
  GC_FEAT_SYS* f = feat();
  // The pointer leads into the zone's block itself, so a later record changes the bytes a caller
  // sees through it.
  return f && f->DownloadFlg ? f->FeatDataTbl : nullptr;
}

u8* gcFeatCommandDataGet() {
  GC_FEAT_SYS* f = feat();
  return f && f->CmdDownloadFlg ? f->CommandDataTbl : nullptr;
}

u8* gcMagicDataGet() {
  GC_MAGIC_SYS* m = magic();
  return m && m->DownloadFlg ? m->MagicDataTbl : nullptr;
}

char gcMagicIsKnown(int magicNo) {
  const u8* t = gcMagicDataGet();
  // A negative number would give a negative shift or index, and 512 or more would read past the 64
  // bytes.
  if (!t || magicNo < 0 || magicNo >= kGcMagicNum) return 0;
  // Spell 13 is bit 5 of byte 1: with 0x20 in that byte, 0x20 >> 5 leaves 1.
  return (t[magicNo / 8] >> (magicNo % 8)) & 1;
}

char RecvFeatData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = pZone ? gcRecordAs<GP_SERV_FEAT_DATA>(pRecv, gcShortError(kFeatSource, __LINE__)) : nullptr;
  // A refused record also returns 1, so the result does not tell whether the table was stored.
  if (!r) return 1;
  std::memcpy(pZone->FeatSys.FeatDataTbl, r->Table(), kGcFeatDataSize);
  pZone->FeatSys.DownloadFlg = 1;
  return 1;
}

char RecvCommandData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = pZone ? gcRecordAs<GP_SERV_COMMAND_DATA>(pRecv, gcShortError(kFeatSource, __LINE__)) : nullptr;
  if (!r) return 1;
  std::memcpy(pZone->FeatSys.CommandDataTbl, r->Table(), kGcCommandDataSize);
  // The command table has a flag of its own, so one ability table can be readable while the other
  // has not come.
  pZone->FeatSys.CmdDownloadFlg = 1;
  return 1;
}

char RecvMagicData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = pZone ? gcRecordAs<GP_SERV_MAGIC_DATA>(pRecv, gcShortError(kMagicSource, __LINE__)) : nullptr;
  if (!r) return 1;
  std::memcpy(pZone->MagicSys.MagicDataTbl, r->Table(), kGcMagicDataSize);
  pZone->MagicSys.DownloadFlg = 1;
  return 1;
}
