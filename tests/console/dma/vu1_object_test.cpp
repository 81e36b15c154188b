// The model program "ObjectDraw_Vu1Code" as a model draw reaches it: the program blob, a
// parameter packet (blocks at 0 and 0x3F8, skinning matrices at 0x204), group parameters and
// MSCAL, then a display list of strips in the encoding the model converter writes. What the
// program hands to the GIF is decoded from the path-1 register writes.
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/vu1_object.h"
#include "tests/console/dma/dma_test_util.h"
#include "tests/console/dma/vu1_program_fixture.h"
#include "tests/console/dma/vu1_trace.h"

namespace vu1objtest {
namespace {

using dmatest::vif;
using dmatest::Writer;
using Vec = std::array<float, 4>;
using Mat = std::array<Vec, 4>;
namespace le = console::le;
namespace obj = console::vu1obj;

constexpr Mat kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

Mat translate(float x, float y, float z) { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }

// One vertex of a strip as stored: st_list, norm_list and vtx_list entries.
struct Vtx {
  std::array<u8, 4> st{};          // s, t, mirrored element 1, mirrored element 2
  std::array<s8, 4> nw{0, 0, 127, 127};  // normal x, y, z, weight of the first element
  std::array<s16, 3> pos{};
  u8 e1 = 0, e2 = 0;
};

// Cloth vertex: ST bytes, float normal, world position.
struct ClothVtx {
  std::array<u8, 4> st{};
  Vec nrm{}, pos{};
};

// Everything a draw hands the program.
struct DrawSetup {
  u32 entry = obj::kObjectDraw;
  // ws maps p to (16 p.x + 2048, 16 p.y + 2048, p.z + 100, 1): every w is 1.
  Mat ws = {{{16, 0, 0, 0}, {0, 16, 0, 0}, {0, 0, 1, 0}, {2048, 2048, 100, 1}}};
  Mat lc{}, ll{}, ss = kIdentity;
  Vec cmax{4000, 4000, 0, 10}, cmin{100, 100, 0, 0.5f};
  Vec eye{0, 0, 10, 1};
  std::vector<Mat> elems{kIdentity};
  Vec scale{1.0f / 16, 1.0f / 16, 1.0f / 16, 1};
  std::array<u8, 3> colour{128, 128, 128};
  float lightFactor = 1.0f, specFactor = 1.0f;
  std::array<Vec, 6> pass{};  // quadwords 0x3F1-0x3F6
};

using vu1trace::Packet;
using Lit = vu1trace::Vertex;

class ObjectProgramTest : public vu1trace::Vu1ProgramTest {
 protected:
  ObjectProgramTest() : blob_(blob("ObjectDraw_Vu1Code")) {}

  // A RET packet of VIF words (padded to whole quadwords).
  u32 packet(std::vector<u8> bytes) {
    while (bytes.size() % 16) bytes.push_back(0);
    Writer w = writer(static_cast<u32>(bytes.size()) + 32);
    w.tag(static_cast<u32>(bytes.size() / 16), SCE_DMA_ID_RET, 0);
    w.bytes(bytes.data(), bytes.size());
    return w.start();
  }
  static void word(std::vector<u8>& out, u32 w) { le::append32(out, w); }
  static void vec(std::vector<u8>& out, const Vec& v) {
    for (float f : v) le::appendF32(out, f);
  }
  static void mat(std::vector<u8>& out, const Mat& m) {
    for (const Vec& r : m) vec(out, r);
  }
  static void word(std::vector<u8>& out, u32 a, u32 b) {
    word(out, a);
    word(out, b);
  }
  static void unpack(std::vector<u8>& out, u32 num, u32 addr) { word(out, vif(0), vif(0x6C, num & 0xFF, addr)); }

