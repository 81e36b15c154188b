// Knock-out, home point and raise offers: once a frame for the own character (AtelDeadTask,
// after the position report) the knocked-out window counts down to the automatic return to the
// home point, the player's confirmation sends the return, and the server's offers to be raised
// or pulled out (resTask, set by the offer packet) are put to the player in yes/no dialogs
// whose answers (ResCall, TractarCall) go back as actions 13 and 19. Counters are display
// fields decreased by the whole frame step. docs/zone-session.md ("Knock-out").
#pragma once

#include "console/ee/ee.h"

inline constexpr s32 kDeadCounterStart = 216000;  // the knock-out clock when idle (60 minutes)
inline constexpr s32 kDeadCounterLoginOffset = 21600;
inline constexpr s32 kBindEndWait = 600;  // state 16: wait after the return was sent
inline constexpr s32 kResWait = 1200;     // state 3: wait for an accepted raise

// BindWindowFlag: the knocked-out window's state.
inline constexpr s32 kBindClosed = 0, kBindCounting = 1, kBindReturn = 2, kBindRaiseWait = 3, kBindReturned = 16,
                     kBindPulled = -1;

// The actions the block sends (makeActionPacket, parameter 0 accept, 1 decline).
inline constexpr u16 kActionHomePoint = 11, kActionRaise = 13, kActionPullOut = 19;

extern s32 DeadCounter;         // ticks left until the automatic return to the home point
extern s32 StartEventBindFlag;  // the clock came from the log-in data and was not yet shown
extern s32 BindWindowFlag;      // kBind...
extern s32 BindEndCounter;
extern s32 ResCounter;
extern s32 ResWindowOpenFlag;      // the raise dialog is open
extern s32 TractarWindowOpenFlag;  // the pull-out dialog is open
extern s8 RecSendResCancel;        // a decline of the raise offer is to be sent
// Once a frame for the own character: the knock-out clock and the offers.
void AtelDeadTask();
