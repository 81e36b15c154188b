/*
 * Populates one core with the zone peer's modules; attachLogin, attachItems and attachLootPool
 * each hand it a module whose constructor has already registered its handlers.
 */
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

void attachZoneModules(ZoneCore& core) {
  attachLogin(core);
  attachConnection(core);
  attachCharacters(core);
  attachStatus(core);
  attachEvents(core);
  attachFragments(core);
  // Its handlers on queued item records fill the table that takeCarried, giveCarried and
  // carriedBuy read; without them every place would look empty.
  attachItems(core);
  attachGroups(core);
  attachBlackList(core);
  attachPreferences(core);
  attachShops(core);
  attachSynthesis(core);
  attachTrade(core);
  attachLootPool(core);
  attachEquipment(core);
  attachPost(core);
  attachAuction(core);
  attachBazaar(core);
  attachTracking(core);
  attachGm(core);
  attachChat(core);
  attachPlayer(core);
  attachHelpDesk(core);
  attachRoomServices(core);
  attachConquest(core);
  attachRoom(core);
}

}  // namespace peers::zonepeer
