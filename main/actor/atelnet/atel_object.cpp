// Actor creation by character kind, the placing of a buffer's actor and its deletion.
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_fishing.h"
#include "main/actor/atelnet/atel_place.h"
#include "main/actor/door_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/actor/lift_actor.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/lu_vect_collision.h"

namespace {

// The mount's sub-actor status by PlooverIndex (the index has room for 8; 4 to 7 name none).
const SUBACTOR_STATUS Ploover_gra_info[4] = {SUB_PLOOVER0, SUB_PLOOVER1, SUB_PLOOVER1, SUB_PLOOVER2};
constexpr SUBACTOR_STATUS kFishingRod = static_cast<SUBACTOR_STATUS>(5);

constexpr u32 kBlank = AtelMotionId("    ");
constexpr u32 kRiderIdle = AtelMotionId("pli ");
constexpr u32 kPop0 = AtelMotionId("pop0"), kPop1 = AtelMotionId("pop1");
constexpr float kGroundReach = 50.0f;
constexpr int kFloors = 8;

VmDoorActor* newDoor() { return new VmDoorActor(); }
VmLiftActor* newLift() { return new VmLiftActor(); }
VmModelActor* newModel(int file, VmAtelBuff* b) { return new VmModelActor(file, b); }
VmSkeletonActor* newFigure(float (&at)[4], VmAtelBuff* b, u32 resid) { return new VmSkeletonActor(at, b, resid); }
VmSkeletonActor* newFigureOfModel(float (&at)[4], VmAtelBuff* b, int dvdno, u32 resid) {
  return new VmSkeletonActor(at, b, dvdno, resid);
}
VmSkeletonActor* newSubActor(float (&at)[4], VmAtelBuff* b, SUBACTOR_STATUS s) { return new VmSkeletonActor(at, b, s); }
void openDoor(VmDoorActor* d, char collision) { d->InitOpenDoor(collision); }
void closeDoor(VmDoorActor* d) { d->InitCloseDoor(); }
void moveLift(VmLiftActor* l, int floor) { l->LiftMove(floor); }
void shipAction(VmModelActor* m, u32 start, u32 now, u32 id) { m->SetShipAction(start, now, id); }

constexpr AtelActorMakers kDefaultMakers = {newDoor,   newLift,  newModel,  newFigure,  newFigureOfModel,
                                            newSubActor, openDoor, closeDoor, moveLift, shipAction};

void copy4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

// Every position and direction member of the actor's class chain.
void placeActor(VmActor* a, const float* p, const float* d) { AtelPlaceActor(a, p, d); }

// The actor when it is still in the actor list (the zone's close deletes every actor).
VmActor* living(VmActor* a) { return a && AtelActorListed(a) ? a : nullptr; }


// Whether the actor is a figure whose motion files are all read.
bool motionsRead(VmActor* a) {
  VmSkeletonActor* s = AtelSkeletonOf(a);
  return s && s->IsReadCompleteResList();
}

}  // namespace

AtelActorMakers AtelMakers = kDefaultMakers;
const AtelActorMakers& AtelDefaultMakers() { return kDefaultMakers; }

