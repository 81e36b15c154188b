// The zone session's character buffers: one record per character that the zone server reports
// (players, monsters, non-player characters, doors, lifts, ships), held in ActerBuffPtr by the
// server's actor index. Buffers are element-heap blocks: the zone set-up makes the own one, the
// character packets the others; the zone log-out frees them all. docs/zone-session.md.
#pragma once

#include "main/actor/control_actor.h"
#include "main/core/mcb.h"
#include "main/net/game_cli/gc_zone.h"

class VmActor;
class VmDateTime;
class VmEvent;

// CHAR_ID, a character's identity as packets and windows carry it, comes with the zone
// connection (main/net/game_cli/gc_zone.h).

// What the input control and the windows wait on.
enum ACTOR_STATUS : s32 { ACTOR_NORMAL = 0, ACTOR_TARGETCHG = 1, ACTOR_TALKWAIT = 2 };
enum CLI_STATUS : s32 { CLI_NORMAL = 0, CLI_TARGET = 1, CLI_TALKWIN = 2 };

// The private room's exit door: its unique number and the table entry it lives in.
inline constexpr u32 kMyroomDoorUniqueNo = 0x1000000u;
inline constexpr int kMyroomDoorIndex = 1792;

// ActorInfo bits (the per-frame step computes them afresh from the flags and the party).
inline constexpr u32 kActorInfoPc = 0x001;
inline constexpr u32 kActorInfoNpc = 0x002;
inline constexpr u32 kActorInfoParty = 0x004;
inline constexpr u32 kActorInfoAlliance = 0x008;
inline constexpr u32 kActorInfoMonster = 0x010;
inline constexpr u32 kActorInfoDoor = 0x020;
inline constexpr u32 kActorInfoLift = 0x040;
inline constexpr u32 kActorInfoModel = 0x080;
inline constexpr u32 kActorInfoCharmed = 0x100;
inline constexpr u32 kActorInfoOwn = 0x200;
inline constexpr u32 kActorInfoPvP = 0x400;

// A motion id: four characters packed, the first in the low byte ("idl " is 0x206C6469).
constexpr u32 AtelMotionId(const char (&s)[5]) {
  return static_cast<u32>(static_cast<u8>(s[0])) | static_cast<u32>(static_cast<u8>(s[1])) << 8 |
         static_cast<u32>(static_cast<u8>(s[2])) << 16 | static_cast<u32>(static_cast<u8>(s[3])) << 24;
}

class VmAtelBuff : public QeElemObject {
 public:
  static const QeRuntimeClass classVmAtelBuff;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Builds the buffer and resets it: Reset(0), or Reset(n) (the private room, n = 0x1000000).
  VmAtelBuff();
  explicit VmAtelBuff(u32 n);
  // Deletes its event script and its actors; the block goes with the object.
  virtual ~VmAtelBuff();
  VmAtelBuff(const VmAtelBuff&) = delete;
  VmAtelBuff& operator=(const VmAtelBuff&) = delete;

  // Puts every field to its reset value (sdir, posofs, dirofs, KillTime, subkind,
  // lock_status_timeout, the item-effect fields, event_status, the fishing counters and the
  // bits FishingMode, FishingTask, NowEventTurn, EventNpcStat, PutDisplayFlag and NpcPetFlag are
  // kept). n = 0x1000000 makes the private room's exit door {1792, 0x1000000} with no motions;
  // any other n chooses the default motions. UniqueNo stays 0 for every other n.
  void Reset(u32 n);

  // The buffer's id when its unique number is idnum (also when both are 0), else null.
  CHAR_ID* CheckId(u32 idnum) { return id.UniqueNo == idnum ? &id : nullptr; }
  // The buffer's id when it is in use and its name equals cmpname; never for an empty buffer.
  CHAR_ID* CheckName(const char* cmpname);

  // Copies at most 24 bytes of a character name into `name` (stopping at its NUL) and always
  // terminates it.
  void SetName(const char* text);
  // One action lock more / less; either restarts the lock's time-out (kLockStatusTimeout
  // frame periods, after which the per-frame step lets every lock go). The count never goes
  // below 0.
  static constexpr s16 kLockStatusTimeout = 1800;
  void AddLockStatus() {
    ++lock_status_cnt;
    lock_status_timeout = kLockStatusTimeout;
  }
  void SubLockStatus() {
    lock_status_timeout = kLockStatusTimeout;
    if (lock_status_cnt > 0) --lock_status_cnt;
  }

