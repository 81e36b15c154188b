// Menu drawing pieces: the entry points start-up and the frame loop call, and the frame's
// 2D menu packet (ob_packet.h).
#pragma once

#include "console/ee/types.h"
#include "main/menus/ob_packet.h"

void ObInit();
