#include "main/actor/atelnet/atel_mission.h"

SCENARIO_DATA ScenarioData;
s8 ConquestReqFlag = 0;
void (*ConquestCallPtr)() = nullptr;

char RecvConquest(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvScenarioItem(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvMissionItem(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvGmScitem(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
