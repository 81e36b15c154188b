// The delivery-box module (source "gcpost"): the client's copy of the player's two boxes of
// eight slots as the zone server keeps them (box 1 incoming, box 2 outgoing), the requests of
// client command 77 (GP_CLI_COMMAND_PBX) and the handlers of the server's replies (command 75)
// that the zone session's reply routing (main/actor/atelnet/atel_post.h) hands on by
// sub-command. The copy changes only from replies; what changed is marked in the change-bit
// word Post_DirtyBit, which the delivery-box and post windows read and clear. Every request
// and reply is written to the network warning log. Its state is GC_ZONE::PostSys; records:
// docs/zone-protocol.md ("Delivery box").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

inline constexpr int kGcPostBoxNum = 8;       // slots of a box
inline constexpr int kGcPostNameSize = 16;    // a character name field
inline constexpr int kGcPostItemWorkMax = 80; // the last item work place a request may name

// Box numbers (BoxNo) and sub-commands (Command).
inline constexpr int GC_POST_BOX_INC = 1;
inline constexpr int GC_POST_BOX_OUT = 2;
namespace post_com {
enum : int {
  COM_NONE = 0, COM_WORK = 1, COM_SET = 2, COM_SEND = 3, COM_CANCEL = 4, COM_CHECK = 5,
  COM_RECV = 6, COM_CONFIRM = 7, COM_ACCEPT = 8, COM_REJECT = 9, COM_GET = 10, COM_CLEAR = 11,
  COM_QUERY = 12, COM_DELI_OPEN = 13, COM_POST_OPEN = 14, COM_POSTAL_CLOSE = 15,
};
}  // namespace post_com

// Slot states (Stat).
namespace post_stat {
enum : u32 {
  NONE = 0, SET = 1, SEND_GOING = 2, SEND_DONE = 3, CANCEL_GOING = 4, CANCEL_DONE = 5,
  RECV_INC = 6, RECV_DONE = 7, ACCEPTED_BY = 8, REJECTED_BY = 9, ACCEPTING = 10, ACCEPT = 11,
  REJECTING = 12, REJECT = 13, GET = 14,
};
}  // namespace post_stat

// Post_DirtyBit.
inline constexpr u32 kPostDirtyOutSlots = 0x000000FF;    // bit n: outgoing slot n changed state
inline constexpr u32 kPostDirtyOutCount = 0x00000800;    // Post_UseCount_out set
inline constexpr u32 kPostDirtyIncSlots = 0x000FF000;    // bit 12 + n: incoming slot n
inline constexpr u32 kPostDirtyIncCount = 0x00800000;    // Post_UseCount_inc set
inline constexpr u32 kPostDirtyReceipt = 0x01000000;     // Post_receiptArrival set
inline constexpr u32 kPostDirtyPost = 0x02000000;        // Post_postArrival set
inline constexpr u32 kPostDirtyReply = 0x04000000;       // a reply arrived
inline constexpr u32 kPostDirtyChanged = 0x10000000;     // a slot state or a use count changed

// SAVE_ITEM_KIND, the Kind of a slot's item.
enum SAVE_ITEM_KIND : u32 {
  SAVE_ITEM_KIND_NONE = 0, SAVE_ITEM_KIND_NORMAL, SAVE_ITEM_KIND_EVENT, SAVE_ITEM_KIND_FISH,
  SAVE_ITEM_KIND_WEAPON, SAVE_ITEM_KIND_ARMOR, SAVE_ITEM_KIND_COMLINK, SAVE_ITEM_KIND_USEITEM,
  SAVE_ITEM_KIND_XTAL, SAVE_ITEM_KIND_GOLD, SAVE_ITEM_KIND_FURNITURE, SAVE_ITEM_KIND_SEED,
  SAVE_ITEM_KIND_POT, SAVE_ITEM_KIND_MATERIA, SAVE_ITEM_KIND_END,
};

