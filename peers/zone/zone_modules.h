// The zone peer's modules: the server side of each part of the zone protocol, one file each,
// registered with the core (zone_core.h) by attachZoneModules. A new module is a file with its
// attach function, listed in zone_modules.cpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "peers/zone/zone_core.h"

namespace peers::zonepeer {

// What a module's code reaches of the core.
class ZoneModuleBase : public ZoneModule {
 protected:
  explicit ZoneModuleBase(ZoneCore& c) : core(c), scenario(c.scenario), statsMu(c.statsMu) {}
  void note(const Session& s, const std::string& what) { core.note(s, what); }
  void queue(Session& s, std::vector<u8> rec, const std::string& what) { core.queue(s, std::move(rec), what); }
  static std::string recordName(const std::vector<u8>& r) { return ZoneCore::recordName(r); }

  ZoneCore& core;
  const ZoneScenario& scenario;
  std::mutex& statsMu;
};

// Registers every module with the core, in the order their handlers were written.
void attachZoneModules(ZoneCore& core);

void attachLogin(ZoneCore& core);        // zone_login.cpp: the log-in request and its record
void attachConnection(ZoneCore& core);   // zone_connection.cpp: log-out, zone change, NETEND, status
void attachCharacters(ZoneCore& core);   // zone_characters.cpp: the zone's characters
void attachStatus(ZoneCore& core);       // zone_status.cpp: the own status, fishing, scenario items
void attachEvents(ZoneCore& core);       // zone_events.cpp: event and effect ends, passwords
void attachFragments(ZoneCore& core);    // zone_fragments.cpp: the message of the day
void attachItems(ZoneCore& core);        // zone_items.cpp: the items the session carries
void attachGroups(ZoneCore& core);       // zone_groups.cpp: the group table
void attachBlackList(ZoneCore& core);    // zone_black.cpp: the ignore list
void attachPreferences(ZoneCore& core);  // zone_preferences.cpp: the server-kept preferences
void attachShops(ZoneCore& core);        // zone_shops.cpp: the shop and the guild shops
void attachSynthesis(ZoneCore& core);    // zone_synthesis.cpp: synthesis
void attachTrade(ZoneCore& core);        // zone_trade.cpp: the trade with another character
void attachLootPool(ZoneCore& core);     // zone_loot.cpp: the loot pool and its draw
void attachEquipment(ZoneCore& core);    // zone_equipment.cpp: equipment, inspection, comments
void attachPost(ZoneCore& core);         // zone_post.cpp: the delivery box
void attachAuction(ZoneCore& core);      // zone_auction.cpp: the auction house
void attachBazaar(ZoneCore& core);       // zone_bazaar.cpp: the bazaars
void attachTracking(ZoneCore& core);     // zone_tracking.cpp: the map group and tracking
void attachGm(ZoneCore& core);           // zone_gm.cpp: the GM commands
void attachChat(ZoneCore& core);         // zone_chat.cpp: chat lines, tells and their answers
void attachPlayer(ZoneCore& core);       // zone_player.cpp: the player commands' requests
void attachHelpDesk(ZoneCore& core);     // zone_helpdesk.cpp: GM parameters, GM notices, reports
void attachRoomServices(ZoneCore& core);  // zone_room_services.cpp: room storage, pots, job change
void attachConquest(ZoneCore& core);     // zone_conquest.cpp: the region-control standings
void attachRoom(ZoneCore& core);         // zone_room.cpp: the room storage, the furniture layout

// The room storage (container 1) as the records the session queued told the client: item,
// count, lock and the 24 attribute bytes of each place (growth step, flags, the laid-out cell).
// zone_room.cpp keeps it for both room modules.
struct RoomPlace {
  u16 itemNo = 0;
  u32 count = 0;
  u8 lock = 0;
  std::array<u8, 24> attr{};
};
inline constexpr u8 kRoomStorage = 1;
inline constexpr u8 kRoomPlaces = 81;
struct RoomStorage : SessionState {
  std::array<RoomPlace, kRoomPlaces> places;
};

// The item number the session told the client it carries at inventory place `work` (the
// inventory, category 0); 0 for none (zone_items.cpp).
u16 carriedItem(Session& s, int work);
// The carried inventory changed as a server-side exchange changes it, each changed place
// answered with its ITEM_LIST record (zone_items.cpp). takeCarried: `count` (all of it at
// most) out of `place`, the money from place 0; a locked or empty place stays. giveCarried:
// `count` of `itemNo` in, the money into place 0, an item onto an unlocked stack of it that
// stays within 99, else into the first free place. Both false when nothing changed.
bool takeCarried(ZoneCore& core, Session& s, int place, u32 count);
bool giveCarried(ZoneCore& core, Session& s, u16 itemNo, u32 count);
// A shop's trade in the session's inventory (zone_items.cpp): `count` of `itemNo` bought for
// `cost` (onto a stack of that item that is not locked and holds them, else the first free
// place from 1), or `count` sold from inventory place `place` for `proceeds`; the changed place
// and the money (place 0) are queued as ITEM_LIST records. False, with the reason in `why` and
// nothing queued, when the money, a free place or the items are missing.
bool carriedBuy(ZoneCore& core, Session& s, u16 itemNo, u32 count, u32 cost, std::string* why);
bool carriedSell(ZoneCore& core, Session& s, u8 place, u32 count, u32 proceeds, std::string* why);
// Whether the session reported the character at `actIndex` with `uniqueNo` (not 0)
// (zone_characters.cpp).
bool reportedCharacter(Session& s, u16 actIndex, u32 uniqueNo);
// The ignore list the peer holds for a character (zone_black.cpp).
std::vector<ZoneBlackEntry> heldBlackList(ZoneCore& core, u32 uniqueNo);
// The preference record the peer holds for a character (zone_preferences.cpp).
std::array<u8, kZonePreferenceSize> heldPreferences(ZoneCore& core, u32 uniqueNo);
// The job change (zone_connection.cpp): `main` and `support` the new jobs, 0 keeping one; the
// client status with the new jobs and levels goes out (both halves). False, the reason in
// `why` and the status sent again unchanged, for a job past 15 or one job as both.
bool changeOwnJob(ZoneCore& core, Session& s, u8 main, u8 support, std::string* why);

}  // namespace peers::zonepeer
