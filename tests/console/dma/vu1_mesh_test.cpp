// The mesh entries of "MicroCode00" as a draw reaches them: the program blob, the common record
// (entry 2), light records and full records built as the renderer builds them, each calling a
// packed stream written by the data tools; what the entries hand to the GIF is decoded from the
// path-1 register writes.
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/vu1_mesh_entries.h"
#include "tests/console/dma/dma_test_util.h"
#include "tests/console/dma/vu1_program_fixture.h"
#include "tests/console/dma/vu1_trace.h"
#include "tools/datapack/world.h"

namespace vu1test {
namespace {

using dmatest::vif;
using dmatest::Writer;
using Vec = std::array<float, 4>;
using Mat = std::array<Vec, 4>;
namespace le = console::le;

constexpr Mat kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// What one full record hands the program.
struct Record {
  u32 entry = 0;
  Mat model = kIdentity, rot = kIdentity, lightColour{}, lightVector{};
  Vec fog{255, 0, 0, 255}, offset{}, blend{};
  bool morph = false;  // the morph record: 19 quadwords with Blend
};

using vu1trace::Packet;
using Out = vu1trace::Vertex;

datapack::MeshVertex vertex(std::array<s16, 3> pos, std::array<u8, 4> rgba = {128, 128, 128, 128},
                            std::array<s8, 3> nrm = {0, 0, 0}, u16 s = 0, u16 t = 0) {
  datapack::MeshVertex v;
  v.s = s;
  v.t = t;
  v.rgba = rgba;
  for (int k = 0; k < 3; ++k) {
    v.nrm[k] = nrm[k];
    v.pos[0][k] = pos[k];
  }
  for (int p = 1; p < 5; ++p) v.pos[p] = v.pos[0];
  return v;
}

datapack::MeshRun run(int type, std::vector<datapack::MeshVertex> v, bool textured = false) {
  datapack::MeshRun r;
  r.type = type;
  r.textured = textured;
  r.v = std::move(v);
  return r;
}

class MeshProgramTest : public vu1trace::Vu1ProgramTest {
 protected:
  MeshProgramTest() : load_(load("MicroCode00")) {}

  u32 stream(const std::vector<u8>& bytes) { return place(bytes); }
  u32 stream(const std::vector<datapack::MeshRun>& runs, datapack::MeshKind kind = datapack::MeshKind::vum) {
    return stream(datapack::meshStream(runs, kind));
  }

  u32 common(Vec clipMax = {4095, 4095, 0, 4095}, Vec clipMin = {0, 0, 0, 0.1f}) {
    return Vu1ProgramTest::common(clipMax, clipMin);
  }

  // The light record: position j and colour j (range factor in w) to quadword 0x3E0 + 2j.
  u32 lights(const std::array<Vec, 4>& pos, const std::array<Vec, 4>& colour) {
    Writer w = writer();
    w.tag(9, SCE_DMA_ID_RET, 0, vif(0), vif(0))
        .words({vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, 8, 0x3E0)});
    std::vector<u8> data;
    for (int j = 0; j < 4; ++j) {
      put(data, pos[j]);
      put(data, colour[j]);
    }
    w.bytes(data.data(), data.size());
    return w.start();
  }

  // A full record calling `streamAt`: register part, the unpacked matrices and vectors, MSCAL.
  u32 full(const Record& r, u32 streamAt) {
    const u32 qwords = r.morph ? 19 : 18;
    Writer w = writer();
    w.tag(7 + qwords, SCE_DMA_ID_CALL, streamAt, vif(0), vif(0))
        .words({vif(0), vif(0), vif(0x13), vif(0x50, 0, 4)})
        .gif(dmatest::adTag(3))
        .ad(0x48, 0x5060A)
        .ad(0x43, 0x8000000064)
        .ad(0x3D, 0)
        .words({vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, qwords, 0)});
    std::vector<u8> data;
    for (const Mat* m : {&r.model, &r.rot, &r.lightColour, &r.lightVector})
      for (const Vec& row : *m) put(data, row);
    put(data, r.fog);
    put(data, r.offset);
    if (r.morph) put(data, r.blend);
    w.bytes(data.data(), data.size());
    w.words({vif(0x14, 0, 2 * r.entry), vif(0x03, 0, 0), vif(0x02, 0, 0x1F0), vif(0x06, 0, 0)});
    w.tag(0, SCE_DMA_ID_RET, 0);
    return w.start();
  }

