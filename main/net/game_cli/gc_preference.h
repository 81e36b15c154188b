// The server-kept preferences: the player's 64-byte preference record, read and saved in segments.
// Minimal until built: the set-up does nothing.
#pragma once

#include "console/ee/types.h"

struct TZVM_PREFERENCE_DATA;

char gcPreferenceInit();
