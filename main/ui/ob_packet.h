// The frame's 2D menu packet: one DMA block in the core's DMA buffer that every 2D draw of
// the frame (menu shapes, glyphs, icons, windows) appends GIF packets to between
// ObPktOpenPacket and ObPktClosePacket. The frame loop then links it into the display's
// transfer (LinkMenuPacket): the frame copy jumps to it, its tag jumps back to the drawing
// environment.
//
// Layout: quadword 0 is a DMA "next" tag whose count covers the whole packet; then the 2D
// state every menu draw relies on (TEXA, TEST_1, ZBUF_1 without depth writes, TEX1_1,
// CLAMP_1); then the draws; then the closing block (whole-frame scissor, the screen-colour
// sprite when the screen colour is not neutral, depth writes on again).
#pragma once

#include "console/ee/types.h"

// Offsets of the packet region inside chain_top's DMA buffer and its length. The closing
// block (at most kObPktTail bytes) is written past the region's end without a test, so the
// buffer must hold kObPktOffset + kObPktRegion + kObPktTail bytes.
inline constexpr u32 kObPktOffset = 0x1B000;
inline constexpr u32 kObPktRegion = 0x56D50;
inline constexpr u32 kObPktTail = 176;

// The frame's 2D packet buffer (a DMA chain in main memory); null while there is none.
extern void* ObPkt_pPacketBuf;
// The next free byte and the end of the region handed out by ObPktGetPacket.
extern u8* ObPkt_pNowPkt;
extern u8* ObPkt_iEndAdr;
// 1 while the frame's 2D packet chain is open.
extern char Activate_ObPkt;

void ObPktCreatePacket();  // nothing to prepare: the buffer is the core's
void ObPktOpenPacket();
void ObPktClosePacket();
// `size` bytes of the open packet (whole quadwords); null, handing out nothing, when the
// packet's end plus `size` would not stay below the region's end.
void* ObPktGetPacket(u32 size);
// One A+D register write (32 bytes: GIF tag and the write); 0 and nothing written when it
// does not fit.
char ObPktSetRegister(unsigned long reg, unsigned long data);
// SCISSOR_1 = value (SCAX0 bits 0-10, SCAX1 16-26, SCAY0 32-42, SCAY1 48-58); 0 means the
// whole display buffer. 0 and nothing written when 32 bytes do not fit.
char ObPktSetScissor(unsigned long value);
// The SCISSOR_1 value of a rectangle, each edge clamped to the register's 11 bits (an edge
// left of or above the frame buffer's origin clips at it).
unsigned long ObPktScissorValue(int x0, int x1, int y0, int y1);
// The closing block, written at the packet's end without the end test.
void MakeDefaultPacket();
