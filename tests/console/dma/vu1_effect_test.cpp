// The effect entries of "MicroCode01" and the projection entries 4 and 5 of "MicroCode00" as a
// draw reaches them: the program blob, the common record, full records built as the renderer
// builds them and packed streams written by the data tools; what the entries hand to the GIF
// is decoded from the path-1 register writes. Every expected value is worked by hand.
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/vu1_mesh_entries.h"
#include "tests/console/dma/dma_test_util.h"
#include "tests/console/dma/vu1_program_fixture.h"
#include "tests/console/dma/vu1_trace.h"
#include "tools/datapack/world.h"

namespace vu1effecttest {
namespace {

using dmatest::vif;
using dmatest::Writer;
using Vec = std::array<float, 4>;
using Mat = std::array<Vec, 4>;
using datapack::MeshKind;
using datapack::MeshVertex;
namespace le = console::le;


// A model space scaled by 64 (RotTransMat) and a screen at (2048, 2048) whose w is 1 + P.z
// (ModelMat): a vertex at raw (4096 x, 4096 y, 64 z) lands at (2048 + 64x, 2048 + 64y) over
// w = 1 + z.
constexpr Mat kRot = {{{64, 0, 0, 0}, {0, 64, 0, 0}, {0, 0, 64, 0}, {0, 0, 0, 1}}};
constexpr Mat kScreen = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {2048, 2048, 0, 1}}};

// What one full record hands the program.
struct Record {
  u32 entry = 0;
  Mat model = kScreen, rot = kRot, lightColour{}, lightVector{};
  Vec fog{0, 0, 30000, -100}, offset{}, blend{};
};

using vu1trace::Packet;
using Out = vu1trace::Vertex;

MeshVertex vertex(std::array<s16, 3> pos, std::array<u8, 4> rgba = {128, 128, 128, 128},
                  std::array<s8, 3> nrm = {0, 0, 0}) {
  MeshVertex v;
  v.rgba = rgba;
  for (int k = 0; k < 3; ++k) {
    v.nrm[k] = nrm[k];
    for (auto& p : v.pos) p[k] = pos[k];
  }
  return v;
}

datapack::MeshRun run(int type, std::vector<MeshVertex> v) {
  datapack::MeshRun r;
  r.type = type;
  r.textured = true;
  r.v = std::move(v);
  return r;
}

// The stream of `runs` with the first block's tag word 3 set as opening a mesh sets it:
// PRIM 0x5B (list, Gouraud, textured, blended, context 1) or 0x5C for a strip.
std::vector<u8> stream(const std::vector<datapack::MeshRun>& runs, MeshKind kind) {
  std::vector<u8> s = datapack::meshStream(runs, kind);
  const u32 w1 = le::load32(s.data() + 20);
  le::store32(s.data() + 28, (w1 & ~(0x7FFu << 15)) | (0x58u | ((w1 >> 15) & 7)) << 15);
  return s;
}

class EffectProgramTest : public vu1trace::Vu1ProgramTest {
 protected:
  // A full record calling `streamAt` with the register part left as zero words (NOPs), as the
  // distortion and light-map draws leave it; 19 quadwords when `morph` (with Blend).
  u32 full(const Record& r, u32 streamAt, bool morph) {
    const u32 qwords = morph ? 19 : 18;
    Writer w = writer();
    w.tag(7 + qwords, SCE_DMA_ID_CALL, streamAt, vif(0), vif(0));
    for (int i = 0; i < 5; ++i) w.qw(0, 0);
    w.words({vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, qwords, 0)});
    std::vector<u8> data;
    for (const Mat* m : {&r.model, &r.rot, &r.lightColour, &r.lightVector})
      for (const Vec& row : *m) put(data, row);
    put(data, r.fog);
    put(data, r.offset);
    if (morph) put(data, r.blend);
    w.bytes(data.data(), data.size());
    w.words({vif(0x14, 0, 2 * r.entry), vif(0x03, 0, 0), vif(0x02, 0, 0x1F0), vif(0x06, 0, 0)});
    w.tag(0, SCE_DMA_ID_RET, 0);
    return w.start();
  }

  // Loads `program`, then the common record and one full record of `r` over `s`, on VIF1.
  void draw(const char* program, const Record& r, const std::vector<u8>& s, bool morph = false,
            Vec clipMax = {4095, 4095, 0, 4095}) {
    trace.clear();
    sendCalls(load(program), {common(clipMax, {0, 0, 0, 0.01f}), full(r, place(s), morph)});
  }

  // The packets that reached the GIF on PATH1, with their vertices.
  std::vector<Packet> packets() const { return vu1trace::path1Packets(trace); }

  // The one packet of a draw.
  Packet only() const {
    const std::vector<Packet> p = packets();
    EXPECT_EQ(p.size(), 1u);
    return p.empty() ? Packet{} : p[0];
  }

  static std::vector<int> adc(const Packet& p) { return vu1trace::adcVertices(p); }
  static void expectVertices(const Packet& p, const std::vector<Out>& expected) { vu1trace::expectVertices(p.v, expected); }
};

