// The auction-house module (source "gcauction"): the client's copy of the player's auction box
// of eight slots as the zone server keeps it, the requests of client command 78
// (GP_CLI_COMMAND_AUC) and the handlers of the server's replies (command 76) that the zone
// session's reply routing (main/actor/atelnet/atel_post.h) hands on by sub-command. The copy
// changes only from replies; a request clears its slot's change bit and the reply sets it
// again. Every request and reply is written to the network warning log. Its state is
// GC_ZONE::AucSys; records: docs/zone-protocol.md ("Auction house").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

inline constexpr int kGcAucBoxNum = 8;              // slots of the auction box
inline constexpr int kGcAucPriceMax = 999999999;    // the highest price a request may name
inline constexpr int kGcAucBidStacksMax = 99;
inline constexpr int kGcAucItemWorkMax = 80;

// Sub-commands (Command).
namespace auc_com {
enum : int {
  NONE = 0, BARE_TRANSFER = 1, MOPEN = 2, MCLOSE = 3, ASK_COMMIT = 4, INFO = 5, WORK_CHECK = 10,
  LOT_IN = 11, LOT_CANCEL = 12, LOT_CHECK = 13, BID = 14, GET = 15, CLEAR = 16, SUMMARY = 17,
  HISTORY = 18,
};
}  // namespace auc_com

// Slot states (Stat); a slot is in use whenever its state is not NONE.
namespace auc_stat {
enum : u8 {
  NONE = 0, LOT_SET, LOTIN_GOING, LOTIN_DONE, CANCEL_GOING, CANCEL_DONE, BID_SET, BID_GOING,
  BID_SUCCESS, BID_FAIL, SOLDOUT, SENDBACK, SOLD_POST, BACK_POST, SENDBACK_PEND, SOLDOUT_PEND,
  LOTIN_CHK, BACK_PEND_CHK, SOLD_PEND_CHK, BACK_POST_CHK, SOLD_POST_CHK, SOLD_POST_CHKED,
  BACK_POST_CHKED,
};
}  // namespace auc_stat

// One auction slot, the client copy; the Parcel of the packets has the same 40-byte layout. A
// name copied from a reply always ends within its field.
struct GP_AUC_BOX {
  u8 Stat;
  u8 pad01;
  u8 ItemIndex;
  u8 pad03;
  char Name[16];
  u16 ItemNo;
  u8 ItemQuantity;
  u8 ItemCategory;
  u32 Price;
  u32 MarketNo;
  u32 LotNo;
  u32 TimeStamp;
};
static_assert(sizeof(GP_AUC_BOX) == 40);

// The module's block (GC_ZONE::AucSys).
struct GC_AUC_SYS {
  s32 LastCommand;  // of the last reply handled by the ask-commit, info or a slot handler
  s32 LastResult;
  u32 DirtyBit;     // bit n: slot n was updated by a reply since the last request naming it
  s32 UseCount;     // slots in use, recounted after each slot reply
  // The terms of the last successful ask-commit reply (zeroed by the request).
  s32 MarketNo, Commission, ItemIndex, ItemNo, ItemStacks;
  GP_AUC_BOX AucBoxCli[kGcAucBoxNum];
};

// ---- requests (command 78): 1 when queued, 0 when refused or the queue had no slot -----------
// Argument checks: docs/zone-protocol.md ("Auction house").
signed char SendAuction_Transfer(const void* data, int size);  // debugging: the arguments are only logged
signed char SendAuction_MenuControl(int com);
signed char SendAuction_AskCommit(int commission, int iwork, int itemno, int stacks);
signed char SendAuction_Info();
signed char SendAuction_work(int slot);  // -1: all slots
signed char SendAuction_LotIn(int slot, int iwork, int price, int stacks);
signed char SendAuction_LotCancel(int slot);
signed char SendAuction_LotCheck(int slot);
signed char SendAuction_Bid(int slot, int itemno, int price, int stacks);
signed char SendAuction_Get(int slot);
signed char SendAuction_Clear(int slot);

// ---- replies (command 76) ---------------------------------------------------------------------
// Each takes the reply record and returns 1; a record shorter than its 60 bytes is reported
// and changes nothing, and without a zone record only the log is written.
char RecvAuction_MenuControl(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_AskCommit(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Info(GC_ZONE* pZone, GP_GAME* pRecv);
// The slot replies, one behaviour: a slot 0 to 7 is updated from the parcel whatever the
// result, and the use count recounted.
char RecvAuction_work(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_LotIn(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_LotCancel(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_LotCheck(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Bid(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Get(GC_ZONE* pZone, GP_GAME* pRecv);
char RecvAuction_Clear(GC_ZONE* pZone, GP_GAME* pRecv);

// ---- the copy ------------------------------------------------------------------------------------
// Copies the parcel (40 bytes) into slot `slot` and sets its change bit; nothing when an
// argument is missing or slot is outside 0..7.
void updateAucBoxWork(GC_AUC_SYS* sys, int slot, const unsigned char* parcel);
// UseCount = the slots whose state is not NONE.
void updateAucBoxUseCount(GC_AUC_SYS* sys);
// Writes a packet of 60 bytes to the network warning log: dir 'S' sent, 'R' received.
void dump_AUC_packet(char dir, const unsigned char* packet);
// Writes slots first..last (bounded to 0..7) of the current zone's copy to the log.
void dumpAucBoxWork(int first, int last);
// Names for the log: sub-command, slot state and result.
const char* getAUCcomStr(int command);
const char* getAUCstatStr(int stat);
const char* getAUCresStr(int result);
