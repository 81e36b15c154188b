/*
 * Runs the own character's fishing exchange as a small state machine. FishingStart arms the
 * counters, and FishingIdle then moves FishingTask from the wait through the bite check and the
 * stop to the end, following the changes of game_status. A step that sends a request advances when
 * sendFishing returns true, so with a full send queue the step stands. Leaving the statuses that
 * keepsStep lists puts the exchange back at the wait.
 */
#include "main/actor/atelnet/atel_fishing.h"

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"

namespace le = console::le;

s8 FishOpenFlag = 0;
s8 FishReqCancelFlag = 0;
s8 RecEventMesFlag = 0;

namespace {

constexpr u32 kWindowKeys = 62, kMouseKeys = 63;
constexpr u32 kFsh[7] = {AtelMotionId("fsh0"), AtelMotionId("fsh1"), AtelMotionId("fsh2"), AtelMotionId("fsh3"),
                         AtelMotionId("fsh4"), AtelMotionId("fsh5"), AtelMotionId("fsh6")};

s32 frameStep() { return static_cast<s32>(GetNeck()); }

// Relies on the six statuses being consecutive enum values; G_NOR_FISHING itself is not among
// them.
bool fishingOrLater(GAME_STATUS s) { return s >= G_NOR_FISHING1 && s <= G_NOR_FISHING6; }

// The statuses in which the exchange keeps its step.
bool keepsStep(GAME_STATUS s) {
  return s == G_NOR_DEAD || s == G_BTL_DEAD || s == G_NOR_EVT || IsFishingStatus(s);
}

bool keysFree() { return !g_DuMenuMng.HaveActiveWindow(); }
bool stopKey() {
  return keysFree() && (GetKey(kWindowKeys, KEY_OK, JUST, -1) || GetKey(kMouseKeys, KEY_MOUSEOK, JUSTUP, -1) ||
                        GetKey(kMouseKeys, KEY_MOUSECANCEL, JUSTUP, -1));
}
bool cancelKey() { return keysFree() && GetKey(kWindowKeys, KEY_CANCEL, JUST, -1); }

// Queues a fishing request for the own character: false when the send queue had no slot.
bool sendFishing(s8 mode, s32 para) {
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  // A missing own entry gives false too, so the caller keeps its step.
  if (!own) return false;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_FISHING, 0, 0);
  if (!slot) return false;
  using namespace fishing_rec;
  u8* rec = slot->bytes();
  le::store32(rec + kUniqueNo, own->id.UniqueNo);
  le::store32(rec + kPara, static_cast<u32>(para));
  le::store16(rec + kActIndex, LoginActIndex);
  rec[kMode] = static_cast<u8>(mode);
  rec[kDammy] = 0;
  gcZoneSendQueSet(slot, kSize, 0);
  return true;
}

void removeEventMessages() {
  if (g_pMsgZurData) g_pMsgZurData->EventMessageRemoveALL();
}

}  // namespace

void VmAtelBuff::FishingStart(s32 wait) {
  FishingCounter = wait;
  FishingStartCounter = kFishingStartWait;
  FishingTask = kFishWait;
  FishReqCancelFlag = 0;
}

void VmAtelBuff::FishingIdle() {
  // This resets the step and leaves the counters and FishReqCancelFlag as they are; FishingStart
  // sets those.
  if (!keepsStep(game_status)) {
    FishingTask = kFishWait;
    return;
  }
  CliEventUcFlag2 = 0;
  if (!SubResFlag || SubResType != 1 || !(ActorInfo & kActorInfoOwn)) return;
  auto kill = [this](u32 id) {
    if (actp) actp->KillAction(id, actp);
  };
  switch (FishingTask) {
    case kFishWait:
      if (fishingOrLater(game_status)) FishingTask = kFishEnding;
      if (FishingCounter > 0) {
        FishingCounter -= frameStep();
      } else if (sendFishing(kFishingBiteCheck, 0)) {
        FishingTask = kFishBite;
        // The counter changes its meaning here: it held the wait before the bite check and now
        // holds the player's 600 frames.
        FishingCounter = kFishingPrompt;
        RecEventMesFlag = 1;
      }
      // A stop asked for during the first 180 frames is remembered: pressed at frame 20 with
      // one-frame steps, it goes out on call 181, after the counter has reached 0. KEY_CANCEL is
      // not remembered and has to be pressed on a call that gets past the counter.
      if (stopKey()) FishReqCancelFlag = 1;
      if (FishingStartCounter > 0) {
        FishingStartCounter -= frameStep();
        return;
      }
      if ((cancelKey() || FishReqCancelFlag) && sendFishing(kFishingStop, 0)) FishingTask = kFishStopSent;
      return;
    case kFishBite:
      // The player's 600 frames do not run until the status has left G_NOR_FISHING.
      if (game_status == G_NOR_FISHING) return;
      kill(kFsh[0]);
      if (game_status >= G_NOR_FISHING2 && game_status <= G_NOR_FISHING6) {
        FishingTask = kFishEnding;
        return;
      }
      if (cancelKey()) {
        if (sendFishing(kFishingStop, 0)) FishingTask = kFishStopSent;
        return;
      }
      FishingCounter -= frameStep();
      // If the send fails the count stays at or below 0, so the stop is tried again on the next
      // call.
      if (FishingCounter <= 0) {
        if (sendFishing(kFishingStop, 0)) {
          removeEventMessages();
          FishingTask = kFishStopSent;
        }
        return;
      }
      switch (CliEventMessOpenFlag) {
        case 0:
          // Sends the reaction time: after 45 frames the counter is at 555, and 600 - 555 gives
          // 45. The cancel key, the timeout and flag value 2 send 0 instead.
          if (sendFishing(kFishingStop, kFishingPrompt - FishingCounter)) FishingTask = kFishStopSent;
          break;
        case 2:
          if (sendFishing(kFishingStop, 0)) {
            removeEventMessages();
            FishingTask = kFishStopSent;
          }
          break;
        default: break;  // the prompt is up
      }
      return;
    case kFishStopSent:
      if (game_status == G_NOR_FISHING1) return;
      kill(kFsh[1]);
      FishingTask = kFishEnding;
      return;
    case kFishEnding: {
      kill(kFsh[0]);
      kill(kFsh[1]);
      // In a fishing status the end request waits until none of the motions fsh2 to fsh6 is
      // moving; in the dead and event statuses it goes out at once.
      if (IsFishingStatus(game_status) && actp)
        for (int i = 2; i <= 6; ++i)
          if (actp->IsMovingAction(kFsh[i], actp)) return;
      if (sendFishing(kFishingEnd, 0)) {
        FishingTask = kFishDone;
        for (u32 id : kFsh) kill(id);
      }
      return;
    }
    // kFishDone rests here until FishingStart or a status outside keepsStep sets kFishWait again.
    default: return;
  }
}
