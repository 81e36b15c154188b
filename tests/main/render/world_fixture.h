// World-data tests: images of meshes, maps, boxes and paths written with the datapack
// writers, opened with the world renderer's classes installed; the graphics foundation's
// texture side runs underneath.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/render/lu_bgalloc.h"
#include "main/render/lu_path.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vum.h"
#include "tests/main/render/gfx_fixture.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"
#include "tests/main/zone/zone_setup.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace worldtest {

using datapack::resName;
using R = QeResource;

// A 32-bit texture of the given size filled with one colour.
inline std::vector<u8> texture(const std::string& name, int w = 64, int h = 32) {
  datapack::MtxTexture t;
  t.name = name;
  t.bitmap_mode = 4;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w * h), 0x80402010u);
  return datapack::mtxChunk(t);
}

inline void resetWorld() {
  MapManager = LU_MapManager{};
  for (LU_Rid*& r : DataTbl) r = nullptr;
  DataNum = 0;
  RectDrawEnable = 0;
  CollisionModel = nullptr;
  current_clip_id = indoor_clip_id = last_found_clip_id = -1;
  current_mld_ptr = outdoor_mld_ptr = last_hit_mld_ptr = nullptr;
  ClearShadowCache();
}

class WorldTest : public gfxtest::GfxTest {
 protected:
  // Runs body on the full heaps with the world classes installed.
  void world(const std::function<void()>& body) {
    run([&] {
      windowstest::WindowHooks windows;
      resetWorld();
      LU_WorldInstall();
      zonesetup::fresh();  // the maps make their areas in the zone's list
      body();
      resetWorld();
      zonesetup::forget();
    });
  }
};

// The first resource of a type in a file, as its master.
inline QeResource* first(QeResourceFile* f, RES_TYPE t) {
  QeResource* r = f ? f->FindResourceMine(t, 0) : nullptr;
  return r ? r->GetMaster() : nullptr;
}

inline std::string errors() { return rendertest::warnings(); }

}  // namespace worldtest
