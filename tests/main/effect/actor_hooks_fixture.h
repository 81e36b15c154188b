// What the effects ask of the actors, for tests of the effects without the actors: every slot
// of the two tables start-up installs (AtelInstallEffectHooks, QeSkeletonElemHooks) that the
// test left empty answers neutrally (no buffer, no actor, no battle message, no shake, no
// motion, no character-model element, no triangles), for the object's lifetime. Slots the
// test installed before stay; the previous tables come back at the end.
#pragma once

#include "main/effect/effect.h"
#include "main/effect/elem_kinds.h"

namespace efftest {

inline QeEffectActorHooks neutralActorHooks() {
  QeEffectActorHooks h;
  h.find_buff = [](u32) -> VmAtelBuff* { return nullptr; };
  h.buff_actor = [](VmAtelBuff*) -> VmAttachActor* { return nullptr; };
  h.put_battle_message = [](CVmSchStatus*, int, RESULT_MES_TYPE) {};
  h.camera_shake = [](float, int) {};
  h.request_motion = [](VmAttachActor*, u32, u32) {};
  h.find_direct_actor = [](u32) -> VmAttachActor* { return nullptr; };
  return h;
}

// The kinds' table as the effects alone see it: no character-model element, no triangles in
// a disintegrated list.
inline QeElemKindHooks neutralKindHooks() {
  QeElemKindHooks h;
  h.make_skeleton_elem = [](QeGenerater*) -> QeElem* { return nullptr; };
  h.tri_particles = [](void*, LU_TriParticleList*) { return false; };
  return h;
}

class ActorHooks {
 public:
  ActorHooks() : saved_(QeGetEffectActorHooks()), saved_kinds_(QeGetElemKindHooks()) {
    const QeEffectActorHooks n = neutralActorHooks();
    QeEffectActorHooks h = saved_;
    if (!h.find_buff) h.find_buff = n.find_buff;
    if (!h.buff_actor) h.buff_actor = n.buff_actor;
    if (!h.put_battle_message) h.put_battle_message = n.put_battle_message;
    if (!h.camera_shake) h.camera_shake = n.camera_shake;
    if (!h.request_motion) h.request_motion = n.request_motion;
    if (!h.find_direct_actor) h.find_direct_actor = n.find_direct_actor;
    QeSetEffectActorHooks(h);
    const QeElemKindHooks nk = neutralKindHooks();
    QeElemKindHooks k = saved_kinds_;
    if (!k.make_skeleton_elem) k.make_skeleton_elem = nk.make_skeleton_elem;
    if (!k.tri_particles) k.tri_particles = nk.tri_particles;
    QeSetElemKindHooks(k);
  }
  ~ActorHooks() {
    QeSetEffectActorHooks(saved_);
    QeSetElemKindHooks(saved_kinds_);
  }
  ActorHooks(const ActorHooks&) = delete;
  ActorHooks& operator=(const ActorHooks&) = delete;

 private:
  QeEffectActorHooks saved_;
  QeElemKindHooks saved_kinds_;
};

}  // namespace efftest
