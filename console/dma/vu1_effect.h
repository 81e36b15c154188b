// Vector unit 1's effect programs: the entries of program "MicroCode01" that draw effect
// meshes (plain and key-shape blended, lit as the mesh entries light them) and distortions
// (texture coordinates from the vertex's screen position, into the frame copy), with the same
// latch, block loop, window and packet as the mesh entries of "MicroCode00"
// (console/dma/vu1_mesh_entries.h, docs/vu1.md "Programs"). Entries 4 and 5 of
// "MicroCode00" (the light-map projection and the ground shadow) are drawn by this file's
// vertex code too and reached through that program's table.
#pragma once

#include <span>

#include "console/dma/vu1_mesh_entries.h"

namespace console::vu1 {

// Entries of "MicroCode01" built here: 0-4. MSCAL 2n latches as `call` does (entry 2 the clip
// box, the others the record) and leads MSCNT to blockLoop(n).
bool isEffectEntry(u32 entry);

// MSCNT at blockLoop(entry) of "MicroCode01": draws the block at top + kBlockTag and kicks one
// packet, skipping and counting a block as `block` does.
void effectBlock(std::span<u8> data, u32 entry, u32 top, const Kick& kick);

}  // namespace console::vu1

namespace console::dma {

class Controller;

// Registers the entries of "MicroCode01" and their block loops with a controller.
void registerVu1EffectPrograms(Controller& c);

}  // namespace console::dma