  // Calls the program load and then each record, on VIF1.
  void send(const std::vector<u32>& records) { sendCalls(load_, records); }

  // The packets that reached the GIF on PATH1, with their vertices.
  std::vector<Packet> packets() const { return vu1trace::path1Packets(trace); }
  static std::vector<int> adc(const Packet& p) { return vu1trace::adcVertices(p); }

  u32 skipped() { return console::vu1::skippedBlocks(dmac.vu(1).data()); }

  const u32 load_;
};

// Entry 0 on a strip of four vertices, worked by hand. RotTransMat doubles x and y, scales z
// by 8 and moves by (10, 20); ModelMat gives s = (16 P.x + 2048 P.z, 16 P.y + 2048 P.z,
// 0.5 P.z + 256, P.z), so the depths are powers of two and every value is exact.
TEST_F(MeshProgramTest, StripThroughEntryZeroWorkedByHand) {
  Record r;
  r.rot = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 8, 0}, {10, 20, 0, 1}}};
  r.model = {{{16, 0, 0, 0}, {0, 16, 0, 0}, {2048, 2048, 0.5f, 1}, {0, 0, 256, 0}}};
  // One light along the normal's z: d = N.z·64 = 1 for the normal (0, 0, 64) (64/4096).
  r.lightVector = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {64, 0, 0, 0}, {0, 0, 0, 0}}};
  r.lightColour = {{{0.5f, 0.25f, 1.0f, 1.25f}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0}}};
  r.fog = {255, 0, -10, 300};
  r.offset = {0.25f, 0.5f, 8, 0};
  const std::vector<datapack::MeshVertex> v = {
      vertex({4096, 0, 4096}, {128, 64, 255, 128}, {0, 0, 64}, 2048, 4096),
      vertex({0, 4096, 8192}, {1, 3, 100, 0}, {0, 0, 64}, 0, 0),
      vertex({8192, 8192, 16384}, {200, 200, 200, 255}, {0, 0, 64}, 4096, 8192),
      vertex({4096, 4096, 1024}, {128, 128, 128, 128}, {0, 0, 64}, 1024, 1024)};
  send({common(), full(r, stream({run(4, v, true)}))});

  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].tag.nloop(), 4u);
  EXPECT_TRUE(p[0].tag.eop());
  EXPECT_EQ(p[0].tag.prim(), 0x21Cu);  // strip, Gouraud, textured, context 2: as the stream's tag
  EXPECT_EQ(p[0].tag.nreg(), 3u);
  EXPECT_EQ(p[0].tag.regs, 0x412u);
  ASSERT_EQ(p[0].v.size(), 4u);
  // Lit colour: (r·0.75, g·0.5, b·1.25 up to 255, a·1.25 not limited: the GS takes its low
  // byte), truncated. Fog 300 - 10w, held within 0..255.
  // Vertex 0: P = (12, 20, 8), s = (16576, 16704, 260, 8); z + 8 over w = 33.5; fog 220.
  // Vertex 1: P = (10, 22, 16), s = (32928, 33120, 264, 16); fog 140.
  // Vertex 2: P = (14, 24, 32), s = (65760, 65920, 272, 32); fog -20 held at 0; alpha 318.
  // Vertex 3: P = (12, 22, 2), s = (4288, 4448, 257, 2); fog 280 held at 255.
  const std::vector<Out> expected = {
      {0.75f / 8, 1.5f / 8, 1.0f / 8, 96, 32, 255, 160, 2072 * 16, 2088 * 16, 33, 220, false},
      {0.25f / 16, 0.5f / 16, 1.0f / 16, 0, 1, 125, 0, 2058 * 16, 2070 * 16, 17, 140, false},
      {1.25f / 32, 2.5f / 32, 1.0f / 32, 150, 100, 250, 318 & 0xFF, 2055 * 16, 2060 * 16, 8, 0, false},
      {0.5f / 2, 0.75f / 2, 0.5f, 96, 64, 160, 160, 2144 * 16, 2224 * 16, 132, 255, false}};
  vu1trace::expectVertices(p[0].v, expected);
  // The GS drew both triangles of the strip.
  EXPECT_EQ(trace.prims.size(), 2u);
}

