/*
 * Steps the zone's fade-out and fade-in and queues the zone change request. CliLocalTask drives
 * it: a set fade-out flag takes the whole step, then comes the fade-in, and the request goes out
 * when both flags are 0 and ZoneChgReqFlag is 1. MyroomOut starts the chain by setting the
 * fade-out and request flags together. CamPos is shared state: sendZoneChange fills it from the
 * camera, and the lift start zeroes it and places the camera with it.
 */
#include "main/actor/atelnet/atel_fade.h"

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/camera_manager.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/effect/scheduler.h"
#include "main/core/resource.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/sound/sound.h"

namespace le = console::le;

s8 CliZoneFadeOutFlag = 0;
s8 CliZoneFadeInFlag = 0;
s32 CliZoneFadeOutCount = 0;
s32 CliZoneFadeInCount = 0;

namespace {

constexpr u32 kFadeOut = QeResName("fdo0");
constexpr u32 kFadeIn = QeResName("fdi0");
constexpr int kVolumeFrames = 30;

s32 frameStep() { return static_cast<s32>(GetNeck()); }

// Null until the own character's entry exists and its ResFlag is set, so callers can wait on it.
VmAtelBuff* ownReady() {
  VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  return own && own->ResFlag ? own : nullptr;
}

void fadeOut() {
  switch (CliZoneFadeOutFlag) {
    case 1:
      QeSoundElem::SetZoneVolume(1.0f);
      QeSoundElem::ChangeEffectVolume(0.0f, kVolumeFrames);
      QeSoundElem::ChangeSystemVolume(0.0f, kVolumeFrames);
      CliZoneFadeOutCount = kZoneFadeFrames;
      LoadStartScheduler(kZoneFadeFile, kFadeOut, nullptr, nullptr, kZoneFadeFrames);
      CliZoneFadeOutFlag = 2;
      break;
    case 2:
      CliZoneFadeOutCount -= frameStep();
      // The test is for below 0, so with one-frame steps 60 calls bring the count to 0 and the
      // 61st to -1. The schedule is killed on the call after that.
      if (CliZoneFadeOutCount < 0) CliZoneFadeOutFlag = 3;
      break;
    case 3:
      KillScheduler(kZoneFadeFile, kFadeOut, nullptr, nullptr);
      CliZoneFadeOutFlag = 0;
      break;
    default:
      break;
  }
}

void startFadeIn() {
  CliZoneFadeInCount = kZoneFadeFrames;
  LoadStartScheduler(kZoneFadeFile, kFadeIn, nullptr, nullptr, kZoneFadeFrames);
  CliZoneFadeInFlag = 2;
}

// Step 1 waits for the own character; on a lift it waits for the lift too and goes on with
// the lift start (4), which places the camera before the fade begins.
void fadeIn() {
  if (CliZoneFadeInFlag == 1) {
    VmAtelBuff* own = ownReady();
    if (!own) return;
    EffectFadeFlag = 1;
    QeSoundElem::SetZoneVolume(1.0f);
    QeSoundElem::ChangeEffectVolume(1.0f, kVolumeFrames);
    QeSoundElem::ChangeSystemVolume(1.0f, kVolumeFrames);
    if (own->actp && own->actp->IsOnLift()) {
      // Until LiftReadFlag is set the fade stays at step 1, and all of this runs again on the next
      // call.
      if (LiftReadFlag) CliZoneFadeInFlag = 4;
    } else {
      startFadeIn();
    }
    return;
  }
  switch (CliZoneFadeInFlag) {
    case 4: {
      VmAtelBuff* own = ownReady();
      // Without a camera or a ready character the placing is skipped, but the fade still starts,
      // so the sequence can't stall here.
      if (qedb.camera_man && own) {
        qedb.camera_man->SetAt(own->pos);
        CamPos[0] = CamPos[1] = CamPos[2] = 0.0f;
        if (own->actp) qedb.camera_man->SetCameraPos(CamPos, own->actp);
      }
      startFadeIn();
      break;
    }
    case 2:
      CliZoneFadeInCount -= frameStep();
      if (CliZoneFadeInCount < 0) CliZoneFadeInFlag = 3;
      break;
    case 3:
      KillScheduler(kZoneFadeFile, kFadeIn, nullptr, nullptr);
      CliZoneFadeInFlag = 0;
      break;
    default:
      break;
  }
}

void sendZoneChange() {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_MAPRECT, 0, 0);
  // With no slot ZoneChgReqFlag stays 1, and CliLocalTask tries again on a later call.
  if (!slot) return;
  using namespace maprect_rec;
  u8* rec = slot->bytes();
  le::store32(rec + kRectID, static_cast<u32>(ZoneChgId));
  le::storeF32(rec + kX, 0.0f);
  le::storeF32(rec + kY, 0.0f);
  le::storeF32(rec + kZ, 0.0f);
  le::store16(rec + kActIndex, 0);
  rec[kMyRoomExitBit] = GetExitMyroomType();
  rec[kMyRoomExitMode] = static_cast<u8>(ZoneChgMode);
  gcZoneSendQueSet(slot, kSize, 0);
  // The value 2 keeps CliLocalTask from queueing the same request again.
  ZoneChgReqFlag = 2;
  VmAtelBuff* own = ownReady();
  if (own && own->actp) master_camera.GetCameraPos(CamPos, own->actp);
}

}  // namespace

void CliLocalTask() {
  if (!CommandRdyFlag) {
    CliZoneFadeOutFlag = 0;
    CliZoneFadeInFlag = 0;
    return;
  }
  if (CliZoneFadeOutFlag) {
    fadeOut();
    return;
  }
  if (CliZoneFadeInFlag >= 1 && CliZoneFadeInFlag <= 4) {
    const bool lift = CliZoneFadeInFlag == 4;
    fadeIn();
    // Step 4 goes on to the test below, but startFadeIn has set the flag to 2 by then, so the
    // request still waits.
    if (!lift) return;
  }
  if (ZoneChgReqFlag == 1 && CliZoneFadeOutFlag == 0 && CliZoneFadeInFlag == 0) sendZoneChange();
}

char VmAtelBuff::MyroomOut(char num) {
  // While a request is pending another is refused, as it would overwrite the ZoneChgId and
  // ZoneChgMode that sendZoneChange has yet to read.
  if (!ResFlag || EventExecFlag || ZoneChgReqFlag) return 0;
  ZoneChgMode = num;
  CliZoneFadeOutFlag = 1;
  CliEventUcFlag = 1;
  ZoneChgReqFlag = 1;
  ZoneChgId = kZoneChgMyroom;
  app.app_phase = APP_ZONEOUT;
  return 1;
}