bool VmAtelBuff::ObjectNew() {
  const bool during = EventFlag && EventRdyFlag && evep;
  const float* p = during ? evep->Eventpos : pos;
  const float* d = during ? evep->Eventdir : dir;
  const bool figure = type < 3 || type > 5;
  if (ResFlag && actp) {
    // An event that is not ready yet leaves the actor where it stands.
    if (during)
      placeActor(actp, p, d);
    else if (!EventFlag)
      placeActor(actp, pos, dir);
  } else {
    ResFlag = 1;
    game_status = server_statsu;
    InitCallFlag = 0;
    PlooverWarned = 0;
    const AtelActorMakers& mk = AtelMakers;
    VmActor* made = nullptr;
    switch (type) {
      case 3:
        if (VmDoorActor* door = mk.door()) {
          door->atel_work = this;
          made = actp = door;
          placeActor(door, pos, dir);
          door->SetDoor(DoorId);
          if (game_status == G_DOOROPEN || game_status == G_DOOROPEN2 || game_status == G_EVSP0 ||
              game_status == G_EVSP3)
            mk.openDoor(door, game_status == G_DOOROPEN2 ? 1 : 0);
          else
            mk.closeDoor(door);
        }
        break;
      case 4:
        if (VmLiftActor* lift = mk.lift()) {
          lift->atel_work = this;
          made = actp = lift;
          placeActor(lift, pos, dir);
          lift->SetLift(DoorId);
          // A status outside G_LIFT0 to G_LIFT7 names no floor: the lift stays where SetLift put it.
          const int floor = game_status - G_LIFT0;
          if (floor >= 0 && floor < kFloors) mk.moveLift(lift, floor);
          LiftReadFlag = 1;
        }
        break;
      case 5:
        if (VmModelActor* model = mk.model(static_cast<int>(DoorId), this)) {
          made = actp = model;
          placeActor(model, pos, dir);
          // Its drawing position and direction start there too (later it turns toward them).
          copy4(model->pos, model->VmActor::pos);
          copy4(model->dir, model->VmActor::dir);
          // A status outside G_MODEL0 to G_MODEL7 names no route: the model stands where it is put.
          const int route = game_status - G_MODEL0;
          if (route >= 0 && route < kFloors)
            mk.shipAction(model, ModelStartTime * 60u, ntGameTimeGet() * 60u, ModelStatusIDTbl[route]);
        }
        break;
      default: {
        const u32 st = EventNpcStatMode ? EventNpcStat : NpcStat;
        VmSkeletonActor* s = nullptr;
        if (st == 1) {
          alignas(16) float at[4] = {p[0], p[1], p[2], 1.0f};
          s = mk.figureOfModel(at, this, static_cast<int>(race) - 1, 0u);
        } else if (PetNewFlag) {
          // A pet appears where its buffer stands, also during an event.
          alignas(16) float at[4] = {pos[0], pos[1], pos[2], 1.0f};
          s = mk.figure(at, this, VmSkeletonActor::kSpopResId);
        } else {
          alignas(16) float at[4] = {p[0], p[1], p[2], 1.0f};
          s = mk.figure(at, this, 0u);
        }
        if (!s) break;
        made = actp = s;
        placeActor(s, p, d);
        MonStat = 0;
        MonStatold = 7;
        MotionSetChg();
        s->mot_resid = kBlank;
        s->mot_def_resid[0] = DefMotion;
        s->mot_def_resid[1] = WalkMotion;
        s->mot_def_resid[2] = RunMotion;
        CheckReadMotion(0);
        break;
      }
    }
    if (!made) {
      actp = nullptr;
      ResFlag = 0;
      return false;
    }
    const CHAR_ID* own = gcZoneCharID();
    if (own && id.UniqueNo != 0 && id.UniqueNo == own->UniqueNo && VmActor::can_control) {
      VmActor::control_actor = made;
      if (made->IsKindOf(&VmControlActor::classVmControlActor)) static_cast<VmControlActor*>(made)->IsAutoRunning(0);
    }
    OldDirction = dir[1];
    CheckHide();
  }

  // Monster state and pop-up, once the figure's motions are read.
  if (figure && motionsRead(actp)) {
    if (MonStat != MonStatold) {
      // MonStatold 7: no state seen since the actor was made; the first one starts nothing.
      if (MonsterFlag && MonStatold != 7) {
        const u32 t = MonStatIDTbl[MonStat];
        if (!actp->IsMovingAction(t, actp)) actp->SetAction(t, actp, nullptr);
      }
      MonStatold = MonStat;
    }
    if (ReqPopFlag == 3)
      actp->SetAction(kPop0, actp, nullptr);
    else if (ReqPopFlag == 6)
      actp->SetAction(kPop1, actp, nullptr);
    ReqPopFlag = 0;
  }

  // Shadow.
  if (ShadowFlag || EventShadowFlag)
    actp->SetSahdowAlpha(0);
  else
    actp->SetSahdowAlpha((actp->GetColor() >> 24) != 0 ? 128 : 0);

  // The mount or the fishing rod the status calls for.
  const bool mount = game_status == G_NOR_PLOOVER;
  const bool fishing = IsFishingStatus(game_status);
  if ((mount || fishing) && !SubResFlag && motionsRead(actp)) {
    VmSkeletonActor* s = AtelSkeletonOf(actp);
    SUBACTOR_STATUS status = kFishingRod;
    bool make = true;
    if (mount) {
      if (PlooverIndex < 4) {
        s->ReadPlooverRes();
        status = Ploover_gra_info[PlooverIndex];
        SubResType = 0;
        DefMotion = DefMotionOrg0 = kRiderIdle;
        s->mot_def_resid[0] = DefMotion;
        s->mot_def_resid[1] = WalkMotion;
        s->mot_def_resid[2] = RunMotion;
      } else {
        // The index has room for 8 mounts but 4 exist: no mount, the rider stays on foot.
        if (!PlooverWarned) WarningPrintf("ObjectNew: mount index %u names no mount\n", static_cast<unsigned>(PlooverIndex));
        PlooverWarned = 1;
        make = false;
      }
    } else {
      s->ReadFishingRodRes();
      SubResType = 1;
      FishingStart(qe::rand() % 1501 + 300);
      InitCallFlag = 0;
    }
    if (make) {
      alignas(16) float at[4] = {p[0], p[1], p[2], 1.0f};
      if (VmSkeletonActor* sub = AtelMakers.subActor(at, this, status)) {
        actsubp = sub;
        sub->isSubActor = 1;
        placeActor(sub, p, d);
        s->mot_resid = kBlank;
        sub->mot_resid = kBlank;
        sub->mot_def_resid[0] = DefMotion;
        SubResFlag = 1;
      } else {
        // No room for it: the files just asked for go again, the next call tries afresh.
        s->DeleteResp(mount ? PaResfList::RFL_PLOOVER : PaResfList::RFL_FISHING);
      }
    }
  }

  // A sub-actor the status no longer calls for goes; its successor comes on the next call.
  if (SubResFlag && !((mount && SubResType == 0) || (fishing && SubResType == 1))) ObjectDeleteSub();
  return true;
}

