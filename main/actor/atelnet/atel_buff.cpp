#include "main/actor/atelnet/atel_buff.h"

#include <cstddef>
#include <cstring>

#include "main/actor/door_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/lift_actor.h"

const QeRuntimeClass VmAtelBuff::classVmAtelBuff = {"VmAtelBuff", sizeof(VmAtelBuff),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass* VmAtelBuff::GetRuntimeClass() const { return &classVmAtelBuff; }

void VmAtelBuff::SetName(const char* text) {
  std::size_t n = 0;
  if (text)
    for (; n + 1 < sizeof(name) && text[n]; ++n) name[n] = text[n];
  name[n] = 0;
}

const char* VmAtelBuff::GetGameStatusName() {
  static char line[128];
  std::size_t n = 0;
  for (; n + 1 < sizeof(line) && n < sizeof(name) && name[n]; ++n) line[n] = name[n];
  line[n] = 0;
  return line;
}

VmAtelBuff* ActerBuffPtr[kActerBuffNum] = {};
u16 LoginActIndex = 0;
STATUS_DATA status_data;
s8 LiftReadFlag = 0;

namespace {

// Every position member of the actor's class chain at p (w 1), its direction d (wrapped).
void placeActor(VmActor* a, const float* p, const float* d) {
  alignas(16) float at[4] = {p[0], p[1], p[2], 1.0f};
  std::memcpy(a->VmActor::pos, at, sizeof at);
  if (a->IsKindOf(&VmAtelActor::classVmAtelActor))
    std::memcpy(static_cast<VmAtelActor*>(a)->VmAtelActor::pos, at, sizeof at);
  if (a->IsKindOf(&VmControlActor::classVmControlActor)) {
    auto* c = static_cast<VmControlActor*>(a);
    c->SetPos(at);
    std::memcpy(c->VmControlActor::dir, d, 4 * sizeof(float));
  }
  if (a->IsKindOf(&VmDoorActor::classVmDoorActor)) {
    auto* door = static_cast<VmDoorActor*>(a);
    std::memcpy(door->pos, at, sizeof at);
    std::memcpy(door->dir, d, 4 * sizeof(float));
  }
  alignas(16) float dir[4] = {d[0], d[1], d[2], d[3]};
  a->SetDir(dir);
}

}  // namespace

bool VmAtelBuff::ObjectNew() {
  if (actp) {
    if (!EventFlag) placeActor(actp, pos, dir);
    return true;
  }
  if (type == 3) {
    auto* door = new VmDoorActor();
    if (!door) return false;
    door->atel_work = this;
    actp = door;
    placeActor(door, pos, dir);
    door->SetDoor(DoorId);
    if (game_status == G_DOOROPEN || game_status == G_DOOROPEN2 || game_status == G_EVSP0 || game_status == G_EVSP3)
      door->InitOpenDoor(game_status == G_DOOROPEN2 ? 1 : 0);
    else
      door->InitCloseDoor();
    return true;
  }
  if (type == 4) {
    auto* lift = new VmLiftActor();
    if (!lift) return false;
    lift->atel_work = this;
    actp = lift;
    placeActor(lift, pos, dir);
    lift->SetLift(DoorId);
    lift->LiftMove(game_status - G_LIFT0);
    LiftReadFlag = 1;
    return true;
  }
  return false;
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

void VmAtelBuff::MouthLength(int length) {
  // Two frame periods a byte, at most 10 seconds.
  const int t = length < 0 ? 0 : (length > 300 ? 600 : 2 * length);
  MouthCounter = static_cast<s16>(t);
}

CHAR_ID* SearchUniqueID(u32 unique) {
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i])
      if (CHAR_ID* id = b->CheckId(unique)) return id;
  return nullptr;
}

void AtelEventIdle() {
  if (!EventRdyFlag) return;
  // Each entry is read again after the previous script ran: a step may change the table.
  for (int i = 0; i < kActerBuffNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (!b || !b->evep || !b->EventFlag) continue;
    if (!b->eventsleepflag) b->evep->EventIdle();
    if (b->ResFlag && b->actp && b->evep) {
      b->actp->SetMoveSpeedBase(b->evep->MainSpeedBase);
      b->actp->SetMoveSpeed(b->evep->MainSpeed);
    }
  }
}

void AtelEventDeleteAll() {
  for (VmAtelBuff* b : ActerBuffPtr) {
    if (!b) continue;
    b->EventDelete();
    b->EventFlag = 0;
    b->EventFlag2 = 0;
  }
  EventRdyFlag = 0;
}
