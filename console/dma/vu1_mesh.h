// Internal: the vector-unit-1 mesh entries of program "MicroCode00" (console/dma/vu1_mesh_entries.h),
// registered with every controller. docs/vu1.md "Programs".
#pragma once

namespace console::dma {

class Controller;

// Entries 0-6 and 8-15 and the block loops their MSCAL leads to.
void registerVu1MeshPrograms(Controller& c);

}  // namespace console::dma
