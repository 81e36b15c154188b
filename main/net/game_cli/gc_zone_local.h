// What the zone connection's files share among themselves.
#pragma once

#include "main/net/game_cli/gc_zone.h"

inline constexpr const char* kGcZoneFile = "gczone";
inline constexpr int kGcZoneTimeOutCode = 4001;

// Receive error counters beyond the ones the exchange defines: a datagram from another sender
// than the zone server, and a sub-packet that runs past its datagram or is shorter than its
// command's least size.
inline constexpr int kRecvErrForeign = 6;
inline constexpr int kRecvErrMalformed = 7;

extern GC_ZONE_SYS ZoneSys;

// The record was opened by gcZoneSendQueOpen, without a server.
bool gcZoneDetached();
// Clears all of ZoneSys.
void gcZoneSysClear();
// The state letter of a flag word (a blank when no lettered bit is set).
char gcZoneStateLetter(u32 flg);
// Whether table 1 is held back: from a log-in that returns from the platform or from a job
// change until the return scene has run.
inline bool gcZoneTable1Held(u32 flg) {
  return ((flg & GC_ZONE_FLG_1) && !(flg & GC_ZONE_FLG_2)) || ((flg & GC_ZONE_FLG_3) && !(flg & GC_ZONE_FLG_4));
}

// Counts a sub-map change asked for (gcZoneSubMapChangeQueued reads the count back).
void gcZoneSubMapChangeNote(int kind, u16 no);
