// Scenario, mission and conquest records. Minimal until they are built: the records are not
// taken (0).
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The scenario items the server reports.
struct SCENARIO_DATA {
  u32 GetItemFlag[16] = {};
  u32 LookItemFlag[16] = {};
  u32 RdyFlag = 0;
  void (*CallPtr)() = nullptr;
};
extern SCENARIO_DATA ScenarioData;
extern s8 ConquestReqFlag;
extern void (*ConquestCallPtr)();

// Handler table 1 (registered by the zone set-up).
char RecvConquest(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvScenarioItem(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMissionItem(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvGmScitem(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
