// Menu drawing pieces: the entry points start-up and the frame loop call (minimal until
// built).
#pragma once

#include "console/ee/types.h"

void ObInit();
void ObPktCreatePacket();
void ObPktOpenPacket();   // opens the frame's 2D packet chain
void ObPktClosePacket();
// The frame's 2D packet buffer (a DMA chain in main memory); null while there is none.
extern void* ObPkt_pPacketBuf;
// 1 while the frame's 2D packet chain is open.
extern char Activate_ObPkt;
// `size` bytes of the open 2D packet for a menu draw; null when there is no room (always,
// until the packet chain exists).
void* ObPktGetPacket(u32 size);
