// A character buffer's per-frame step and its small actor-facing operations.
#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_disp.h"
#include "main/actor/atelnet/atel_place.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/camera_manager.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_start.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"

namespace le = console::le;

namespace {

constexpr u32 kMotPlor = AtelMotionId("plor");
constexpr u32 kMotScd = AtelMotionId("@scd");
constexpr u32 kMotBlank = AtelMotionId("    ");

// Frame periods between two mouth movements, and between two repeats of the event end's
// character-data request.
constexpr s16 kMouthWait = 142;
constexpr s16 kEventEndReqWait = 600;

// The dig report's layout (offsets from the record start, after the 4-byte sub-packet header).
namespace dig_rec {
inline constexpr u32 kUniqueNo = 4;  // u32 the own character's unique number
inline constexpr u32 kPara = 8;      // s32 0
inline constexpr u32 kActIndex = 12; // u16 the own character's actor index
inline constexpr u32 kMode = 14;     // s8 17
inline constexpr u32 kSize = 16;     // byte 15 is not written
inline constexpr s8 kModeDig = 17;
}  // namespace dig_rec

s32 frameStep() { return static_cast<s32>(GetNeck()); }

// An id counts as a player's when its top byte is zero: 0x00012345 passes, 0x01000005 does not. 0
// passes too, which Idle rules out before it asks.
bool isPlayer(u32 unique) { return (unique >> 24) == 0; }

bool memberOf(int kind, u32 unique) {
  // gcGroupLookNext takes no argument, so the walk's position is kept outside this loop; do not
  // start a second walk inside it.
  for (const GC_GROUP_MEMBER* m = gcGroupLookStart(kind); m; m = gcGroupLookNext())
    if (m->UniequeNo == unique) return true;
  return false;
}

// Queues the own character's dig report; false when the send queue has no slot.
bool sendDig(const VmAtelBuff* b) {
  using namespace dig_rec;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_DIG, 0, 0);
  // Nothing has been written yet at this point, and CheckDig keeps ReqDigSendFlag set on false, so
  // the report is tried again on a later frame.
  if (!slot) return false;
  u8* rec = slot->bytes();
  le::store32(rec + kUniqueNo, b->id.UniqueNo);
  le::store32(rec + kPara, 0);
  le::store16(rec + kActIndex, static_cast<u16>(b->id.GuideNo));
  rec[kMode] = static_cast<u8>(kModeDig);
  gcZoneSendQueSet(slot, kSize, 0);
  return true;
}

VmSkeletonActor* skeletonOf(VmActor* a) { return AtelSkeletonOf(a); }

// Whether the actor has loaded what it needs to play a status (a skeleton its motion files).
bool readComplete(VmActor* a) {
  if (VmSkeletonActor* s = skeletonOf(a)) return s->IsReadCompleteResList() != 0;
  return a->IsReadComplete() != 0;
}

}  // namespace

