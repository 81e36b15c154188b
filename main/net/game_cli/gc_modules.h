// The per-zone game-state modules as the zone connection sets them up, steps them and ends
// them (minimal until built: each init answers 1 and registers nothing, each step and end
// does nothing). The modules built so far have headers of their own, included here.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_switch.h"

struct GC_ZONE;

char gcEquipInit();
char gcShopInit();
char gcInitGuild();
char gcInitMap();
char gcInitCombine();
char gcPreferenceInit();
char gcGmInit(const char* text);
char gcFeatInit();
char gcMagicInit();
char gcTrackingInit();
char gcBazaarInit();

char gcGmProc();
char gcShopProc();
char gcProcGuild();
char gcProcCombine();
char gcFeatProc();
char gcMagicProc();
char gcTrackingProc();
char gcBazaarProc();

char gcBazaarEnd();
char gcTrackingEnd();
char gcMagicEnd();
char gcFeatEnd();
char gcGmEnd();
char gcShopEnd();
char gcEndGuild();
char gcEndMap();
char gcEndCombine();

// Queues a GM command line (minimal until built: the latest line is kept, gcGmCommandLast
// reads it back; null without one).
char gcGmCommandSet(const char* text);
const char* gcGmCommandLast();
