// Internal: the vector-unit-1 segment test ("MicroCode02"), registered with every controller.
// Its job records, blocks and result area: docs/collision.md "Line queries".
#pragma once

#include "console/ee/types.h"

namespace console::dma {

class Controller;

// Entries 0, 2, 4, 6 (MSCAL 2 x mode: bit 0 the two-target morph layout, bit 1 back-clip)
// start a job; entries 1, 3, 5, 7 (MSCNT) test the block the VIF has just unpacked.
void registerVu1LineCollision(Controller& c);

// The result area in data memory: quadword 1000 on.
inline constexpr u32 kVu1LineResult = 1000;

}  // namespace console::dma
