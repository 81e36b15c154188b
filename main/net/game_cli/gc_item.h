// The item module: the player's three item containers as the zone server reports them, the
// item requests, and the state of the trade and the loot pool (source "gcitem"). Its state is
// GC_ZONE::ItemSys. Records and behaviour: docs/zone-protocol.md ("Items").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// Containers (the item category of the save data): 0 carried inventory, 1 room storage,
// 2 closet. Each has 81 slots; slot 0 holds the money (item 0xFFFF, the amount as quantity),
// items lie in slots 1 to capacity - 1.
inline constexpr int kGcItemContainers = 3;
inline constexpr int kGcItemSlots = 81;
inline constexpr u16 kGcItemMoney = 0xFFFF;

struct GC_ITEM_HEAD {
  u16 ItemNo;     // 0 empty, 0xFFFF money
  u8 ItemIndex;   // the slot's own number
  u32 stack;      // quantity
  u8 LockFlg;     // lock state as the server sends it
  u32 Price;      // price reported with the attributes
};

// One slot.
struct GC_ITEM_DATA {
  GC_ITEM_HEAD Head;
  u8 Data[24];  // the item's attribute bytes as the server sends them
};
static_assert(sizeof(GC_ITEM_DATA) == 40);

// ---- trade --------------------------------------------------------------------------------------

inline constexpr int kGcItemTradeSlots = 10;  // slot 0 money, 1 to 9 items

enum GC_ITEM_TRADE_MODE : s32 {
  GC_ITEM_TRADE_MODE_NONE = 0,
  GC_ITEM_TRADE_MODE_REQ = 1,      // a trade was asked of the player
  GC_ITEM_TRADE_MODE_START = 2,
  GC_ITEM_TRADE_MODE_LIST = 3,     // the other side's offer changed
  GC_ITEM_TRADE_MODE_MAKE = 4,
  GC_ITEM_TRADE_MODE_OK = 5,       // the other side confirmed
  GC_ITEM_TRADE_MODE_CANCELL = 6,
  GC_ITEM_TRADE_MODE_ERR = 7,
  GC_ITEM_TRADE_MODE_END = 8,
};

enum GP_ITEM_TRADE_RES_KIND : s32 {
  GP_ITEM_TRADE_RES_KIND_START = 0,
  GP_ITEM_TRADE_RES_KIND_CANCELL = 1,
  GP_ITEM_TRADE_RES_KIND_MAKE = 2,
  GP_ITEM_TRADE_RES_KIND_MAKECANCELL = 3,
  GP_ITEM_TRADE_RES_KIND_ERR_ETC = 4,
  GP_ITEM_TRADE_RES_KIND_ERR_NOSEARCHYOU = 5,
  GP_ITEM_TRADE_RES_KIND_ERR_NOWREQ = 6,
  GP_ITEM_TRADE_RES_KIND_ERR_YOUTRADE = 7,
  GP_ITEM_TRADE_RES_KIND_ERR_LOGOUT = 8,
  GP_ITEM_TRADE_RES_KIND_END = 9,
};

// The player's own offer in one trade slot, as the server acknowledged it.
struct GC_ITEM_TRADE_MYLIST {
  u32 ItemNum;    // quantity
  u16 ItemNo;
  u8 ItemIndex;   // carried-inventory slot
};

struct GC_ITEM_TRADE {
  GC_ITEM_DATA ItemTbl[kGcItemTradeSlots];         // the other side's offer by trade slot
  GC_ITEM_TRADE_MYLIST MyList[kGcItemTradeSlots];  // the player's own, acknowledged
  GC_ITEM_TRADE_MODE Mode;
  GP_ITEM_TRADE_RES_KIND Res;  // kind of the last trade answer
  u16 YouTradeCounter;         // version of the other side's offer, echoed in the answers
  u8 ItemFreeNum;              // free inventory slots the other side reports
  u8 Trg;                      // 1 on every change; the trade window resets it
};

// ---- loot pool ----------------------------------------------------------------------------------

inline constexpr int kGcTrophyNum = 10;

