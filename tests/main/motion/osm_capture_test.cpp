// Capture for disintegration: the GIF data the processor builds for a vertex, and a skinned
// part drawn through the memory FIFO (decoded from the DMA controller's trace) while the
// triangles inside the queued regions are copied out and flagged.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/motion/osm.h"
#include "main/motion/osm_capture.h"
#include "main/motion/pa_object.h"
#include "main/motion/cloth.h"
#include "tests/main/motion/osm_fixture.h"
#include "tests/main/motion/pa_object_fixture.h"
#include "tools/datapack/osm.h"

namespace {

using motiontest::R;

float fl(u32 w) { return std::bit_cast<float>(w); }

struct Mats {
  float ws[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2048, 2048, 0, 1}};
  float ll[4][4] = {};
  float lc[4][4] = {};
  Mats() { ll[3][3] = 0.5f; }
};

// One vertex worked by hand: (100, 50, 0.5) through a screen matrix that adds (2048, 2048)
// and makes w = 2; the normal faces light 0 fully and light 1 away; light 0's colour row plus
// the ambient row, scaled by 200.
TEST(OsmCapture, GifDataOfOneVertexWorkedByHand) {
  Mats m;
  m.ws[3][3] = 2.0f;
  m.ll[1][0] = -1.0f;  // light 0 against +y: a normal (0, -1, 0) faces it
  m.ll[1][1] = 0.5f;   // light 1 behind: clamped to 0
  const float rows[2][4] = {{1.0f, 0.5f, 0.25f, 1.0f}, {0.1f, 0.1f, 0.1f, 0.0f}};
  std::memcpy(m.lc[0], rows[0], 16);
  std::memcpy(m.lc[3], rows[1], 16);
  const float vtx[1][4] = {{100, 50, 0.5f, 1}};
  const float nrm[1][4] = {{0, -1, 0, 0}};
  const u16 st[1] = {0x4080};  // s 0x80, t 0x40
  const float col[4] = {200, 200, 200, 200};
  u32 buf[3][4] = {};
  MakeGifPacket(1, buf, st, vtx, nrm, m.ws, m.ll, m.lc, col);
  // p = (2148, 2098, 0.5, 2), q = 0.5.
  EXPECT_EQ(fl(buf[0][0]), 0.25f);   // s/256 x q
  EXPECT_EQ(fl(buf[0][1]), 0.125f);  // t/256 x q
  EXPECT_EQ(fl(buf[0][2]), 0.5f);
  // c = (1.1, 0.6, 0.35, 1.0) x 200, truncated.
  EXPECT_EQ(buf[1][0], 220u);
  EXPECT_EQ(buf[1][1], 120u);
  EXPECT_EQ(buf[1][2], 70u);
  EXPECT_EQ(buf[1][3], 200u);
  EXPECT_EQ(buf[2][0], 1074u * 16);
  EXPECT_EQ(buf[2][1], 1049u * 16);
  EXPECT_EQ(buf[2][2], 4u);          // 0.25 in 12.4
  EXPECT_EQ(buf[2][3], 8u);          // F 0.5 in 12.4, kicked

  // Each channel stops at 255.
  m.lc[0][0] = 2.0f;
  MakeGifPacket(1, buf, st, vtx, nrm, m.ws, m.ll, m.lc, col);
  EXPECT_EQ(buf[1][0], 255u);
}

