// The shop modules: the shop list, buying and selling, and the guild shops (sources "gcshop",
// "gcguild"). Minimal until built: the blocks are empty and the set-up, steps and ends do nothing.
#pragma once

#include "console/ee/types.h"

struct GC_SHOP_SYS {};
struct GC_GUILD_SYS {};

char gcShopInit();
char gcInitGuild();
char gcShopProc();
char gcProcGuild();
char gcShopEnd();
char gcEndGuild();
