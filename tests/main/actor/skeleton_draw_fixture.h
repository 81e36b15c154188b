// Lighting and drawing tests of the skeleton actor: a console with the heaps, the DMA channels
// and the chain, a character on the 20-element figure with one mesh part (posed, visible),
// and recording doubles of the renderer's passes. The recorder notes each pass as it is called
// and, when the character's chain half is sent, what the half holds, decoded.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_draw.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_init.h"
#include "main/render/vmem.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/actor/skeleton_fixture.h"
#include "tests/main/motion/motion_fixture.h"
#include "tests/main/render/frame_layout.h"
#include "tools/datapack/sef.h"

namespace skldraw {

// ---- Recording the passes ------------------------------------------------------------------

struct Recorder {
  std::vector<std::string> calls;
  std::vector<std::string> sent;  // the decoded chain half at each send
  bool real = false;              // the renderer's own passes, only wait and send recorded
};
inline Recorder& rec() {
  static Recorder r;
  return r;
}

inline std::string fmt(const char* f, double a, double b = 0, double c = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

// The chain's open half, one letter a record: S shadow silhouette target, A alpha-buffer
// target, C frame copy, U accumulation, V accumulation with blur copies, R the shadow
// projection's registers, P a renderer program load, T the clip-range tag, M a model packet
// (it starts by calling the model program), ? anything else.
inline std::string decodeHalf() {
  std::string out;
  const u32 model = ee::addr(LU_GetMicroCode(LU_OBJECTDRAW_VU1CODE)) & 0x0FFFFFFF;
  const int base = chain_top.db_mode ? chain_top.ofs : 0;
  for (int i = 0; i < chain_top.no; ++i) {
    const u8* ot = reinterpret_cast<const u8*>(&chain_top.ot[base + i]);
    if (((le::load32(ot) >> 28) & 7) == 7) break;
    const u8* p = ee::ptr<u8>(le::load32(ot + 4));
    const u32 t0 = le::load32(p), stream = le::load32(p + 4) & 0x0FFFFFFF;
    const u32 id = (t0 >> 28) & 7, qwc = t0 & 0xFFFF;
    char k = '?';
    if (id == 5 && stream == model) {
      k = 'M';
    } else if (id == 5) {
      for (int n = 0; n < LU_OBJECTDRAW_VU1CODE; ++n)
        if (stream == (ee::addr(LU_GetMicroCode(n)) & 0x0FFFFFFF)) k = 'P';
    } else if (id == 6) {
      switch (qwc) {
        case 22: k = 'S'; break;
        case 27: k = 'A'; break;
        case 8: k = 'C'; break;
        case 23: k = 'U'; break;
        case 13: k = 'R'; break;
        case 4: k = 'T'; break;
        default: k = qwc > 23 && (qwc - 23) % 9 == 0 ? 'V' : '?';
      }
    }
    out += k;
  }
  return out;
}

inline void install(bool real) {
  rec() = Recorder{};
  rec().real = real;
  VmSkeletonDrawPasses p = VmRendererSkeletonDrawPasses();
  if (!real) {
    p.calc_scale = [](float* mn, float* mx) {
      rec().calls.push_back(fmt("scale(%g %g %g", mn[0], mn[1], mn[2]) + fmt(" %g %g %g)", mx[0], mx[1], mx[2]));
      return 0.75f;
    };
    p.make_shadow_env = [](const float*, float smat[4][4], float s, float* l) {
      rec().calls.push_back(fmt("shadow_env(%g light %.3g %.3g)", s, l[0], l[1]));
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) smat[r][c] = r == c ? 1.0f : 0.0f;
    };
    p.shadow_mapping = [](float*, float s, float a, float*) {
      rec().calls.push_back(fmt("shadow_map(%g, %.3g)", s, a));
    };
    p.shadow_mapping_summon = [](float*, QeSefRes*, float a, QeTexInfoRes* t, float s) {
      rec().calls.push_back(fmt("summon(%.3g, %g)", a, s) + (t ? "" : " no texture"));
    };
    p.add_shadow_frame_buffer = [] { rec().calls.push_back("shadow_fb"); };
    p.add_alpha_draw_frame_buffer = [] { rec().calls.push_back("alpha_fb"); };
    p.add_copy_frame_buffer = [] { rec().calls.push_back("copy_fb"); };
    p.draw_accumulation = [](float a) { rec().calls.push_back(fmt("accum(%g)", a)); };
    p.draw_accumulation2 = [](float a, QeSefRes*, int& t) { rec().calls.push_back(fmt("accum2(%g, timer %g)", a, t)); };
  }
  p.wait_path = [](const char*, int) {
    rec().calls.push_back("wait");
    return 0;
  };
  p.send_half = [] {
    rec().calls.push_back("send");
    rec().sent.push_back(decodeHalf());
  };
  VmGetSkeletonDrawPasses() = p;
}

inline std::string calls() {
  std::string s;
  for (const std::string& c : rec().calls) s += (s.empty() ? "" : " ") + c;
  return s;
}

// ---- The world ----------------------------------------------------------------------------

struct Rig {
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
};

// Runs body on the stepped kernel with heaps, resources, the model library, a 640 x 448 frame
// layout, the DMA channels and the chain, an empty actor list, and the passes recorded (the
// renderer's own with `real`). The passes go back to the renderer's afterwards.
inline void run(const std::function<void()>& body, bool real = false) {
  Rig rig;
  motiontest::run([&] {
    rendertest::setFrameLayout();
    LU_EnableGifTagTransfer();
    InitDMA();
    qedb.screen.Unit();
    qedb.camera.Unit();
    VmActor::SysInit();
    // The zone's own area without fog, its lights taken as loaded: the renderer's light
    // matrices stay as a test sets them.
    zonesetup::fresh();
    PrevArea = VmArea::Find(0);
    install(real);
    body();
    VmActor::KillAll();
    zonesetup::forget();
    VmGetSkeletonDrawPasses() = VmRendererSkeletonDrawPasses();
    // The chain and the channels belong to this console.
    dma_vif = dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
    chain_top = LU_DmaChain{};
  });
}

// A character without a server buffer on the 20-element figure with one mesh part, posed and
// fully opaque; its file stays with the test's heaps.
inline VmSkeletonActor* figure() {
  auto* a = new VmSkeletonActor(0u);
  QeResourceFile* f = motiontest::openFile({{QeResource::Skd, "skel", datapack::skdChunk(skeltest::figureSkeleton())},
                                            {QeResource::Osm, "body", datapack::osmChunk(skeltest::meshPart(2, 3))}});
  EXPECT_NE(f, nullptr);
  if (!f) return a;
  f->AddRef(1);  // the model object lets one reference go, as for a loaded file
  a->obj->ConnectSKD(motiontest::master<QeSkdRes>(f, QeResource::Skd, "skel"));
  a->obj->ConnectOSM(motiontest::entry(f, QeResource::Osm, "body"), f);
  a->obj->status |= 2;  // posed
  a->alpha_base = 1.0f;
  a->tex_finding_finished = a->sef_finding_finished = a->shadow_finding_finished = 1;
  return a;
}

}  // namespace skldraw
