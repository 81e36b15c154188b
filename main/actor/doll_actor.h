// A doll: a snapshot of another actor's placement (position, direction, size and element
// points) that a schedule acts on in place of the actor itself, so that a spell can hit
// where its caster stood or an effect not turn with its character. It draws nothing and
// the actor list walks skip it; a tracking doll follows its master's translation every
// frame, a fixed one stays where it was made (and is out of the list). Reference and lock
// counts go to the master. The doll deletes itself when its master goes or when nothing
// uses it any more.
#pragma once

#include "main/actor/actor.h"
#include "main/core/attach.h"

class VmDollActor : public VmActor, public QeAttachments {
 public:
  static const QeRuntimeClass classVmDollActor;

  VmDollActor(VmActor* master_actor, char tracking);
  ~VmDollActor() override;

  const QeRuntimeClass* GetRuntimeClass() const override;
  int OnMove() override;
  float GetWidthScale() override { return width_scale; }
  float GetHeightScale() override { return height_scale; }
  float GetDepthScale() override { return depth_scale; }
  void AddRef() override;
  void SubRef() override;
  void AddLock() override;
  void SubLock() override;
  void AddSchRef() override;
  void SubSchRef() override;
  float* GetPos() override { return pos; }
  float* GetDir() override { return dir; }
  // Points 0 to 47 from the snapshot; beyond them the doll's position and 0.
  int GetElem(int eid, float* out) override;
  int IsReadComplete() override;
  void UnlinkCasterAttachments(QeAttachments* a) override;
  void UnlinkTargetAttachments(QeAttachments* a) override;
  QeAttachments* GetDollAttachments() override { return this; }
  // The master is going: the doll goes with it.
  int OnDeleteCaster() override;

  // The master actor (the attachment part's caster), or null once it is gone.
  VmActor* MasterActor() const;

  float eid_pos[EID_NORMAL_MAX][4] = {};
  alignas(16) float pos[4] = {};
  alignas(16) float dir[4] = {};
  char enable_tracking = 0;
  float width_scale = 1.0f, height_scale = 1.0f, depth_scale = 1.0f;

 private:
  // Deletes the doll when nothing is attached to it and no schedule holds it.
  void EndTest();
};
