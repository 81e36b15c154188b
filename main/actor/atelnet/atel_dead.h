// Knock-out, home point and raise offers. Minimal until they are built: the clock and the
// windows' flags exist and nothing is offered.
#pragma once

#include "console/ee/ee.h"

inline constexpr s32 kDeadCounterStart = 216000;  // the knock-out clock at zone entry
inline constexpr s32 kDeadCounterLoginOffset = 21600;
extern s32 DeadCounter;
extern s32 StartEventBindFlag;
extern s32 BindWindowFlag;  // 2: the home-point return goes out at once
extern s32 ResWindowOpenFlag;
extern s32 TractarWindowOpenFlag;
extern s8 RecSendResCancel;
// Once a frame for the own character: the knock-out clock and the offers.
void AtelDeadTask();
