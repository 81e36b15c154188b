// The display list of the nearest characters.
#include "main/actor/atelnet/atel_disp.h"

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/zone/zone.h"

VmAtelBuff* DISPBUFF[kDispBuffNum] = {};

void AtelDispBuffClear() {
  for (VmAtelBuff*& b : DISPBUFF) b = nullptr;
}

void AtelDispBuffPut(VmAtelBuff* b) {
  const float dx = CameraPos[0] - b->pos[0];
  const float dz = CameraPos[2] - b->pos[2];
  VmAtelBuff*& head = DISPBUFF[AtelDispKey(dx * dx + dz * dz)];
  b->next = head;
  head = b;
}

char VmAtelBuff::IsEquipChg() const {
  if (lock_status_cnt != 0 || ActorLockFlag > 0 || EventFlag2 || EventFlag || ReqDigSendFlag) return 0;
  switch (game_status) {
    case G_NOR_EVT:
    case G_NOR_ITEMMAKE:
    case G_NOR_FISHING:
      return 0;
    default:
      break;
  }
  if (game_status >= G_EVSP0 && game_status <= G_EVSP5) return 0;
  if (game_status >= G_NOR_FISHING1 && game_status <= G_NOR_FISHING6) return 0;
  return 1;
}

namespace {

// Kept by an actor lock, an event or its kind (doors, lifts, models): shown beyond the limit.
bool held(const VmAtelBuff* b) {
  return b->ActorLockFlag > 0 || b->EventFlag || b->EventFlag2 || (b->type >= 3 && b->type <= 5);
}

// The actor goes; the buffer stays and follows the server.
void release(VmAtelBuff* b) { b->ObjectDelete(); }

// An equipment change that may be shown now rebuilds the actor.
void takeEquipChange(VmAtelBuff* b) {
  if (b->EquipBit != 0 && b->IsEquipChg()) {
    b->ObjectDelete();
    b->EquipBit = 0;
  }
}

// The priority and held passes' show: a set MoveXZYFlag rebuilds the actor first.
void show(VmAtelBuff* b, int* shown) {
  if (b->MoveXZYFlag) {
    b->ObjectDelete();
    b->ObjectNew();
    b->MoveXZYFlag = 0;
  }
  takeEquipChange(b);
  b->ObjectNew();
  ++*shown;
}

template <class F>
void eachListed(F f) {
  for (VmAtelBuff* head : DISPBUFF)
    for (VmAtelBuff* b = head; b; b = b->next) f(b);
}

}  // namespace

bool PutDisplayList() {
  // Doors and lifts bind to records of the zone's file: no actor is made before it is open.
  if (!VmZoneResFile()) return false;
  int shown = 0;
  eachListed([&](VmAtelBuff* b) {
    b->PutDisplayFlag = 0;
    if (!b->CliPriorityFlag && !b->CliPriorityFlag2 && !b->Partyflag) return;
    b->PutDisplayFlag = 1;
    if (b->displistoff && !held(b))
      release(b);
    else
      show(b, &shown);
  });
  eachListed([&](VmAtelBuff* b) {
    if (b->PutDisplayFlag || !held(b)) return;
    b->PutDisplayFlag = 1;
    show(b, &shown);
  });
  // The distance pass leaves a set MoveXZYFlag as it is (it is acted on once the character is
  // shown by the priority or held pass).
  eachListed([&](VmAtelBuff* b) {
    if (b->PutDisplayFlag) return;
    b->PutDisplayFlag = 1;
    if (b->displistoff) {
      release(b);
      return;
    }
    takeEquipChange(b);
    if (shown < DISPOBJMAX) {
      b->ObjectNew();
      ++shown;
    } else {
      release(b);
    }
  });
  return true;
}
