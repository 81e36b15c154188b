// The equipment module (source "gcequip"): which carried-inventory slot is equipped in each of
// the sixteen equipment slots, the equipment changes, the inspection of another character's
// equipment (the request, the answer's records, the option data that comes with them), the
// player's search comment (loaded from the local cache and sent once per zone connection when
// first needed, and again on every change) and the inspect message text. Its state is
// GC_ZONE::EquipSys; its handlers (server commands 79, 80, 201, 202) sit in table 2. Records:
// docs/zone-protocol.md ("Equipment, inspection and search comment").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// The equipment slots; END marks an empty entry of the inspection table.
enum SAVE_EQUIP_KIND : s32 {
  SAVE_EQUIP_KIND_RIGHTHAND = 0,
  SAVE_EQUIP_KIND_LEFTHAND = 1,
  SAVE_EQUIP_KIND_BOW = 2,
  SAVE_EQUIP_KIND_ARROW = 3,
  SAVE_EQUIP_KIND_HEAD = 4,
  SAVE_EQUIP_KIND_BODY = 5,
  SAVE_EQUIP_KIND_ARM = 6,
  SAVE_EQUIP_KIND_LEG = 7,
  SAVE_EQUIP_KIND_FOOT = 8,
  SAVE_EQUIP_KIND_NECK = 9,
  SAVE_EQUIP_KIND_BELT = 10,
  SAVE_EQUIP_KIND_RIGHTEAR = 11,
  SAVE_EQUIP_KIND_LEFTEAR = 12,
  SAVE_EQUIP_KIND_RIGHTFINGER = 13,
  SAVE_EQUIP_KIND_LEFTFINGER = 14,
  SAVE_EQUIP_KIND_BACKPACK = 15,
  SAVE_EQUIP_KIND_END = 16,
};
inline constexpr int kGcEquipSlots = SAVE_EQUIP_KIND_END;
inline constexpr int kGcUserMessageSize = 128;     // the search comment's field
inline constexpr int kGcInspectMessageSize = 123;  // the inspect message's field

// Per equipment slot: the carried-inventory slot equipped there (0 nothing).
struct GC_EQUIP_DATA {
  SAVE_EQUIP_KIND EquipKind;
  u8 ItemIndex;
};

// An entry of the inspected character's table: its item by equipment slot (kind END: empty).
struct GC_EQUIP_INFO {
  SAVE_EQUIP_KIND EquipKind;
  u16 ItemNo;
};

// The inspected character's option data: its jobs and levels and its chat-group item (the
// packed chat-group name and the item's colour nibbles).
struct GC_EQUIP_OPT {
  u8 job[2];  // main, support
  u8 lvl[2];
  u8 comlinkName[16];
  u16 comlinkR : 4;
  u16 comlinkG : 4;
  u16 comlinkB : 4;
  u16 comlinkA : 4;
  u16 comlinkItemNo;  // 0: no chat-group item
};
static_assert(sizeof(GC_EQUIP_OPT) == 24);

struct GC_EQUIP_SYS {
  GC_EQUIP_DATA EquipTbl[kGcEquipSlots];
  u32 iLookEquip;          // the walk's next slot
  GC_EQUIP_DATA* pEquip;   // the walk's last entry
  GC_EQUIP_INFO InspectTbl[kGcEquipSlots];
  u32 inspectTargetActIndex;
  u32 inspectTargetUniqNumber;
  u32 inspectRecvCount;    // item records received; bit 7 once the option record has come
  GC_EQUIP_OPT inspectOption;
  u32 userMessageCount;    // 0 until the comment was sent in this zone; then the activity count
  char userMessage[kGcUserMessageSize];
  u32 userMessageType;     // 0 after a first start, 1 set by the player
  u8 inspectWindowOpened;  // the inspection window was opened for the current target
};

inline constexpr u32 kGcInspectOptionBit = 0x80;  // of inspectRecvCount

// Registers the handlers of 80, 201, 79 and 202 in table 2 and clears the block: each slot
// {its kind, 0}, each inspection entry {END, 0}. 1, or 0 without a zone connection or when a
// registration failed.
char gcEquipInit();

// A walk over the slots 0 to 15 that hold an inventory slot (not 0): Start gives the first,
// Next each following one, null at the end (and without a zone connection).
GC_EQUIP_DATA* gcEquipLookStart();
GC_EQUIP_DATA* gcEquipLookNext();

// Requests; 1 when queued, else 0 (reported).
// Equips inventory slot `slot` (0 takes off) in equipment slot `equipKind` (0-15; another is
// refused). Keys equipKind + 1: a second change of the slot replaces an unsent first one.
char gcEquipChangeSet(int equipKind, u8 slot);
// Asks for the character's equipment; once queued the character becomes the inspection's
// target, the count and the option data are cleared (the table is cleared separately).
char gcEquipStartInspect(u32 actIndex, u32 uniqueNo);
// The player's inspect (bazaar) message: at most 123 bytes, a NUL only when shorter.
char gcInspectMessageSet(const char* text);

// Resets the inspection table ({END, 0} each), the target, the count and the option data; 1.
char gcEquipClearInspectTable();
// The inspected character's unique number and actor index; 0 without a zone connection.
u32 gcEquipInspectedUniqNo();
u16 gcEquipInspectedActIndex();
// The first inspection entry after `previous` (an entry of the table; from slot 0 when null)
// whose kind is not END; null when none is left, for a pointer outside the table and without
// a zone connection. The caller passes back the entry it got to go on.
GC_EQUIP_INFO* gcEquipInspectedItem(const GC_EQUIP_INFO* previous);
// The option data once its record has come (bit 7 of the count), else null.
GC_EQUIP_OPT* gcEquipInspectOption();

// The search comment. Ready makes sure it was loaded and sent in this zone connection (once;
// the first zone after the program's start sends it empty with type 0): 1, 0 without a zone
// connection. Get copies the 128 bytes, the last one 0 (1; 0 without a zone connection or a
// buffer). Set stores the player's text with type 1; SetWithType a text of at most 127 bytes
// with the type, saves both in the local cache and sends the comment: 1 when queued.
char gcUserMessageReady();
char gcUserMessageGet(char* buffer);
char gcUserMessageSet(const char* text);
char gcUserMessageSetWithType(u32 type, const char* text);

// Table-2 handlers. Each returns 1; a record shorter than its layout changes nothing.
char RecvEquipList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEquipClear(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEquipInspect(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvInspectMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// ---- the search client's files (gc_cache.cpp) -------------------------------------------------
// The client's install time ("tzvmusr.sys" in the temporary directory, made at the first read)
// and the size of that read; the search comment ("tzvmusr.msg" of the character): Load leaves
// type 0 and an empty text when nothing was saved and copies within size bytes.
u32 gcCacheGetInstallTime();
u8 gcCacheGetInstallTimeSize();
void gcCacheLoadUserMessage(u32* type, char* text, int size);
void gcCacheSaveUserMessage(u32 type, const char* text);
// Forgets the kept install time (the next read goes to the file again).
void gcCacheForgetInstallTime();
// The files' records as read (`size` the read's result): the install time of a valid record
// (false for a short read or a zero mark), and the comment and its type from a whole 144-byte
// record (else nothing is changed), copied within `bufsiz` bytes.
bool gcCacheInstallRecordTime(const u8* rec, int size, u32* time);
void gcCacheUserMessageFromRecord(const u8* rec, int size, u32* type, char* message, int bufsiz);
