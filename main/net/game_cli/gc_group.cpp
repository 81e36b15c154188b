#include "main/net/game_cli/gc_group.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

char gcGroupInit() { return 1; }
char gcGroupProc() { return 1; }
char gcGroupEnd() { return 1; }

namespace {
constexpr int kGroupMax = 18;
struct GroupTable {
  GC_GROUP_MEMBER members[kGroupMax];
  int count = 0;
};
GroupTable g_party;
GroupTable g_alliance;
GroupTable* g_groupWalk = nullptr;  // the table gcGroupLookNext walks
int g_groupNext = 0;
// Until the party's records fill the tables, a walk of an empty table gives the own character
// alone (the walks begin with it once they are filled).
GroupTable g_ownAlone;

GroupTable* GroupOf(int kind) {
  if (kind == kGcGroupParty) return &g_party;
  if (kind == kGcGroupAlliance) return &g_alliance;
  return nullptr;
}
}  // namespace

GC_GROUP_MEMBER* gcGroupLookStart(int kind) {
  g_groupWalk = GroupOf(kind);
  g_groupNext = 0;
  if (g_groupWalk && g_groupWalk->count == 0) {
    const CHAR_ID* own = gcZoneCharID();
    g_ownAlone.count = 0;
    if (own && own->UniqueNo != 0) {
      g_ownAlone.members[0] = GC_GROUP_MEMBER{own->UniqueNo, static_cast<std::uint16_t>(own->GuideNo),
                                              pGlobalNowZone ? pGlobalNowZone->ZoneNo : 0u};
      g_ownAlone.count = 1;
    }
    g_groupWalk = &g_ownAlone;
  }
  return gcGroupLookNext();
}

GC_GROUP_MEMBER* gcGroupLookNext() {
  if (!g_groupWalk || g_groupNext >= g_groupWalk->count) return nullptr;
  return &g_groupWalk->members[g_groupNext++];
}

void gcGroupMembersSet(int kind, const GC_GROUP_MEMBER* members, int count) {
  GroupTable* t = GroupOf(kind);
  if (!t) return;
  t->count = 0;
  for (int i = 0; members && i < count && i < kGroupMax; ++i) t->members[t->count++] = members[i];
  g_groupWalk = nullptr;
  g_groupNext = 0;
}

char gcGroupComlinkActiveGet(const std::uint8_t**, int*) { return 0; }

void gcGroupMembersSet(const GC_GROUP_MEMBER* members, int count) { gcGroupMembersSet(kGcGroupParty, members, count); }

int gcGroupNumGet(int) { return 1; }