void VmAtelBuff::ObjectDeleteSub() {
  if (!SubResFlag && !actsubp) return;
  VmSkeletonActor* s = AtelSkeletonOf(living(actp));
  if (s && SubResFlag) s->DeleteResp(SubResType == 0 ? PaResfList::RFL_PLOOVER : PaResfList::RFL_FISHING);
  delete living(actsubp);
  actsubp = nullptr;
  if (s) {
    s->link_actor = nullptr;
    s->mot_resid = kBlank;
  }
  SubResFlag = 0;
}

void VmAtelBuff::ObjectDelete() {
  ObjectDeleteSub();
  if (!ResFlag && !actp) return;
  if (VmActor* a = living(actp)) {
    if (EmotReadFlag)
      if (VmSkeletonActor* s = AtelSkeletonOf(a)) s->DeleteResp(PaResfList::RFL_EMOTION0);
    delete a;
  }
  actp = nullptr;
  ResFlag = 0;
  EmotReadFlag = 0;
  if (ExtMotionMode == 1 || ExtMotionMode == 2) ExtMotionMode = 3;
}

void VmAtelBuff::SetAllPos() {
  if (!ResFlag || !EventFlag || !actp) return;
  const bool figure = type <= 2;
  if (!(ActorInfo & kActorInfoOwn)) {
    copy4(pos, spos);
    if (!figure) return;
    if (!groundflag) {
      float h = 0.0f;
      if (VCalibrate(pos[0], pos[1], pos[2], kGroundReach, &h) == 1) pos[1] = h;
    }
    AtelPutPosition(actp, pos);
    return;
  }
  // The own character: its height is its own.
  if (!((CliEventMode | CliEventModeLocal) & 0x01)) return;
  copy4(pos, spos);
  if (!figure) return;
  AtelPutPosition(actp, pos);
  alignas(16) float d[4] = {dir[0], dir[1], dir[2], dir[3]};
  actp->VmActor::SetDir(d);
  if (VmSkeletonActor* s = AtelSkeletonOf(actp)) s->SetDir(d);
  if (actp->IsKindOf(&VmControlActor::classVmControlActor)) copy4(static_cast<VmControlActor*>(actp)->VmControlActor::dir, d);
}

void VmAtelBuff::CopyAllSPos() {
  copy4(pos, spos);
  copy4(dir, sdir);
  // The snap puts every kind in place, through the actor's own SetDir.
  if (actp) placeActor(actp, pos, dir);
}

void VmAtelBuff::CopyAllPosEvent() {
  if (!ResFlag || !EventFlag || type > 2 || !actp || !evep) return;
  AtelPutPosition(actp, evep->Eventpos);
  AtelPutDirection(actp, evep->Eventdir);
  OldDirction = evep->Eventdir[1];
}
