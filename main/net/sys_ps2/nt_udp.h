// UDP transport (minimal until built).
#pragma once

#include "console/ee/types.h"

char ntUdpInit();
char ntUdpEnd();
char ntUdpProc();
u32 ntUdpMyIP();
