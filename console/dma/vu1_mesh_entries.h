// Vector unit 1's mesh programs: the entries of program "MicroCode00" that transform, light,
// clip-test and cull the blocks of a mesh's packed stream and hand each block to the GS as one
// GIF packet. They work on the unit's data memory alone (16 KiB, little-endian words), so the
// DMA path registers them without this code knowing the DMA controller (docs/vu1.md
// "Programs").
//
// How a draw reaches them: MSCAL 2n starts entry n, which latches the record that the draw
// unpacked to quadwords 0-18 (entry 2 latches the clip box instead) and returns the program
// address of entry n's block loop; each block of the stream then ends in MSCNT, which runs that
// loop on the block at TOP + 0x20.
#pragma once

#include <functional>
#include <span>

#include "console/ee/types.h"

namespace console::vu1 {

// Data memory, in quadwords.
inline constexpr u32 kDataQwords = 1024;
inline constexpr u32 kRecord = 0;            // ModelMat, RotTransMat, LightColorMat, LightVectorMat,
inline constexpr u32 kRecordQwords = 19;     // FogValue, Offset (0-17) and Blend (18)
inline constexpr u32 kBlockTag = 0x20;       // a block's GIF tag, from TOP; its arrays follow
inline constexpr u32 kBufferQwords = 0x1F0;  // one double-buffer half, from TOP
inline constexpr u32 kLights = 0x3E0;        // point lights: position j at 0x3E0 + 2j, colour j after
inline constexpr u32 kLatch = 0x3E8;         // the record as the last MSCAL took it (19 quadwords)
inline constexpr u32 kClipMax = 0x3FB;       // the clip box as entry 2 took it
inline constexpr u32 kClipMin = 0x3FC;
inline constexpr u32 kState = 0x3FD;         // word 0: blocks skipped (never drawn)

// Program address (in instructions) of entry n's block loop.
inline constexpr u32 kBlockLoop = 0x100;
constexpr u32 blockLoop(u32 entry) { return kBlockLoop + 2 * entry; }

// Entries built: 0-6 and 8-15 (4 and 5 by console/dma/vu1_effect.cpp's vertex code).
bool isMeshEntry(u32 entry);

// MSCAL of entry `entry` (MSCAL 2n starts entry n): latches its inputs and returns the program
// address where the following MSCNT resumes (blockLoop(entry)).
u32 call(std::span<u8> data, u32 entry);

// PATH1: sends the GIF packet at a data quadword; false when the GIF refused it.
using Kick = std::function<bool(u32 qwAddress)>;

// MSCNT at blockLoop(entry): draws the block at top + kBlockTag with what the last MSCAL
// latched and kicks one packet. A block that would run past its half of the memory (or into
// the light record), or that reaches the loop of an entry that draws nothing, is skipped and
// counted; a block of another primitive type than a list or a strip is skipped silently.
void block(std::span<u8> data, u32 entry, u32 top, const Kick& kick);

// Blocks skipped since the memory was cleared.
u32 skippedBlocks(std::span<const u8> data);

}  // namespace console::vu1
