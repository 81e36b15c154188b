// Scenario, mission and region-control records: the scenario items owned and not yet looked
// at, the quests and missions (MissionData, atel_buff.h), the region-control standings on
// request, the report of the items looked at, and a game master's list of another player's
// items. docs/zone-session.md ("Scenario, mission and region-control records").
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

inline constexpr int kScenarioWords = 16;  // item n: word n / 32, bit n % 32

struct SCENARIO_DATA {
  u32 GetItemFlag[kScenarioWords] = {};
  u32 LookItemFlag[kScenarioWords] = {};  // not yet looked at, as the client keeps it
  char RdyFlag = 0;                       // the first scenario record of the zone has arrived
  u32 LookItemFlagServer[kScenarioWords] = {};  // the server's last LookItemFlag words
  void (*CallPtr)() = nullptr;  // called whenever a scenario record has been stored
};
extern SCENARIO_DATA ScenarioData;

// The region-control standings, handed to the region-control window as the record carries them.
struct CONQUEST_WORLDINFO {
  s8 rank;
  s8 alliance;
};
struct CONQUEST_LOCALINFO {
  s8 rankPOINT;
  s8 rankAVE;
  s8 status;
  s8 dictator;
};
struct CONQUEST_OWNINFO {
  s8 point[3];
  s8 ratio[3];
  s8 death_rate;
};
struct CONQUESTDATA {
  CONQUEST_WORLDINFO world_info;
  CONQUEST_LOCALINFO local_infos[32];
  CONQUEST_OWNINFO own_info;
  u32 prPoint;
  u32 areapoint_ajin;
  s8 isCalcing;
};
static_assert(sizeof(CONQUESTDATA) == 152);

extern s32 ConquestReqFlag;  // tested by ReqConquest; cleared by the reply and at zone entry
extern char (*ConquestCallPtr)(CONQUESTDATA* data);

// Record layouts (offsets from the record start; the 4-byte sub-packet header first).
namespace scenario_item_rec {  // GP_SERV_SCENARIOITEM, command 85
inline constexpr u32 kGetItemFlag = 4;   // u32[16]
inline constexpr u32 kLookItemFlag = 68; // u32[16]
inline constexpr u32 kSize = 132;
}  // namespace scenario_item_rec
namespace cli_scenario_item_rec {  // GP_CLI_SCENARIOITEM, command 100
inline constexpr u32 kUniqueNo = 4;      // u32 the own unique number
inline constexpr u32 kLookItemFlag = 8;  // u32[16]
inline constexpr u32 kActIndex = 72;     // u16 the low 16 bits of the own GuideNo
inline constexpr u32 kDammy = 74;        // u16, 0
inline constexpr u32 kSize = 76;
}  // namespace cli_scenario_item_rec
namespace mission_rec {  // GP_SERV_MISSION, command 86
inline constexpr u32 kData = 4;   // u32[8]
inline constexpr u32 kPort = 36;  // u16 the part carried
inline constexpr u32 kSize = 40;
inline constexpr u16 kPortHeader = 0xFFFF;
}  // namespace mission_rec
namespace gm_scitem_rec {  // GP_SERV_GMSCITEM, command 183
inline constexpr u32 kItemFlag = 4;  // u32[16]
inline constexpr u32 kUniqueNo = 68; // u32
inline constexpr u32 kName = 72;     // char[16], not always terminated
inline constexpr u32 kNameSize = 16;
inline constexpr u32 kSize = 88;
}  // namespace gm_scitem_rec
namespace conquest_rec {  // GP_SERV_CONQUEST, command 94: CONQUESTDATA at 4
inline constexpr u32 kData = 4;
inline constexpr u32 kLocalInfos = 2, kOwnInfo = 130, kPrPoint = 140, kAreaPoint = 144, kIsCalcing = 148;
inline constexpr u32 kSize = 156;
}  // namespace conquest_rec
inline constexpr u32 kReqConquestSize = 4;  // GP_CLI_REQCONQUEST (command 90): the header alone

// The bits that MissionData.RecBitFlag holds once every part has arrived.
inline constexpr u32 kMissionAllParts = 0x1FFFF;

// Reports the client's LookItemFlag words (keys 0, 0). 1 when queued or without an own buffer,
// 0 without a slot.
char SendScenarioItem();
// Asks for the region-control standings, to be handed to `call`: 0 while ConquestReqFlag is 1
// or without a slot, else 1.
char ReqConquest(char (*call)(CONQUESTDATA* data));

// Handler table 1 (registered by the zone set-up).
// 94: ConquestReqFlag = 0, the standings to the callback (which stays set). 1.
char RecvConquest(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 85: the owned items; the first record of the zone sets the not-looked-at words, later ones
// add only bits the server newly set (a bit the client cleared stays clear while the server
// repeats it). RdyFlag = 1, then CallPtr. 1.
char RecvScenarioItem(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 86: one part by its port (0xFFFF the header; 80-136 quests offered, 144-200 quests completed,
// 208-216 missions completed); 0 for any other port. Once RecBitFlag is 0x1FFFF: RdyFlag and
// CallPtr. 1.
char RecvMissionItem(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 183: the player's name and unique number, then a line for every item set, into the log. 1.
char RecvGmScitem(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
