/*
 * Runs the own character's knock-out as a small state machine, one step a frame. AtelDeadTask
 * first sends a decline still owed, then goes to standing() or, by resTask, to noOffer, raiseOffer
 * or pullOutOffer. BindWindowFlag carries the window's state from frame to frame; the dialogs'
 * answers arrive in ResWindowFlag with ResMode and in TractarWindowFlag with TractarMode. A packet
 * that could not be sent stays pending, and a later frame tries it again.
 */
#include "main/actor/atelnet/atel_dead.h"

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/text/strings.h"
#include "main/ui/window_hooks.h"
#include "main/ui/yesno.h"

s32 DeadCounter = kDeadCounterStart;
s32 StartEventBindFlag = 0;
s32 BindWindowFlag = 0;
s32 BindEndCounter = 0;
s32 ResCounter = 0;
s32 ResWindowOpenFlag = 0;
s32 TractarWindowOpenFlag = 0;
s8 RecSendResCancel = 0;

namespace {

constexpr s32 kOfferNone = 0, kOfferRaise = 1, kOfferPullOut = 2;
constexpr int kPullOutTextPage = 14, kPullOutText = 96;

s32 frameStep() { return static_cast<s32>(GetNeck()); }

bool isDead(GAME_STATUS s) { return s == G_NOR_DEAD || s == G_BTL_DEAD; }
// The range test needs G_EVSP0 to G_EVSP5 to stay consecutive in GAME_STATUS.
bool isEventStatus(GAME_STATUS s) { return s == G_NOR_EVT || (s >= G_EVSP0 && s <= G_EVSP5); }

// Step 1: the block waits while a zone change or fade runs or the own character is in an event.
bool heldBack(const VmAtelBuff* own) {
  // While one of these holds, no counter here falls: the knock-out clock stands still during a
  // fade or an event.
  return ZoneChgReqFlag || CliZoneFadeOutFlag || CliZoneFadeInFlag || isEventStatus(own->game_status) ||
         own->EventEndReqFlag || own->server_statsu == G_NOR_EVT || EventExecFlag;
}

bool sendAction(const VmAtelBuff* own, u16 action, u32 parameter) {
  return makeActionPacket(own->id.GuideNo, own->id.UniqueNo, action, parameter) == 0;
}

void clearDialogFlags() {
  ResWindowOpenFlag = ResWindowFlag = ResMode = 0;
  TractarWindowOpenFlag = TractarWindowFlag = TractarMode = 0;
}

bool bindOnScreen() { return DuWindows().dead_bind_shown(); }
void openBind() {
  // The window takes units of 60 ticks: a full clock of 216000 is passed as 3600.
  DuWindows().dead_bind_open(static_cast<u16>(DeadCounter / 60));
  StartEventBindFlag = 0;
}
void closeBind() {
  DuWindows().dead_bind_close();
}
bool dialogOpen(const RoWndYesno* w) { return w && w->IsOpen(); }
void closeDialog(RoWndYesno* w) {
  if (w) w->Close(0);
}

// Knocked out without an offer: the window's countdown and the return to the home point.
void noOffer(const VmAtelBuff* own) {
  // A dialog still open without an offer means the offer is gone. It is closed, and the decline is
  // left for the next frame, which sends it before it can come back here.
  if (dialogOpen(g_pRoWndResYesno)) {
    g_pRoWndResYesno->Close(0);
    RecSendResCancel = 1;
    return;
  }
  // The yes/no window is shared, so it is closed only when the pull-out question opened it.
  if (dialogOpen(g_pRoWndYesno) && g_pRoWndYesno->GetCallback() == TractarCall) {
    g_pRoWndYesno->Close(0);
    RecSendResCancel = 1;
    return;
  }
  clearDialogFlags();
  switch (BindWindowFlag) {
    case kBindClosed:
      if (!bindOnScreen()) openBind();
      BindWindowFlag = kBindCounting;
      StartEventBindFlag = 0;
      break;
    case kBindCounting:
      DeadCounter -= frameStep();
      // A window that vanished unconfirmed goes back to kBindClosed, and the next frame reopens it
      // with the clock where it stood.
      if (DuWindows().dead_bind_confirmed())
        BindWindowFlag = kBindReturn;
      else if (!bindOnScreen())
        BindWindowFlag = kBindClosed;
      break;
    case kBindReturn:
      // A failed send keeps kBindReturn, so the next frame tries again; the clock is reset either
      // way.
      if (sendAction(own, kActionHomePoint, 0)) {
        BindWindowFlag = kBindReturned;
        BindEndCounter = kBindEndWait;
      }
      DeadCounter = kDeadCounterStart;
      break;
    case kBindReturned:
      BindEndCounter -= frameStep();
      // A character still knocked out after the wait gets the window again, with a full clock.
      if (BindEndCounter < 0) BindWindowFlag = kBindClosed;
      break;
    case kBindRaiseWait:
      ResCounter -= frameStep();
      if (ResCounter < 0) {
        BindWindowFlag = kBindClosed;
        DeadCounter = kDeadCounterStart;
        RecSendResCancel = 1;
      }
      break;
    // kBindPulled ends here: after an accepted pull-out nothing counts or opens until standing()
    // or a new offer changes the state.
    default: break;
  }
}

// A raise offer: the raise dialog, and the answer as action 13.
void raiseOffer(const VmAtelBuff* own) {
  DeadCounter -= frameStep();
  BindWindowFlag = kBindClosed;
  if (!bindOnScreen()) {
    closeDialog(g_pRoWndResYesno);
    openBind();
  } else {
    closeDialog(g_pRoWndYesno);
  }
  if (!ResWindowOpenFlag) {
    if (g_pRoWndResYesno) {
      g_pRoWndResYesno->Open(ResCall, nullptr, nullptr, 1, nullptr, 1);
      ResWindowOpenFlag = 1;
    }
    return;
  }
  // A dialog closed without an answer is opened again in the next frame. An answer whose send
  // fails keeps ResWindowFlag set and goes out later.
  if (!dialogOpen(g_pRoWndResYesno)) ResWindowOpenFlag = 0;
  if (!ResWindowFlag || !sendAction(own, kActionRaise, static_cast<u32>(ResMode))) return;
  ResWindowFlag = 0;
  if (ResMode == 0) {
    DeadCounter = kDeadCounterStart;
    ResCounter = kResWait;
    BindWindowFlag = kBindRaiseWait;
    closeBind();
  } else {
    BindWindowFlag = kBindClosed;
  }
  ResMode = 0;
  // With the offer cleared, the next frame runs noOffer, where kBindRaiseWait gives an accepted
  // raise 1200 ticks before a decline is sent.
  resTask = kOfferNone;
  ResWindowOpenFlag = 0;
}

// A pull-out offer: the shared dialog with its question, and the answer as action 19.
void pullOutOffer(const VmAtelBuff* own) {
  DeadCounter -= frameStep();
  BindWindowFlag = kBindClosed;
  if (!bindOnScreen()) {
    closeDialog(g_pRoWndYesno);
    openBind();
  } else if (g_pRoWndYesno && g_pRoWndYesno->GetCallback() != TractarCall) {
    g_pRoWndYesno->Close(0);
  }
  if (!TractarWindowOpenFlag) {
    if (g_pRoWndYesno) {
      g_pRoWndYesno->Open(TractarCall, nullptr, VmStrGet(kPullOutTextPage, kPullOutText), 0, nullptr, 0);
      TractarWindowOpenFlag = 1;
    }
    return;
  }
  if (!dialogOpen(g_pRoWndYesno)) TractarWindowOpenFlag = 0;
  if (!TractarWindowFlag || !sendAction(own, kActionPullOut, static_cast<u32>(TractarMode))) return;
  TractarWindowFlag = 0;
  if (TractarMode == 0) {
    BindWindowFlag = kBindPulled;
    closeBind();
  } else {
    BindWindowFlag = kBindClosed;
  }
  TractarMode = 0;
  resTask = kOfferNone;
  TractarWindowOpenFlag = 0;
}

// Standing: the clock rests, an answer or offer left over is declined, the window closes.
void standing() {
  // Tested before the state is closed below, so after a knock-out the clock is refilled a frame
  // later. StartEventBindFlag keeps a clock from the log-in data until it has been shown.
  if (!ResWindowOpenFlag && !TractarWindowOpenFlag && !BindWindowFlag && !StartEventBindFlag)
    DeadCounter = kDeadCounterStart;
  BindWindowFlag = kBindClosed;
  if (TractarWindowFlag || ResWindowFlag || resTask == kOfferRaise || resTask == kOfferPullOut) {
    RecSendResCancel = 1;
    clearDialogFlags();
    resTask = kOfferNone;
  }
  closeBind();
}

}  // namespace

void AtelDeadTask() {
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (!own || heldBack(own)) return;
  // The owed decline blocks everything else until it is sent, so it cannot overtake the answer to
  // a newer offer.
  if (RecSendResCancel) {
    if (!sendAction(own, kActionRaise, 1)) return;
    RecSendResCancel = 0;
  }
  if (!isDead(own->game_status)) {
    standing();
    return;
  }
  switch (resTask) {
    case kOfferNone: noOffer(own); break;
    case kOfferRaise: raiseOffer(own); break;
    case kOfferPullOut: pullOutOffer(own); break;
    default: break;
  }
}
