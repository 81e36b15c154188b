// The zone session's character buffers: one record per character that the zone server
// reports, held in ActerBuffPtr by the server's actor index. The packet handlers fill the
// table; until the zone session is built it stays empty.
#pragma once

#include "main/core/mcb.h"
#include "main/net/game_cli/gc_zone.h"

class VmActor;
class VmEvent;

// CHAR_ID, a character's identity as packets and windows carry it, comes with the zone
// connection (main/net/game_cli/gc_zone.h).

class VmAtelBuff : public QeElemObject {
 public:
  static const QeRuntimeClass classVmAtelBuff;
  const QeRuntimeClass* GetRuntimeClass() const override;

  VmAtelBuff() = default;
  virtual ~VmAtelBuff() = default;
  VmAtelBuff(const VmAtelBuff&) = delete;
  VmAtelBuff& operator=(const VmAtelBuff&) = delete;

  // The buffer's id when its unique number is idnum (also when both are 0), else null.
  CHAR_ID* CheckId(u32 idnum) { return id.UniqueNo == idnum ? &id : nullptr; }

  // Copies a character name into `name` (cut to 24 characters, always terminated).
  void SetName(const char* text);
  int IsPet() const { return NpcPetFlag; }
  // One action lock more / less.
  void AddLockStatus() { ++lock_status_cnt; }
  void SubLockStatus() { --lock_status_cnt; }
  // Minimal until the zone session is built: no face target, no default schedule.
  int GetFaceTarget() { return 0; }
  int DefSchedularCall() { return 0; }
  // The display name line (empty for hidden characters) in a static text; until the zone
  // session composes the line with its icon, the name alone.
  const char* GetGameStatusName();
  // Whether the character may be followed and shown on the compass; minimal until the zone
  // session is built: always.
  int IsCompassAct() { return 1; }
  // Gives the buffer its actor by its kind on the first call (a door for kind 3: bound to map
  // door DoorId, opened or closed by the status; a lift for kind 4: bound to DoorId and sent to
  // floor game_status - 10) and keeps it at the buffer's position and direction on every call.
  // Minimal until the zone session's display list is built: kinds other than 3 and 4 get no
  // actor here (false).
  bool ObjectNew();

