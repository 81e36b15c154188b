// The black-list module: the player's ignore list as the zone server keeps it (source
// "gcblklist"). Up to 100 entries linked inside a fixed table; the queries the chat, message
// and vote code ask, the black-list window's walk and edits, and a re-ask of the whole list at
// most once a minute while the client has none. Its state is GC_ZONE::GcBlack; its handlers
// (server commands 65 and 66) sit in table 1. Records: docs/zone-protocol.md ("Black list").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

inline constexpr int kGcBlackMax = 100;      // entries of the table
inline constexpr int kGcBlackNameSize = 15;  // name bytes of an entry
inline constexpr int kGcBlackListNum = 12;   // entries of one list record

// One entry as the list keeps it and hands it to the window. On the wire the same 20 bytes:
// ID (u32, little-endian), Name, one pad byte.
struct SAVE_BLACK {
  u32 ID;                        // the character's id
  char Name[kGcBlackNameSize];   // NUL-terminated when shorter
  u8 Dammy;                      // kept 0 in the list, so Name always reads as a terminated text
};
static_assert(sizeof(SAVE_BLACK) == 20);

// An entry of the table: its links (-1 none) and whether it is in use (count -1 free, 0 used).
struct GC_BLK_PTRDATA {
  s8 next;
  s8 before;
  s16 count;
  SAVE_BLACK data;
};

// Called once with (user pointer, Mode of the answer) when the next edit answer arrives.
using GC_BLACK_FUNC = void (*)(void* pUser, char Mode);

// The module's block.
struct GC_BLACK {
  u32 LastReqTime;  // network-clock seconds of the last list request
  s8 Status;        // 0 no list, 1 loaded and idle, 2 a walk under way, 3 an edit answer being applied
  s8 Edited;        // 1 after an edit answer or a complete list, until gcCheckBlackEdited
  s8 Root, Tail;    // first and last entry, -1 empty
  s8 Ptr;           // the walk's next entry
  GC_BLK_PTRDATA List[kGcBlackMax];
  GC_BLACK_FUNC Func;
  void* User;
};
using GC_BLACK_SYS = GC_BLACK;

// The queries' result: 0 done (not listed for the checks), 1 the other outcome, 2 the list is
// not ready (no list yet, a walk under way, or an edit being applied; also without a zone
// connection). A query made while not ready re-asks the server for the list when more than 60
// seconds have passed since the last request.

char gcInitBlack();
char gcEndBlack();
// 1 when a listed entry's name equals name (first 15 bytes), 0 when not, 2 when not ready.
char gcCheckBlack(const char* name);
// 1 when a listed entry has the id, 0 when not, 2 when not ready.
char gcCheckBlackID(u32 id);
// Asks the server to add (mode 0) or remove (mode 1) the entry: 2 when not ready; 0 when the
// request was queued (func and user are then kept for the answer); 1 when no slot was free.
char gcEditBlack(const SAVE_BLACK* entry, char mode, GC_BLACK_FUNC func, void* user);
// The walk: Top gives the first entry and starts it (0), 1 for an empty list, 2 when not
// ready; Next gives the next entry (0), 1 at the end (the walk ends), 2 with no walk under way.
// While a walk is under way the other queries answer 2.
char gcGetBlackTop(SAVE_BLACK** out);
char gcGetBlackNext(SAVE_BLACK** out);
// 1 once after each edit answer and each complete list from the server, else 0.
char gcCheckBlackEdited();
// The table index of the listed entry with that name, -1 when none.
int SearchName(const char* name);
// Unlinks the listed entry with the given entry's name: 1, or 0 (reported) when not listed.
char DelList(const SAVE_BLACK* entry);

// Table-1 handlers: the list (65) and the edit answer (66).
char gcRecvBlackList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvBlackEdit(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
