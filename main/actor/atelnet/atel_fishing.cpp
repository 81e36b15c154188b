#include "main/actor/atelnet/atel_fishing.h"

s8 FishOpenFlag = 0;
s8 FishReqCancelFlag = 0;
