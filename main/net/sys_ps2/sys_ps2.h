// Network transport and game session: the network mode machine, start-up and options, the
// network clock and calendar, the printing layer, the IP configuration and the UDP and TCP
// transports. One header for the whole component.
#pragma once

#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"
