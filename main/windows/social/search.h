// The player search's result window ("menu    scresult").
#pragma once

#include "main/net/game_cli/gc_cache.h"
#include "main/ui/du_primitive.h"

// Minimal until the search windows are built: the window object with its query, which the
// search command fills and opens.
class RoWndSearchMain : public CDuMenuPrimitive {
 public:
  // Puts the query back to its defaults (area 0: the whole world).
  void InitInfo(int area);
  // The zones of the zone's region (up to arySize, ended by -1) in zoneAry, or null when it
  // belongs to no region. Minimal until built: no region is known (null).
  const int* GetZoneListInRegion(int zone, int* zoneAry, int arySize);
  // Submits the query and opens the window to list the replies: kind 2 a group block
  // (TzWCaQueryGrpInfo), the others a player query (TzWCaQueryInfo).
  void OpenSearch(int type, const void* param, int result, int notclear);
  TzWCaQueryExInfo m_query{};
};

extern RoWndSearchMain* g_pRoWndSearchMain;  // made by RoInit