  // ---- Motions (atel_motion.cpp) ----------------------------------------------------------
  // Default motions (the set by the non-player state and the status) into DefMotion,
  // DefMotionOrg0/1, WalkMotion and RunMotion, then MotionSetReset.
  void MotionSetChg();
  // The default motions into the actor, when it is a skeleton actor.
  void MotionSetReset();
  // IdleWaitCounter reloaded (0 for a monster, else 600 to 1199), DefMotion = DefMotionOrg0
  // and, when the actor is a skeleton actor, into its idle id.
  void IdleDefMotionReset();
  // Per frame: an idling non-player character switches now and then between its two idle
  // motions; the idle id in force goes into a skeleton actor every frame.
  void IdleDefMotion();
  // Starts the first action once the actor's resources have loaded (a fishing character also
  // waits for its rod); sets InitCallFlag. Kinds 3 to 5 only set the flag.
  void CallInitMotion();
  // Starts the action of the status now in game_status, coming from `oldstatus` (the fishing
  // actions of a fishing oldstatus are stopped first). A status outside 0 to 47 starts no
  // action. Returns 1.
  int SetStatusMotion(GAME_STATUS oldstatus);
  // One step of the extra-motion machine (battle stance, rest, seat, mount, emotions; a lift's
  // schedule): 1 when the character is settled and a status change may be applied, 0 while a
  // motion set loads or a transition runs. sw 0 is the per-frame call (a locked actor waits).
  int CheckReadMotion(int sw);
  // The mouth moves for a Shift-JIS text (NUL-terminated): (characters + 20) / 20 movements.
  void MouthLength(const unsigned char* buff);
  // Stops the mouth at once.
  void StopMouth();
  // Per frame: the head follows element LookAtEid of the character at LookIndex while
  // LookAtMode is set (ended at once when that character or its actor is gone); LookAtEid -1
  // with LookAtMode clear ends the look-at.
  void LookAtIdle();
  // Stops the action last started on the character (event scripts), then forgets it.
  void KillLastAction();
  // Stops the turn actions.
  void TurnCancel();
  // An event's non-player state (n & 3) in place of NpcStat until EndEventNpcStat; the next
  // MotionSetChg takes it.
  void SetEventNpcStat(u8 n);
  void EndEventNpcStat();

  // ---- Actor creation, placing and deletion (atel_object.cpp) -----------------------------
  // Gives the buffer its actor and keeps it in step, once a frame for a displayed character.
  // The first call (no actor yet) makes the actor of the buffer's kind: a door for kind 3
  // (bound to map door DoorId, opened, opened keeping its collision for G_DOOROPEN2, or closed
  // by the status), a lift for kind 4 (bound to DoorId, sent to floor game_status - G_LIFT0),
  // a ship or model for kind 5 (model file DoorId, its "seq" route joined from ModelStartTime),
  // a skeleton actor for any other kind (from model race - 1 for non-player state 1, with the
  // appearance action "spop" for a new pet); the own character's becomes the control actor
  // while actors may be controlled. Later calls keep the actor at the buffer's position, or
  // the event's during an event. Every call then starts the monster-state and pop-up actions
  // of a figure whose motions are read, sets the shadow, and makes or removes the mount or
  // rod the status calls for. False, with ResFlag clear, when the heap had no room for the
  // main actor (the next call tries again); a sub-actor without room is retried next call.
  bool ObjectNew();
  // Deletes the mount or rod and releases its motion files; the actor's motion id is blanked.
  void ObjectDeleteSub();

  // ---- Name colour (atel_color.cpp) -------------------------------------------------------
  // The colour class of the name shown above the character (docs/zone-session.md, "Name
  // colour"); a monster fighting a party member raises CliPriorityFlag2.
  NAMECOL NameColorClass();
  // The class's colour into the actor's name colour; nothing without an actor.
  void NameColorSet();