// "MicroCode00" entry 4, the light-map projection, as the background projection hands it over:
// LightColorMat is the light-map matrix LM, LightVectorMat row 0 the colour, FogValue
// (0, 0, 30000, -100) and Offset (0, 0, integer 7, 0). ST = (LM × p).xy with Q 1, each times
// 1/w; the colour is row 0 whatever the normals and the other rows; the integer 7 in Offset.z
// reads as a denormal, so no depth is added; the fog stops at 0; PRIM from the tag's fourth word.
TEST_F(EffectProgramTest, LightMapProjectionTakesTexturesFromTheLightMapMatrix) {
  Record r;
  r.entry = 4;
  r.lightColour = {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}};
  r.lightVector = {{{128, 64, 32, 200}, {9, 9, 9, 9}, {64, 64, 64, 64}, {1, 1, 1, 1}}};
  r.offset = {0, 0, std::bit_cast<float>(7u), 0};
  // p = (0, 0, 0), (1, 2, 0) and (2, 0, 1/64): t = (0.5x + 0.5, 0.25y + 0.5); w = 1, 1, 2.
  const std::vector<MeshVertex> v = {vertex({0, 0, 0}, {10, 20, 30, 40}, {0, 0, 64}),
                                     vertex({4096, 8192, 0}, {10, 20, 30, 40}, {64, 0, 0}),
                                     vertex({8192, 0, 64}, {10, 20, 30, 40}, {0, 64, 0})};
  draw("MicroCode00", r, stream({run(3, v)}, MeshKind::vum));
  const Packet p = only();
  EXPECT_EQ(p.tag.prim(), 0x5Bu);
  expectVertices(p, {{0.5f, 0.5f, 1, 128, 64, 32, 200, 2048 * 16, 2048 * 16, 0, 0, false},
                     {1.0f, 1.0f, 1, 128, 64, 32, 200, 2112 * 16, 2176 * 16, 0, 0, false},
                     {0.75f, 0.25f, 0.5f, 128, 64, 32, 200, 1088 * 16, 1024 * 16, 0, 0, false}});
  EXPECT_EQ(trace.prims.size(), 1u);
}

