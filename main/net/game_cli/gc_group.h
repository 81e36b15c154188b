// The group module: the party, alliance and chat-group member tables as the zone server reports
// them, and the group requests (source "gcgroup"). Its state is GC_ZONE::GroupSys.
#pragma once

#include <cstdint>

#include "console/ee/types.h"

struct GC_ZONE;

struct GC_GROUP_SYS {};

char gcGroupInit();
char gcGroupProc();
char gcGroupEnd();

// One member of the party and alliance table of the zone connection.
struct GC_GROUP_MEMBER {
  std::uint32_t UniequeNo = 0;
  std::uint16_t ActIndex = 0;
  std::uint32_t ZoneNo = 0;  // the zone the member is in
};
// Walk the member table: each call gives the next member, null at the end or without a
// connection. kind 0 walks the party, kind 2 the alliance; any other kind walks nothing.
// Until the party's records are built the tables are the ones gcGroupMembersSet gives (at most
// 18 members each; null or 0 empties one; the two-argument form sets the party); a walk of an
// empty table gives the own character alone, once the zone connection knows it.
inline constexpr int kGcGroupParty = 0;
inline constexpr int kGcGroupAlliance = 2;
GC_GROUP_MEMBER* gcGroupLookStart(int kind);
GC_GROUP_MEMBER* gcGroupLookNext();
void gcGroupMembersSet(const GC_GROUP_MEMBER* members, int count);
void gcGroupMembersSet(int kind, const GC_GROUP_MEMBER* members, int count);
// Whether a chat-group item is equipped: 1 with a pointer to the item's 24 attribute bytes and
// its inventory slot (each written only when its pointer is given), else 0. Minimal until the
// chat group is built: no chat-group item is ever equipped (0, nothing written).
char gcGroupComlinkActiveGet(const std::uint8_t** item, int* slot);
// The number of used entries of the group table: kind 0 the player's party, kind 2 the whole
// table (the player included). Minimal until the group tables are built: the player alone (1).
int gcGroupNumGet(int kind);