  CHAR_ID id;
  char name[25] = {};
  u8 type = 0;  // 0 player character, 1 non-player character, 2 monster, 3 door, 4 lift, 5 model
  u8 race = 0;
  s32 game_status = 0;
  u16 Equip[13] = {};  // 0 to 8 graphics slots: bits 12 to 15 slot kind, 0 to 11 model number
  u16 EquipBit = 0;    // bit n: Equip[n] changed
  float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float dir[4] = {};
  float spos[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the own character's position report
  float sdir[4] = {};
  VmActor* actp = nullptr;     // the actor that shows the character; null while none
  VmActor* actsubp = nullptr;  // its mount or fishing rod
  s16 ActorLockFlag = 0;       // the display list keeps the actor while above 0
  s16 lock_status_cnt = 0;     // action locks
  u32 ActorInfo = 0;           // kind bits
  u32 DoorId = 0;              // a model actor's model number
  u32 ModelStartTime = 0;
  u32 MonsterFlag : 1 = 0;
  u32 CliMoveMode : 1 = 0;
  u32 GraphSize : 2 = 0;
  u32 TargetNameFlag : 1 = 0;
  u32 TargetCurFlag : 1 = 0;
  u32 GmLevel : 3 = 0;
  u32 MotStopFlag : 1 = 0;
  u32 NpcPetFlag : 1 = 0;
  u32 FoodSoundFlag : 1 = 0;
  u32 NearAlphaFlag : 1 = 0;
  u32 NoClip : 1 = 0;
  u32 OcclusionoffFlag : 1 = 0;
  u32 EventFlag : 1 = 0;
  u32 CharmFlag : 1 = 0;
  u32 groundflag : 1 = 0;
  u32 eventgroundflag : 1 = 0;
  u32 HackmoveFlag : 1 = 0;

  // Event scripts: the script the character runs, the state shown during the event and the
  // flags the scripts set. Minimal until the zone session is built.
  VmEvent* evep = nullptr;
  s32 event_status = 0;    // the game status shown during an event
  float SpeedBase = 4.0f;  // the character's base movement speed
  u32 DefMotion = 0;
  u32 DefMotionOrg0 = 0;
  u32 LastAction = 0;      // schedule id of the last action
  VmActor* LastTarget = nullptr;
  u16 LookIndex = 0;       // actor index of the character the head follows
  s16 LookAtEid = -1;      // the element point the head follows
  u32 EventFlag2 : 1 = 0;
  u32 hideflag : 1 = 0;
  u32 hideflag2 : 1 = 0;
  u32 eventhideflag : 1 = 0;
  u32 eventsleepflag : 1 = 0;
  u32 HideNameFlag : 1 = 0;
  u32 SkipSch : 1 = 0;
  u32 SkipMapSch : 1 = 0;
  u32 SkipMagicSch : 1 = 0;
  u32 LookAtMode : 1 = 0;
  u32 ResFlag : 1 = 0;
  u32 Gender : 1 = 0;
  u32 NowEventTurn : 1 = 0;  // an event turn of the character is running

  // Makes the character's event script from its data block (size bytes) unless EventFlag is
  // already set; a block without an entry point for the event, or a full work heap, leaves
  // evep null. The script lives in the work heap; only EventDelete frees it. Both live with
  // the event machine (main/actor/event).
  void EventNew(u32 uniqueNo, u16 actorIndex, const u8* block, u32 size);
  // Deletes the character's event script, if any.
  void EventDelete();
  void SetEventHideFlag(int flag) { eventhideflag = flag ? 1 : 0; }
  // Minimal until the zone session is built: no idle timer, no schedules, no mouth motion.
  void IdleDefMotionReset() {}
  void KillLastAction() { LastAction = 0; LastTarget = nullptr; }
  void StopMouth() {}
  // Cancels a running event turn; minimal until the event turn is built: clears its flag.
  void TurnCancel() { NowEventTurn = 0; }

  // Event state the scene opcodes and the event end set (until the zone session is built
  // the character's own steps do not read them yet).
  u32 KillFlag : 1 = 0;         // the character is leaving: the event asks the server again
  u32 ShadowFlag : 1 = 0;
  u32 MoveXZYFlag : 1 = 0;
  u32 MouthFlag : 1 = 1;        // the mouth moves with the character's talk
  u32 EventTurnOnFlag : 1 = 0;
  u32 SubResFlag : 1 = 0;       // the mount's resources exist
  u32 SingleFlag : 1 = 0;       // the name takes the singular (0) or plural (1) article
  u32 NamedFlag : 1 = 0;        // the name is a proper name (no article)
  u32 EventEndReqFlag : 1 = 0;  // the event end asked for the character's data again
  u32 ExecHitCheck : 1 = 0;     // a hit check of the position is due
  float EventTurnSpeed = 0.0f;
  s8 ExtMotionMode = 0;         // an extra motion is pending (9 EMOTION, 12 EMOT: EmotionFileNo)
  s32 EmotionFileNo = 0;
  s16 MouthCounter = 0;         // frame periods the mouth still moves
  s16 EventEndReqCounter = 0;
  s32 server_statsu = 0;        // the status the server reports (game_status is the shown one)
  u16 PetIndex = 0;             // actor index of the character's pet; 0 none
  u8 EventNpcStat = 0;          // the status an event gave the character (SetEventNpcStat)
  u32 EventNpcStatFlag : 1 = 0;

  // The actor takes the buffer's position and direction.
  void SetAllPos();
  // The reported position and direction (spos, sdir) become the current ones, actor included.
  void CopyAllSPos();
  // The actor takes the script's event position and direction (the buffer keeps its own).
  void CopyAllPosEvent();
  // Asks for a hit check of the character's position; minimal until the zone session is
  // built: the request flag only.
  void ReqExecHitCheck() { ExecHitCheck = 1; }
  // Starts the character's default idle motion; minimal until the zone session is built.
  void IdleDefMotion() {}
  // Lets the actor go (the display list makes it again); minimal until the zone session's
  // display list is built: the actor stays (nothing else would make it again).
  void ObjectDelete() {}
  void SetEventNpcStat(u8 stat) { EventNpcStat = stat; EventNpcStatFlag = 1; }
  void EndEventNpcStat() { EventNpcStatFlag = 0; }
  // Moves the mouth for a text of `length` bytes: MouthCounter frame periods.
  void MouthLength(int length);
};

// Entries 0 to 1791 by actor index; 1792 is the private room's exit door.
inline constexpr int kActerBuffNum = 1793;
// Loops over the server's characters visit these entries.
inline constexpr int kActerBuffCharNum = 1792;
extern VmAtelBuff* ActerBuffPtr[kActerBuffNum];
// The player's own character's actor index.
extern u16 LoginActIndex;
// The player's status as the status packets report it; minimal until the zone session is
// built: the main job and its level.
struct STATUS_DATA {
  u8 mjob_no = 0;
  u8 mjob_lv = 0;
};
extern STATUS_DATA status_data;
// Set when a lift actor is made (the zone session reads it).
extern s8 LiftReadFlag;

// The id of the first buffer of entries 0 to 1791 whose unique number is `unique`, or null.
CHAR_ID* SearchUniqueID(u32 unique);

// The zone session's per-frame step of the characters' event scripts, in actor index order:
// every buffer of ActerBuffPtr with a script runs it once (VmEvent::EventIdle) while its
// EventFlag and the global EventRdyFlag are set and its eventsleepflag is clear; one whose
// actor is present (ResFlag) hands the script's speeds to it.
void AtelEventIdle();
// Deletes the script of every buffer of ActerBuffPtr (log-out, zone close) and clears their
// event flags and EventRdyFlag.
void AtelEventDeleteAll();

// Makes the scripts of an event data file (file, size bytes; it must outlive them) as the
// event start does for characters already present: each block goes to the buffer its
// identifier names (unique number, actor index in its low ten bits) when that buffer carries
// the number, has no script yet and the block has an entry point for the event (EvecEventPara);
// the player's and the party's identifiers are skipped. Then runs VmEventInit on every new
// script (its position pair copied first). The number of scripts made, or -1 (and none made)
// when the file's tables do not fit its size.
int AtelEventNewFromFile(const u8* file, u32 size);

// Whether the player's character may move now (events, status effects, open delivery or post
// windows hold it); minimal until the zone session is built: always.
inline int CanIMove() { return 1; }
// Whether the player may change target now; minimal until the zone session is built: always.
inline int CanITarget() { return 1; }