  // ---- Display list (atel_disp.cpp) -------------------------------------------------------
  // 1 when an equipment change may be shown now: no action lock, no actor lock, no event, no
  // event, synthesis or fishing status and no dig report pending; else 0 (EquipBit waits).
  char IsEquipChg() const;

  // ---- Per-frame step (atel_step.cpp) -----------------------------------------------------
  // The buffer's step, once a frame from the zone session's step: the character-data request,
  // the action lock's time-out, the kind bits and name colour, speeds, movement and motions,
  // mouth, fishing, dig and item effect, the status motion, the event script (or, outside an
  // event, ageing and the talk distance), hiding, the display bucket and the event end's
  // repeated request. False (nothing done) for an empty buffer (unique number 0).
  bool Idle();
  // The event part of the step alone: the script runs once while the event has started
  // (EventFlag and EventRdyFlag) and it does not sleep, and a present actor takes the script's
  // speeds. AtelEventIdle uses it.
  void IdleEventScript();
  // ActorInfo afresh: PvP, own, player / monster / other (charmed), door, lift, model, and the
  // party's and alliance's members by unique number.
  void ActorInfoSet();
  // Shows or hides the actor (events: eventhideflag alone decides) and sets displistoff for a
  // character the display list must not show (hidden, sleeping, or kept out by the event mode).
  void CheckHide();
  // The dig: a requested "plor" on the mount and the rider once the rider idles, then the own
  // character's GP_CLI_DIG once the dig has played (kept while the send queue is full).
  void CheckDig();
  // 1 for a pet: the low 16 bits of the actor index are 0x600 or more.
  char IsPet() const { return (id.GuideNo & 0xFFFFu) >= 0x600u ? 1 : 0; }
  // eventhideflag := n & 1 (the event scripts).
  void SetEventHideFlag(unsigned char n) { eventhideflag = n & 1u; }
  // Whether the actor's default movement leaves out its default motion: 1 for G_EFF0 and for a
  // state-3 non-player character (which then starts "@scd" once its first action ran), else 0.
  char DefSchedularCall();
  // Marks the request (ExecHitCheck) and runs the actor's hit check, for a present actor of
  // kinds 0 to 2.
  void ReqExecHitCheck();
  // Points the camera at the own character (its buffer's position, then the camera placed
  // around its actor at CamPos).
  static void ResetCamera();