// Which triangles each entry drops: culling by the sign of the screen cross product (one sense
// per entry, swapped on odd strip triangles), the window, and all-zero alphas. Screen position
// = 2048 + 300·(raw / 4096) in x and y, w = 1 + 300·z: a zig-zag strip whose triangles all
// face the same way.
TEST_F(MeshProgramTest, DroppedTrianglesCarryTheAdcBit) {
  Record base;
  base.rot = {{{300, 0, 0, 0}, {0, 300, 0, 0}, {0, 0, 300, 0}, {0, 0, 0, 1}}};
  base.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {2048, 2048, 0, 1}}};
  base.lightColour[3] = {1, 1, 1, 1};
  const auto zigzag = [] {
    std::vector<datapack::MeshVertex> v;
    for (int i = 0; i < 6; ++i) v.push_back(vertex({static_cast<s16>(4096 * (i / 2)), static_cast<s16>(4096 * (i % 2)), 0}));
    return v;
  };
  struct Case {
    const char* what;
    u32 entry;
    int type;
    void (*edit)(std::vector<datapack::MeshVertex>&);
    std::vector<int> adc;
  };
  const auto none = [](std::vector<datapack::MeshVertex>&) {};
  const auto offRight = [](std::vector<datapack::MeshVertex>& v) { v[4].pos[0][0] = v[4].pos[1][0] = 7 * 4096; };
  const auto behind = [](std::vector<datapack::MeshVertex>& v) { v[1].pos[0][2] = v[1].pos[1][2] = -2048; };
  const auto clearFirst = [](std::vector<datapack::MeshVertex>& v) {
    for (int i = 0; i < 3; ++i) v[i].rgba[3] = 0;
  };
  const auto clearOne = [](std::vector<datapack::MeshVertex>& v) { v[1].rgba[3] = 0; };
  const auto collinear = [](std::vector<datapack::MeshVertex>& v) {
    v.resize(3);
    v[1].pos[0] = v[1].pos[1] = {4096, 0, 0, 0};
    v[2].pos[0] = v[2].pos[1] = {8192, 0, 0, 0};
  };
  const std::vector<Case> cases = {
      {"no culling", 0, 4, none, {}},
      {"sense 1 drops this facing", 1, 4, none, {2, 3, 4, 5}},
      {"sense 2 keeps it", 8, 4, none, {}},
      {"point-lit, sense 1", 12, 4, none, {2, 3, 4, 5}},
      {"point-lit, sense 2", 13, 4, none, {}},
      {"morph, sense 1", 14, 4, none, {2, 3, 4, 5}},
      {"morph, sense 2", 15, 4, none, {}},
      {"list: no parity swap", 1, 3, none, {2}},
      {"a vertex right of the window", 8, 4, offRight, {4, 5}},
      {"a vertex behind the eye", 8, 4, behind, {2, 3}},
      {"three zero alphas", 0, 4, clearFirst, {2}},
      {"one zero alpha", 0, 4, clearOne, {}},
      {"collinear under sense 1", 1, 4, collinear, {2}},
      {"collinear under sense 2", 8, 4, collinear, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trace.clear();
    std::vector<datapack::MeshVertex> v = zigzag();
    c.edit(v);
    Record r = base;
    r.entry = c.entry;
    r.morph = c.entry == 14 || c.entry == 15;
    r.blend = {0.5f, 0.5f, 0, 0};
    const u32 s = stream({run(c.type, v)}, r.morph ? datapack::MeshKind::bmd : datapack::MeshKind::vum);
    send({common(), lights({}, {}), full(r, s)});
    const std::vector<Packet> p = packets();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(adc(p[0]), c.adc);
    // Every triangle not marked reached the GS.
    const std::size_t triangles = c.type == 4 ? v.size() - 2 : v.size() / 3;
    EXPECT_EQ(trace.prims.size(), triangles - c.adc.size());
  }
}

