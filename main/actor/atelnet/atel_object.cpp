// Actor creation by character kind, the placing of a buffer's actor and its deletion.
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_place.h"
#include "main/actor/door_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/actor/lift_actor.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/nt_time.h"

namespace {

void placeActor(VmActor* a, const float* p, const float* d) { AtelPlaceActor(a, p, d); }
bool isListed(const VmActor* a) { return AtelActorListed(a); }

}  // namespace

bool VmAtelBuff::ObjectNew() {
  const bool during = EventFlag && EventRdyFlag && evep;
  if (ResFlag && actp) {
    if (during)
      placeActor(actp, evep->Eventpos, evep->Eventdir);
    else if (!EventFlag)
      placeActor(actp, pos, dir);
    return true;
  }
  ResFlag = 1;
  game_status = server_statsu;
  InitCallFlag = 0;
  const float* p = during ? evep->Eventpos : pos;
  const float* d = during ? evep->Eventdir : dir;
  VmActor* made = nullptr;
  switch (type) {
    case 3: {
      auto* door = new VmDoorActor();
      if (!door) break;
      door->atel_work = this;
      made = door;
      placeActor(door, pos, dir);
      door->SetDoor(DoorId);
      if (game_status == G_DOOROPEN || game_status == G_DOOROPEN2 || game_status == G_EVSP0 || game_status == G_EVSP3)
        door->InitOpenDoor(game_status == G_DOOROPEN2 ? 1 : 0);
      else
        door->InitCloseDoor();
      break;
    }
    case 4: {
      auto* lift = new VmLiftActor();
      if (!lift) break;
      lift->atel_work = this;
      made = lift;
      placeActor(lift, pos, dir);
      lift->SetLift(DoorId);
      lift->LiftMove(game_status - G_LIFT0);
      LiftReadFlag = 1;
      break;
    }
    case 5: {
      auto* model = new VmModelActor(static_cast<int>(DoorId), this);
      if (!model) break;
      made = model;
      placeActor(model, pos, dir);
      // A status outside G_MODEL0 to G_MODEL7 names no route: the model stands where it is put.
      const int route = game_status - G_MODEL0;
      if (route >= 0 && route < 8)
        model->SetShipAction(ModelStartTime * 60u, ntGameTimeGet() * 60u, ModelStatusIDTbl[route]);
      break;
    }
    default: {
      alignas(16) float at[4] = {p[0], p[1], p[2], 1.0f};
      const u32 st = EventNpcStatMode ? EventNpcStat : NpcStat;
      VmSkeletonActor* s = nullptr;
      if (st == 1)
        s = new VmSkeletonActor(at, this, static_cast<int>(race) - 1, 0u);
      else
        s = new VmSkeletonActor(at, this, 0u);
      if (!s) break;
      made = s;
      placeActor(s, p, d);
      MonStat = 0;
      MonStatold = 7;
      MotionSetChg();
      break;
    }
  }
  if (!made) {
    ResFlag = 0;
    return false;
  }
  actp = made;
  const CHAR_ID* own = gcZoneCharID();
  if (own && id.UniqueNo != 0 && id.UniqueNo == own->UniqueNo && VmActor::can_control) {
    VmActor::control_actor = made;
    if (made->IsKindOf(&VmControlActor::classVmControlActor)) static_cast<VmControlActor*>(made)->IsAutoRunning(0);
  }
  OldDirction = dir[1];
  return true;
}

void VmAtelBuff::ObjectDelete() {
  // An actor the zone's close deleted already is not deleted again.
  if (actsubp) {
    if (isListed(actsubp)) delete actsubp;
    actsubp = nullptr;
  }
  if (actp) {
    if (isListed(actp)) delete actp;
    actp = nullptr;
  }
  ResFlag = 0;
  SubResFlag = 0;
}

void VmAtelBuff::SetAllPos() {
  if (actp) placeActor(actp, pos, dir);
}

void VmAtelBuff::CopyAllSPos() {
  std::memcpy(pos, spos, sizeof pos);
  std::memcpy(dir, sdir, sizeof dir);
  SetAllPos();
}

void VmAtelBuff::CopyAllPosEvent() {
  if (actp && evep) placeActor(actp, evep->Eventpos, evep->Eventdir);
}
