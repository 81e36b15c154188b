#include "main/actor/atelnet/atel_dead.h"

s32 DeadCounter = kDeadCounterStart;
s32 StartEventBindFlag = 0;
s32 BindWindowFlag = 0;
s32 ResWindowOpenFlag = 0;
s32 TractarWindowOpenFlag = 0;
s8 RecSendResCancel = 0;

void AtelDeadTask() {}