// Entry 11 blends positions A and B by Blend.x and Blend.y: at (0.5, 0.5) the packet equals
// entry 0's on the midpoints.
TEST_F(MeshProgramTest, MorphEntryBlendsTheTwoTargets) {
  Record r;
  r.rot = {{{100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2048, 2048, 0, 1}}};
  r.lightColour[3] = {1, 1, 1, 1};
  r.fog = {255, 0, 0, 200};
  std::vector<datapack::MeshVertex> a = {vertex({0, 0, 0}, {10, 20, 30, 40}), vertex({0, 8192, 0}),
                                         vertex({8192, 0, 4096}, {50, 60, 70, 80})};
  std::vector<datapack::MeshVertex> mid = a;
  const std::array<std::array<s16, 3>, 3> b = {{{4096, 4096, 0}, {-4096, 8192, 2048}, {8192, 8192, 0}}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      a[i].pos[1][k] = b[i][k];
      mid[i].pos[0][k] = static_cast<s16>((a[i].pos[0][k] + b[i][k]) / 2);
    }
  Record morph = r;
  morph.entry = 11;
  morph.morph = true;
  morph.blend = {0.5f, 0.5f, 0, 0};
  send({common(), full(morph, stream({run(3, a)}, datapack::MeshKind::bmd))});
  const std::vector<Packet> blended = packets();
  trace.clear();
  send({common(), full(r, stream({run(3, mid)}))});
  const std::vector<Packet> plain = packets();
  ASSERT_EQ(blended.size(), 1u);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(blended[0].v.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(blended[0].v[i] == plain[0].v[i]);
  }
  EXPECT_EQ(blended[0].v[2].x, (2048 + 200) * 16u);  // A (2, 0) and B (2, 2) meet at (2, 1)
  EXPECT_EQ(blended[0].v[2].y, (2048 + 100) * 16u);
}

// Entry 2 keeps the clip box although the next record's unpack overwrites quadwords 0-1, and
// the box decides what is drawn: x and y bounds, and a far limit in w.
TEST_F(MeshProgramTest, ClipRecordSetsTheWindow) {
  Record r;
  r.rot = {{{100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 1}}};
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {2048, 2048, 0, 1}}};
  r.lightColour[3] = {1, 1, 1, 1};
  // A list of two triangles: one near (x, y 2048..2148, w 1), one far (x, y about 10, w 201).
  const std::vector<datapack::MeshVertex> v = {
      vertex({0, 0, 0}),          vertex({4096, 0, 0}),        vertex({0, 4096, 0}),
      vertex({0, 0, 8192}),       vertex({4096, 0, 8192}),     vertex({0, 4096, 8192})};
  struct Case {
    const char* what;
    Vec clipMax, clipMin;
    std::vector<int> adc;
  };
  const std::vector<Case> cases = {
      {"the full window", {4095, 4095, 0, 4095}, {0, 0, 0, 0.1f}, {}},
      {"x up to 2100 only", {2100, 4095, 0, 4095}, {0, 0, 0, 0.1f}, {2}},
      {"y from 2049", {4095, 4095, 0, 4095}, {0, 2049, 0, 0.1f}, {2, 5}},
      {"far limit at w 100", {4095, 4095, 0, 100}, {0, 0, 0, 0.1f}, {5}},
      {"near limit at w 2", {4095, 4095, 0, 4095}, {0, 0, 0, 2}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trace.clear();
    send({common(c.clipMax, c.clipMin), full(r, stream({run(3, v)}))});
    const std::vector<Packet> p = packets();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(adc(p[0]), c.adc);
  }
  // The last box sits in the program's own memory, while quadword 0 holds ModelMat row 0.
  EXPECT_EQ(le::loadF32(dmac.vu(1).qword(console::vu1::kClipMin) + 12), 2.0f);
  EXPECT_EQ(le::loadF32(dmac.vu(1).qword(console::vu1::kClipMax)), 4095.0f);
  EXPECT_EQ(le::loadF32(dmac.vu(1).qword(0)), 1.0f);
}

// A clip box far beyond the GS's window lets X and Y span the integer range; the winding
// products (about 1.5e19 here) are still taken exactly.
TEST_F(MeshProgramTest, CullingHoldsForAClipBoxBeyondTheWindow) {
  Record r;
  r.rot = {{{6e7f, 0, 0, 0}, {0, 6e7f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2048, 2048, 0, 1}}};
  r.lightColour[3] = {1, 1, 1, 1};
  const std::vector<datapack::MeshVertex> v = {vertex({-8192, -8192, 0}), vertex({-8192, 8192, 0}),
                                               vertex({8192, -8192, 0})};
  for (const auto& [entry, expected] : std::vector<std::pair<u32, std::vector<int>>>{{1, {2}}, {8, {}}}) {
    SCOPED_TRACE(entry);
    trace.clear();
    r.entry = entry;
    send({common({2e8f, 2e8f, 0, 4095}, {-2e8f, -2e8f, 0, 0.1f}), full(r, stream({run(3, v)}))});
    const std::vector<Packet> p = packets();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(adc(p[0]), expected);
  }
}

