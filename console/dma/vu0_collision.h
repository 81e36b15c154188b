// Internal: the vector-unit-0 collision program ("vu0_load_microcode"), registered with every
// controller. Its registers and memory: docs/vu0.md "The collision program".
#pragma once

namespace console::dma {

class Controller;

// Entry 0 (MSCAL 0): triangle strips; entry 2 (MSCAL 2): triangle lists.
void registerVu0Collision(Controller& c);

}  // namespace console::dma
