// Effects and action schedules: generators, their elements, keyframes, vertex lists, code-tag
// lists, schedules and their tasks, and the battle action status. This header brings them
// all; start-up calls QeEffectInstall once, which hands the resource loader the effect
// classes.
#pragma once

#include "main/effect/code_tag.h"
#include "main/effect/elem.h"
#include "main/effect/generater.h"
#include "main/effect/keyframe.h"
#include "main/effect/sch_status.h"
#include "main/effect/scheduler.h"

// What the effects ask of the actors and the zone session, which stand above them. Start-up
// installs it (AtelInstallEffectHooks); every slot must be installed, since the effects call
// them without a test.
struct QeEffectActorHooks {
  // The loaded character buffer with this unique number, or null.
  VmAtelBuff* (*find_buff)(u32 unique) = nullptr;
  // The actor that shows a buffer, or null.
  VmAttachActor* (*buff_actor)(VmAtelBuff* buff) = nullptr;
  // The battle log line of target i of the action.
  void (*put_battle_message)(CVmSchStatus* status, int target, RESULT_MES_TYPE type) = nullptr;
  // Shakes the camera with `power`; `frames` is the tag's length (the camera's shake decays
  // by itself).
  void (*camera_shake)(float power, int frames) = nullptr;
  // Asks `actor` for motion `motion` (a 4-character id) with `flags`.
  void (*request_motion)(VmAttachActor* actor, u32 motion, u32 flags) = nullptr;
  // The actor a schedule names directly (a 4-character name), or null.
  VmAttachActor* (*find_direct_actor)(u32 name) = nullptr;
};
void QeSetEffectActorHooks(const QeEffectActorHooks& hooks);
const QeEffectActorHooks& QeGetEffectActorHooks();

// Installs the effect classes and the generators' file hooks in the resource loader and
// fills the code-info tables. Start-up runs it before any resource file opens.
void QeEffectInstall();

// Fills what the zone's weather chains ask of the generators (state bits, activation, kill,
// builder, the running list) and the schedules' depth-of-field override; the schedule entries,
// which take the zone's actors, are left to whoever knows the actors.
struct VmZoneEffectHooks;
void QeFillZoneEffectHooks(VmZoneEffectHooks& e);