// A vertex at w = 0 follows the unit's rules rather than the host's: 1/w is the largest float,
// x·q stops there and converts to the largest integer; its triangle is not drawn. The other
// vertices of the block are as ever.
TEST_F(MeshProgramTest, VertexAtZeroDepthFollowsTheUnitsFloatRules) {
  Record r;
  r.rot = {{{100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 4096}, {2048, 2048, 0, 1}}};  // w = 4096 P.z + 1
  r.lightColour[3] = {1, 1, 1, 1};
  r.fog = {255, 0, 0, 200};
  const std::vector<datapack::MeshVertex> v = {vertex({0, 0, 0}), vertex({4096, 0, -1}), vertex({0, 4096, 0})};
  send({common(), full(r, stream({run(3, v)}))});
  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0].v.size(), 3u);
  const Out& a = p[0].v[0];
  EXPECT_EQ((std::array<u32, 4>{a.x, a.y, a.z, a.f}), (std::array<u32, 4>{2048 * 16, 2048 * 16, 0, 200}));
  EXPECT_EQ(a.q, 1.0f);
  const Out& b = p[0].v[1];
  EXPECT_EQ((std::array<u32, 4>{b.x, b.y, b.z, b.f}), (std::array<u32, 4>{0xFFFF, 0xFFFF, 0, 200}));
  EXPECT_EQ(b.q, std::numeric_limits<float>::max());
  EXPECT_EQ(b.s, 0.0f);
  EXPECT_EQ(adc(p[0]), std::vector<int>{2});
}

// Point lights on the vertex at the origin with normal (0, 0, 1/64), unlit colour 100 and
// alpha 128: slot 0 at distance 2 adds (Lc·e·u) with e = (D·2N)·r² = 1/128; slot 1 at the
// vertex adds nothing (no division by zero); slot 2 at distance 1 adds (16/32)·100 in red; slot
// 3 lies exactly at its range (1/len = k) and adds nothing. Entries 3, 12, 13 take slots 0-1,
// entry 9 all four, entry 0 none; channels stop at 255.
TEST_F(MeshProgramTest, PointLightSlotsByEntry) {
  Record r;
  r.rot = {{{100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 1}}};
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {2048, 2048, 0, 1}}};
  r.lightColour[3] = {1, 1, 1, 1};
  const std::array<Vec, 4> pos = {{{0, 0, 2, 1}, {0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 4, 1}}};
  const std::array<Vec, 4> colour = {{{64, 128, 256, 0.25f}, {500, 500, 500, 0}, {16, 0, 0, 0}, {500, 500, 500, 0.25f}}};
  const std::vector<datapack::MeshVertex> v = {vertex({0, 0, 0}, {100, 100, 100, 128}, {0, 0, 64}),
                                               vertex({4096, 0, 0}), vertex({0, 4096, 0})};
  struct Case {
    u32 entry;
    std::array<u32, 4> rgba;
  };
  for (const Case& c : std::vector<Case>{{0, {100, 100, 100, 128}},
                                         {3, {150, 200, 255, 128}},
                                         {12, {150, 200, 255, 128}},
                                         {13, {150, 200, 255, 128}},
                                         {9, {200, 200, 255, 128}}}) {
    SCOPED_TRACE(c.entry);
    trace.clear();
    r.entry = c.entry;
    send({common(), lights(pos, colour), full(r, stream({run(3, v)}))});
    const std::vector<Packet> p = packets();
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].v.size(), 3u);
    const Out& o = p[0].v[0];
    EXPECT_EQ((std::array<u32, 4>{o.r, o.g, o.b, o.a}), c.rgba);
  }
}

