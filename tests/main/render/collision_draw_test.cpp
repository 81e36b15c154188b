// The collision view: the mode switch and what one strip block draws.
#include <cmath>

#include "main/core/pad.h"
#include "main/render/db.h"
#include "main/render/lu_collision.h"
#include "main/render/world.h"
#include "tests/main/render/world_fixture.h"

namespace collision_draw_test {

using namespace worldtest;

// Positions are signed 16-bit with 12 fraction bits: 2 becomes 8192 and -1 becomes -4096.
// Coordinates must stay from -8 to just under 8, or the cast no longer holds the value.
datapack::MeshVertex dv(float x, float y, float z) {
  datapack::MeshVertex v;
  v.pos[0] = {static_cast<s16>(std::lround(x * 4096)), static_cast<s16>(std::lround(y * 4096)),
              static_cast<s16>(std::lround(z * 4096)), 0};
  return v;
}

// The hooks read these at each call, so a test can change them between frames. They outlive a
// test, so each test puts g_switch back.
bool g_switch = false, g_window_free = true;

class DrawTest : public WorldTest {
 protected:
  // A chip 10 ahead of the camera holding one strip of five vertices (three triangles).
  void scene(u8 flag, const std::function<void()>& body) {
    datapack::Mesh m;
    m.name = "boardh";
    datapack::MeshGroup g;
    g.sphere = {0, 0, 0, 4};
    g.runs = {datapack::MeshRun{4, false, -1, {dv(-2, -1, 0), dv(-1, 1, 0), dv(0, -1, 0), dv(1, 1, 0), dv(2, -1, 0)}}};
    m.opaque = {g};
    datapack::Mld map;
    map.xsize = map.zsize = 3;
    map.xgrid = map.zgrid = 32;
    map.slots = {"board"};
    map.cells.resize(9);
    datapack::MldPlacement p;
    p.no = 0;
    p.flag = flag;
    p.lod = {100, 200};
    p.mat[3] = {0, 0, 10, 1};
    // The centre of the 3 x 3 grid: 1 * 3 + 1 = 4.
    map.cells[4].chips = {p};
    world([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone"))
          .chunk(R::Vum, resName("pnl"), datapack::meshBody(m))
          .chunk(R::Mld, resName("map0"), datapack::mldBody(map))
          .end();
      ASSERT_NE(restest::open(img), nullptr);
      qedb.camera.Unit();
      qedb.screen.Unit();
      // With both matrices otherwise unit, x = -2 lands at 2048 - 1024 = 1024 and x = 2 at 3072,
      // inside the 0 to 4096 drawing space.
      qedb.screen.mat[0][0] = qedb.screen.mat[1][1] = 512.0f;
      qedb.screen.mat[3][0] = qedb.screen.mat[3][1] = 2048.0f;
      LU_CollisionHooks h;
      h.debug_switch = [](int bit) { return g_switch && bit == 0x80; };
      h.debug_window_free = [] { return g_window_free; };
      LU_SetCollisionHooks(h);
      CollisionDbgDrawMode = 0;
      // A failed ASSERT in the body returns only from its lambda, so the resets below still run.
      body();
      CollisionDbgDrawMode = 0;
      pad.pad[1].just = 0;
      LU_SetCollisionHooks({});
    });
  }
  // One frame's call with the button pressed or not; returns the line primitives sent as
  // (vertices, colour) pairs.
  std::vector<std::pair<u32, u32>> frame(bool press) {
    // Assigned on both paths, so a press does not carry over into the next frame.
    pad.pad[1].just = press ? 0x100 : 0;
    trace.clear();
    const float eye[4] = {0, 0, 0, 1};
    LU_CollisionModelDraw(eye);
    std::vector<std::pair<u32, u32>> lines;
    // The last colour written wins and is paired with every primitive of the frame. The cast keeps
    // RGBA and drops Q in the upper half.
    u32 colour = 0;
    for (const auto& r : trace.registers)
      if (r.address == 0x01) colour = static_cast<u32>(r.value);
    // Without PRE the tag's prim field does not count. Types 0 to 2 are points, lines and line
    // strips; triangles and sprites start at 3.
    for (const auto& t : trace.gifTags)
      if (t.tag.pre() && (t.tag.prim() & 7) <= 2) lines.emplace_back(t.tag.nloop(), colour);
    return lines;
  }
};

TEST_F(DrawTest, ThreePressesCycleTheModesOnlyWithTheSwitchAndNoWindow) {
  scene(0, [&] {
    g_switch = false;
    g_window_free = true;
    EXPECT_TRUE(frame(true).empty());
    EXPECT_EQ(CollisionDbgDrawMode, 0);
    g_switch = true;
    g_window_free = false;
    frame(true);
    EXPECT_EQ(CollisionDbgDrawMode, 0);
    g_window_free = true;
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
      frame(true);
      modes.push_back(CollisionDbgDrawMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
    frame(false);
    EXPECT_EQ(CollisionDbgDrawMode, 0);
  });
  g_switch = false;
}

TEST_F(DrawTest, AFiveVertexStripDrawsThreeOutlinesAndWithNormalsThreeMore) {
  scene(0, [&] {
    g_switch = true;
    g_window_free = true;
    // The scene starts in mode 0, and the call that takes the press already draws in the new mode.
    auto lines = frame(true);  // mode 1
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& [n, colour] : lines) {
      EXPECT_EQ(n, 4u);  // a closed outline: a-b-c-a
      EXPECT_EQ(colour, 0x6060FF60u);
    }
    lines = frame(true);  // mode 2
    ASSERT_EQ(lines.size(), 6u);
    int normals = 0;
    // A normal is a two-vertex line, an outline has four, so the vertex count tells them apart.
    for (const auto& l : lines) normals += l.first == 2 ? 1 : 0;
    EXPECT_EQ(normals, 3);
  });
  // Source 2 selects nothing.
  scene(0x04, [&] {
    g_switch = true;
    // The press leaves mode 0, so the empty result comes from the chip's flag and not from the
    // view being off.
    EXPECT_TRUE(frame(true).empty());
  });
  g_switch = false;
}

}  // namespace collision_draw_test
