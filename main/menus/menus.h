// Menu drawing pieces: the entry points start-up and the frame loop call (minimal until
// built).
#pragma once

void ObInit();
void ObPktCreatePacket();
void ObPktOpenPacket();   // opens the frame's 2D packet chain
void ObPktClosePacket();
// The frame's 2D packet buffer (a DMA chain in main memory); null while there is none.
extern void* ObPkt_pPacketBuf;
