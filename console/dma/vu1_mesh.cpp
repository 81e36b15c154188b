// Registers the mesh entries of "MicroCode00": each entry's MSCAL latches its inputs and
// leads MSCNT to the entry's block loop, which draws one block and kicks its packet on PATH1.
#include "console/dma/vu1_mesh.h"

#include "console/dma/dma.h"
#include "console/dma/vu1_mesh_entries.h"

namespace console::dma {

void registerVu1MeshPrograms(Controller& c) {
  for (u32 n = 0; n < 16; ++n) {
    if (!vu1::isMeshEntry(n)) continue;
    c.registerProgram(1, "MicroCode00", 2 * n,
                      [n](VuRun& run) { run.continueAt = vu1::call(run.unit.data(), n); });
    c.registerProgram(1, "MicroCode00", vu1::blockLoop(n), [n](VuRun& run) {
      vu1::block(run.unit.data(), n, run.top, [&run](u32 qw) { return run.xgkick(qw); });
    });
  }
}

}  // namespace console::dma