enum GC_ITEM_TROPHY_ENTRY_KIND : s32 {
  GC_ITEM_TROPHY_ENTRY_KIND_NONE = 0,
  GC_ITEM_TROPHY_ENTRY_KIND_NO = 1,   // passed
  GC_ITEM_TROPHY_ENTRY_KIND_YES = 2,  // entered
};

enum GC_TROPHY_TRG : s32 {
  GC_TROPHY_TRG_NONE = 0,
  GC_TROPHY_TRG_LIST = 1,      // an entry was added or emptied
  GC_TROPHY_TRG_SOLUTION = 2,  // a draw result arrived
};

// One pool entry.
struct GC_TROPHY {
  u8 Use;  // 0 never used, 2 in the pool, 3 gone
  GC_ITEM_DATA Item;
  GC_ITEM_TROPHY_ENTRY_KIND Entry;  // the player's choice
  s16 Point;                        // the player's own points
  s16 LootPoint;                    // the leading points
  u32 LootUniqueNo;
  u32 LootActIndex;
  u32 TragetUniqueNo;  // the defeated enemy the item came from
  u32 itemUpdateTime;  // the entry's start time as the server sends it
};

// ---- the module's block -------------------------------------------------------------------------

struct GC_ITEM_SYS {
  GC_ITEM_DATA ItemTbl[kGcItemContainers][kGcItemSlots];
  u32 iLookItem;        // cursor of the container walk (slot number)
  GC_ITEM_DATA* pItem;  // next slot of the walk, null when it ended
  GC_ITEM_TRADE Trade;
  GC_TROPHY TrophyTbl[kGcTrophyNum];
  GC_TROPHY_TRG Trg;
  s8 TrophyNum;  // entries in the pool
  u8 ItemNum[kGcItemContainers];  // capacity of each container
  u32 nUpdateCount;  // item-same records with state 1 in this zone connection
};

// Registers the handlers (table 2), clears the block and numbers every slot; 1, or 0 when a
// registration fails (no zone connection).
char gcItemInit();

// Receive handlers (table 2). Each returns 1 when it used the record, 0 for a record too short
// for its fields or naming no slot (reported, nothing changed).
char RecvItemMax(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemAttr(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemSame(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvChannelItem(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvChannelState(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemPresent(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// The slot's record (container 0-2, slot 0-80): slot 0 (money) always, read as item 0xFFFF
// with quantity 0 while nothing was reported; another only when it holds an item; null
// otherwise or without a zone connection.
GC_ITEM_DATA* gcItemIndex(int container, int slot);
// A walk over the occupied slots of one container, slot 0 to 80: Start gives the first, Next
// each following one, null at the end. One walk at a time.
GC_ITEM_DATA* gcItemLookStart(int container);
GC_ITEM_DATA* gcItemLookNext();
// The container's capacity as the server reported it; 255 without a zone connection.
int gcItemMaxSpaceGet(int container);
// Empty slots among 1 to capacity - 1 (never past the table); -1 without a zone connection.
int gcItemSpaceNumGet(int container);
// The first empty slot of the carried inventory: 1 and its number, or 0 when it is full.
char gcItemOneSpeaceGet(u8* pIndex);
// The first Num empty slots of the carried inventory in slot order: 1 and their numbers
// (when pIndex is not null), or 0 when there are fewer (pIndex untouched).
char gcItemFreeSpaceGet(u8* pIndex, int Num);

// Requests: 1 when queued; 0 without a zone connection or queue slot (reported).
char gcItemUseSet(u8 PropertyItemIndex, u32 UniqueNo, u16 ActIndex);
char gcItemDumpSet(u8 Category, u8 ItemIndex, u32 ItemNum);
char gcItemMovSet(u8 Category1, u8 ItemIndex1, u8 Category2, u8 ItemIndex2, u32 ItemNum);
char gcItemAttrReqSet(u8 Category, u8 ItemIndex);
// Asks for the whole list; once queued, all three containers are emptied (every slot
// record, its number too) for the answer to refill.
char gcItemListReqSet();
char gcItemStackSet(u32 Category);
char gcItemDebugMakeSet(u16 ItemNo, u32 ItemNum);

// Empties the whole loot pool (every entry, its trigger and count): leaving a group clears it.
// The rest of the loot pool is in gc_trophy.h, the trade in gc_trade.h.
void gcItemTrophyAllClear();