// Order matters here. ActorInfoSet comes before the dig, status and talk steps, which read its
// own-character bit, and the speeds are handed to the actor before CalcMove. An entry with
// UniqueNo 0 is empty and is left untouched.
bool VmAtelBuff::Idle() {
  if (id.UniqueNo == 0) return false;
  const s32 dt = frameStep();
  displistoff = 0;
  // The flag drops only when ReqChrData answers non-zero, so a request that did not go out is
  // repeated next frame.
  if (ReqChrDataFlag && ReqChrData(static_cast<s16>(id.GuideNo & 0xFFFFu))) ReqChrDataFlag = 0;
  // A timeout of 0 means no countdown, and the lock then stays until something else lifts it. With
  // timeout 5 and a step of 2 it runs 3, 1, -1, and the third frame releases the lock.
  if (lock_status_cnt != 0 && lock_status_timeout != 0) {
    lock_status_timeout = static_cast<s16>(lock_status_timeout - dt);
    if (lock_status_timeout <= 0) lock_status_cnt = 0;
  }
  ActorInfoSet();
  NameColorSet();

  // Both flags are needed: until the event is ready, the character keeps its server status and
  // normal speeds.
  const bool during = EventFlag && EventRdyFlag;
  const bool actor = ResFlag && actp;
  if (actor) {
    if (during) {
      if (evep) {
        actp->SetMoveSpeedBase(evep->MainSpeedBase);
        actp->SetMoveSpeed(evep->MainSpeed);
      }
    } else {
      Speed = MoveSpeed;
      actp->SetMoveSpeedBase(SpeedBase);
      actp->SetMoveSpeed(Speed);
    }
  }
  CalcMove();
  IdleDefMotion();
  LookAtIdle();

  // The mouth moves MouthCounter times, every 142 frame periods.
  VmSkeletonActor* skel = ResFlag ? skeletonOf(actp) : nullptr;
  if (MouthFlag) {
    if (MouthCounter != 0) {
      MouthWaitCounter = static_cast<s16>(MouthWaitCounter - dt);
      // The test is for below zero. From 142 with a step of 2 the wait reaches 0 after 71 frames,
      // and the mouth moves on the 72nd.
      if (MouthWaitCounter < 0 && skel) {
        skel->Speak();
        --MouthCounter;
        MouthWaitCounter = kMouthWait;
      }
    }
  } else {
    if (skel) skel->SpeakStop();
    MouthCounter = 0;
    // A zero wait lets the next talk open with a mouth movement on its first frame, as soon as the
    // step takes it below zero.
    MouthWaitCounter = 0;
  }

  FishingIdle();
  CheckDig();
  ItemEffectTask();

  // The status motion follows the server's (or the event's) status once the actor can play it.
  if (ResFlag && actp) {
    // This overwrites server_statsu itself, so another player's event status remains after
    // EventFlag2 clears until a new status is stored.
    if (isPlayer(id.UniqueNo) && !(ActorInfo & kActorInfoOwn) && EventFlag2) server_statsu = G_NOR_EVT;
    // Types 3 to 5 (door, lift, model) skip the loading test. While an actor is not ready
    // game_status stays unchanged, so the comparison below still finds the difference on a later
    // frame.
    if (CheckReadMotion(0) && ((type >= 3 && type <= 5) || readComplete(actp))) {
      const GAME_STATUS want = during ? event_status : server_statsu;
      if (want != game_status) {
        const GAME_STATUS old = game_status;
        // Stored before the call, so SetStatusMotion finds the new status in the field and gets
        // the old one as its argument.
        game_status = want;
        SetStatusMotion(old);
      } else {
        CallInitMotion();
        game_status = want;
      }
    }
    CheckReadMotion(0);
  }

  if (during) {
    if (!eventsleepflag && evep) evep->EventIdle();
  } else {
    // Ageing: a character no record has refreshed for KillTime frame periods is not shown.
    const CHAR_ID* own = gcZoneCharID();
    // The own character does not age, nor does one whose event is set but not yet ready.
    if (id.UniqueNo != 0 && !(own && id.UniqueNo == own->UniqueNo) && !EventFlag) {
      KillTime -= static_cast<float>(dt);
      if (KillTime < 0.0f) DispFlag = 1;
    }
    // A squared distance on the ground plane, height ignored: offsets of 3 and 4 give 25. TalkMLen
    // must hold squared values as well. The strict comparison keeps the earlier character on a
    // tie.
    const float tx = TalkPos[0] - pos[0], tz = TalkPos[2] - pos[2];
    TalkLen = tx * tx + tz * tz;
    if (!(ActorInfo & kActorInfoOwn) && TalkLen < TalkMLen) {
      TalkMLen = TalkLen;
      TalkCharID = id;
    }
  }

  // CheckHide settles displistoff for this frame, so it has to run before the buffer is put up for
  // display.
  CheckHide();
  AtelDispBuffPut(this);

  // Nothing here clears the flag, so the request repeats for as long as it is set. From 600 with a
  // step of 2 it goes out on the 301st frame.
  if (EventEndReqFlag) {
    EventEndReqCounter = static_cast<s16>(EventEndReqCounter - dt);
    if (EventEndReqCounter < 0) {
      ReqChrData(static_cast<s16>(id.GuideNo & 0xFFFFu));
      EventEndReqCounter = kEventEndReqWait;
    }
  }
  return true;
}

// Unlike Idle, this runs the script before copying the speeds, so a speed the script sets reaches
// the actor in the same call. evep is tested again because EventIdle runs in between.
void VmAtelBuff::IdleEventScript() {
  if (!EventRdyFlag || !evep || !EventFlag) return;
  if (!eventsleepflag) evep->EventIdle();
  if (ResFlag && actp && evep) {
    actp->SetMoveSpeedBase(evep->MainSpeedBase);
    actp->SetMoveSpeed(evep->MainSpeed);
  }
}