// The two sides of a slot: the send side (outgoing states) and the receive side (incoming
// states) share their offsets. A name copied from a reply always ends within its field.
struct GC_POST_SEND {
  char To[kGcPostNameSize];  // the addressee
  u32 RequestID;
  u32 RequestTime;
  s32 ItemWorkNo;            // the item's place in the sender's work
};
struct GC_POST_RECV {
  char From[kGcPostNameSize];  // the sender
  u32 RequestID;
  u32 RequestTime;
  s32 OpponentPBoxNo;          // the slot in the sender's box
};
union GC_POST_TAG {
  GC_POST_SEND Send;
  GC_POST_RECV Recv;
};
static_assert(sizeof(GC_POST_TAG) == 28);

// The client copy of one slot; the reply's GP_POST_BOX_STATE has the same 44-byte layout.
struct GC_POST_BOX {
  u32 Stat;
  GC_POST_TAG pbox_tag;
  u16 ItemNo;
  u16 pad;
  u32 Kind;   // SAVE_ITEM_KIND
  u32 Stack;
};
static_assert(sizeof(GC_POST_BOX) == 44);

// The module's block (GC_ZONE::PostSys).
struct GC_POST_SYS {
  s32 Post_LastCommand;  // sub-command of the last reply
  s32 Post_LastResult;   // its result
  u32 Post_DirtyBit;
  s32 Post_UseCount_out;
  GC_POST_BOX PostBoxCli_out[kGcPostBoxNum];
  s32 Post_receiptArrival;
  s32 Post_postArrival;
  s32 Post_UseCount_inc;
  GC_POST_BOX PostBoxCli_inc[kGcPostBoxNum];
};

// ---- requests (command 77): 1 when queued, 0 when refused or the queue had no slot -----------
// box -1 names no box, pwork -1 all slots or none. The argument checks: docs/zone-protocol.md.
signed char SendReqPost_work(int box, int pwork);
signed char SendReqPost_set(int box, int pwork, int iwork, int stacks, const char* to);
signed char SendReqPost_send(int box, int pwork);
signed char SendReqPost_cancel(int box, int pwork);
signed char SendReqPost_check(int box);
signed char SendReqPost_recv(int box, int pwork, int n);
signed char SendReqPost_confirm();
signed char SendReqPost_accept(int box, int pwork);
signed char SendReqPost_reject(int box, int pwork);
signed char SendReqPost_get(int box, int pwork, int iwork);
signed char SendReqPost_clear(int box, int pwork);
signed char SendReqPost_query(const char* whom);
// Opens the delivery-box (13) or post (14) mode, or closes both (15); 0 for another com.
signed char SendReq_Post_Delivery_Control(int com);

// ---- replies (command 75), by sub-command 1 to 12 ----------------------------------------------
// Each takes the reply record (shorter than its 60 bytes: reported, nothing changed) and
// returns 1 when it read it; the routing does not look at the result. Without a zone record
// only the log is written.
char ReplyReqPost_work(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_set(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_send(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_cancel(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_check(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_recv(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_confirm(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_accept(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_reject(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_get(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_clear(GC_ZONE* pZone, GP_GAME* pRecv);
char ReplyReqPost_query(GC_ZONE* pZone, GP_GAME* pRecv);

// ---- the copy ----------------------------------------------------------------------------------
// The name of a result code ("(unknown)" for one not known).
const char* getPBXresStr(int code);
// The name of a sub-command ("COM_???" from 16 on) and of a slot state ("???" from 15 on).
const char* getPBXcomStr(int command);
const char* getPBXstatStr(u32 stat);
// Updates `client` (a slot of box `box`, slot number pwork) from a reply's 44-byte slot state:
// the state and both sides copied, the item zeroed for NONE; a changed state sets the slot's
// bit and bit 28 for box 1 or 2. 0 when an argument is missing or pwork is outside 0..7.
char updatePostBoxCli(GC_ZONE* pZone, int box, int pwork, GC_POST_BOX* client, const unsigned char* state);
// The lowest outgoing slot whose change bit is set, that bit cleared; -1 when none.
int checkPostBoxCli_dirty_outgo(GC_ZONE* pZone);
// The same for the incoming box (bits 12 to 19).
int checkPostBoxCli_dirty_income(GC_ZONE* pZone);
// Writes one slot to the network warning log under `title`.
void dump_postboxCLI(int box, int pwork, const GC_POST_BOX* client, const char* title);
