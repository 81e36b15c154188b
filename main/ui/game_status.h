// Game-status checks and look-ups (roCommon): whether the own character rides, fishes,
// synthesises, rests or sits, whether an action may start now (with the refusal in the message
// store), whether another character is hostile, and small look-ups into the zone's item
// containers, the chat-group items, the key-item bits and the zone names. Nothing here sends
// a request.
#pragma once

#include "console/ee/types.h"

class VmActor;
class VmAtelBuff;

// The number of entries of the zone session's character table (ActerBuffPtr).
inline constexpr int kRoAtelBuffNum = 1793;

// What the window framework reads of a character buffer (VmAtelBuff, main/actor/atelnet).
struct RoAtelView {
  u32 GuideNo = 0;
  u32 UniqueNo = 0;
  VmActor* actp = nullptr;
  const char* name = nullptr;  // zero-terminated, lives with the buffer
  u32 ActorInfo = 0;           // character kind bits
  int game_status = 0;         // GAME_STATUS as shown
  int server_statsu = 0;       // GAME_STATUS as the server reported it
  u32 BtTargetID = 0;          // UniqueNo of the character's battle target
  u16 PetIndex = 0;
  u8 HpMax = 0;                // HP percentage
  u8 ResFlag = 0;
  u8 MonsterFlag = 0;
  u8 CharmFlag = 0;
  u8 NpcPetFlag = 0;
};

// What the checks answer without the zone session and the game-state client (a test, a
// tool): no character buffers and no own one (a buffer read stays empty), no zone connection,
// no items and no key items.
namespace ro_status_default {
inline VmAtelBuff* noBuff(int) { return nullptr; }
inline u16 noOwn() { return 0; }
inline void emptyView(const VmAtelBuff*, RoAtelView*) {}
inline int noZone() { return -1; }
inline u8* noItemData(int, int) { return nullptr; }
inline u16 noItem(int) { return 0; }
inline int walkEnd(int) { return -1; }
inline int walkDone() { return -1; }
inline const u8* noKeyItems() { return nullptr; }
}  // namespace ro_status_default

// What the checks ask of the zone session and the game-state client, both above this
// component. The slots start at their ro_status_default answers and are called without a test
// (the zone flags excepted: they start empty); start-up installs them all
// (VmInstallTargetHooks), and its check names a slot still at its start value.
struct RoStatusHooks {
  VmAtelBuff* (*buff_at)(int index) = ro_status_default::noBuff;  // ActerBuffPtr[index], index 0 to 1792
  u16 (*login_act_index)() = ro_status_default::noOwn;            // LoginActIndex
  void (*read_buff)(const VmAtelBuff* b, RoAtelView* out) = ro_status_default::emptyView;
  u32 (*zone_flag)() = nullptr;  // gcZoneFlg()
  // PufZoneFlag of the zone connection, -1 without one.
  int (*puf_zone_flag)() = ro_status_default::noZone;
  // The 24 item-specific bytes of a slot: categories 0 to 2 the containers' ItemTbl (slot
  // below 81), 3 the trade table (slot below 10); null outside a zone connection.
  u8* (*item_data)(int cate, int tbl) = ro_status_default::noItemData;
  // ItemNo of inventory slot tbl (below 81), 0 outside a zone connection.
  u16 (*item_no)(int tbl) = ro_status_default::noItem;
  // The container walk (gcItemLookStart / gcItemLookNext): the ItemNo of each occupied slot
  // in turn, -1 at the end.
  int (*item_look_start)(int cate) = ro_status_default::walkEnd;
  int (*item_look_next)() = ro_status_default::walkDone;
  // ScenarioData.GetItemFlag: 64 bytes, sixteen little-endian words.
  const u8* (*key_item_bits)() = ro_status_default::noKeyItems;
};
void RoStatusSetHooks(const RoStatusHooks& hooks);
const RoStatusHooks& RoStatusGetHooks();

// The character buffer at an actor index: null for an index outside 0 to 1792, an empty
// entry, or until the hooks are installed.
VmAtelBuff* RoAtelAt(u32 index);
// The buffer's fields; false (out left empty) for a null buffer.
bool RoAtelRead(const VmAtelBuff* b, RoAtelView* out);

// GAME_STATUS values read here.
inline constexpr int kGStatBtlIdle = 1;     // G_BTL_IDLE
inline constexpr int kGStatNorDead = 2;     // G_NOR_DEAD
inline constexpr int kGStatBtlDead = 3;     // G_BTL_DEAD
inline constexpr int kGStatPloover = 5;     // G_NOR_PLOOVER (riding)
inline constexpr int kGStatFishing = 6;     // G_NOR_FISHING
inline constexpr int kGStatObl = 7;         // G_NOR_OBL
inline constexpr int kGStatCamp = 33;       // G_CAMP
inline constexpr int kGStatItemMake = 44;   // G_NOR_ITEMMAKE (synthesising)
inline constexpr int kGStatSit = 47;        // G_SIT

// The own character's buffer (ActerBuffPtr at LoginActIndex, LoginActIndex not 0), or null;
// the pet's (ActerBuffPtr at the own buffer's PetIndex, not 0), or null.
VmAtelBuff* RoGetOwn();
VmAtelBuff* RoGetPet();

// Status tests of the own character; 0 without its buffer.
char IsGameStatus(int gstat);  // game_status equals gstat
char IsPloover();              // riding
char IsFishing();              // G_NOR_FISHING only (not the later fishing stages)
char IsCombine();              // server_statsu is G_NOR_ITEMMAKE
char IsHealing();              // G_CAMP or G_NOR_OBL
char IsSitting();              // G_SIT

// 1 with the residence flag (0x100 of the zone flag word); else, when `outside` is set, the
// zone connection's PufZoneFlag (0 without one).
char IsPufHouse(char outside);
// 0 for zone 211, else 1.
char IsFishArea(unsigned int zone);
// Text zone - 100 of string page 21 (full) or of page 4, the latter falling back on text 64
// of page 9; null when missing.
const char* RoGetZoneName(int zone, char full);

// 1 when an action may start; else the reason of the first condition of `bit` that holds
// (0x10 resting, 0x20 sitting, 0x01 riding, 0x02 fishing, 0x04 synthesising, 0x08 residence)
// goes to the message store as an error text of page 7, and 0.
char CheckGameStatus(int bit);

// Whether the character is a hostile target for the player.
char IsEnemy(VmAtelBuff* target);

// Items: the 24 item-specific bytes of a slot (categories 0 to 2 the containers, 3 the trade
// table; null outside a zone connection, for another category or an out-of-range slot), the
// item number of an inventory slot, and whether a container holds an item.
u8* RoGetItemDataCategory(int cate, int tbl);
u16 RoGetItemNo(int tbl);
char RoIsHaveItem(int cate, u16 item);
// The chat-group item of a slot: 0 when there is none or its ComlinkFlg is 0; else its name
// (20 bytes into `name` when given) and colour (0x80RRGGBB, each channel 13 * c + 56 of the
// item's 4-bit field) and 1. RoGetComlinkData is the same for the inventory.
char RoGetComlinkData2(int cate, int tbl, char* name, unsigned long* color);
char RoGetComlinkData(int tbl, char* name, unsigned long* color);

// 1 when key item `bit` (0 to 511) is held.
char RoEventFlag(int bit);
