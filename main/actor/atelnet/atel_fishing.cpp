#include "main/actor/atelnet/atel_fishing.h"

#include "main/actor/atelnet/atel_buff.h"

s8 FishOpenFlag = 0;
s8 FishReqCancelFlag = 0;

// Minimal entry point of the per-frame step, until fishing is built.
void VmAtelBuff::FishingIdle() {}
