// One frame of the window framework's two passes over 20 open windows of 8 buttons each:
// g_DuMenuMng.OnCalc() and OnDraw() into the frame's 2D packet (window frames, a decoration,
// buttons, the current window's cursor), the packet opened and closed around them as the
// frame loop does, without a GS behind it. Target: under 1% of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/common/on_core.h"
#include "main/core/task.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/vmem.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_packet.h"
#include "tools/datapack/menu_layout.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"

namespace {

constexpr int kWindows = 20;
constexpr int kButtons = 8;
// The app_phase hook and the manager's m_lastPhase both get this value.
constexpr int kPhaseZoneIn = 96;

// Resource names are fixed 16-byte fields: a shorter one is padded with zero bytes, a longer one
// is cut.
std::string n16(const std::string& s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

datapack::YshShape rect(int w, int h) {
  datapack::YshShape s;
  s.cells.push_back(datapack::yshRectCell(0, 0, 0, w, h, 0, 0));
  return s;
}

// The window frame parts, a frame decoration, a button and a cursor, all on one texture.
std::vector<u8> shapesImage() {
  datapack::MtxTexture t;
  t.name = n16("ui/plain");
  t.bitmap_mode = 4;
  t.width = t.height = 8;
  t.pixels.assign(64, 0x80808080u);
  datapack::YshFile frames;
  frames.name = "menu    frames  ";
  frames.textures = {t.name};
  // Ten equal parts, so the frame drawing finds a shape at each index from 0 to 9.
  for (int i = 0; i < 10; ++i) frames.shapes.push_back(rect(24, 24));
  datapack::YshFile parts;
  parts.name = "menu    bparts  ";
  parts.textures = {t.name};
  parts.shapes = {rect(64, 16), rect(14, 14), rect(120, 8)};
  // The decoration gets a second cell, put first, that spans the whole 120 x 160 window.
  parts.shapes[2].cells.insert(parts.shapes[2].cells.begin(), datapack::yshRectCell(0, 0, 0, 120, 160, 0, 0));
  datapack::ResourceImage img;
  img.dir(datapack::resName("menu"), kResFileShape);
  img.chunk(QeResource::Mtx, datapack::resName("plan"), datapack::mtxChunk(t));
  img.chunk(QeResource::Ysh, datapack::resName("frms"), datapack::yshChunk(frames));
  img.chunk(QeResource::Ysh, datapack::resName("part"), datapack::yshChunk(parts));
  img.end();
  return img.bytes();
}

// Window i: 120 x 160 at a place of its own, 8 buttons in a column, the cursor beside them.
datapack::MenuLayout layout(int i) {
  datapack::MenuLayout l;
  l.id = datapack::menuId("menu", "bw" + std::to_string(i));
  // The windows overlap but stay on the 640 x 448 screen: the last starts at x = 352 and ends at
  // 472, and the lowest ends at y = 288.
  l.frame.x = static_cast<std::int16_t>(10 + 18 * i);
  l.frame.y = static_cast<std::int16_t>(20 + 12 * (i % 10));
  l.frame.w = 120;
  l.frame.h = 160;
  // The middle number picks a shape of the parts file: 2 is the decoration and 1 the 14 x 14
  // cursor; the buttons below use 0, the 64 x 16 rectangle.
  l.frame.shapes = {{0, 2, "menu    bparts  "}, {6, 1, "menu    bparts  "}};
  l.buttons = datapack::buttonColumn(kButtons, 16, 8, 18, 64, 16);
  for (datapack::MenuButton& m : l.buttons) {
    m.cursolX = -16;
    m.shapes = {{0, 0, "menu    bparts  "}};
  }
  return l;
}

CDuMenuPrimitive g_windows[kWindows];
// The table holds the addresses of these slots, not of the windows, so each slot must be filled
// and stay in place while the manager uses the table.
CDuMenuPrimitive* g_window[kWindows];

// Sets up heaps, resources, screen and menu manager, runs the opening frames untimed, then times
// whole frames. The teardown matters because the manager, the hooks and the packet source are
// globals that would outlive this run.
void BM_TwentyWindowsOneFrame(benchmark::State& state) {
  bench::onCore([&] {
    QeInitHeaps();
    QeResource::SysInit();
    QeTask::SysInit();
    QeInitVMem();
    qedb = QeDB();
    qedb.disp_width = qedb.draw_width = 640;
    qedb.disp_height = qedb.draw_height = 448;
    std::memset(qedb.screen_color, 0x80, 4);
    QeVMem::frame_1.w = 640;
    QeVMem::frame_1.h = 448;
    QeGfxDisp().disp_width = 640;
    QeGfxDisp().disp_height = 448;
    // Comes from the heaps set up above and is given back at the end.
    chain_top.dma_buff = static_cast<u8*>(QeGetMem(LU_DmaChain::kBuffSize, MEM_WORK, nullptr));
    QeSetMenuPacket(ObPktGetPacket);
    // The image must be open before the next line can find the frame shapes by name.
    QeResourceFile* file = bench::openImage(shapesImage());
    g_DuMenuMng.m_FrameShape = QeShapeFile(FindMenuShapeFile(n16("menu    frames  ").data()));

    // Fixed answers stand in for the game: always the same phase, connected, no event running.
    DuMenuMngHooks hooks;
    hooks.app_phase = [] { return kPhaseZoneIn; };
    hooks.zone_connected = [] { return true; };
    hooks.is_event = [] { return false; };
    qedb.neck = 1;  // the frame count the windows count down by
    DuMenuMngSetHooks(hooks);
    CDuInputCtrl input;
    g_pDuInputCtrl = &input;

    // Both vectors get their full size now, because pointers into them are handed out below and
    // growth would move the elements. The table's extra last entry stays value-initialised.
    std::vector<std::vector<u8>> records(kWindows);
    std::vector<PRIMITIVE_INFO> table(kWindows + 1);
    for (int i = 0; i < kWindows; ++i) {
      const datapack::MenuLayout l = layout(i);
      std::string error;
      datapack::writeMenuLayout(l, &records[i], &error);
      // The call takes the position by address, so it gets a copy and the vector's own start is
      // untouched.
      unsigned char* pos = records[i].data();
      g_DuMenuMng.m_Records.AddResourceMenu(&pos, records[i].data() + records[i].size(), kDuLangJapanese);
      std::memcpy(table[i].ID, l.id.data(), 16);
      g_window[i] = &g_windows[i];
      table[i].ppMP = DuPrimitiveOf(&g_window[i]);
      table[i].Exclusion = 0x01;
      table[i].Priority = 1;
    }
    g_DuMenuMng.m_pPrimitiveTBL = table.data();
    g_DuMenuMng.Init();
    // Set after Init to what the app_phase hook answers, so the first frame sees no change of
    // phase.
    g_DuMenuMng.m_lastPhase = kPhaseZoneIn;
    // Creation goes by ID, so the records and the table must already be in place.
    for (int i = 0; i < kWindows; ++i) g_DuMenuMng.CreateDrawMenu(table[i].ID, 1, 0);

    auto oneFrame = [] {
      ObPktOpenPacket();
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
      // Read before the packet is closed: the distance from the buffer's start to the write
      // position is what this frame has used.
      const u32 used = static_cast<u32>(ObPkt_pNowPkt - static_cast<u8*>(ObPkt_pPacketBuf));
      ObPktClosePacket();
      return used;
    };
    for (int i = 0; i < 30; ++i) oneFrame();  // the opening zooms are over
    u64 bytes = 0;
    for (auto _ : state) bytes += oneFrame();
    // The mean for one timed frame; the 30 opening frames are not in the sum.
    state.counters["packet KiB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1024.0;

    // The windows go first, while the table, hooks and shapes they may refer to still exist. The
    // table is local to this function, so the manager's pointer to it must be cleared before it
    // returns.
    g_DuMenuMng.DeleteMenuAll();
    g_DuMenuMng.m_pPrimitiveTBL = nullptr;
    g_DuMenuMng.m_FrameShape = nullptr;
    g_pDuInputCtrl = nullptr;
    DuMenuMngSetHooks({});
    QeSetMenuPacket(nullptr);
    file->Release();
    QeFreeMem(chain_top.dma_buff);
    chain_top.dma_buff = nullptr;
  });
}
BENCHMARK(BM_TwentyWindowsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
