// A character buffer's per-frame step and its small event and actor-facing operations.
#include "main/actor/atelnet/atel_buff.h"

#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"

void VmAtelBuff::Idle() {
  if (!EventRdyFlag || !evep || !EventFlag) return;
  if (!eventsleepflag) evep->EventIdle();
  if (ResFlag && actp && evep) {
    actp->SetMoveSpeedBase(evep->MainSpeedBase);
    actp->SetMoveSpeed(evep->MainSpeed);
  }
}

void VmAtelBuff::CheckHide() {}