// "MicroCode00" entry 5, the ground shadow: ST from the shadow matrix (LightColorMat) as entry 4,
// the colour vector (R, G, B, 128 · strength) as it stands, and every vertex whose t.z lies
// outside [-0.01, 1.0] carries the ADC bit, disabling the triangle it closes. Here t.z = p.z
// (raw z / 4096): -41/4096 and 4097/4096 lie outside, -40/4096 and exactly 1.0 inside; ModelMat
// keeps w at 1 and the screen at (2048 + 64x, 2048 + 64y).
TEST_F(EffectProgramTest, GroundShadowDisablesVerticesOutsideItsDepthRange) {
  Record r;
  r.entry = 5;
  r.model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {2048, 2048, 0, 1}}};
  r.lightColour = {{{0.25f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}};
  r.lightVector[0] = {40, 50, 60, 192};
  struct Case {
    const char* what;
    std::array<s16, 5> z;
    std::vector<int> adc;
    std::size_t drawn;
  };
  const std::vector<Case> cases = {
      {"all within", {0, -40, 4096, 2048, 100}, {}, 3},
      {"first below, last above", {-41, 0, 0, 0, 4097}, {0, 4}, 2},
      {"the middle one below", {0, 0, -41, 0, 0}, {2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MeshVertex> v;
    for (int i = 0; i < 5; ++i) v.push_back(vertex({static_cast<s16>(4096 * (i / 2)), static_cast<s16>(4096 * (i % 2)), c.z[i]}));
    draw("MicroCode00", r, stream({run(4, v)}, MeshKind::vum));
    const Packet p = only();
    EXPECT_EQ(p.tag.prim(), 0x5Cu);
    EXPECT_EQ(adc(p), c.adc);
    ASSERT_EQ(p.v.size(), 5u);
    // Vertex 3 at p = (1, 1): t = (0.75, 0.75).
    EXPECT_EQ(p.v[3].s, 0.75f);
    EXPECT_EQ(p.v[3].t, 0.75f);
    EXPECT_EQ(p.v[3].rgba(), (std::array<u32, 4>{40, 50, 60, 192}));
    EXPECT_EQ(trace.prims.size(), c.drawn);
  }
}

// "MicroCode01" entry 0 draws exactly as the mesh entry 0 of "MicroCode00" (lit, no culling,
// Offset on ST and depth, PRIM from word 1); entry 1 blends five key shapes as Blend.x·P0 +
// Blend.y·P1 + Blend.z·P2 + Blend.w·P3 + Offset.w·P4, reading normals from the key-shape
// layout's third array: its packet equals entry 0's on the blended positions.
TEST_F(EffectProgramTest, EffectEntriesLightAndBlendKeyShapes) {
  Record r;
  r.fog = {255, 0, -100, 300};
  r.offset = {0.25f, 0.5f, 2, 0.25f};
  r.lightVector = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {64, 0, 0, 0}, {0, 0, 0, 0}}};
  r.lightColour = {{{0.5f, 0.25f, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 1}}};
  r.blend = {0.125f, 0.125f, 0.25f, 0.25f};
  // Blended: (x, y, z) = 0.125 (P0 + P1) + 0.25 (P2 + P3 + P4).
  const std::array<std::array<s16, 3>, 3> target = {{{0, 0, 0}, {4096, 8192, 0}, {8192, 0, 64}}};
  std::vector<MeshVertex> plain, shapes;
  for (int i = 0; i < 3; ++i) {
    const std::array<u8, 4> rgba = {100, 100, 100, 128};
    const std::array<s8, 3> n = {0, 0, static_cast<s8>(i == 1 ? 32 : 64)};
    plain.push_back(vertex(target[i], rgba, n));
    MeshVertex k = vertex(target[i], rgba, n);
    for (int c = 0; c < 3; ++c) {
      const s16 t = target[i][c];
      k.pos[0][c] = static_cast<s16>(t + 800);   // P0 + P1 = 2t
      k.pos[1][c] = static_cast<s16>(t - 800);
      k.pos[2][c] = static_cast<s16>(t + 1200);  // P2 + P3 + P4 = 3t
      k.pos[3][c] = static_cast<s16>(t - 400);
      k.pos[4][c] = static_cast<s16>(t - 800);
    }
    shapes.push_back(k);
  }
  r.entry = 0;
  draw("MicroCode00", r, stream({run(3, plain)}, MeshKind::vum));
  const Packet mesh = only();
  draw("MicroCode01", r, stream({run(3, plain)}, MeshKind::vum));
  const Packet effect = only();
  r.entry = 1;
  draw("MicroCode01", r, stream({run(3, shapes)}, MeshKind::mmd), true);
  const Packet blended = only();

  // Vertex 1 by hand: P = (64, 128, 0), s = (2112, 2176, 0, 1); lit by d = N.z·64 = 0.5:
  // l = (0.5, 0.375, 0.75, 1), colour 100·l; ST = Offset.xy; z = Offset.z; fog 300 - 100.
  ASSERT_EQ(mesh.v.size(), 3u);
  EXPECT_EQ(mesh.tag.prim(), 0x21Bu);  // the stream's word 1: list, Gouraud, textured, context 2
  EXPECT_EQ(mesh.v[1], (Out{0.25f, 0.5f, 1, 50, 37, 75, 128, 2112 * 16, 2176 * 16, 2, 200, false}));
  EXPECT_EQ(effect.tag.prim(), mesh.tag.prim());
  EXPECT_EQ(effect.v, mesh.v);
  EXPECT_EQ(blended.tag.prim(), mesh.tag.prim());
  EXPECT_EQ(blended.v, mesh.v);
}

// Entry 2 of "MicroCode01" takes the clip box, which every drawing entry then keeps: with x
// limited to 2100 the triangle reaching x = 2112 is not drawn, whichever entry draws it.
TEST_F(EffectProgramTest, EffectEntriesKeepTheClipWindow) {
  const std::vector<MeshVertex> v = {vertex({0, 0, 0}), vertex({0, 4096, 0}), vertex({4096, 0, 0}),
                                     vertex({0, 0, 0}), vertex({0, 2048, 0}), vertex({512, 0, 0})};
  for (u32 entry : {0u, 1u, 3u, 4u}) {
    SCOPED_TRACE(entry);
    Record r;
    r.entry = entry;
    r.lightColour[3] = {1, 1, 1, 1};
    r.blend = {1, 0, 0, 0};
    const bool morph = entry == 1 || entry == 4;
    draw("MicroCode01", r, stream({run(3, v)}, morph ? MeshKind::mmd : MeshKind::vum), morph, {2100, 4095, 0, 4095});
    const Packet p = only();
    EXPECT_EQ(adc(p), std::vector<int>{2});
    EXPECT_EQ(trace.prims.size(), 1u);
  }
}

