#include "main/actor/atelnet/atel_standin.h"

#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/model_actor.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/net/sys_ps2/nt_time.h"

namespace {

constexpr float kGuidePoint[3] = {16.0f, 0.0f, -4.0f};
constexpr float kDoorPoint[3] = {16.0f, 0.0f, 20.0f};
// On the ground in front of the house and east of it, the bow along +x.
constexpr float kBoatPoint[3] = {23.0f, 0.0f, 0.0f};
constexpr u32 kBoatModel = 1;

// A character at its index as a full report makes it; null when the index is taken or the heap
// is full.
VmAtelBuff* report(u16 index, u32 unique, const char* name, u8 type, GAME_STATUS status, const float* at) {
  if (ActerBuffPtr[index]) return nullptr;
  auto* b = new VmAtelBuff;
  if (!b) return nullptr;
  ActerBuffPtr[index] = b;
  b->id.GuideNo = index;
  b->id.UniqueNo = unique;
  b->SetName(name);
  b->type = type;
  b->server_statsu = b->game_status = status;
  const float p[4] = {at[0], at[1], at[2], 1.0f};
  std::memcpy(b->pos, p, sizeof p);
  std::memcpy(b->spos, p, sizeof p);
  ++RecvKingCounter;
  return b;
}

}  // namespace

void AtelStandInReportedCharacters(const VmAtelBuff* own) {
  // The guide speaks in the opening event; it is present for the event start but shown by no
  // actor.
  const float guide[3] = {kGuidePoint[0], own ? own->pos[1] : kGuidePoint[1], kGuidePoint[2]};
  if (VmAtelBuff* g = report(kSampleGuideIndex, kSampleGuideUniqueNo, "Sample Guide", 1, G_NOR_IDLE, guide))
    g->ResFlag = 1;
  // The house's door, closed: its actor binds the map's door group "_dr0".
  if (VmAtelBuff* d = report(kSampleDoorIndex, kSampleDoorUniqueNo, "Door", 3, G_DOORCLOSE, kDoorPoint))
    d->DoorId = QeResName("_dr0");
  // The boat, a model character (model 1) whose route "seq0" starts now.
  if (VmAtelBuff* b = report(kSampleBoatIndex, kSampleBoatUniqueNo, "Boat", 5, G_MODEL0, kBoatPoint)) {
    b->DoorId = kBoatModel;
    b->ModelStartTime = ntGameTimeGet();
    b->ObjectNew();
    const bool mesh = b->actp && b->actp->IsKindOf(&VmModelActor::classVmModelActor) &&
                      static_cast<VmModelActor*>(b->actp)->mdl;
    QeHostNote("sample boat: model %u %s\n", b->DoorId, mesh ? "with its mesh" : "without a mesh");
  }
}