// Entry 6: the eye vector (Offset holds the eye) reflected in the normal and turned by
// LightVectorMat gives ST = 0.5 + 0.5·r.xy + LightColorMat row 2; the colour is row 0; PRIM
// comes from the tag's fourth word (context 1); no fog and no offsets.
TEST_F(MeshProgramTest, SpecularEntryReflectsTheEye) {
  Record r;
  r.entry = 6;
  r.rot = {{{100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 1}}};
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {2048, 2048, 0, 2}}};
  r.lightVector = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0.5f, -0.25f, 0, 0}, {0, 0, 0, 0}}};
  r.lightColour = {{{128, 128, 128, 0}, {1, 1, 1, 2}, {0.125f, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}}};
  r.fog = {255, 0, 0, 255};
  r.offset = {0, 0, -4, 0};  // the eye, in model space
  // Vertex 0 faces the eye: r = (0, 0, -1), turned to (-0.5, 0.25). Vertex 1's normal leans
  // 45 degrees towards +x: r = (1, 0, 0).
  const std::vector<datapack::MeshVertex> v = {vertex({0, 0, 0}, {10, 10, 10, 10}, {0, 0, -64}),
                                               vertex({0, 0, 0}, {10, 10, 10, 10}, {64, 0, -64}),
                                               vertex({4096, 4096, 0}, {10, 10, 10, 10}, {0, 0, -64})};
  std::vector<u8> s = datapack::meshStream({run(3, v, true)}, datapack::MeshKind::vum);
  // What opening a mesh writes into the tag's fourth word: word 1 without fog and context,
  // with texture and alpha blending (PRIM 0x5B: list, Gouraud, textured, blended).
  const u32 w1 = le::load32(s.data() + 20);
  le::store32(s.data() + 28, (w1 & ~(0x7FFu << 15)) | 0x5Bu << 15);
  send({common(), full(r, stream(s))});
  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].tag.prim(), 0x5Bu);
  ASSERT_EQ(p[0].v.size(), 3u);
  const Out& a = p[0].v[0];
  EXPECT_EQ(a.q, 0.5f);
  EXPECT_EQ(a.s, 0.375f * 0.5f);
  EXPECT_EQ(a.t, 0.625f * 0.5f);
  EXPECT_EQ((std::array<u32, 4>{a.r, a.g, a.b, a.a}), (std::array<u32, 4>{128, 128, 128, 0}));
  EXPECT_EQ((std::array<u32, 4>{a.x, a.y, a.z, a.f}), (std::array<u32, 4>{1024 * 16, 1024 * 16, 0, 0}));
  const Out& b = p[0].v[1];
  EXPECT_NEAR(b.s, 1.125f * 0.5f, 1e-6);
  EXPECT_NEAR(b.t, 0.5f * 0.5f, 1e-6);
  EXPECT_EQ(trace.prims.size(), 1u);
}

// A block whose arrays and packet would run past its half of the memory is not drawn and is
// counted; the blocks around it, in both halves, are drawn.
TEST_F(MeshProgramTest, BlockPastTheBufferIsSkippedAndCounted) {
  Record r;
  r.rot = {{{100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 1}}};
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {2048, 2048, 0, 1}}};
  r.lightColour[3] = {1, 1, 1, 1};
  std::vector<datapack::MeshVertex> v;
  for (int i = 0; i < 42; ++i) v.push_back(vertex({static_cast<s16>(100 * i), static_cast<s16>(1000 * (i % 2)), 0}));
  // Four blocks of one list each (upper half, lower, upper, lower); the second claims 70
  // vertices in its tag.
  std::vector<u8> s = datapack::meshStream({run(3, v), run(3, v), run(3, v), run(3, v)}, datapack::MeshKind::vum);
  const std::size_t blockBytes = 48 + 20 * 42;
  u8* second = s.data() + 16 + blockBytes;  // its GIF tag
  ASSERT_EQ(le::load32(second) & 0x7FFF, 42u);
  le::store32(second, (le::load32(second) & ~0x7FFFu) | 70);
  const u32 before = skipped();
  send({common(), full(r, stream(s))});
  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 3u);
  for (const Packet& k : p) EXPECT_EQ(k.v.size(), 42u);
  EXPECT_EQ(trace.prims.size(), 3 * 14u);
  EXPECT_EQ(skipped(), before + 1);
}

}  // namespace
}  // namespace vu1test
