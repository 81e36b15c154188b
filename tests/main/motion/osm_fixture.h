// Skinned-mesh tests: parts written with the datapack writer, opened in files with real
// textures (the graphics foundation's classes) and the model library's classes installed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/motion/motion.h"
#include "main/motion/pa_object.h"
#include "tests/main/render/gfx_fixture.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"

namespace osmtest {

using datapack::resName;
using R = QeResource;

// A 64 x 32 texture named "tim     " + name8.
inline std::vector<u8> texture(const std::string& name8) {
  datapack::MtxTexture t;
  t.name = "tim     " + name8;
  t.bitmap_mode = 4;
  t.width = 64;
  t.height = 32;
  t.pixels.assign(64 * 32, 0x80604020u);
  return datapack::mtxChunk(t);
}

// A strip of n vertices on elements e1/e2.
inline datapack::OsmStrip strip(int n, std::uint8_t e1 = 0, std::uint8_t e2 = 1) {
  datapack::OsmStrip s;
  for (int i = 0; i < n; ++i) {
    datapack::OsmVertex v;
    v.s = static_cast<std::uint8_t>(16 * i);
    v.t = static_cast<std::uint8_t>(8 * i);
    v.x = static_cast<std::int16_t>(100 * i);
    v.y = static_cast<std::int16_t>(-50 * i);
    v.z = 7;
    v.e1 = e1;
    v.e2 = e2;
    v.weight = 100;
    s.vtx.push_back(v);
  }
  return s;
}

// Two groups (the second alpha-tested, specular), two texture slots, elements 0-2, and one
// list per group (group 0 on slot 0 with two strips, group 1 without texture).
inline datapack::OsmFile body() {
  datapack::OsmFile f;
  f.scale = {0.5f, 0.25f, 2.0f, 1.0f};
  f.textures = {"body0001", "missing1"};
  datapack::OsmGroup g0, g1;
  g0.col = {200, 100, 50, 0};
  g0.light_power = 127;
  g1.col = {10, 20, 30, 1};
  g1.spec_extend = 3;
  g1.spec_light = 255;
  g1.light_power = 0;  // below 0.008: 1.0
  g1.hide_grpno = 5;
  f.groups = {g0, g1};
  f.elements = {0, 1, 2};
  datapack::OsmList l0, l1;
  l0.grpno = 0;
  l0.texno = 0;
  l0.strips = {strip(4), strip(3, 2, 2)};
  l1.grpno = 1;
  l1.texno = -1;
  l1.strips = {strip(32)};
  f.lists = {l0, l1};
  return f;
}

class OsmTest : public gfxtest::GfxTest {
 public:
  static std::string warnings() { return rendertest::warnings(); }
  static void clearWarnings() { rendertest::warnings().clear(); }

  // Runs body with the model library's classes and the real texture classes installed.
  void osm(const std::function<void()>& body) {
    run([&] {
      PaInit();
      pa_osm_mask_scroll[0] = 0.0f;
      pa_osm_mask_scroll[1] = -0.5f;
      pa_osm_mask_scroll[2] = pa_osm_mask_scroll[3] = 0.0f;
      body();
    });
  }

  // A file "mdl " of the given part "body" and the texture "body0001".
  QeResourceFile* openPart(const std::vector<u8>& payload, bool with_texture = true) {
    datapack::ResourceImage img;
    img.dir(resName("mdl "));
    if (with_texture) img.chunk(R::Mtx, resName("tex "), texture("body0001"));
    img.chunk(R::Osm, resName("body"), payload);
    img.end();
    return restest::open(img.bytes());
  }

  static QeOsmRes* part(QeResourceFile* f, const char* name = "body") {
    QeResource* e = f ? f->FindResourceMine(R::Osm, resName(name)) : nullptr;
    return e ? static_cast<QeOsmRes*>(e->GetMaster()) : nullptr;
  }
};

}  // namespace osmtest