// Entries 3 and 4 of "MicroCode01", the distortion, with the parameter rows of a 640 × 448
// frame: D0 = colour (1, 0.5, 255/128, 1), D1 = (-1728, -1824), D2 = (1/512, 1/512) and D3 =
// strength 8/16. ST = ((x/w - 1728)/512 + 0.5 v.x, (y/w - 1824)/512 + 0.5 v.y), Q 1, times 1/w,
// with v the normal turned by RotTransMat (64 · bytes/4096); the colour is the vertex colour
// times D0; Offset.z is the depth offset (3 over w 2 reaches the GS as Z 1) and Offset.xy leave ST alone; PRIM from word 3.
TEST_F(EffectProgramTest, DistortionMapsScreenPositionsIntoTheFrameCopy) {
  Record r;
  r.lightColour = {{{1, 0.5f, 255.0f / 128, 1}, {-1728, -1824, 0, 0}, {1.0f / 512, 1.0f / 512, 0, 0}, {0.5f, 0.5f, 0, 0}}};
  r.fog = {255, 0, -100, 300};
  r.offset = {0.25f, 0.25f, 3, 0.5f};
  r.blend = {0.5f, 0, 0, 0};
  // Screen (2112, 2048) over w 1 with v = (1, -1, 0); (2048, 2112) over w 2, v = 0; the centre.
  const std::vector<MeshVertex> v = {vertex({4096, 0, 0}, {128, 128, 128, 128}, {64, -64, 0}),
                                     vertex({0, 4096, 64}, {200, 200, 200, 64}),
                                     vertex({0, 0, 0}, {128, 128, 128, 128})};
  const std::vector<Out> expected = {
      {1.25f, -0.0625f, 1, 128, 64, 255, 128, 2112 * 16, 2048 * 16, 3, 200, false},
      {-1.375f * 0.5f, -1.5f * 0.5f, 0.5f, 200, 100, 255, 64, 1024 * 16, 1056 * 16, 1, 100, false},
      {0.625f, 0.4375f, 1, 128, 64, 255, 128, 2048 * 16, 2048 * 16, 3, 200, false}};
  // The key-shape form carries each position as P0 = 2t (weight 0.5) and P4 = 0 (Offset.w 0.5),
  // with junk in the unweighted shapes.
  std::vector<MeshVertex> shapes = v;
  for (MeshVertex& k : shapes)
    for (int c = 0; c < 3; ++c) {
      k.pos[0][c] = static_cast<s16>(2 * k.pos[0][c]);
      k.pos[1][c] = k.pos[2][c] = k.pos[3][c] = 999;
      k.pos[4][c] = 0;
    }
  for (const auto& [entry, kind] : {std::pair{3u, MeshKind::vum}, std::pair{4u, MeshKind::mmd}}) {
    SCOPED_TRACE(entry);
    r.entry = entry;
    draw("MicroCode01", r, stream({run(3, kind == MeshKind::mmd ? shapes : v)}, kind), kind == MeshKind::mmd);
    const Packet p = only();
    EXPECT_EQ(p.tag.prim(), 0x5Bu);
    expectVertices(p, expected);
  }
}

// A key-shape block fills a buffer half exactly at 42 vertices (tag, 8 arrays, packet: 464
// quadwords from TOP + 0x20); a tag claiming 43 is skipped and counted, and the program goes on
// with the next block.
TEST_F(EffectProgramTest, KeyShapeBlockPastTheBufferIsSkipped) {
  Record r;
  r.entry = 1;
  r.lightColour[3] = {1, 1, 1, 1};
  r.blend = {1, 0, 0, 0};
  std::vector<MeshVertex> v;
  for (int i = 0; i < 42; ++i) v.push_back(vertex({static_cast<s16>(64 * i), static_cast<s16>(512 * (i % 2)), 0}));
  std::vector<u8> s = stream({run(3, v), run(3, v)}, MeshKind::mmd);
  const u32 before = console::vu1::skippedBlocks(dmac.vu(1).data());
  draw("MicroCode01", r, s, true);
  ASSERT_EQ(packets().size(), 2u);
  EXPECT_EQ(console::vu1::skippedBlocks(dmac.vu(1).data()), before);
  le::store32(s.data() + 16, (le::load32(s.data() + 16) & ~0x7FFFu) | 43);
  draw("MicroCode01", r, s, true);
  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].v.size(), 42u);
  EXPECT_EQ(console::vu1::skippedBlocks(dmac.vu(1).data()), before + 1);
}

}  // namespace
}  // namespace vu1effecttest
