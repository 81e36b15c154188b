// The private-room module: the requests of the player's own room, its answers handed to the
// room windows' callbacks, and the avatar record of the log-in (source "gcmyroom"). Its state
// is GC_ZONE::GcMyroom. Records: docs/zone-protocol.md ("Private room").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// The private room's figure and job record (68 bytes as the server sends it): race + 1, face,
// main job, hair, size + 1, support job, the jobs held, the level per job, the seven
// attributes' base values and adjustments, the maxima of HP and MP, and whether the character
// may take a support job. Decoded from the log-in record field by field.
struct GP_MYROOM_ROZEVA {
  std::uint16_t mon_no;
  std::uint16_t face_no;
  std::uint8_t mjob_no;
  std::uint8_t hair_no;
  std::uint8_t size;
  std::uint8_t sjob_no;
  std::uint32_t get_job_flag;
  std::int8_t job_lev[16];
  std::uint16_t bp_base[7];
  std::int16_t bp_adj[7];
  std::int32_t hpmax;
  std::int32_t mpmax;
  std::uint8_t sjobflg;
};
static_assert(sizeof(GP_MYROOM_ROZEVA) == 68);

// A room window's receiver of one kind of answer: the server's record, its 4-byte header
// included (read it through the views below; its whole view is there).
using GC_MYROOM_FUNC = void (*)(const GP_GAME* pRecv);

// The callback slot of each answer. Slot 8 has no answer.
enum GC_MYROOM_CB_KIND : int {
  GC_MYROOM_CB_ENTER = 0,    // 150
  GC_MYROOM_CB_EXIT = 1,     // 151
  GC_MYROOM_CB_IS = 2,       // 152
  GC_MYROOM_CB_EXIST = 3,    // 153
  GC_MYROOM_CB_PLANT = 4,    // 154
  GC_MYROOM_CB_RAISE = 5,    // 155
  GC_MYROOM_CB_HARVEST = 6,  // 156
  GC_MYROOM_CB_DIARY = 7,    // 157
  GC_MYROOM_CB_JOB = 9,      // 158
  GC_MYROOM_CB_NUM = 10,
};

struct GC_MYROOM_SYS {
  GC_MYROOM_FUNC CB[GC_MYROOM_CB_NUM];  // null: the answer is dropped
  GP_MYROOM_ROZEVA Radoze;              // filled by the log-in
};

enum GP_MYROOM_RESULT : std::uint32_t {
  GP_MYROOM_RESULT_OK = 0,
  GP_MYROOM_RESULT_NG_PLANT_ADD_PARAM = 1,
  GP_MYROOM_RESULT_NG_PLANT_CHECK_PARAM = 2,
  GP_MYROOM_RESULT_NG_PLANT_CORP_PARAM = 3,
  GP_MYROOM_RESULT_NG_PLANT_STOP_PARAM = 4,
  GP_MYROOM_RESULT_NG_LAYOUT_PARAM = 5,
  GP_MYROOM_RESULT_NG_BANKIN_PARAM = 6,
};

// ---- the answers as byte views over the record ------------------------------------------------

// Entering, leaving, whether in the room, whether one exists (150 to 153).
class GP_MYROOM_GATE {
  GC_REC_VIEW(GP_MYROOM_GATE, 5)
  GC_REC_U8(Result, 4)
};
// Planting, tending, harvesting (154 to 156).
class GP_MYROOM_PLANT {
  GC_REC_VIEW(GP_MYROOM_PLANT, 5)
  GC_REC_U8(Result, 4)
};
// The diary (157).
class GP_MYROOM_DIARY {
  GC_REC_VIEW(GP_MYROOM_DIARY, 52)
  GC_REC_U32(KillCount, 4)
  GC_REC_U32(DeadCount, 8)
  GC_REC_U16N(Rare, 12, 10)
  GC_REC_U16N(Event, 32, 10)
};
// The jobs (158).
class GP_MYROOM_JOB {
  GC_REC_VIEW(GP_MYROOM_JOB, 23)
  GC_REC_S8N(job_lev, 4, 16)
  GC_REC_U8N(curjob, 20, 2)
  GC_REC_U8(second, 22)
};
// A furniture or pot operation's result (250; not handed on).
class GP_SERV_MYROOM_OPERATION {
  GC_REC_VIEW(GP_SERV_MYROOM_OPERATION, 13)
  GC_REC_U32(MyroomItemNo, 4)
  GC_REC_U32(Result, 8)
  GC_REC_U8(MyroomItemIndex, 12)
};

static_assert(sizeof(GP_MYROOM_GATE) == 5 && sizeof(GP_MYROOM_DIARY) == 52 && sizeof(GP_MYROOM_JOB) == 23 &&
              sizeof(GP_SERV_MYROOM_OPERATION) == 13 && alignof(GP_MYROOM_JOB) == 1);

// ---- the module --------------------------------------------------------------------------------

// Registers the ten answer handlers in table 1; 1, or 0 at the first failed registration.
char gcInitMyroom();
char gcEndMyroom();

// Answer handlers (table 1): each hands its record to its callback when one is set. 1; 0 for
// a record shorter than its view (reported, not handed on).
char gcRecvMyroomEnter(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomExit(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomIs(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomExist(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomPlant(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomRaise(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomHarvest(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomDiary(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvMyroomJob(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvOperation(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// Requests: 1 when queued, 0 without a zone connection or queue slot (reported). Item
// indices are slots of the room container. The keys make a repeated request for the same
// furniture slot or pot, and a repeated enter, leave or appearance request, replace the one
// still waiting.
char gcMyroomEnter(u16 value);
char gcMyroomExit();
char gcMyroomLayoutSet(u8 index, u16 itemNo, s8 x, s8 y, s8 z, s8 v);
char gcMyroomBankSet(u8 index, u16 itemNo);
char gcMyroomPlantAddSet(u8 potIndex, u16 potItemNo, u8 addIndex, u16 addItemNo);
char gcMyroomPlantCheckSet(u8 potIndex, u16 potItemNo);
char gcMyroomPlantCropSet(u8 potIndex, u16 potItemNo, u8 cancel);
char gcMyroomPlantStopSet(u8 potIndex, u16 potItemNo);
// Changes the main and support jobs (keys 0, 0: once a second).
char gcMyroomJobChangeSet(u8 mainJob, u8 supportJob);
char gcMyroomRozevaChengeSet();

// 1 while the zone connection is inside the private room (zone flag 0x100), else 0.
char gcMyRoomCheck();
// The avatar record of the zone connection, null without one.
GP_MYROOM_ROZEVA* gcMyroomRozevaGet();