  // The parameter blocks, the matrices, the group parameters and MSCAL.
  u32 params(const DrawSetup& s) {
    std::vector<u8> d;
    word(d, vif(0x03, 0, 20), vif(0x02, 0, 248));
    word(d, vif(0x01, 0, 0x0101), vif(0x6C, 20, 0));
    for (int i = 0; i < 4; ++i) vec(d, {-1, 1, 1, 1});
    mat(d, s.ws);
    mat(d, s.lc);
    mat(d, s.ll);
    vec(d, {});
    vec(d, {});
    vec(d, s.cmax);
    vec(d, s.cmin);
    unpack(d, 8, 0x3F8);
    vec(d, s.eye);
    vec(d, {});
    const sceGifTag t = sceGifTag::make(1, false, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
    le::append64(d, t.tag);
    le::append64(d, t.regs);
    le::append64(d, 0x80808080u);
    le::append64(d, 0x01);
    mat(d, s.ss);
    unpack(d, static_cast<u32>(4 * s.elems.size()), obj::kMatrices);
    for (const Mat& m : s.elems) mat(d, m);
    unpack(d, 1, obj::kLightFactor);
    vec(d, {s.lightFactor, 0, 0, 0});
    unpack(d, 1, obj::kSpecular);
    vec(d, {s.specFactor, 0, 0, 0});
    unpack(d, 1, obj::kScale);
    vec(d, s.scale);
    unpack(d, 6, obj::kPassData);
    for (const Vec& v : s.pass) vec(d, v);
    word(d, vif(0), vif(0));
    word(d, vif(0), vif(0x6E, 1, 0x4000 | obj::kColour));
    word(d, s.colour[0] | s.colour[1] << 8 | s.colour[2] << 16 | 0x80u << 24);
    word(d, vif(0x14, 0, s.entry));
    return packet(d);
  }

  static sceGifTag litTag(u32 n, u32 prim = 4) {
    return sceGifTag::make(n, true, true, prim, SCE_GIF_PACKED, 3, 0x412);
  }
  static sceGifTag shadowTag(u32 n) { return sceGifTag::make(n, true, true, 0x204, SCE_GIF_PACKED, 1, 0x4); }

  // One strip: {STCYCL 1/1, UNPACK the two tags}, {STCYCL 3/1, UNPACK ST}, st, {UNPACK
  // normals}, normals, {UNPACK positions}, positions, {MSCNT}.
  static void strip(std::vector<u8>& d, const std::vector<Vtx>& v, u32 nloop) {
    const u32 n = static_cast<u32>(v.size());
    word(d, vif(0x01, 0, 0x0101), vif(0));
    word(d, vif(0), vif(0x6C, 2, 0x8000));
    const sceGifTag t0 = litTag(nloop), t1 = shadowTag(nloop);
    for (const sceGifTag& t : {t0, t1}) {
      le::append64(d, t.tag);
      le::append64(d, t.regs);
    }
    word(d, vif(0x01, 0, 0x0103), vif(0x6E, n, 0xC002));
    for (const Vtx& x : v) d.insert(d.end(), x.st.begin(), x.st.end());
    word(d, vif(0x6E, n, 0x8003));
    for (const Vtx& x : v)
      for (s8 b : x.nw) d.push_back(static_cast<u8>(b));
    word(d, vif(0x6D, n, 0x8004));
    for (const Vtx& x : v) {
      for (s16 p : x.pos) le::append16(d, static_cast<u16>(p));
      le::append16(d, static_cast<u16>(x.e1 | x.e2 << 8));
    }
    word(d, vif(0x17), vif(0));
    word(d, vif(0), vif(0));
  }

  // A display list: a RET tag over its strips.
  u32 list(const std::vector<std::vector<Vtx>>& strips) {
    std::vector<u8> d;
    for (const auto& s : strips) strip(d, s, static_cast<u32>(s.size()));
    return packet(d);
  }
  u32 listWithCount(const std::vector<Vtx>& v, u32 nloop) {
    std::vector<u8> d;
    strip(d, v, nloop);
    return packet(d);
  }

  // A cloth strip: ST bytes, float normals and world positions.
  u32 clothList(const std::vector<ClothVtx>& v) {
    std::vector<u8> d;
    const u32 n = static_cast<u32>(v.size());
    word(d, vif(0x01, 0, 0x0101), vif(0));
    word(d, vif(0), vif(0x6C, 2, 0x8000));
    for (const sceGifTag& t : {litTag(n), shadowTag(n)}) {
      le::append64(d, t.tag);
      le::append64(d, t.regs);
    }
    word(d, vif(0x01, 0, 0x0103), vif(0x6E, n, 0xC002));
    for (const ClothVtx& x : v) d.insert(d.end(), x.st.begin(), x.st.end());
    word(d, vif(0), vif(0));
    word(d, vif(0), vif(0x6C, n, 0x8003));
    for (const ClothVtx& x : v) vec(d, x.nrm);
    word(d, vif(0), vif(0));
    word(d, vif(0), vif(0x6C, n, 0x8004));
    for (const ClothVtx& x : v) vec(d, x.pos);
    word(d, vif(0x17), vif(0));
    word(d, vif(0), vif(0));
    return packet(d);
  }

  void send(const std::vector<u32>& calls) { sendCalls(blob_, calls); }

  std::vector<Packet> packets() const { return vu1trace::path1Packets(trace); }
  // Vertex i of a lit packet.
  static Lit lit(const Packet& p, int i) { return p.v.at(static_cast<std::size_t>(i)); }
  static std::vector<int> adc(const Packet& p) { return vu1trace::adcVertices(p); }

  const u32 blob_;
};

// Base pass, hand-worked. Element 1 moves by (4, 0, 0). Light 0 is the normal's z turned to
// (0.5, -1, 0) by `ll`; colours: lc0 = (1, 0.5, 0.25), ambient lc3 = 0.25; group colour
// (200, 100, 40) with light factor 2.
//   A: p = (1, 2, 0), normal +z, weight 1 on element 0: screen (2064, 2080, 100);
//      l = (0.5, 0, 0): colour (0.75, 0.5, 0.375) -> (300 clamped to 255, 100, 30).
//   B: p = (1, 0, 0), weight 0: element 1 only: (5, 0, 0) -> screen x 2128; normal -z:
//      l = (0, 1, 0) (negative parts dropped): lc1 is zero -> ambient only (100, 50, 20).
//   C: p = 0, weight 32/127 on element 0: x = 4 * 95/127 = 2.99213 -> screen 2095.874.
TEST_F(ObjectProgramTest, BasePassSkinsLightsAndAddsShadowWorkedByHand) {
  DrawSetup s;
  s.elems = {kIdentity, translate(4, 0, 0)};
  s.ll = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, -1, 0, 0}, {0, 0, 0, 2}}};
  s.lc = {{{1, 0.5f, 0.25f, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0}}};
  s.colour = {200, 100, 40};
  s.lightFactor = 2.0f;
  s.ss = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 3}}};
  const std::vector<Vtx> v = {
      {{128, 64, 0, 0}, {0, 0, 127, 127}, {16, 32, 0}, 0, 1},
      {{0, 0, 0, 0}, {0, 0, -127, 0}, {16, 0, 0}, 0, 1},
      {{0, 0, 0, 0}, {0, 0, 127, 32}, {0, 0, 0}, 0, 1},
  };
  send({params(s), list({v})});

  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 3u);  // lit, the colour reset, shadow
  EXPECT_EQ(p[0].tag.nloop(), 3u);
  EXPECT_FALSE(p[0].tag.eop());  // rewritten: more follows
  EXPECT_TRUE(p[0].tag.pre());
  EXPECT_EQ(p[0].tag.regs, 0x412u);
  const Lit a = lit(p[0], 0), b = lit(p[0], 1), c = lit(p[0], 2);
  EXPECT_FLOAT_EQ(a.s, 0.5f);
  EXPECT_FLOAT_EQ(a.t, 0.25f);
  EXPECT_FLOAT_EQ(a.q, 1.0f);
  EXPECT_EQ((std::array<u32, 4>{a.r, a.g, a.b, a.a}), (std::array<u32, 4>{255, 100, 30, 128}));
  EXPECT_EQ((std::array<u32, 2>{a.x, a.y}), (std::array<u32, 2>{2064 * 16, 2080 * 16}));
  EXPECT_EQ(a.z, 100u);
  EXPECT_EQ(a.f, 2u);
  EXPECT_EQ((std::array<u32, 4>{b.r, b.g, b.b, b.a}), (std::array<u32, 4>{100, 50, 20, 128}));
  EXPECT_EQ(b.x, 2128 * 16);
  EXPECT_EQ(c.x, 33533);  // 2095.874 in 1/16, truncated
  EXPECT_EQ(adc(p[0]), (std::vector<int>{0, 1}));

  // The colour reset from 0x3FA/0x3FB, then the shadow through ss: (pos, 3) in 12.4, no ADC.
  EXPECT_EQ(p[1].tag.nloop(), 1u);
  ASSERT_EQ(p[1].regs.size(), 1u);
  EXPECT_EQ(p[1].regs[0].address, 0x01);
  EXPECT_EQ(p[1].regs[0].value & 0xFFFFFFFFu, 0x80808080u);
  EXPECT_TRUE(p[2].tag.eop());  // the last tag is the strip's own
  EXPECT_EQ(p[2].tag.regs, 0x4u);
  ASSERT_EQ(p[2].regs.size(), 3u);
  EXPECT_EQ(p[2].regs[0].address, 0x04);
  EXPECT_EQ(p[2].regs[1].value & 0xFFFF, 5u * 16);           // B's shadow x
  EXPECT_EQ((p[2].regs[0].value >> 16) & 0xFFFF, 2u * 16);   // A's shadow y
}

