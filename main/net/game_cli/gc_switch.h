// The vote and dice module: proposals, votes and dice requests, and the zone's announcements of
// votes (source "gcswitch").
#pragma once

#include "console/ee/types.h"

char gcSwitchInit();
char gcSwitchProc();
char gcSwitchEnd();
