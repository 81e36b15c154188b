// What the effects ask of the actors, for tests of the effects without the actors: every slot
// start-up's installer (AtelInstallEffectHooks) left to the test answers neutrally (no buffer,
// no actor, no battle message, no shake, no motion), for the object's lifetime. Slots the test
// installed before stay; the previous table comes back at the end.
#pragma once

#include "main/effect/effect.h"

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

class ActorHooks {
 public:
  ActorHooks() : saved_(QeGetEffectActorHooks()) {
    const QeEffectActorHooks n = neutralActorHooks();
    QeEffectActorHooks h = saved_;
    if (!h.find_buff) h.find_buff = n.find_buff;
    if (!h.buff_actor) h.buff_actor = n.buff_actor;
    if (!h.put_battle_message) h.put_battle_message = n.put_battle_message;
    if (!h.camera_shake) h.camera_shake = n.camera_shake;
    if (!h.request_motion) h.request_motion = n.request_motion;
    if (!h.find_direct_actor) h.find_direct_actor = n.find_direct_actor;
    QeSetEffectActorHooks(h);
  }
  ~ActorHooks() { QeSetEffectActorHooks(saved_); }
  ActorHooks(const ActorHooks&) = delete;
  ActorHooks& operator=(const ActorHooks&) = delete;

 private:
  QeEffectActorHooks saved_;
};

}  // namespace efftest