  // ---- Fields, in the record's order ----------------------------------------------------
  float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // displayed position, smoothed toward spos
  float dir[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // displayed direction
  float spos[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // last position the server reported (own: the actor's)
  float sdir[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // last direction the server reported
  float posofs[4] = {};                      // per-frame step of pos while smoothing
  float dirofs[4] = {};                      // per-frame step of dir in the debug move mode
  CHAR_ID id;
  char name[25] = {};
  float Speed = 4.0f;
  float SpeedBase = 4.0f;
  VmActor* actp = nullptr;     // the actor that shows the character; null while none
  VmActor* actsubp = nullptr;  // its mount or fishing rod
  VmEvent* evep = nullptr;     // its running event script
  float TalkLen = 0.0f;        // dx*dx + dz*dz from the talk point
  float KillTime = 0.0f;       // ageing counter (60 at every record)
  float EventTurnSpeed = kEventTurnSpeed;
  float TurnSpeed = 0.0f;
  float OldDirction = 0.0f;
  VmAtelBuff* next = nullptr;  // next buffer of the same display-list bucket
  u8 HpMax = 0;
  s8 subkind = 0;
  u8 type = 0;  // 0 player, 1 player-like model, 2 one model number, 3 door, 4 lift, 5 ship or model
  u8 race = 0;
  s16 LocalMoveCount = 0;
  s16 ActorLockFlag = 0;  // locks on the actor: the display list keeps it while above 0
  u16 EquipBit = 0;       // bit n: Equip[n] changed
  float RectCounter = 0.0f;
  u32 DoorId = 0;         // a door's or lift's map id; a model character's model number
  u16 Equip[13] = {};     // 0 to 8 graphics slots: bits 12 to 15 slot kind, 0 to 11 model number
  s16 lock_status_cnt = 0;
  s16 lock_status_timeout = 0;

  u32 EventFlag : 1 = 0;
  u32 EventFlag2 : 1 = 0;
  u32 ResFlag : 1 = 0;  // an actor exists (actp valid)
  u32 SubResFlag : 1 = 0;
  u32 SubResType : 1 = 0;
  u32 MonsterFlag : 1 = 0;
  u32 DispFlag : 1 = 0;
  u32 hideflag : 1 = 0;
  u32 hideflag2 : 1 = 0;
  u32 hidekillflag : 1 = 0;
  u32 eventhideflag : 1 = 0;
  u32 sleepflag : 1 = 0;
  u32 eventsleepflag : 1 = 0;
  u32 groundflag : 1 = 0;
  u32 eventgroundflag : 1 = 0;
  u32 CliPosInitFlag : 1 = 0;
  u32 displistoff : 1 = 0;
  u32 PlooverIndex : 3 = 0;
  u32 ChrReqFlag : 1 = 0;
  u32 GraphSize : 2 = 0;
  u32 MonStat : 2 = 0;
  u32 MonStatold : 3 = 7;
  u32 KillFlag : 1 = 0;
  u32 NpcStat : 2 = 0;
  u32 LocalMoveFlag : 1 = 0;
  u32 SevRecFlag : 1 = 0;
  u32 CliMoveMode : 1 = 0;
  u32 CliTargetMode : 1 = 0;
  u32 CliRunMode : 1 = 0;
  u32 LfgFlag : 1 = 0;
  u32 AutoPartyFlag : 1 = 0;
  u32 AwayFlag : 1 = 0;
  u32 AnonymousFlag : 1 = 0;
  u32 Partyflag : 1 = 0;
  u32 YellFlag : 1 = 0;
  u32 Gender : 1 = 0;
  u32 OrbilaneFlag : 1 = 0;
  u32 ChimelinkFlag : 1 = 0;
  u32 LinkDeadFlag : 1 = 0;
  u32 SkipSch : 1 = 0;
  u32 SkipMapSch : 1 = 0;
  u32 SkipMagicSch : 1 = 0;
  u32 FoodSoundFlag : 1 = 1;
  u32 EmotReadFlag : 1 = 0;
  u32 TargetNameFlag : 1 = 0;
  u32 TargetCurFlag : 1 = 0;
  u32 TalkUcoffFlag : 1 = 0;
  u32 InvisFlag : 1 = 0;
  u32 OldInvisFlag : 1 = 0;
  u32 BazaarFlag : 1 = 0;
  u32 ServerDelFlag : 1 = 0;
  u32 GmLevel : 3 = 0;
  u32 HackmoveFlag : 1 = 0;
  u32 FreezeFlag : 1 = 0;
  u32 GMInvisFlag : 1 = 0;
  u32 MouthFlag : 1 = 1;
  u32 FishingMode : 2 = 0;
  u32 FishingTask : 3 = 0;
  u32 ItemEffectFlag : 1 = 0;
  u32 InitCallFlag : 1 = 0;
  u32 MoveXZYFlag : 1 = 0;
  u32 NowEventTurn : 1 = 0;
  u32 TurnOnFlag : 1 = 0;
  u32 EventTurnOnFlag : 1 = 0;
  u32 ReqDigFlag : 1 = 0;
  u32 ReqDigSendFlag : 1 = 0;
  u32 PvPFlag : 1 = 0;
  u32 LookAtMode : 1 = 0;
  u32 ShadowFlag : 1 = 0;
  u32 EventShadowFlag : 1 = 0;
  u32 CharmFlag : 1 = 0;
  u32 RecvKingFlag : 1 = 0;
  u32 ReqChrDataFlag : 1 = 0;
  u32 HideNameFlag : 1 = 0;
  u32 NoClip : 1 = 0;
  u32 GmIconFlag : 1 = 0;
  u32 NamedFlag : 1 = 0;   // the name is a proper name (no article)
  u32 SingleFlag : 1 = 0;  // the name takes the singular (0) or plural (1) article
  u32 EventNpcStatMode : 1 = 0;
  u32 EventNpcStat : 2 = 0;
  u32 PetMode : 2 = 0;
  u32 PetNewFlag : 1 = 0;
  u32 PetKillFlag : 1 = 0;
  u32 MotStopFlag : 1 = 0;
  u32 NearAlphaFlag : 1 = 0;
  u32 CliPriorityFlag : 1 = 0;
  u32 CliPriorityFlag2 : 1 = 0;
  u32 PutDisplayFlag : 1 = 0;
  u32 NpcPetFlag : 1 = 0;
  u32 OcclusionoffFlag : 1 = 0;
  // Ours: a hit check of the position was asked for (ReqExecHitCheck); the events read it.
  u32 ExecHitCheck : 1 = 0;

  s8 ReqPopFlag = 0;
  u8 RecvBit = 0;
  u16 LookIndex = 0;    // actor index of the character the head follows
  s16 LookAtEid = 0;    // the element point the head follows; -1 asks to stop
  s16 MouthCounter = 0;
  s16 MouthWaitCounter = 0;
  s32 ItemEffectUniqueNo = 0;
  s16 ItemEffectNum = 0;
  s8 ItemEffectCount = 0;
  s8 ItemEffectType = 0;
  float MoveSpeed = 4.0f;
  u16 MoveTime = 0;
  u16 MoveTimeOld = 0;
  s16 MoveMainTime = 0;
  GAME_STATUS server_statsu = G_NOR_IDLE;  // the status the server reports
  GAME_STATUS game_status = G_NOR_IDLE;    // the status in force (motions follow it)
  GAME_STATUS event_status = G_NOR_IDLE;   // the status an event script asks for
  ACTOR_STATUS actor_status = ACTOR_NORMAL;
  CLI_STATUS cli_status = CLI_NORMAL;
  u32 ModelTime = 0;
  u32 ModelStartTime = 0;
  u32 BtTargetID = 0;
  u32 DefMotion = 0;
  u32 DefMotionOrg0 = 0;
  u32 DefMotionOrg1 = 0;
  u32 WalkMotion = 0;
  u32 RunMotion = 0;
  u16 CliMoveTime = 0;
  s16 IdleWaitCounter = 0;
  s8 ExtMotionMode = 0;  // an extra motion is pending (9 EMOTION, 12 EMOT: EmotionFileNo)
  u32 EmotionFileNo = 0xFFFFFFFFu;
  u32 ActorInfo = 0;     // kind bits, kActorInfo...
  u32 NameIconColor = 0;
  s32 FishingCounter = 0;
  s32 FishingStartCounter = 0;
  u32 LastAction = 0;    // schedule id of the last action
  u32 PufMotionID = 0;
  VmActor* LastTarget = nullptr;
  u16 FaceTarget = 0;
  u16 PetIndex = 0;      // actor index of the character's pet; 0 none
  s16 EventEndReqCounter = 0;
  s8 EventEndReqFlag = 0;
  // Actor creation: a mount index that names no mount has been reported for this actor.
  u8 PlooverWarned = 0;

  // 6.283 / 64 (bits 0x3DC90E56).
  static constexpr float kEventTurnSpeed = 6.283f / 64.0f;

  // ---- Event scripts (main/actor/event) ---------------------------------------------------
  // Makes the character's event script from its data block (size bytes) unless EventFlag is
  // already set; the script's constructor sets EventFlag when it takes the event, else it is
  // deleted at once (a block without an entry point for the event, or a full work heap, leaves
  // evep null). The script lives in the work heap; only EventDelete frees it.
  void EventNew(u32 uniqueNo, u16 actorIndex, const u8* block, u32 size);
  // Ends the character's event: while EventFlag is set the move mode and the skipped schedules
  // are cleared, the default motions chosen again, the script deleted and EventFlag and
  // EventFlag2 cleared. A script left without EventFlag is deleted too.
  void EventDelete();

  // ---- More motions (atel_motion.cpp) -----------------------------------------------------
  // (declared with the motions above)

  // ---- Item-making effect (atel_dig.cpp) --------------------------------------------------
  // One step of the item-making effect, once a frame; minimal until it is built: nothing.
  void ItemEffectTask();

  // ---- More of actor placing and deletion (atel_object.cpp) -------------------------------
  // An event lets the character go: with an actor and EventFlag, pos takes spos and the actor
  // its position (a figure that is not on the ground from its report is put on the ground
  // below it); the own character only while the event's mode bit 0 is set, its direction too.
  void SetAllPos();
  // The reported position and direction (spos, sdir) become the current ones, actor included
  // (every kind, through the actor's own SetDir): the snap.
  void CopyAllSPos();
  // During an event, a figure's actor takes the script's event position and direction (the
  // buffer keeps its own); OldDirction takes the event heading.
  void CopyAllPosEvent();
  // Lets the sub-actor, then the actor and its emotion motions go (the display list makes
  // them again); a pending extra motion set (ExtMotionMode 1 or 2) is marked for reloading (3).
  void ObjectDelete();

  // ---- Movement (atel_move.cpp) -----------------------------------------------------------
  // For a present actor of kinds 0 to 2: its position members take pos, its direction members
  // dir (VmActor's wrapped by AtelDirWrap, the skeleton's unless its direction is locked).
  void CopyAllPos();
  // One frame of movement: the turn actions ("@tl0", "@tr0" for more than 512 of 4096 units),
  // the smoothing of pos toward spos over MoveMainTime frames (a report farther than 12 snaps,
  // except on a lift), the platform offsets of G_EVSP2 and G_EVSP5, and the model 777 that
  // follows model 776. docs/zone-session.md ("Movement").
  void CalcMove();

  // ---- Fishing (atel_fishing.cpp) ---------------------------------------------------------
  // The fishing exchange, once a frame for every buffer: outside the fishing, knock-out and
  // event statuses the step returns to 0; the own character with its rod waits after the
  // cast, asks whether a fish bit, answers the prompt or gives up, and ends the fishing once
  // the end animation has played. docs/zone-session.md ("Fishing").
  void FishingIdle();
  // The rod has been given (actor creation): a fresh wait of `wait` frames after the cast
  // (300 to 1800), 180 frames before a stop request may go out, step 0, no stop asked for.
  void FishingStart(s32 wait);

  // ---- Own position report (atel_send.cpp) ------------------------------------------------
  // Once a frame on the own buffer: refreshes the one position record (command 21, keyed by
  // the own unique number) in the zone send queue, keeps spos (unless charmed) and the walking
  // time CliMoveTime. Nothing in the platform statuses G_EVSP2 and G_EVSP5, without an actor,
  // or in an event that does not let the player move (mode bit 2). docs/zone-session.md.
  void SendCharPos();

  // ---- Zone change from the private room (atel_fade.cpp) ----------------------------------
  // Asks for the zone change through the private room's exit (num: the exit mode): the
  // fade-out, the request "zmrq" and the zone-out phase. 0, and nothing changes, without an
  // actor, during an event or while a change is already asked for; else 1.
  char MyroomOut(char num);
  // ---- Character queries (atel_query.cpp) -------------------------------------------------
  // 1 when the shown player character is invisible: the own one is coloured 0x27808080,
  // another 0x00808080, unless a schedule holds the actor's colour; 0 (and the colour back to
  // 0x80808080) when not. Always 0 without an actor, during its event and for a server
  // character.
  char IsInvis();
  // At the start of an event an invisible character becomes visible again unless the event's
  // mode bit 0x200 keeps it so.
  void EventInitInvis();
  // The icon drawn before the name: `headicon`, replaced by each flag that holds (bazaar,
  // looking for a party, auto-party, game-master level, link dead, away, the last winning).
  u8 GetHeadIcon(u8 headicon);
  // The text drawn above the character: icon, space and name (the name alone without an
  // icon; empty when hidden or invisible), with the monster number and the status name while
  // the status dump is on. A static 128-byte text, rebuilt at every call; it sets the actor's
  // name-icon colour.
  const char* GetGameStatusName();
  // 1 when the compass may point at the character and it may be followed: kinds 0 to 2 that
  // are shown, not invisible, not hidden by their event, not a few scenery models, and not
  // killed outside an event.
  char IsCompassAct();
  // The actor of the character this one faces (FaceTarget, a server actor index), or null when
  // there is none, the index names no buffer, or that buffer has no actor.
  VmActor* GetFaceTarget();
};

// The wrap of a direction component written into an actor: beyond +-3.1415 a full turn
// (6.283) is taken off, and beyond a full turn the remainder by 3.1415.
float AtelDirWrap(float d);

// Entries 0 to 1791 by actor index; 1792 is the private room's exit door.
inline constexpr int kActerBuffNum = 1793;
// Loops over the server's characters visit these entries.
inline constexpr int kActerBuffCharNum = 1792;
// The table. Loops walk it; a look-up by an index goes through AtelBuffAt.
extern VmAtelBuff* ActerBuffPtr[kActerBuffNum];
// The buffer at table entry `index`, or null: also for any index outside 0 to 1792, so an index
// a packet or a file carries may be handed over as it is.
inline VmAtelBuff* AtelBuffAt(s64 index) {
  return index >= 0 && index < kActerBuffNum ? ActerBuffPtr[index] : nullptr;
}

// Session globals read by many parts of the zone session (docs/zone-session.md).
extern u16 LoginActIndex;         // the own character's actor index (0 before the zone set-up)
extern s32 ZoneStartOkFlag;       // 1 from the zone log-in until the game-start report is queued
extern s8 SendResRdyFlag;         // the own ready action has been queued

// The player's own status as the client status records report it (atel_status.h): command 97
// fills all but skill_base and CommandRecast, command 98 those two and RdyFlag.
struct STATUS_DATA {
  s32 hpmax = 0;
  s32 mpmax = 0;
  u8 mjob_no = 0;
  u8 mjob_lv = 0;
  u8 sjob_no = 0;
  u8 sjob_lv = 0;
  u16 exp_now = 0;  // sent as s16, kept as read
  u16 exp_next = 0;
  u16 bp_base[7] = {};
  s16 bp_adj[7] = {};
  s16 atk = 0;
  s16 def = 0;
  s16 def_elem[8] = {};
  u16 designation = 0;
  u16 rank = 0;
  u16 rankbar = 0;
  u8 nation = 0;
  u8 myroom = 0;
  u16 BindZoneNo = 0;
  u16 skill_base[64] = {};
  u32 CommandRecast[31] = {};
  u32 MonsterBuster = 0;
  u8 RdyFlag = 0;  // the second half (command 98) has arrived
};
extern STATUS_DATA status_data;

// The quests and missions the server reports (the mission packets fill it).
struct MISSION_DATA {
  u32 QuestOffer[64] = {};
  u32 QuestComplete[64] = {};
  u32 MissionComplete[16] = {};
  u32 ScCounter = 0;
  u32 QuestStart = 0;
  u32 Nation = 0;
  u32 RdyFlag = 0;
  u32 RecBitFlag = 0;
  void (*CallPtr)() = nullptr;
};
extern MISSION_DATA MissionData;

// Set when a lift actor is made (the zone session reads it).
extern s8 LiftReadFlag;

// ---- Motions (atel_motion.cpp) ------------------------------------------------------------
// The action of each GAME_STATUS 0 to 47 ("btid", "dead", "idle", "fsh0" to "fsh6", else
// "noid").
extern const u32 GameStatusIDTbl[48];
// Ship and model schedules "seq0" to "seq7" by game_status - G_MODEL0.
extern const u32 ModelStatusIDTbl[8];
// The first action by MonStat: "init", "ini1", "ini2", "ini3".
extern const u32 MonStatIDTbl[4];

// The actor operations the motion routines call that the actor classes do not make virtual,
// one slot each. The defaults (AtelMotionActorDefaults) call the actor when it is of the class
// the operation belongs to and otherwise do nothing (the queries answer 0, except that an actor
// that is no skeleton actor has loaded once IsReadComplete says so). Tests put recording slots
// in and restore the defaults after; no slot is ever null.
struct AtelMotionActorOps {
  char (*IsReadCompleteResList)(VmActor* a);
  char (*IsIdleMotion)(VmActor* a);
  void (*ReadStdMotionRes)(VmActor* a);
  void (*ReadAtkMotionRes)(VmActor* a);
  void (*ReadAtkMotionRes_2Sword)(VmActor* a);
  void (*ReadEMotionRes)(VmActor* a, int file);
  // category: a PaResfList::CATEGORY.
  void (*DeleteResp)(VmActor* a, int category);
  u32 (*GetBattleInSchResId)(VmActor* a);
  u32 (*GetBattleOutSchResId)(VmActor* a);
  u32 (*GetEmotionSchResId)(VmActor* a, int n);
  void (*SpeakStop)(VmActor* a);
  void (*IsAutoRunning)(VmActor* a, char on);
  void (*OpenDoor)(VmActor* door, char mode);
  void (*CloseDoor)(VmActor* door);
  void (*SetLiftSchedule)(VmActor* lift, int n, VmDateTime t);
  void (*SetShipAction)(VmActor* model, u32 start, u32 now, u32 id);
};
const AtelMotionActorOps& AtelMotionActorDefaults();
// The slots in use.
AtelMotionActorOps& AtelMotionOps();

// Actor creation: how ObjectNew makes its actors and sets up doors, lifts and ships. The
// table holds the actor classes' own constructors and calls; a test puts recorders in its
// slots. A maker answers null when the element heap has no room.
class VmDoorActor;
class VmLiftActor;
class VmModelActor;
class VmSkeletonActor;
struct AtelActorMakers {
  VmDoorActor* (*door)();
  VmLiftActor* (*lift)();
  VmModelActor* (*model)(int file, VmAtelBuff* buf);
  // A figure with the appearance action resid (0 none), and one of model file dvdno.
  VmSkeletonActor* (*figure)(float (&at)[4], VmAtelBuff* buf, u32 resid);
  VmSkeletonActor* (*figureOfModel)(float (&at)[4], VmAtelBuff* buf, int dvdno, u32 resid);
  // A mount (SUB_PLOOVER0 to 3) or the fishing rod (5) of the buffer's actor.
  VmSkeletonActor* (*subActor)(float (&at)[4], VmAtelBuff* buf, SUBACTOR_STATUS status);
  // The first state of a new door (collision: the doorway stays closed while it is open).
  void (*openDoor)(VmDoorActor* door, char collision);
  void (*closeDoor)(VmDoorActor* door);
  void (*moveLift)(VmLiftActor* lift, int floor);
  void (*shipAction)(VmModelActor* model, u32 start, u32 now, u32 schedule);
};
extern AtelActorMakers AtelMakers;
// The actor classes' own set (what AtelMakers holds at start).
const AtelActorMakers& AtelDefaultMakers();

// The name colour class by game-master rank 0 to 7.
extern const NAMECOL GmColor[8];

// 1 once the zone start is complete (ZoneStartOkFlag 0) and the first reports are in.
char IsGameOk();
// Whether the own character is busy: an event runs, or (unless `ignore` has 0x04, 0x01, 0x02)
// it is frozen, charmed or fishing. 0 without an own buffer.
char IsEvent(u8 ignore);
// 1 once the own ready action has been queued.
char IsCliRdy();
// Clears every field of MissionData.
void MissionInit();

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

// ---- Character queries (atel_query.cpp) -----------------------------------------------------
// Head icons (characters of the game font) by game-master level 0 to 7.
extern const u8 GmIcon[8];
// (The status dump's names, TestStatsuName, come with the event machine: event_server.h.)
// By nation row: {nation, room map, second room map}.
extern const s16 myroomtbl[4][3];
// By nation row: the city maps whose private-room services answer.
extern const u16 myroomrettbl[4][4];
// Actor colours: shown, the own character while invisible, another while invisible.
inline constexpr u32 kAtelColorNormal = 0x80808080u;
inline constexpr u32 kAtelColorOwnInvis = 0x27808080u;
inline constexpr u32 kAtelColorInvis = 0x00808080u;

// 1 when the player's character may move now; 0 without an own buffer, while an extended
// motion holds it, a dig report is out, an event or the client's event holds run, a status
// effect 0, 2, 7, 10, 14 or 28 is held, the zone's first batch of characters is awaited, it
// fishes or synthesises (status in force or reported), it is frozen, or the delivery box or
// the post window is open.
char CanIMove();
// Whether the player may change target now: always 1.
char CanITarget();
// 1 when the private-room services answer here: no status data yet or no zone connection
// gives 0; so does a city map of the player's own nation (status_data.nation) when the room
// lies in another nation (status_data.myroom); a map outside the city table gives 0; 1
// otherwise.
char PufCheck();
