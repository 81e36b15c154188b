// The synthesis module (source "gccombine"): one synthesis request at a time, the server's answer
// handed to the caller's callback, a pause after the answer before the next synthesis, and the
// synthesis results of other characters nearby as system messages. Its state is
// GC_ZONE::GcCombine; its handlers (server commands 111 and 112) sit in table 2. Records:
// docs/zone-protocol.md ("Synthesis").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

inline constexpr int kGcCombineItemMax = 8;   // ingredients of one synthesis
inline constexpr u32 kGcCombineWaitSec = 31;  // an answer is waited for this long
inline constexpr u32 kGcCombinePauseSec = 10;   // no new synthesis for this long after an answer
inline constexpr u32 kGcCombinePauseGmSec = 3;  // the same with a GM level

// The request (command 150, 34 bytes, its header included): the check byte, the crystal and its
// carried-inventory slot, the ingredients' count (1 to 8), their item numbers and their slots
// (paired by index).
class GP_COMBINE_ASK {
  GC_REC_VIEW(GP_COMBINE_ASK, 34)
  GC_REC_U8(HashNo, 4)
  GC_REC_U16(Crystal, 6)
  GC_REC_U8(CrystalIdx, 8)
  GC_REC_U8(Items, 9)
  GC_REC_U16N(ItemNo, 10, kGcCombineItemMax)
  std::uint8_t TableNo(int i) const { return b_[26 + (i % kGcCombineItemMax)]; }
  void SetTableNo(int i, std::uint8_t v) { b_[26 + (i % kGcCombineItemMax)] = v; }
};
static_assert(sizeof(GP_COMBINE_ASK) == 34);

// The answer (command 111, 34 bytes): the result, the grade, the product and its count, the
// ingredients lost, and the skills raised (kind and amount, four each).
class GP_COMBINE_ANS {
  GC_REC_VIEW(GP_COMBINE_ANS, 34)
  GC_REC_U8(Result, 4)
  GC_REC_S8(Grade, 5)
  GC_REC_U8(Count, 6)
  GC_REC_U16(ItemNo, 8)
  GC_REC_U16N(BreakNo, 10, kGcCombineItemMax)
  std::int8_t UpKind(int i) const { return static_cast<std::int8_t>(b_[26 + (i % 4)]); }
  std::int8_t UpLevel(int i) const { return static_cast<std::int8_t>(b_[30 + (i % 4)]); }
};
static_assert(sizeof(GP_COMBINE_ANS) == 34);

// Receives the answer of the synthesis it was given with; the record is valid during the call.
using GC_COMBINE_FUNC = void (*)(const GP_COMBINE_ANS* pAns);

enum GC_COMBINE_STATUS : s32 {
  GC_COMBINE_STATUS_IDLE = 0,
  GC_COMBINE_STATUS_QUEUED = 1,   // the request is in the send queue
  GC_COMBINE_STATUS_WAIT = 2,     // waiting for the answer
  GC_COMBINE_STATUS_CALL = 3,     // the answer is being handed to the callback
  GC_COMBINE_STATUS_PAUSE = 4,    // the answer came; the pause runs
};

struct GC_COMBINE {
  s32 Status;
  GC_COMBINE_FUNC user;
  u32 KeyTime;   // network-clock seconds when the answer arrived
  u32 KeyTime2;  // when the request was made
};
using GC_COMBINE_SYS = GC_COMBINE;

char gcInitCombine();
// The step: gives up a wait after 31 seconds, ends the pause after 10 (3 with a GM level).
char gcProcCombine();
char gcEndCombine();

// 1 when a synthesis may start now (the module is idle), else 0.
char gcCheckCombine();
// Starts a synthesis: when idle and the request was queued, keeps the callback and waits for
// the answer (1); otherwise 0 with nothing changed. The caller's record is prepared in place.
char gcCombine(GP_COMBINE_ASK* ask, GC_COMBINE_FUNC callback);
// Prepares the caller's record (EncodeCombine) and queues it: 1, or 0 without a queue slot.
// A record with no ingredient or more than eight is refused (0) before anything is taken.
char gcSendCombine(GP_COMBINE_ASK* ask);
// Sorts the first Items ingredients by item number (their slots move with them) and sets the
// check byte: (Crystal x 31 + the first ingredient x 17 + Items x 7 + 0x5A) mod 256.
void EncodeCombine(GP_COMBINE_ASK* ask);

// Table-2 handlers: the answer to the own synthesis (111), another character's result (112).
char gcRecvCombine(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvCombineInfo(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
