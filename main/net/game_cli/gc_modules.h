// The per-zone game-state modules as the zone connection sets them up, steps them and ends
// them (minimal until built: each init answers 1 and registers nothing, each step and end
// does nothing). The modules built so far have headers of their own, included here.
#pragma once

#include "console/ee/types.h"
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

struct GC_ZONE;

char gcInitMap();
char gcTrackingInit();
char gcBazaarInit();

char gcTrackingProc();
char gcBazaarProc();

char gcBazaarEnd();
char gcTrackingEnd();
char gcEndMap();
