// The per-zone game-state modules that the zone connection sets up, steps and ends, one header
// each (a module not built yet answers 1 from its set-up and does nothing in its step and end).
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_combine.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_feat.h"
#include "main/net/game_cli/gc_gm.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_preference.h"
#include "main/net/game_cli/gc_shop.h"
#include "main/net/game_cli/gc_switch.h"
#include "main/net/game_cli/gc_tracking.h"

struct GC_ZONE;
