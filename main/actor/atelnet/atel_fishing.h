// Fishing. Minimal until it is built: its window and cancel flags.
#pragma once

#include "console/ee/ee.h"

extern s8 FishOpenFlag;
extern s8 FishReqCancelFlag;
