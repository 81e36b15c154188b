#include "main/actor/atelnet/atel_effect.h"

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_battle.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/skeleton_actor.h"
#include "main/effect/effect.h"

namespace {

// Unique number 0 marks an empty buffer, never a character of an action.
VmAtelBuff* findBuff(u32 unique) {
  if (unique == 0) return nullptr;
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i])
      if (b->CheckId(unique)) return b;
  return nullptr;
}

VmAttachActor* buffActor(VmAtelBuff* b) { return b ? b->actp : nullptr; }

void cameraShake(float power, int) { master_camera.Shake(power); }

// Motions are played by skeleton actors; any other attachment holder has none.
void requestMotion(VmAttachActor* a, u32 motion, u32 flags) {
  VmActor* actor = dynamic_cast<VmActor*>(a);
  if (!actor || !actor->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return;
  static_cast<VmSkeletonActor*>(actor)->SetSystemMotion(motion, 1.0f, 1.0f, static_cast<int>(flags), 0.0f,
                                                        0.0f, 0, 0, 0.0f, 0.0f);
}

// A direct actor is named by four characters, the first in the low byte.
VmAttachActor* findDirectActor(u32 name) {
  const char text[5] = {static_cast<char>(name), static_cast<char>(name >> 8), static_cast<char>(name >> 16),
                        static_cast<char>(name >> 24), '\0'};
  return VmActor::FindActor(text);
}

}  // namespace

void AtelInstallEffectHooks() {
  QeEffectActorHooks h;
  h.find_buff = findBuff;
  h.buff_actor = buffActor;
  h.put_battle_message = PutBattleMessage;
  h.camera_shake = cameraShake;
  h.request_motion = requestMotion;
  h.find_direct_actor = findDirectActor;
  QeSetEffectActorHooks(h);
}
