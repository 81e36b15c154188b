// The renderer's globals that point into a previous console's heaps: the menu shapes' file and
// its textures, the font tables, the sorted effect elements, the registered maps and region
// boxes, the draw chain and its DMA channels. A test that enters the program without the
// renderer's start-up would walk them.
#include "main/render/chain.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_rid.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/sort_elem.h"
#include "tests/support/reset.h"

namespace {

void resetRender() {
  QeYshRes::file = nullptr;
  QeSetMojiTex(nullptr);
  QeForgetFontTables();
  QeSortElem::top = QeSortElem::top2 = nullptr;
  QeSortElem::current_execute = QeSortElem::next_execute = nullptr;
  QeSortElem::instance_num = 0;
  MapManager.InitMap();
  chain_top = LU_DmaChain{};
  dma_vif = dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;  // channels of that console's DMA
  DataNum = 0;  // the region-box files
}

const tzvmtest::ResetRegistrar renderReset("main/render", 22, resetRender);

}  // namespace
