// Effect mesh and light-map tests: a 640 x 448 frame with the Z buffer and a frame-sized alpha
// buffer behind it, a zone with background fog, a camera at the origin looking along +z, and
// readers for what reached VIF1 (the trace); chain_records.h reads what a draw put on
// chain_top.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_init.h"
#include "main/render/lu_mesh.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/render/chain_records.h"
#include "tests/main/render/world_fixture.h"

extern MATRIX LU_local_clip;
extern MATRIX LU_local_clip2;

namespace effecttest {

using namespace worldtest;
using namespace chaintest;

// What reached VIF1 in order: program loads (M0, M1), full records (F, B) and continue calls
// (C) by their DMA tags.
inline std::string vif1(const console::dma::Trace& t) {
  std::string s;
  for (const auto& g : t.tags) {
    if (g.channel != 1 || g.id != 0x50) continue;  // calls (the trace keeps the ID byte, id << 4)
    std::string k;
    for (int n = 0; n < 3; ++n)
      if (ee::ptr<u8>(g.address) == LU_GetMicroCode(n)) k = "M" + std::to_string(n);
    if (k.empty() && (g.qwc == 25 || g.qwc == 26)) k = g.qwc == 25 ? "F" : "B";
    if (k.empty() && g.qwc == 0) {
      // A call of a stream (a continue record), not of a record from the table.
      const u8* p = ee::ptr<u8>(g.address);
      if (p && ((le::load32(p) >> 28) & 7) == 6 && le::load32(p + 12) == 0x6C018020u) k = "C";
    }
    if (!k.empty()) s += (s.empty() ? "" : " ") + k;
  }
  return s;
}

// The entries MSCAL started on vector unit 1, in order.
inline std::string mscals(const console::dma::Trace& t) {
  std::string s;
  for (const auto& v : t.vifCodes)
    if (v.unit == 1 && (v.code >> 24) == 0x14) s += (s.empty() ? "" : " ") + std::to_string((v.code & 0xFFFF) / 2);
  return s;
}

// Camera at the origin looking along +z, a perspective screen (w = view z).
inline void lookAlongZ() {
  qedb.camera.Unit();
  qedb.camera_inv.Unit();
  qedb.screen.Unit();
  qedb.screen.mat[0][0] = qedb.screen.mat[1][1] = 512.0f;
  qedb.screen.mat[2][0] = qedb.screen.mat[2][1] = 2048.0f;
  qedb.screen.mat[2][3] = 1.0f;
  qedb.screen.mat[3][3] = 0.0f;
  LU_local_clip.SetViewClip(642.0f, 448.0f, 512.0f, 0.1f, 1000.0f);
  LU_local_clip2.SetViewClip(642.0f, 448.0f, 512.0f, 0.1f, 4095.0f);
  qedb.clip = LU_local_clip * qedb.camera;
}

// The model-to-view matrix of a mesh at (x, y, z) in front of that camera.
struct At {
  float m[4][4];
  At(float x, float y, float z) : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}} {}
};

inline float g_eye[4] = {0, 0, 0, 1};

class EffectTest : public WorldTest {
 protected:
  // Runs body with the chain initialised, the frame areas of a 640 x 448 layout, a zone with
  // fog from 100 to 200 in (0.5, 0.25, 0, 1) and the camera's eye reported at g_eye.
  void effect(const std::function<void()>& body) {
    world([&] {
      QeInitVMem();
      QeVMem::frame_0.addr = 0;
      QeVMem::frame_0.size = gfxtest::kFrameBlocks / 2;
      QeVMem::frame_0.w = 640;
      QeVMem::frame_0.h = 448;
      QeVMem::z_buff.addr = gfxtest::kFrameBlocks / 2;
      QeVMem::z_buff.size = gfxtest::kFrameBlocks / 2;
      QeVMem::z_buff.mode = 0x31;
      QeVMem::a_buff.addr = gfxtest::kFrameBlocks;  // two frames in: room for a frame copy
      QeVMem::a_buff.size = gfxtest::kFrameBlocks / 2;
      QeVMem::z_buff.AllocSamePlace();
      QeVMem::a_buff.AllocSamePlace();
      QeVMem::alloc_cnt = 2;
      LU_EnableGifTagTransfer();
      InitDMA();
      zonesetup::fresh();
      VmWeather::default_weather.bg_color_env.fog_near = 100;  // the zone's current set
      VmWeather::default_weather.bg_color_env.fog_far = 200;
      zone->current_color.bg.fog_col[0] = 0.5f;
      zone->current_color.bg.fog_col[1] = 0.25f;
      g_eye[0] = g_eye[1] = g_eye[2] = 0;
      LU_IdleHooks h;
      h.camera_eye = [](float* out) {
        std::memcpy(out, g_eye, 16);
        return true;
      };
      LU_SetIdleHooks(h);
      lookAlongZ();
      trace.clear();
      body();
      LU_SetIdleHooks({});
      zonesetup::forget();
    });
  }

  // Opens meshes (and textures) in one file; the file stays open for the run.
  QeResourceFile* openFile(const std::vector<std::pair<const char*, datapack::Mesh>>& meshes,
                           const std::vector<std::string>& textures = {}) {
    datapack::ResourceImage img;
    img.dir(resName("efct"));
    for (const std::string& t : textures) img.chunk(R::Mtx, resName(t.substr(0, 4).c_str()), texture(t, 32, 32));
    for (const auto& [id, mesh] : meshes) {
      const u32 type = mesh.kind == datapack::MeshKind::mmd ? R::Mmd : mesh.kind == datapack::MeshKind::bmd ? R::Bmd : R::Vum;
      img.chunk(type, resName(id), datapack::meshBody(mesh));
    }
    img.end();
    QeResourceFile* f = restest::open(img);
    EXPECT_NE(f, nullptr);
    trace.clear();
    return f;
  }
  LU_Vum* mesh(QeResourceFile* f, const char* id, RES_TYPE t = R::Vum) {
    QeResource* r = f ? f->FindResourceMine(t, resName(id)) : nullptr;
    return LU_MeshOf(r ? r->GetMaster() : nullptr);
  }
};

}  // namespace effecttest
