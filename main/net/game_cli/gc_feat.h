// The ability and spell tables the zone server reports (sources "gcfeat" and "gcmagic"): each
// copied whole from its record and marked as arrived in this zone connection; the magic and
// ability menus read them through the getters below, which give nothing until the table has
// arrived. Their state is GC_ZONE::FeatSys and GC_ZONE::MagicSys; the handlers (server
// commands 170, 171, 172) sit in table 2. Records: docs/zone-protocol.md ("Ability and spell
// tables").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

inline constexpr int kGcFeatDataSize = 20;
inline constexpr int kGcCommandDataSize = 96;
inline constexpr int kGcMagicDataSize = 64;
inline constexpr int kGcMagicNum = 8 * kGcMagicDataSize;  // spell numbers 0 to 511

// The tables as received; the ability menus interpret the two ability tables.
struct GC_FEAT_SYS {
  u8 FeatDataTbl[kGcFeatDataSize];
  u8 CommandDataTbl[kGcCommandDataSize];
  s8 DownloadFlg;     // the ability table has arrived
  s8 CmdDownloadFlg;  // the command table has arrived
};
// Spell n is known when bit n % 8 (0 the least significant) of byte n / 8 is set.
struct GC_MAGIC_SYS {
  u8 MagicDataTbl[kGcMagicDataSize];
  s8 DownloadFlg;
};

// Clear the block and register the handlers (171 and 172; 170); 1, or 0 without a zone
// connection or when a registration failed.
char gcFeatInit();
char gcMagicInit();
// Nothing to do each frame or at the end; 1.
char gcFeatProc();
char gcMagicProc();
char gcMagicEnd();
char gcFeatEnd();

// The tables once they have arrived in this zone connection, else null (also without one).
u8* gcFeatDataGet();
u8* gcFeatCommandDataGet();
u8* gcMagicDataGet();
// 1 when spell `magicNo` is known: 0 before the spell table has arrived and for a number
// outside 0 to 511.
char gcMagicIsKnown(int magicNo);

// Table-2 handlers: each copies its table whole (a later record replaces it), marks it as
// arrived and returns 1; a record shorter than its table changes nothing.
char RecvFeatData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvCommandData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMagicData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
