// The room controller's door, exit window, job change and rented-room Pufkin, and the garden
// mode's entry into the gardening windows. Minimal until the room exit and the gardening
// windows are built: the door answers nothing, no exit window is made, a job change is sent at
// once, the rented room's sequence only keeps its state, the garden asks for a laid-out pot.
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/windows/room/myroom.h"

char TargetActionDu(CDuVmActor* target) {
  if (!g_pRoMyroom) return 0;
  return g_pRoMyroom->GetTargetFurniture(target) ? 0 : 1;
}

void RoMyroomMakeExitWindow() {}
void RoMyroomDeleteExitWindow() {}

void RoMyroom::SetJobChange(unsigned char main, unsigned char support) {
  if (m_jobchanging) return;
  m_mjob = main;
  m_sjob = support;
  m_jobchanging = 1;
}

void RoMyroom::JobChangeStep() {
  if (!m_jobchanging) return;
  gcMyroomJobChangeSet(m_mjob, m_sjob);
  m_jobchanging = 0;
}

void RoMyroom::StartPufAnm(int kind) {
  puf_stat = kind == 0 ? 1 : 2;
  puf_timer = 180;
}

void RoMyroom::CheckPufTimer() {
  if (!IsRent()) return;
  puf_stat = 0;
}

char RoMyroomPlantInit() {
  if (!g_pRoMyroom) return 0;
  for (int slot = 1; slot < kRoomSlots; ++slot)
    if (RoFurniture* f = g_pRoMyroom->Furniture(slot); f && f->IsPot() && f->StoredLaidOut()) return 1;
  return 0;
}

void RoMyroomOpenPlantList() {}