// The kick rule: a vertex outside suppresses itself and the next three of the same call.
TEST(OsmCapture, OutsideVerticesSuppressTheNextThreeKicks) {
  struct Case {
    const char* name;
    float x1;    // x of vertex 1 (the others lie well inside)
    float fog;
    std::vector<bool> adc;
  };
  const Case cases[] = {
      {"all inside", 100, 0.5f, {false, false, false, false, false, false}},
      {"x at 0 is outside", -2048, 0.5f, {false, true, true, true, true, false}},
      {"x at 4095 is outside", 4095 - 2048, 0.5f, {false, true, true, true, true, false}},
      {"x just inside", 4094 - 2048, 0.5f, {false, false, false, false, false, false}},
      {"F at 0.01: every vertex outside", 100, 0.01f, {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mats m;
    m.ll[3][3] = c.fog;
    float vtx[6][4] = {};
    float nrm[6][4] = {};
    u16 st[6] = {};
    for (int i = 0; i < 6; ++i) {
      vtx[i][0] = i == 1 ? c.x1 : 10.0f * i;
      vtx[i][3] = 1;
    }
    u32 buf[18][4] = {};
    const float col[4] = {128, 128, 128, 128};
    MakeGifPacket(6, buf, st, vtx, nrm, m.ws, m.ll, m.lc, col);
    for (int i = 0; i < 6; ++i) EXPECT_EQ((buf[3 * i + 2][3] & 0x8000) != 0, c.adc[i]) << "vertex " << i;
  }
}

// ---- The capture of a part -----------------------------------------------------------------

// A strip of four vertices on the element 0 (unit matrices): triangles 0 (v0 v1 v2) and
// 1 (v1 v2 v3), one group, no texture.
//
//   v0 (0, 0, 1)   v1 (10, 0, 1)
//   v2 (0, 10, 1)  v3 (10, 10, 1)
datapack::OsmFile quad(bool half = false) {
  datapack::OsmFile f;
  f.ishalf = half ? 1 : 0;
  f.groups.resize(1);
  f.groups[0].hide_grpno = 3;
  f.elements = {0, 1};
  datapack::OsmList l;
  datapack::OsmStrip s;
  s.prim = 4;
  const s16 xy[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
  for (int i = 0; i < 4; ++i) {
    datapack::OsmVertex v;
    v.x = xy[i][0];
    v.y = xy[i][1];
    v.z = 1;
    v.s = static_cast<u8>(16 * i);
    v.t = 0x20;
    v.mirror_e1 = v.mirror_e2 = 1;  // the mirrored side follows element 1
    s.vtx.push_back(v);
  }
  l.strips = {s};
  f.lists = {l};
  return f;
}

class CaptureTest : public ::testing::Test {
 protected:
  CaptureTest() {
    dmac.setTrace(&trace);
    sceDmaReset(1);
  }

  struct Run {
    int prims = 0;           // triangles the GS drew
    std::vector<u64> test1;  // TEST_1 values written
    std::vector<u64> rgbaq;
  };

  // Opens the part on a skeleton of two elements and captures it once per call of `frame`.
  struct Model {
    paobjtest::Object obj;
    Model(const datapack::OsmFile& f) : obj(new PaObject) {
      datapack::SkdFile skd = paobjtest::chainSkeleton(2);
      obj->ConnectSKD(paobjtest::openSkeleton(skd));
      QeResourceFile* file = motiontest::openFile({{R::Osm, "part", datapack::osmChunk(f)}});
      EXPECT_NE(file, nullptr);
      file->AddRef(1);
      obj->ConnectOSM(motiontest::entry(file, R::Osm, "part"), file);
    }
  };

  Run capture(PaObject* obj, DisintegratedInfo& flags, DisintegratedTriList* list, float fog = 0.5f) {
    trace.clear();
    Mats m;
    m.ll[3][3] = fog;
    m.lc[3][0] = m.lc[3][1] = m.lc[3][2] = m.lc[3][3] = 1.0f;
    MATRIX ws, ll, lc;
    std::memcpy(ws.mat, m.ws, 64);
    std::memcpy(ll.mat, m.ll, 64);
    std::memcpy(lc.mat, m.lc, 64);
    PaObjectDrawInfo info;
    info.ws = &ws;
    info.ll = &ll;
    info.lc = &lc;
    float imat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    obj->Capture(&info, &flags, imat, list);
    Run r;
    r.prims = static_cast<int>(trace.prims.size());
    for (const auto& w : trace.registers) {
      if (w.path != 3) continue;
      if (w.address == 0x47) r.test1.push_back(w.value);
      if (w.address == 0x01) r.rgbaq.push_back(w.value);
    }
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
    return r;
  }

  static DisintegrationReq* sphere(float x, float y, float z, float r) {
    DisintegrationReq* q = DisintegrationReq::Create();
    q->type = 2;
    q->param[0][0] = x;
    q->param[0][1] = y;
    q->param[0][2] = z;
    q->param[0][3] = r;
    return q;
  }
  static DisintegrationReq* box(const float lo[3], const float hi[3]) {
    DisintegrationReq* q = DisintegrationReq::Create();
    q->type = 1;
    for (int j = 0; j < 3; ++j) {
      q->param[0][j] = lo[j];
      q->param[1][j] = hi[j];
    }
    return q;
  }

  // Room for n polygons.
  struct List {
    std::vector<u8> bytes;
    explicit List(int n) : bytes(DisintegratedTriList::Bytes(n) + 16) {
      list()->poly_num = 0;
      list()->poly_max = n;
    }
    DisintegratedTriList* list() {
      return reinterpret_cast<DisintegratedTriList*>((reinterpret_cast<std::uintptr_t>(bytes.data()) + 15) & ~std::uintptr_t{15});
    }
  };

  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
};

TEST_F(CaptureTest, CapturedTrianglesAreDrawnOnceThenNeverAgain) {
  motiontest::run([&] {
    Model m(quad());
    DisintegratedInfo flags;
    ASSERT_TRUE(flags.InitList(m.obj->GetTriangleNum()));
    List room(4);

    // No request: both triangles drawn, lit at the full colour scale, nothing taken.
    Run r = capture(m.obj.get(), flags, room.list());
    EXPECT_EQ(r.prims, 2);
    EXPECT_EQ(flags.count, 2);
    EXPECT_EQ(room.list()->poly_num, 0);
    ASSERT_EQ(r.test1.size(), 2u);
    EXPECT_EQ(r.test1[0], 0x5030Au);  // the capture's own, then the group's (not alpha-tested)
    EXPECT_EQ(r.test1[1], 0x5060Au);
    ASSERT_FALSE(r.rgbaq.empty());
    EXPECT_EQ(r.rgbaq[0] & 0xFFFFFFFF, 0x80808080u);

    // A sphere around v0: triangle 0 flies away but is drawn this frame; the request is used up.
    flags.AddReq(sphere(0, 0, 1, 1.0f));
    r = capture(m.obj.get(), flags, room.list());
    EXPECT_EQ(r.prims, 2);
    ASSERT_EQ(room.list()->poly_num, 1);
    EXPECT_EQ(flags.req_num, 0);
    EXPECT_NE(flags.ReadFlag(0), 0);
    EXPECT_EQ(flags.ReadFlag(1), 0);
    const EfPolygon& p = *room.list()->Poly(0);
    const float c[3] = {10 * 0.333f, 10 * 0.333f, 3 * 0.333f};
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(p.center[j], c[j]);
    EXPECT_FLOAT_EQ(p.vtx[1][0], 10 - c[0]);
    EXPECT_FLOAT_EQ(p.vtx[2][1], 10 - c[1]);
    EXPECT_EQ(p.st[0], 0x2000);
    EXPECT_EQ(p.st[1], 0x2010);
    EXPECT_EQ(p.st[2], 0x2020);
    EXPECT_EQ(p.col[0], 0x80808080u);
    EXPECT_EQ(p.tex_res, nullptr);

    // The next frame hides the flown triangle and keeps drawing the other.
    r = capture(m.obj.get(), flags, room.list());
    EXPECT_EQ(r.prims, 1);
    EXPECT_EQ(room.list()->poly_num, 1);
    flags.DeleteList();
  });
}

TEST_F(CaptureTest, RegionEdges) {
  struct Case {
    const char* name;
    std::vector<DisintegrationReq*> (*reqs)();
    int want;  // polygons captured
  };
  const Case cases[] = {
      // v1 exactly on the box's minimum corner: inside, so both triangles (both hold v1).
      {"box corner inside",
       [] {
         const float lo[3] = {10, 0, 1}, hi[3] = {20, 5, 5};
         return std::vector<DisintegrationReq*>{box(lo, hi)};
       },
       2},
      // Centre v0, radius 10: v1 and v2 lie exactly at the radius, outside; only triangle 0
      // (which holds v0) goes.
      {"sphere radius outside", [] { return std::vector<DisintegrationReq*>{sphere(0, 0, 1, 10)}; }, 1},
      {"two regions, one polygon",
       [] { return std::vector<DisintegrationReq*>{sphere(0, 0, 1, 1), sphere(0, 0, 1, 2)}; }, 1},
      {"unknown type contains nothing",
       [] {
         DisintegrationReq* q = sphere(0, 0, 1, 100);
         q->type = 3;
         return std::vector<DisintegrationReq*>{q};
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    motiontest::run([&] {
      Model m(quad());
      DisintegratedInfo flags;
      ASSERT_TRUE(flags.InitList(m.obj->GetTriangleNum()));
      for (DisintegrationReq* q : c.reqs()) flags.AddReq(q);
      List room(4);
      capture(m.obj.get(), flags, room.list());
      EXPECT_EQ(room.list()->poly_num, c.want);
      flags.DeleteList();
    });
  }
}

// The room and the flag list bound the capture: what they cannot hold stays drawn.
TEST_F(CaptureTest, ListCapacityAndFlagListBoundTheCapture) {
  struct Case {
    const char* name;
    int room, flag_bits;
    int want_polys, want_prims_next;
  };
  const Case cases[] = {
      {"room for one", 1, 8, 1, 1},
      {"flags for one", 4, 1, 1, 1},
      {"no flag list", 4, -1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    motiontest::run([&] {
      Model m(quad());
      DisintegratedInfo flags;
      if (c.flag_bits >= 0) {
        ASSERT_TRUE(flags.InitList(c.flag_bits));
      }
      flags.AddReq(sphere(5, 5, 1, 100));  // every vertex
      List room(c.room);
      EXPECT_EQ(capture(m.obj.get(), flags, room.list()).prims, 2);
      EXPECT_EQ(room.list()->poly_num, c.want_polys);
      EXPECT_EQ(capture(m.obj.get(), flags, room.list()).prims, c.want_prims_next);
      flags.DeleteList();
    });
  }
}

// A half model draws each strip again mirrored, on the mirror elements, with indices of its
// own after the strip's; hidden groups are drawn and captured too.
TEST_F(CaptureTest, HalfModelsAndHiddenGroups) {
  motiontest::run([&] {
    Model m(quad(true));
    m.obj->is_hidegroup[3] = 1;  // the group's hide flag: the capture ignores it
    m.obj->elempos[1].ma.mat[3][2] = 5.0f;  // the mirrored side's element moved 5 along z
    DisintegratedInfo flags;
    ASSERT_TRUE(flags.InitList(m.obj->GetTriangleNum()));
    // Around the mirrored v1 at (-10, 0, 6): the mirrored triangles 2 and 3 both hold it.
    flags.AddReq(sphere(-10, 0, 6, 0.5f));
    List room(8);
    Run r = capture(m.obj.get(), flags, room.list());
    EXPECT_EQ(r.prims, 4);
    EXPECT_EQ(flags.count, 4);
    ASSERT_EQ(room.list()->poly_num, 2);
    EXPECT_EQ(flags.ReadFlag(0) | flags.ReadFlag(1), 0);
    EXPECT_NE(flags.ReadFlag(2), 0);
    EXPECT_NE(flags.ReadFlag(3), 0);
    const EfPolygon& p = *room.list()->Poly(0);
    EXPECT_FLOAT_EQ(p.center[0] + p.vtx[1][0], -10.0f);
    EXPECT_FLOAT_EQ(p.center[2] + p.vtx[1][2], 6.0f);
    flags.DeleteList();
  });
}

// With the fog value at 0.01 or less nothing is drawn, but the triangles are still captured.
TEST_F(CaptureTest, NoFogNothingDrawnStillCaptured) {
  motiontest::run([&] {
    Model m(quad());
    DisintegratedInfo flags;
    ASSERT_TRUE(flags.InitList(m.obj->GetTriangleNum()));
    flags.AddReq(sphere(0, 0, 1, 1.0f));
    List room(4);
    EXPECT_EQ(capture(m.obj.get(), flags, room.list(), 0.01f).prims, 0);
    EXPECT_EQ(room.list()->poly_num, 1);
    flags.DeleteList();
  });
}

// The colour scale comes from group 0's light power and is not floored.
TEST_F(CaptureTest, ColourScaleOfLightPowerZeroIsBlack) {
  motiontest::run([&] {
    datapack::OsmFile f = quad();
    f.groups[0].light_power = 0;
    Model m(f);
    DisintegratedInfo flags;
    List room(1);
    Run r = capture(m.obj.get(), flags, room.list());
    ASSERT_FALSE(r.rgbaq.empty());
    for (u64 v : r.rgbaq) EXPECT_EQ(v & 0xFFFFFFFF, 0u);
  });
}

// A list on a slot that holds a texture sends its TEX0 and a texture flush before its strips;
// a list without one sends neither, and the polygons carry the list's texture.
class CaptureTextureTest : public osmtest::OsmTest {};

TEST_F(CaptureTextureTest, ListsOnATextureSlotSendItAndTheirPolygonsCarryIt) {
  osm([&] {
    datapack::OsmFile f = osmtest::body();
    QeResourceFile* file = openPart(datapack::osmChunk(f));
    ASSERT_NE(file, nullptr);
    file->AddRef(1);
    paobjtest::Object obj(new PaObject);
    obj->ConnectSKD(paobjtest::openSkeleton(paobjtest::chainSkeleton(3)));
    obj->ConnectOSM(file->FindResourceMine(R::Osm, datapack::resName("body")), file);
    PaOSM* osm = obj->GetOsmp(0);
    ASSERT_NE(osm, nullptr);
    QeTexInfoRes* tex = osm->GetModelHd()->GetTexRes(0);
    ASSERT_NE(tex, nullptr);
    DisintegratedInfo flags;
    ASSERT_TRUE(flags.InitList(obj->GetTriangleNum()));
    flags.AddReq(DisintegrationReq::Create());
    flags.req[0]->type = 2;
    flags.req[0]->param[0][3] = 1e6f;  // everything
    std::vector<u8> room(DisintegratedTriList::Bytes(64) + 16);
    auto* list = reinterpret_cast<DisintegratedTriList*>(
        (reinterpret_cast<std::uintptr_t>(room.data()) + 15) & ~std::uintptr_t{15});
    list->poly_num = 0;
    list->poly_max = 64;
    MATRIX ws, ll, lc;
    ws.Unit();
    ll.Unit();
    lc.Unit();
    PaObjectDrawInfo info;
    info.ws = &ws;
    info.ll = &ll;
    info.lc = &lc;
    float imat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    trace.clear();
    obj->Capture(&info, &flags, imat, list);
    std::vector<u64> tex0;
    int flushes = 0;
    for (const auto& w : trace.registers) {
      if (w.path != 3) continue;
      if (w.address == 0x06) tex0.push_back(w.value);
      if (w.address == 0x3F) ++flushes;
    }
    ASSERT_EQ(tex0.size(), 1u);  // list 0 only
    EXPECT_EQ(tex0[0], PaMakeTex0(tex));
    EXPECT_EQ(flushes, 1);
    // Strips of 4, 3 and 32 vertices: 2 + 1 + 30 triangles, those of list 0 on the texture.
    ASSERT_EQ(list->poly_num, 33);
    EXPECT_EQ(list->Poly(0)->tex_res, tex);
    EXPECT_EQ(list->Poly(2)->tex_res, tex);
    EXPECT_EQ(list->Poly(3)->tex_res, nullptr);
    flags.DeleteList();
  });
}

}  // namespace