// The bits are rebuilt from zero and stored once at the end, so a character who leaves the party
// loses that bit on the next call. The kinds add up: a door that is no monster carries both the
// NPC and the door bit.
void VmAtelBuff::ActorInfoSet() {
  u32 info = 0;
  if (PvPFlag) info |= kActorInfoPvP;
  if (const VmAtelBuff* own = AtelBuffAt(LoginActIndex))
    if (own->id.UniqueNo == id.UniqueNo) info |= kActorInfoOwn;
  if (isPlayer(id.UniqueNo)) {
    info |= kActorInfoPc;
  } else {
    info |= MonsterFlag ? kActorInfoMonster : kActorInfoNpc;
    if (CharmFlag) info |= kActorInfoCharmed;
  }
  if (type == 3) info |= kActorInfoDoor;
  if (type == 5) info |= kActorInfoModel;
  if (type == 4) info |= kActorInfoLift;
  if (memberOf(kGcGroupParty, id.UniqueNo)) info |= kActorInfoParty;
  if (memberOf(kGcGroupAlliance, id.UniqueNo)) info |= kActorInfoAlliance;
  ActorInfo = info;
}

void VmAtelBuff::CheckHide() {
  displistoff = 0;
  const bool during = EventFlag && EventRdyFlag;
  if (ResFlag && actp) {
    const bool hide = during ? eventhideflag != 0 : (hideflag || hideflag2);
    if (hide) {
      actp->AtelDispOff();
      hidekillflag = 1;
      // With EventFlag2 set, the return below skips the later tests, so this is where a hidden,
      // sleeping character still leaves the display list.
      if (!during && sleepflag) displistoff = 1;
    } else {
      actp->AtelDispOn();
      hidekillflag = 0;
    }
  }
  if (EventFlag2 || during) return;
  if (hideflag || sleepflag) displistoff = 1;
  // Either word can supply a bit. 0x02 takes players off the list, the own character included, and
  // 0x10 takes off everyone else; 0x12 clears both groups.
  const u16 mode = static_cast<u16>(CliEventMode | CliEventModeLocal);
  const bool player = isPlayer(id.UniqueNo);
  if (((mode & 0x02) && player) || ((mode & 0x10) && !player)) displistoff = 1;
}

// Works in two stages over several frames: ReqDigFlag starts the motion on rider and mount, then
// ReqDigSendFlag waits to send the report. An early return that leaves a flag set means "try again
// next frame".
void VmAtelBuff::CheckDig() {
  const bool own = (ActorInfo & kActorInfoOwn) != 0;
  const bool actor = ResFlag && actp;
  if (actor && SubResFlag && actsubp && ReqDigFlag) {
    // Auto-running is stopped first, as a rider who keeps running would not come to the idle
    // motion awaited below.
    if (own && actp->IsKindOf(&VmControlActor::classVmControlActor))
      static_cast<VmControlActor*>(actp)->IsAutoRunning(0);
    // The dig waits until the rider stands idle.
    VmSkeletonActor* rider = skeletonOf(actp);
    if (!rider || !rider->IsIdleMotion()) return;
    actsubp->SetAction(kMotPlor, actsubp, nullptr);
    actp->SetAction(kMotPlor, actp, nullptr);
  }
  // Cleared once the motion has started, so it starts only once. It is also cleared when actor or
  // mount is absent, which drops the motion but not the report.
  ReqDigFlag = 0;
  if (!ReqDigSendFlag) return;
  if (actor) {
    // Other characters only play the motion; the report is the own character's alone.
    if (!own) {
      ReqDigSendFlag = 0;
      return;
    }
    // Reported once the mount's dig has played.
    if (!SubResFlag || !actsubp || actsubp->IsMovingAction(kMotPlor, actsubp)) return;
    if (!sendDig(this)) return;
    // Blanked only after the report is queued, so a full queue leaves both motion ids as they were
    // for the next try.
    if (VmSkeletonActor* s = skeletonOf(actp)) s->mot_resid = kMotBlank;
    if (VmSkeletonActor* s = skeletonOf(actsubp)) s->mot_resid = kMotBlank;
    ReqDigSendFlag = 0;
  } else if (own) {
    if (sendDig(this)) ReqDigSendFlag = 0;
  }
}

char VmAtelBuff::DefSchedularCall() {
  if (!ResFlag || !actp) return 0;
  // G_EFF0 answers 1 without starting the @scd motion; otherwise only a state of 3 does, taken
  // from the event's value while EventNpcStatMode is set.
  if (game_status == G_EFF0) return 1;
  const u32 st = EventNpcStatMode ? EventNpcStat : NpcStat;
  if (st != 3) return 0;
  if (InitCallFlag) actp->SetAction(kMotScd, actp, nullptr);
  return 1;
}

void VmAtelBuff::ReqExecHitCheck() {
  // The flag is set even when there is no actor to check now.
  ExecHitCheck = 1;
  if (ResFlag && actp && type <= 2) actp->ExecHitCheck();
}

void VmAtelBuff::ResetCamera() {
  VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (!own) return;
  master_camera.SetAt(own->pos);
  // Placing the camera around the character needs its actor.
  if (own->ResFlag && own->actp) master_camera.SetCameraPos(CamPos, own->actp);
}
