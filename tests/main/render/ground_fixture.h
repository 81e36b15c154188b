// Pictures of the ground through the GS: a map of 8 x 8 cells of 10 units in a zone file, a
// flat ground tile to place on it, the camera 10 above the origin looking down, one group drawn through the
// mesh program's entry 0; pictures of a window of the frame compare as tests/main/render/golden.h
// has it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/gs/gs.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_vum.h"
#include "main/render/vmem.h"
#include "tests/main/render/golden.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace groundtest {

using rendertest::expectGolden;
using rendertest::picture;

// A placement on the map: a chip, or a part, with its flag byte.
struct Placed {
  float x, z;
  bool part = false;
  u8 flag = 0;
};

// Columns and rows -4 to 3 of 10 units, every cell's box reaching everything, the slot "tile".
inline datapack::Mld gridMap(const std::vector<Placed>& placed) {
  datapack::Mld m;
  m.xsize = m.zsize = 8;
  m.xgrid = m.zgrid = 10;
  m.slots = {"tile"};
  m.cells.resize(64);
  for (auto& c : m.cells) c.box = {-1000, -1000, -1000, 1, 1000, 1000, 1000, 1};
  for (const Placed& p : placed) {
    auto cell = [](float f) { return static_cast<int>(std::floor(f / 10.0f)); };
    const std::size_t i = static_cast<std::size_t>((cell(p.x) + 4) * 8 + (cell(p.z) + 4));
    datapack::MldPlacement pl;
    pl.part = p.part;
    pl.flag = p.flag;
    pl.lod = {1000, 2000};
    pl.clip_id = -1;
    pl.mat[3] = {p.x, 0, p.z, 1};
    (p.part ? m.cells[i].parts : m.cells[i].chips).push_back(pl);
  }
  return m;
}

// A zone file of the slot "tile" and one map `map_id` (a map named s_* is a ship's route map,
// one named "ship" the ship); further chunks may follow before end().
inline datapack::ResourceImage zoneImage(const datapack::Mesh& tile, const datapack::Mld& map, const char* map_id = "map0") {
  datapack::ResourceImage img;
  img.dir(datapack::resName("zone"))
      .chunk(QeResource::Vum, datapack::resName("tile"), datapack::meshBody(tile))
      .chunk(QeResource::Mld, datapack::resName(map_id), datapack::mldBody(map));
  return img;
}

// The slot "tile" at its high detail: one strip of colour rgba at y 0 from -6 to 6, its
// sphere reaching the corners.
inline datapack::Mesh groundTile(std::array<u8, 4> rgba) {
  auto vertex = [&rgba](float x, float z) {
    datapack::MeshVertex v;
    v.pos[0] = {static_cast<s16>(x * 4096), 0, static_cast<s16>(z * 4096), 0};
    v.rgba = rgba;
    return v;
  };
  datapack::Mesh tile = datapack::boxMesh("tileh", 1.0f, {});
  datapack::MeshRun strip;
  strip.type = 4;
  strip.textured = false;
  strip.v = {vertex(-6, -6), vertex(6, -6), vertex(-6, 6), vertex(6, 6)};
  tile.opaque[0].runs = {strip};
  tile.opaque[0].sphere = {0, 0, 0, 8.5f};
  tile.opaque[0].min = {-6, -0.1f, -6, 1};
  tile.opaque[0].max = {6, 0.1f, 6, 1};
  return tile;
}

// The camera 10 above the origin looking down (+y), 40 pixels a unit at depth 1.
inline void lookDownFrom10() {
  alignas(16) const float eye[4] = {0, -10, 0, 1}, down[4] = {0, 1, 0, 1}, up[4] = {0, 0, -1, 1};
  sceVu0CameraMatrix(qedb.camera.mat, eye, down, up);
  qedb.screen = MATRIX();
  qedb.screen.mat[0][0] = qedb.screen.mat[1][1] = 40.0f;
  qedb.screen.mat[2][0] = qedb.screen.mat[2][1] = 2048.0f;
  qedb.screen.mat[2][3] = 1.0f;
  qedb.screen.mat[3][2] = 1000.0f;
}

// The size x size window at (x0, y0) of the 640-wide frame filled with `floor`, its depth
// cleared.
inline void fillWindow(console::gs::Gs& gs, int x0, int y0, int size, u32 floor) {
  for (int y = y0; y < y0 + size; ++y)
    for (int x = x0; x < x0 + size; ++x) {
      gs.memory().writePixel(0, 0, 10, static_cast<u32>(x), static_cast<u32>(y), floor);
      gs.memory().writePixel(static_cast<u32>(QeVMem::z_buff.mode), static_cast<u32>(QeVMem::z_buff.BlockAddr()), 10,
                             static_cast<u32>(x), static_cast<u32>(y), 0);
    }
}

// Context 2 on the frame; context 1 likewise, where the projections draw.
inline void frameOnBothContexts(console::gs::Gs& gs) {
  LU_SetNormalFrameBuffer();
  gs.writeRegister(lu_reg::FRAME_1, lu_gs::Frame(QeVMem::frame_0));
  gs.writeRegister(lu_reg::ZBUF_1, lu_gs::Zbuf(1));
  gs.writeRegister(0x18, lu_gs::XyOffset(lu_gs::FrameX0(), lu_gs::FrameY0()));  // XYOFFSET_1
  gs.writeRegister(lu_reg::SCISSOR_1, lu_gs::Scissor(0, 639, 0, 447));
}

// Adds to chain_top the program load, the clip box and one full record drawing `group` (a
// group's stream) through entry 0 with `screen`, the source colour as it is and no fog.
inline void addGroupDraw(u8* group, const MATRIX& screen) {
  auto* mcd = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(sizeof(LU_LoadMCDTag)));
  ASSERT_TRUE(mcd && mcd->SetMicroCode(0));
  chain_top.AddTag(mcd);
  auto* common = static_cast<LU_Vu1CommonTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1CommonTag)));
  ASSERT_NE(common, nullptr);
  common->SetRegData(VECTOR(0, 0, 0, 0.1f), VECTOR(4095, 4095, 0, 4095));
  chain_top.AddTag(common);
  MATRIX unit, colour, light;
  unit.Unit();
  colour.mat[3][0] = colour.mat[3][1] = colour.mat[3][2] = colour.mat[3][3] = 1.0f;
  auto* rec = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)));
  ASSERT_NE(rec, nullptr);
  rec->SetModelData(0, group);
  rec->SetRegData(0x5060A, 0x8000000064ull, 0);
  rec->SetMatrix(screen, unit, colour, light);
  rec->SetVector(VECTOR(255, 0, 0, 255), VECTOR());
  chain_top.AddTag(rec);
}

}  // namespace groundtest
