/*
 * Builds a character from a parameter block and drives it through a buffer held inside the actor
 * itself. The block, decoded from a raw record, fills that buffer, and atel_work points at it
 * before SetUp runs. On each move step the buffer's position and facing are copied into the base
 * actor, so a write to the buffer moves the figure. Element queries go to the model, with a height
 * correction for riders.
 */
#include "main/actor/rozeva_actor.h"

#include "main/actor/actor_util.h"
#include "main/motion/pa_object.h"
#include "main/net/game_cli/grap_check.h"

namespace {

constexpr u32 kFigureUniqueNo = 0x04000000u;
constexpr float kRideRaise = 1.3f;  // a rider's body points above the saddle, times the scale

// Low byte first and byte by byte, so p needs no alignment: the bytes 34 12 (hex) read as 0x1234.
u16 readU16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

}  // namespace

static_assert(VmRozevaActorPara::kGrapTblSize == kGrapTblSize);

VmRozevaActorPara::VmRozevaActorPara(const char* pName, const void* pPara) {
  vmactor::copyName(m_strName, sizeof m_strName, pName);
  if (!pPara) return;
  const u8* rec = static_cast<const u8*>(pPara);
  race = readU16(rec + kRecordRace);
  for (int i = 0; i < 8; ++i) m_GrapTbl[i] = readU16(rec + kRecordGrapTbl + 2 * i);
  size = rec[kRecordSize];
}

const QeRuntimeClass VmRozevaActor::classVmRozevaActor = {"VmRozevaActor", sizeof(VmRozevaActor),
                                                          &VmSkeletonActor::classVmSkeletonActor};
const QeRuntimeClass* VmRozevaActor::GetRuntimeClass() const { return &classVmRozevaActor; }

VmRozevaActor::VmRozevaActor(float (&vPos)[4], float (&vDir)[4], VmRozevaActorPara& Para)
    : VmSkeletonActor(0u) {
  AtelBuffSet(&m_AtelBuff, vPos, vDir, Para);
  atel_work = &m_AtelBuff;
  SetUp(-1);
}

VmRozevaActor::~VmRozevaActor() {
  // The buffer ends with this object, before the base destructors run.
  if (atel_work == &m_AtelBuff) atel_work = nullptr;
}

void VmRozevaActor::AtelBuffSet(VmAtelBuff* b, float (&vPos)[4], float (&vDir)[4], VmRozevaActorPara& Para) {
  b->SetName(Para.m_strName);
  b->id.GuideNo = 0;
  b->id.UniqueNo = kFigureUniqueNo;
  for (int i = 0; i < 4; ++i) b->pos[i] = vPos[i];
  for (int i = 0; i < 3; ++i) pos[i] = vPos[i];
  pos[3] = 1.0f;
  for (int i = 0; i < 4; ++i) b->dir[i] = vDir[i];
  // The buffer keeps the facing as given; the drawn angles are wrapped, and under a direction lock
  // they stay as they were.
  if (!IsDirectionLock()) {
    for (int i = 0; i < 3; ++i) dir[i] = VmActorWrapAngle(vDir[i]);
    dir[3] = vDir[3];
  }
  b->type = 0;
  b->GraphSize = Para.size & 3u;

  u16 tbl[kGrapTblSize];
  for (int i = 0; i < kGrapTblSize; ++i) tbl[i] = Para.m_GrapTbl[i];
  gpGrapCheck(tbl);
  b->race = static_cast<u8>(Para.race);

  // Slot 0 takes the face alone; slot 8 is not copied.
  for (int s = 0; s < 8; ++s) {
    const u16 v = s == 0 ? static_cast<u16>(tbl[0] & 0xFFu) : tbl[s];
    // Only a slot whose word changes gets its bit, slot 3 giving 0x0008, and bits already set
    // stay.
    if (b->Equip[s] != v) b->EquipBit = static_cast<u16>(b->EquipBit | 1u << s);
    b->Equip[s] = v;
  }
  b->groundflag = 1;
}

int VmRozevaActor::OnMove() {
  if (atel_work) {
    for (int i = 0; i < 4; ++i) VmActor::pos[i] = atel_work->pos[i];
    for (int i = 0; i < 4; ++i) VmActor::dir[i] = atel_work->dir[i];
  }
  return VmSkeletonActor::OnMove();
}

void VmRozevaActor::OnDraw() { VmSkeletonActor::OnDraw(); }

int VmRozevaActor::GetElem(int eid, float* v) {
  if (!obj) {
    for (int k = 0; k < 4; ++k) v[k] = pos[k];
    return 0;
  }
  const int r = obj->GetElem(static_cast<u32>(eid), v);
  // Applies to points of base number 0 on a rider, not on the mount itself. Up is negative y, so a
  // scale of 2 takes 2.6 off v[1].
  if (GetGameStatus() == G_NOR_PLOOVER && !IsPloover() && obj->GetElemBaseNo(static_cast<u32>(eid)) == 0)
    v[1] -= kRideRaise * scale;
  return r;
}
