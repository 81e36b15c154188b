/*
 * Copies a master actor's placement into a second actor and keeps the copy alive only while
 * something uses it. The constructor takes the snapshot, and OnMove later shifts it by the
 * master's own movement. The caster link of the attachment part is the single path to the master,
 * so the forwarding methods test it for null first. The unlink and schedule release overrides end
 * in EndTest, which may delete the object.
 */
#include "main/actor/doll_actor.h"

const QeRuntimeClass VmDollActor::classVmDollActor = {"VmDollActor", sizeof(VmDollActor), &VmActor::classVmActor};
const QeRuntimeClass* VmDollActor::GetRuntimeClass() const { return &classVmDollActor; }

VmDollActor::VmDollActor(VmActor* master_actor, char tracking) {
  enable_tracking = tracking;
  // A fixed doll never takes part in the per-frame walk.
  if (!enable_tracking) Unlink();
  COPY_VECTOR(pos, master_actor->GetPos());
  COPY_VECTOR(dir, master_actor->GetDir());
  SetCaster(master_actor);
  width_scale = master_actor->GetWidthScale();
  height_scale = master_actor->GetHeightScale();
  depth_scale = master_actor->GetDepthScale();
  for (int e = 0; e < EID_NORMAL_MAX; ++e) master_actor->GetElem(e, eid_pos[e]);
}

// The attachment part goes first (it leaves the master's chain), then the actor part.
VmDollActor::~VmDollActor() = default;

VmActor* VmDollActor::MasterActor() const { return static_cast<VmActor*>(QeAttachments::caster); }

int VmDollActor::OnMove() {
  VmActor* m = MasterActor();
  if (enable_tracking != 1 || !m) return 0;
  const float* now = m->GetPos();
  // The step must be taken before pos is overwritten. If the master goes from x 10 to x 12, a
  // point at 10.5 moves to 12.5. A turn of the master changes nothing here.
  const float d[3] = {now[0] - pos[0], now[1] - pos[1], now[2] - pos[2]};
  COPY_VECTOR(pos, now);
  for (auto& p : eid_pos)
    for (int i = 0; i < 3; ++i) p[i] += d[i];
  return 0;
}

int VmDollActor::GetElem(int eid, float* out) {
  if (eid < 0 || eid >= EID_NORMAL_MAX) {
    COPY_VECTOR(out, pos);
    return 0;
  }
  COPY_VECTOR(out, eid_pos[eid]);
  return 1;
}

void VmDollActor::AddRef() {
  if (VmActor* m = MasterActor()) m->AddRef();
}
void VmDollActor::SubRef() {
  if (VmActor* m = MasterActor()) m->SubRef();
}
void VmDollActor::AddLock() {
  if (VmActor* m = MasterActor()) m->AddLock();
}
void VmDollActor::SubLock() {
  if (VmActor* m = MasterActor()) m->SubLock();
}
int VmDollActor::IsReadComplete() {
  VmActor* m = MasterActor();
  return m ? m->IsReadComplete() : 0;
}

void VmDollActor::AddSchRef() {
  if (VmActor* m = MasterActor()) m->AddSchRef();
  // The doll's own part is told as well as the master, because EndTest judges by the doll's
  // sch_ref_cnt.
  VmActor::AddSchRef();
}

void VmDollActor::SubSchRef() {
  if (VmActor* m = MasterActor()) m->SubSchRef();
  VmActor::SubSchRef();
  EndTest();
}

void VmDollActor::UnlinkCasterAttachments(QeAttachments* a) {
  VmActor::UnlinkCasterAttachments(a);
  // This stays the last statement, since the doll may no longer exist after it.
  EndTest();
}

void VmDollActor::UnlinkTargetAttachments(QeAttachments* a) {
  VmActor::UnlinkTargetAttachments(a);
  EndTest();
}

int VmDollActor::OnDeleteCaster() {
  delete this;
  return 1;
}

void VmDollActor::EndTest() {
  if (!attached_caster && !attached_target && sch_ref_cnt == 0) delete this;
}
