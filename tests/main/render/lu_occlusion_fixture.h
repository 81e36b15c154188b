// The depth tests' and lens flares' fixture: the game's frame layout on a GS core behind the
// DMA path, a cleared frame, simple camera, clip and screen matrices, and walls drawn as
// depth-writing sprites.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/vmem.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/warnings.h"

namespace occtest {

using Words = std::vector<u32>;

// The game's frame: 448 x 384; GS x = 1824 + pixel, y = 1856 + pixel.
constexpr int kFrameW = 448, kFrameH = 384;
constexpr int kOx = (4096 - kFrameW) / 2, kOy = (4096 - kFrameH) / 2;

// World (x, y, z) -> GS (2048 + x, 2048 + y) with depth z: pixel (224 + x, 192 + y).
struct Mat {
  float m[4][4];
};
constexpr Mat kScreen = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2048, 2048, 0, 1}}};

// The eight corners of a box (w 1).
struct Box {
  float v[8][4];
};
inline Box box(float x0, float y0, float z0, float x1, float y1, float z1) {
  Box b{};
  for (int i = 0; i < 8; ++i) {
    b.v[i][0] = (i & 1) ? x1 : x0;
    b.v[i][1] = (i & 4) ? y1 : y0;
    b.v[i][2] = (i & 2) ? z1 : z0;
    b.v[i][3] = 1.0f;
  }
  return b;
}

class OcclusionTest : public ::testing::Test {
 protected:
  OcclusionTest() {
    dmac.setTrace(&trace);
    sceDmaReset(1);
  }

  void run(const std::function<void()>& body) {
    restest::run([&] {
      rendertest::captureWarnings();
      QeInitVMem();
      LU_EnableGifTagTransfer();
      InitDMA();
      qedb = QeDB();
      qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
      clearFrame();
      // The object matrices of the tests are world matrices; the camera is the identity, the
      // clip volume takes in everything near the screen, the screen matrix is kScreen.
      qedb.camera.Unit();
      qedb.clip.Unit();
      qedb.clip.mat[0][0] = qedb.clip.mat[1][1] = qedb.clip.mat[2][2] = 1.0f / 100000.0f;
      std::memcpy(qedb.screen.mat, kScreen.m, sizeof kScreen.m);
      trace.clear();
      body();
      rendertest::releaseWarnings();
    });
  }

  // The drawing environment with its clear: colour black, every depth 0.
  void clearFrame() {
    auto* env = static_cast<QeDrawEnv*>(QeGetMem(sizeof(QeDrawEnv), MEM_WORK));
    ASSERT_NE(env, nullptr);
    std::memcpy(static_cast<void*>(env), &qedb.draw_env, sizeof(QeDrawEnv));
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), env), 0) << dmac.lastError();
    QeFreeMem(env);
  }

  // A flat wall over pixels [x0, x1) x [y0, y1) at depth z, written into the Z buffer
  // (context 1, depth test always passing).
  void wall(int x0, int y0, int x1, int y1, u32 z) {
    const QeVMem& zb = QeVMem::z_buff;
    gs.writeRegister(0x4E, static_cast<u64>(zb.BlockAddr() / 32) | u64{zb.mode} << 24);  // ZBUF_1
    gs.writeRegister(0x47, u64{1} << 16 | u64{1} << 17);                                 // TEST_1
    gs.writeRegister(0x00, 6);                                                            // sprite
    gs.writeRegister(0x01, 0x80404040u);
    const auto xyz = [&](int x, int y) {
      return static_cast<u64>((x + kOx) * 16) | static_cast<u64>((y + kOy) * 16) << 16 | u64{z} << 32;
    };
    gs.writeRegister(0x05, xyz(x0, y0));
    gs.writeRegister(0x05, xyz(x1, y1));
  }

  u32 depth(int x, int y) const {
    const QeVMem& zb = QeVMem::z_buff;
    return gs.memory().readPixel(zb.mode, static_cast<u32>(zb.BlockAddr()), kFrameW / 64, static_cast<u32>(x),
                                 static_cast<u32>(y));
  }
  u32 sample(int x, int y) const {
    return gs.memory().readPixel(0, static_cast<u32>(QeVMem::a_buff.BlockAddr()), 1, static_cast<u32>(x),
                                 static_cast<u32>(y));
  }
  u32 pixel(int x, int y) const {
    return gs.memory().readPixel(0, 0, kFrameW / 64, static_cast<u32>(x), static_cast<u32>(y));
  }
  static Words spr(int q) {
    Words w(4);
    std::memcpy(w.data(), ee::scratchpad() + 16 * q, 16);
    return w;
  }
  bool gifTraffic() const {
    for (const auto& t : trace.tags)
      if (t.channel == SCE_DMA_GIF) return true;
    return !trace.registers.empty();
  }

  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
};

}  // namespace occtest
