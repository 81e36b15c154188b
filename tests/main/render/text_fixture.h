// A console for the renderer's entry, light, sorted-element and text tests: kernel, heaps,
// a GS core behind the DMA path with a decoded trace, the DMA channels as start-up leaves
// them, and a clean zone, map and renderer state for each run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/print.h"
#include "main/render/sort_elem.h"
#include "main/render/vmem.h"
#include "main/render/world.h"
#include "main/core/load_task.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/render/glyph_spy.h"
#include "tests/main/render/warnings.h"
#include "tests/main/render/world_spy.h"

namespace texttest {

using rendertest::warnings;

struct Rig {
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
};

inline void resetState() {
  zonesetup::forget();
  QeLoadResourceTask::SysInit();  // loads the zone starts live in the test's heaps
  MapManager = LU_MapManager{};
  for (LU_Rid*& r : DataTbl) r = nullptr;
  DataNum = 0;
  current_place = 0;
  current_clip_id = -1;
  current_mld_ptr = nullptr;
  rendertest::world_spy = rendertest::WorldSpy{};
  lu_env = LU_Env{};
  LU_light_color = MATRIX{};
  LU_normal_light = MATRIX{};
  spec_tex[0] = spec_tex[1] = env_tex[0] = env_tex[1] = bg_spec_tex = nullptr;
  LU_SetIdleHooks({});
  QeSetPrintHooks({});
  rendertest::glyph_spy = {};
  QeSetSortElemHooks({});
  QeSortElem::ResetClass();
  config.boot_mode = 4;
  qeprint_enable = 1;
  multi_byte_print = 0;
  font_col = 0x80808080u;
  is_playing = 0;
  is_netconnected = 0;
  zone = nullptr;
}

// body runs as the main EE thread with the heaps, the GS memory areas and the DMA channels
// set up, a zone present and a 640 x 448 draw area.
inline void run(const std::function<void(Rig&)>& body) {
  resetState();
  eetest::Scenario s;
  Rig rig;
  rendertest::captureWarnings();
  s.run([&] {
    QeInitHeaps();
    QeInitVMem();
    LU_EnableGifTagTransfer();
    InitDMA();
    qedb = QeDB();
    qedb.draw_width = 640;
    qedb.draw_height = 448;
    qedb.disp_width = 640;
    qedb.disp_height = 448;
    qedb.far_z = 0x10000;
    zonesetup::fresh();
    rig.dmac.setTrace(&rig.trace);
    body(rig);
    rig.dmac.setTrace(nullptr);
    QeResetFontTables();
  });
  rendertest::releaseWarnings();
  resetState();
}

}  // namespace texttest