// The ADC rule: the first two vertices always; later ones unless they and the two before are
// inside the window (x, y after the division; w before it).
TEST_F(ObjectProgramTest, AdcFollowsTheClipWindowAndItsHistory) {
  struct Case {
    const char* name;
    int out;         // vertex moved outside, -1 none
    s16 x, z;        // its raw x (16 = 1.0) and z (w = z/16 + 1)
    std::vector<int> adc;
  };
  const Case cases[] = {
      {"all inside", -1, 0, 0, {0, 1}},
      {"x past cmax", 2, 16 * 200, 0, {0, 1, 2, 3, 4}},
      {"w at cmax", 3, 0, 16 * 9, {0, 1, 3, 4}},
      {"w below cmin", 4, 0, -16 * 2 + 8, {0, 1, 4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    trace.clear();
    DrawSetup s;
    s.ws = {{{16, 0, 0, 0}, {0, 16, 0, 0}, {0, 0, 1, 1}, {2048, 2048, 100, 1}}};
    std::vector<Vtx> v(5);
    for (int i = 0; i < 5; ++i) v[i].pos = {static_cast<s16>(16 * i), 0, 0};
    if (k.out >= 0) v[k.out].pos = {k.x, 0, k.z};
    send({params(s), list({v})});
    const std::vector<Packet> p = packets();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(adc(p[0]), k.adc);
  }
}

// A half model draws every strip twice: the mirrored side negates x and the normal's x, takes
// its elements from the ST quadword and keeps its own clip history; the base pass then draws
// two shadows.
TEST_F(ObjectProgramTest, HalfModelDrawsTheMirroredSideWithItsOwnElementsAndHistory) {
  DrawSetup s;
  s.entry = obj::kObjectDrawHalf;
  s.elems = {kIdentity, translate(4, 0, 0), translate(0, 8, 0)};
  s.ll = {{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
  s.lc = {{{1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0}}};
  s.colour = {100, 100, 100};
  std::vector<Vtx> v(3);
  for (int i = 0; i < 3; ++i) v[i] = {{0, 0, 2, 2}, {127, 0, 0, 127}, {16, static_cast<s16>(16 * i), 0}, 1, 1};
  send({params(s), list({v})});

  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 5u);  // lit, mirrored lit, colour reset, shadow, mirrored shadow
  for (int i : {0, 1, 3}) EXPECT_FALSE(p[i].tag.eop()) << i;
  EXPECT_TRUE(p[4].tag.eop());
  const Lit a = lit(p[0], 0), m = lit(p[1], 0);
  EXPECT_EQ(a.x, (2048 + 16 * 5) * 16);  // (1, 0, 0) by element 1
  EXPECT_EQ(m.x, (2048 - 16) * 16);      // (-1, 0, 0) by element 2
  EXPECT_EQ(m.y, (2048 + 16 * 8) * 16);
  EXPECT_EQ(a.r, 125u);  // lit by light 0: 100 * 1.25
  EXPECT_EQ(m.r, 25u);   // the mirrored normal faces away: ambient only
  EXPECT_EQ(adc(p[0]), (std::vector<int>{0, 1}));
  EXPECT_EQ(adc(p[1]), (std::vector<int>{0, 1}));
  EXPECT_EQ(p[4].regs.size(), 3u);
  EXPECT_EQ((p[4].regs[0].value >> 16) & 0xFFFF, 8u * 16);  // mirrored shadow y
}

// Specular: the eye's reflection turned by the inverse light rows gives ST; a reflection that
// points away (z < 0) draws the vertex black and transparent.
TEST_F(ObjectProgramTest, SpecularReflectsTheEyeAndBlanksBackFacingReflections) {
  struct Case {
    float rowZ;
    std::array<u32, 4> rgba;
  };
  for (const Case& k : {Case{1.0f, {100, 50, 25, 128}}, Case{-1.0f, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(k.rowZ);
    trace.clear();
    DrawSetup s;
    s.entry = obj::kObjectDraw_Spec;
    s.lc = {{{0.5f, 0.25f, 0.125f, 0}, {}, {}, {}}};
    s.colour = {200, 200, 200};
    s.pass[2] = {0, 0, 0, 0};
    s.pass[3] = {0, 0, 0, 0};
    s.pass[4] = {0.2f, 0.4f, k.rowZ, 0};  // row 2: r/2 = (0, 0, 0.5)
    std::vector<Vtx> v(3);
    send({params(s), list({v})});
    const std::vector<Packet> p = packets();
    ASSERT_EQ(p.size(), 1u);  // no shadow outside the base pass
    EXPECT_TRUE(p[0].tag.eop());
    const Lit a = lit(p[0], 0);
    EXPECT_FLOAT_EQ(a.s, 0.6f);
    EXPECT_FLOAT_EQ(a.t, 0.7f);
    EXPECT_EQ((std::array<u32, 4>{a.r, a.g, a.b, a.a}), k.rgba);
  }
}

// Whole-model mask: the half-model rule on the unmirrored vertices: opaque grey from the
// scroll's y down, clear above it.
TEST_F(ObjectProgramTest, MaskEntryColoursByTheScrollLine) {
  DrawSetup s;
  s.entry = obj::kObjectDraw_Mask;
  s.pass[0] = {0, 1.0f, 0, 0};
  std::vector<Vtx> v(3);
  for (int i = 0; i < 3; ++i) v[i].pos = {0, static_cast<s16>(8 * i), 0};  // y 0, 0.5, 1
  send({params(s), list({v})});
  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 1u);
  std::vector<u32> alpha;
  for (int i = 0; i < 3; ++i) alpha.push_back(lit(p[0], i).a);
  EXPECT_EQ(alpha, (std::vector<u32>{0, 0, 128}));
  EXPECT_FLOAT_EQ(lit(p[0], 2).s, 0.5f);
}

// Cloth: world positions and float normals as written, the colour at quadword 3 with light
// factor 1 whatever 0x3F7 holds, and the shadow through ss.
TEST_F(ObjectProgramTest, ClothEntryDrawsWorldPositionsWithUnitLightFactor) {
  DrawSetup s;
  s.entry = obj::kObjectDrawCloth;
  s.lightFactor = 5.0f;
  s.elems = {translate(100, 100, 0)};  // never read by cloth
  s.ll = {{{1, 0, 0, 0}, {}, {}, {}}};
  s.lc = {{{0.5f, 0.5f, 0.5f, 0}, {}, {}, {}}};
  s.colour = {200, 100, 50};
  const std::vector<ClothVtx> v = {
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 1}},
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {3, 0, 0, 1}},
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}},
  };
  send({params(s), clothList(v)});
  const std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 3u);
  const Lit a = lit(p[0], 0);
  EXPECT_EQ((std::array<u32, 3>{a.r, a.g, a.b}), (std::array<u32, 3>{100, 50, 25}));
  EXPECT_EQ(a.x, (2048 + 16) * 16);
  EXPECT_EQ(lit(p[0], 1).x, (2048 + 48) * 16);
  EXPECT_EQ((p[2].regs[0].value >> 16) & 0xFFFF, 2u * 16);
}

// Element numbers past the matrices the memory holds read element 0; strips the buffers cannot
// hold send nothing.
TEST_F(ObjectProgramTest, ElementsPastTheMatricesReadElementZeroAndBadStripsSendNothing) {
  DrawSetup s;
  s.elems = {translate(2, 0, 0)};
  std::vector<Vtx> v(3);
  v[0].e1 = v[0].e2 = obj::kMaxElem;
  v[1].e1 = v[1].e2 = 255;
  v[2].e1 = v[2].e2 = 0;
  send({params(s), list({v})});
  std::vector<Packet> p = packets();
  ASSERT_EQ(p.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lit(p[0], i).x, (2048 + 32) * 16) << i;

  for (u32 nloop : {0u, 81u}) {
    SCOPED_TRACE(nloop);
    trace.clear();
    send({params(s), listWithCount(v, nloop)});
    EXPECT_TRUE(packets().empty());
  }
}

}  // namespace
}  // namespace vu1objtest
