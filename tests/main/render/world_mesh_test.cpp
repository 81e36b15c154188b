// Meshes and the packed primitive stream: the stream walk and its decoders, mesh opens by
// version, texture binding, flags, bound boxes and a mesh moved by heap compaction.
#include <cmath>

#include "console/ee/ee.h"
#include "main/core/compact.h"
#include "tests/main/render/world_fixture.h"

namespace world_mesh_test {

using namespace worldtest;
using datapack::Mesh;
using datapack::MeshKind;
using datapack::MeshRun;
using datapack::MeshVertex;

// Synthetic vertex runs are packed into primitive streams and walked again, and whole mesh
// resources are opened and inspected through the same walker. LU_WalkStream calls back once for
// each block with its type, vertex count, tag and any texture change in front of it; the helpers
// turn those calls into counts or single register values to compare. The stream and decoder tests
// work on plain buffers, whereas the mesh tests need world() for its heaps and installed classes.
// A layout must match the kind of mesh the stream was written for, because the walker finds the
// vertex data through it.
MeshRun run(int type, int n, int texture = -1) {
  MeshRun r;
  r.type = type;
  r.texture = texture;
  for (int i = 0; i < n; ++i) {
    MeshVertex v;
    v.s = static_cast<u16>(i);
    // The fourth half-word is filler that a position decoder must ignore. The second position
    // starts at 100, which keeps it distinct from the first.
    v.pos[0] = {static_cast<s16>(i), static_cast<s16>(-i), 7, 0x55};
    v.pos[1] = {static_cast<s16>(100 + i), 0, 0, 0};
    r.v.push_back(v);
  }
  return r;
}

// The three vectors run in parallel, one entry for each block visited. whole keeps the walker's
// own verdict on whether it reached the proper end.
struct Walked {
  std::vector<u32> n;
  std::vector<int> type;
  std::vector<u32> tex_index;  // of the change in front of each block, ~0 when none
  u32 triangles = 0;
  bool whole = false;
};

Walked walk(std::vector<u8>& s, const LU_StreamLayout& l) {
  Walked w;
  w.whole = LU_WalkStream(s.data(), static_cast<u32>(s.size()), l, [&](const LU_StreamBlock& b) {
    w.n.push_back(b.n);
    w.type.push_back(b.type);
    // TEX0 starts 16 bytes into the change, so byte 28 is the fourth word of that quadword.
    w.tex_index.push_back(b.tex_change ? le::load32(b.tex_change + 28) : ~0u);
    LU_BlockTriangles(b.type, b.n, [&](u32, u32, u32) { ++w.triangles; });
  });
  return w;
}

TEST(PackedStream, WalkTable) {
  struct Case {
    const char* what;
    std::vector<MeshRun> runs;
    MeshKind kind;
    LU_StreamLayout layout;
    std::vector<u32> n;
    u32 triangles;
  };
  // A list draws n / 3 triangles and a strip n - 2. The list of 50 gives 42 / 3 = 14 and 8 / 3 =
  // 2, together 16, and a cut at 42 splits no triangle. The strip of 50 repeats two vertices after
  // the cut, so 40 + 8 = 48, the same as 50 - 2 without a cut.
  const std::vector<Case> cases = {
      {"list of 4: one triangle", {run(3, 4)}, MeshKind::vum, kLayoutPlain, {4}, 1},
      {"strip of 4: two triangles", {run(4, 4)}, MeshKind::vum, kLayoutPlain, {4}, 2},
      {"another type is walked over and draws nothing", {run(6, 5), run(4, 3)}, MeshKind::vum, kLayoutPlain, {5, 3}, 1},
      {"a list of 50 splits at 42", {run(3, 50)}, MeshKind::vum, kLayoutPlain, {42, 8}, 16},
      {"a strip of 50 splits at 42 and repeats two", {run(4, 50)}, MeshKind::vum, kLayoutPlain, {42, 10}, 48},
      {"texture changes before the first and a later block", {run(4, 3, 0), run(4, 4, 1)}, MeshKind::vum, kLayoutPlain, {3, 4}, 3},
      {"morph layout", {run(4, 5, 0), run(3, 6)}, MeshKind::bmd, kLayoutMorph, {5, 6}, 5},
      {"key-shape layout", {run(4, 7), run(4, 3, 2)}, MeshKind::mmd, kLayoutMmd, {7, 3}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The writer goes by the kind and the walker by the layout, so each row has to name a matching
    // pair.
    std::vector<u8> s = datapack::meshStream(c.runs, c.kind);
    const Walked w = walk(s, c.layout);
    EXPECT_TRUE(w.whole);
    EXPECT_EQ(w.n, c.n);
    EXPECT_EQ(w.triangles, c.triangles);
  }
  // The change's texture index rides in the TEX0 quadword's fourth word; the walk reads the
  // block's GIF tag two words after the DIRECT data.
  std::vector<u8> s = datapack::meshStream({run(4, 3, 0), run(4, 4, 1)}, MeshKind::vum);
  EXPECT_EQ(walk(s, kLayoutPlain).tex_index, (std::vector<u32>{0, 1}));
  // QWC 0: no block.
  std::vector<u8> empty(16, 0);
  EXPECT_TRUE(walk(empty, kLayoutPlain).n.empty());
}

TEST(PackedStream, BadStreamsStopAtTheirEnd) {
  // Two blocks, with a texture change in front of the first. The cases below spoil a copy at
  // different places, and the number of blocks still visited shows where the walk gave up.
  std::vector<u8> good = datapack::meshStream({run(4, 6, 0), run(3, 6)}, MeshKind::vum);
  struct Case {
    const char* what;
    std::vector<u8> s;
    std::size_t blocks;
  };
  std::vector<Case> cases;
  {
    std::vector<u8> s = good;
    // Takes two quadwords off the end but leaves the count in the tag. The walk refuses before it
    // visits a block, so even the intact first block is not reported.
    s.resize(s.size() - 32);  // the tag counts quadwords the buffer does not hold
    cases.push_back({"stream longer than its buffer", s, 0});
  }
  {
    std::vector<u8> s = good;
    // The second block's vertex count made huge: it would run past the stream.
    Walked w = walk(s, kLayoutPlain);
    // The lambda overwrites this offset for each block, so after the walk it belongs to the last
    // one, here the second.
    u32 at = 0;
    LU_WalkStream(s.data(), static_cast<u32>(s.size()), kLayoutPlain, [&](const LU_StreamBlock& b) {
      at = static_cast<u32>(b.tag - s.data());
    });
    // 0x7FFF is the largest loop count the 15-bit field of a GIF tag can hold. The first block is
    // still good and is visited before the walk stops.
    le::store32(s.data() + at, 0x7FFF);
    cases.push_back({"block past the stream", s, 1});
  }
  {
    std::vector<u8> s = good;
    le::store32(s.data() + 12, 0x12345678);  // the DIRECT code after FLUSHA is gone
    // Wipes each word equal to the DIRECT code from byte 8 on, so the walker cannot find a later
    // one in place of the first.
    for (std::size_t i = 8; i < s.size(); i += 4)
      if (le::load32(s.data() + i) == kVifDirect3) le::store32(s.data() + i, 0);
    cases.push_back({"texture change without DIRECT", s, 0});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Walked w = walk(c.s, kLayoutPlain);
    EXPECT_FALSE(w.whole);
    EXPECT_EQ(w.n.size(), c.blocks);
  }
}

TEST(PackedStream, Decoders) {
  const float unit[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Divides the raw integers by 4096, so 4096 stands for 1.0 and -32768 for -8.0.
  const float scale[4][4] = {{1 / 4096.0f, 0, 0, 0}, {0, 1 / 4096.0f, 0, 0}, {0, 0, 1 / 4096.0f, 0}, {0, 0, 0, 1}};
  // Positions: raw integer values, w 1; the fourth half-word never counts.
  u8 pos[16];
  // The smallest signed half-word shows that the value is sign-extended: read as unsigned it would
  // come out as +32768.
  le::store16(pos, 0x8000);
  le::store16(pos + 2, 4096);
  le::store16(pos + 4, 12);
  // The largest value in the fourth half-word must not reach w, which stays 1.
  le::store16(pos + 6, 0x7FFF);
  float raw[4], out[4];
  UnpackVertex(pos, scale, raw, out);
  EXPECT_EQ(raw[0], -32768.0f);
  EXPECT_EQ(raw[3], 1.0f);
  EXPECT_FLOAT_EQ(out[0], -8.0f);
  EXPECT_FLOAT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[3], 1.0f);
  // Texture coordinates: unsigned 4.12, Q 1.
  u8 st[12] = {0xFF, 0xFF, 0x00, 0x10, 0x00, 0x08, 0, 0, 0, 0, 0, 0};
  // Twelve bytes hold three pairs of unsigned half-words, low byte first. 0xFFFF / 4096 =
  // 15.999756, 0x1000 gives 1.0, and 0x0800 in the second pair gives 0.5.
  float sto[3][4];
  UnpackST(st, sto);
  EXPECT_FLOAT_EQ(sto[0][0], 15.999756f);
  EXPECT_FLOAT_EQ(sto[0][1], 1.0f);
  EXPECT_FLOAT_EQ(sto[1][0], 0.5f);
  EXPECT_EQ(sto[0][2], 1.0f);
  // Colours: 0 to 255 each; normals: signed bytes / 4096, w 0, the fourth byte ignored.
  u8 col[12] = {1, 2, 3, 255};
  float co[3][4];
  UnpackColor(col, co);
  EXPECT_EQ(co[0][3], 255.0f);
  EXPECT_EQ(co[0][0], 1.0f);
  // 0x80 is -128 as a signed byte, and -128 / 4096 = -0.03125. The same byte in fourth place must
  // leave w at 0.
  u8 nrm[12] = {0x80, 0x7F, 0, 0x80};
  float no[3][4];
  UnpackNormal(nrm, no);
  EXPECT_FLOAT_EQ(no[0][0], -0.03125f);
  EXPECT_FLOAT_EQ(no[0][1], 127 / 4096.0f);
  EXPECT_EQ(no[0][3], 0.0f);
  // Blends: A x W.x + B x W.y; key shapes 0-3 by W, the fifth never.
  u8 a[8] = {}, b[8] = {};
  le::store16(a, 100);
  le::store16(b, 300);
  const float w2[4] = {0.5f, 0.5f, 0, 0};
  // 100 * 0.5 + 300 * 0.5 = 200. The unit matrix keeps the transform out of the check.
  UnpackVertexMIME(a, b, w2, unit, raw, out);
  EXPECT_EQ(raw[0], 200.0f);
  const u32 stride = 12;
  u8 keys[5 * 12] = {};
  // The five shapes hold x = 10, 20, 30, 40 and 50, each 12 bytes after the last. Counting the
  // fifth would give 150 in place of 100.
  for (int k = 0; k < 5; ++k) le::store16(keys + k * stride, static_cast<u16>(10 * (k + 1)));
  const float w4[4] = {1, 1, 1, 1};
  UnpackVertexMMD(keys, stride, w4, unit, raw, out);
  EXPECT_EQ(raw[0], 100.0f);  // 10 + 20 + 30 + 40
}

// ---- Mesh resources ----------------------------------------------------------------------------

Mesh texturedMesh(int version, MeshKind kind = MeshKind::vum) {
  Mesh m = datapack::boxMesh("househ", 2.0f, {"ground", "stone"});
  m.kind = kind;
  m.version = version;
  // Adds a run with texture 1 before the group is copied, so the transparent and collision groups
  // carry both texture changes as well.
  m.opaque[0].runs.push_back(run(3, 3, 1));
  datapack::MeshGroup tp = m.opaque[0];
  m.transparent.push_back(tp);
  m.collision.push_back(tp);
  return m;
}

u64 tex0At(const LU_Vum* v, int dir, u32 g, int change) {
  // All ones means that the group has no such change. That stays distinct from 0, which is a real
  // result for a texture that was not found.
  u64 out = ~0ull;
  int i = 0;
  LU_WalkStream(v->GroupBlock(dir, g) + kGroupHeadBytes, 0xFFFFFFF0u, kLayoutPlain, [&](const LU_StreamBlock& b) {
    // The counter goes up only on blocks that have a change, so change numbers the texture changes
    // and not the blocks.
    if (b.tex_change && i++ == change) out = le::load64(b.tex_change + 16);
  });
  return out;
}

class MeshTest : public WorldTest {};

TEST_F(MeshTest, OpenByVersion) {
  for (int version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    world([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone"))
          .chunk(R::Mtx, resName("t0"), texture("ground"))
          .chunk(R::Mtx, resName("t1"), texture("stone"))
          .chunk(R::Vum, resName("hs00"), datapack::meshBody(texturedMesh(version)))
          .end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr);
      auto* res = static_cast<QeVumRes*>(first(f, R::Vum));
      ASSERT_NE(res, nullptr);
      ASSERT_TRUE(res->IsKindOf(&QeVumRes::classQeVumRes));
      LU_Vum* v = LU_MeshOf(res);
      ASSERT_NE(v, nullptr);
      // On disk the directories hold offsets. After loading, each must be an address between the
      // start of the body and its end.
      const u32 base = ee::addr(v);
      const u32 end = base + res->GetDataSize();
      // Directories and blocks are addresses inside the body.
      for (int dir : {LU_Vum::kOpaque, LU_Vum::kTransparent}) {
        ASSERT_EQ(v->GroupNum(dir), 1u);
        const u32 blk = ee::addr(v->GroupBlock(dir, 0));
        EXPECT_TRUE(blk > base && blk < end);
      }
      // The mesh is given a collision group at each version, but a version 1 body loads without a
      // collision directory.
      EXPECT_EQ(v->Directory(LU_Vum::kCollision) != nullptr, version >= 2);
      QeTexInfoRes* ground = static_cast<QeTexInfoRes*>(f->FindResource(R::TexInfo, resName("t0")));
      QeTexInfoRes* stone = static_cast<QeTexInfoRes*>(f->FindResource(R::TexInfo, resName("t1")));
      ASSERT_TRUE(ground && stone);
      // Where the found textures land: the texture table from version 3 (names stay), else
      // TexList's low word (the name is gone).
      const u8* list = ee::ptr<u8>(v->TexList());
      EXPECT_EQ(v->Texture(1, version >= 3), stone);
      if (version >= 3) {
        // Entries in the texture list are 16 bytes long, so the second name starts at byte 16.
        EXPECT_EQ(std::memcmp(list + 16, "stone", 5), 0);
      } else {
        EXPECT_EQ(le::load32(list + 16), ee::addr(stone));
        EXPECT_EQ(le::load32(list + 20), 0u);
      }
      // The tex-register list converts from version 4 only.
      const u32 reg = v->tex_reg_list();
      // A converted value is an address and so lies above base. Before version 4 the word is left
      // as it was written.
      EXPECT_EQ(reg > base, version >= 4);
      // TEX0 values reach every group walked: change 0 uses ground, change 1 stone.
      EXPECT_EQ(tex0At(v, LU_Vum::kOpaque, 0, 0), LU_MeshTex0(ground));
      EXPECT_EQ(tex0At(v, LU_Vum::kTransparent, 0, 1), LU_MeshTex0(stone));
      // Guards the comparisons around it: if both sides were 0 they would pass without a texture
      // being bound.
      EXPECT_NE(LU_MeshTex0(stone), 0u);
      if (version >= 2) {
        EXPECT_EQ(tex0At(v, LU_Vum::kCollision, 0, 1), LU_MeshTex0(stone));
      }
      // This bit stays clear for a plain mesh; BmdAndMmd expects it set for the morph kind.
      EXPECT_EQ(v->flag() & 0x80, 0);
      EXPECT_TRUE(f->Release());
    });
  }
}

TEST_F(MeshTest, Tex0BoundsAndModelSize) {
  world([&] {
    // The bounds are set by hand and are not centred on the origin, which matters for the size
    // check below.
    Mesh m = datapack::boxMesh("box", 1.0f, {"wide"});
    m.bmin = {-10, 0, -10};
    m.bmax = {10, 10, 10};
    datapack::ResourceImage img;
    Mesh cube_mesh = datapack::boxMesh("cube", 1.0f, {});
    cube_mesh.bmin = {-10, -10, -10};
    cube_mesh.bmax = {10, 10, 10};
    img.dir(resName("zone"))
        .chunk(R::Mtx, resName("wide"), texture("wide", 100, 50))
        .chunk(R::Vum, resName("box"), datapack::meshBody(m))
        .chunk(R::Vum, resName("cube"), datapack::meshBody(cube_mesh))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    LU_Vum* v = LU_MeshOf(first(f, R::Vum));
    ASSERT_NE(v, nullptr);
    const u64 t0 = tex0At(v, LU_Vum::kOpaque, 0, 0);
    EXPECT_EQ(t0 >> 14 & 0x3F, 1u);  // TBW: 100 / 64
    // Sizes go into TEX0 as powers of two, rounded up: width 100 becomes 128 = 2^7 and height 50
    // becomes 64 = 2^6.
    EXPECT_EQ(t0 >> 26 & 15, 7u);    // TW: 128
    EXPECT_EQ(t0 >> 30 & 15, 6u);    // TH: 64
    EXPECT_EQ(t0 >> 34 & 1, 1u);     // TCC
    EXPECT_EQ(t0 >> 56 & 31, 16u);   // CSA
    EXPECT_EQ(t0 >> 61 & 7, 1u);     // CLD
    // Stored x 16 (-160, 0, -160), loaded x 1/16 with w 1.
    EXPECT_EQ(le::loadF32(datapack::meshBody(m).data() + 32), -160.0f);
    EXPECT_FLOAT_EQ(v->BMin(0), -10.0f);
    EXPECT_FLOAT_EQ(v->BMin(1), 0.0f);
    EXPECT_FLOAT_EQ(v->BMin(3), 1.0f);
    // The size is 16 times half the diagonal: the sides 20, 10 and 20 give a diagonal of 30, and
    // 15 * 16 = 240. The farthest corner from the origin would give about 277 instead, so this box
    // tells the two measures apart.
    EXPECT_NEAR(v->GetModelSize(), 240.0f, 0.01f);
    LU_Vum* cube = LU_MeshOf(f->FindResourceMine(R::Vum, resName("cube")));
    ASSERT_NE(cube, nullptr);
    // Sides of 20 give a diagonal of 34.64, and 17.32 * 16 = 277.1.
    EXPECT_NEAR(cube->GetModelSize(), 277.1f, 0.05f);
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(MeshTest, FlagsMissingTexturesAndTheCollisionModel) {
  world([&] {
    Mesh m = texturedMesh(4);
    // Renames the second texture to one that the image does not contain, while "ground" can still
    // be found.
    m.textures[1] = "nowhere";
    datapack::ResourceImage img;
    img.dir(resName("zone"))
        .chunk(R::Mtx, resName("t0"), texture("ground"))
        .chunk(R::Vum, resName("coll"), datapack::meshBody(datapack::boxMesh("coll", 1.0f, {})))
        .chunk(R::Vum, resName("hs00"), datapack::meshBody(m))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    // A texture found nowhere: TEX0 0 and one warning naming it.
    EXPECT_NE(errors().find("nowhere"), std::string::npos);
    LU_Vum* v = LU_MeshOf(f->FindResourceMine(R::Vum, resName("hs00")));
    ASSERT_NE(v, nullptr);
    // The change itself is still in the stream, otherwise the helper would return all ones.
    EXPECT_EQ(tex0At(v, LU_Vum::kOpaque, 0, 1), 0u);
    EXPECT_EQ(CollisionModel, LU_MeshOf(f->FindResourceMine(R::Vum, resName("coll"))));
    // SetFlag: opaque groups get FGE, ABE and AA1 as asked; transparent groups keep ABE when
    // alpha is off and lose AA1.
    auto tagWord1 = [&](int dir) {
      u32 w = 0;
      LU_WalkStream(v->GroupBlock(dir, 0) + kGroupHeadBytes, 0xFFFFFFF0u, kLayoutPlain,
                    [&](const LU_StreamBlock& b) { w = le::load32(b.tag + 4); });
      return w;
    };
    // The third argument is antialiasing and the first two are fog and alpha. The calls change the
    // tags of the loaded mesh in place, so each check sees the state left by the last call.
    v->SetFlag(0, 0, 1);
    EXPECT_EQ(tagWord1(LU_Vum::kOpaque) & (7u << 20), 1u << 22);  // no FGE, ABE cleared, AA1
    EXPECT_EQ(tagWord1(LU_Vum::kTransparent) & (7u << 20), 1u << 21);  // ABE kept, AA1 off
    v->SetFlag(1, 1, 0);
    EXPECT_EQ(tagWord1(LU_Vum::kTransparent) & (7u << 20), 3u << 20);
    // Clears the bound registers in the stream: the first change held a valid TEX0 for "ground"
    // and now reads 0.
    v->ResetTexture(1, 1);
    EXPECT_EQ(tex0At(v, LU_Vum::kOpaque, 0, 0), 0u);
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(CollisionModel, nullptr);  // not left pointing at a closed mesh
  });
}

TEST_F(MeshTest, BmdAndMmd) {
  world([&] {
    Mesh bmd = texturedMesh(1, MeshKind::bmd);
    Mesh mmd = texturedMesh(3, MeshKind::mmd);
    // Leaves this mesh without transparent groups, so loading also meets an empty list.
    mmd.transparent.clear();
    datapack::ResourceImage img;
    img.dir(resName("zone"))
        .chunk(R::Mtx, resName("t0"), texture("ground"))
        .chunk(R::Mtx, resName("t1"), texture("stone"))
        .chunk(R::Bmd, resName("flag"), datapack::meshBody(bmd))
        .chunk(R::Mmd, resName("blob"), datapack::meshBody(mmd))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    LU_Vum* b = LU_MeshOf(first(f, R::Bmd));
    auto* mres = static_cast<QeMmdRes*>(first(f, R::Mmd));
    ASSERT_TRUE(b && mres && LU_MeshOf(mres));
    EXPECT_EQ(b->flag() & 0x80, 0x80);
    EXPECT_EQ(b->Directory(LU_Vum::kCollision), nullptr);  // version 1
    QeTexInfoRes* stone = static_cast<QeTexInfoRes*>(f->FindResource(R::TexInfo, resName("t1")));
    // Whatever the version, the textures land in TexList's low words.
    EXPECT_EQ(b->Texture(1, false), stone);
    LU_Mmd* m = mres->Mmd();
    // The same version 3 as a plain mesh would keep its textures in the separate table, which
    // Texture reads when its second argument is true.
    EXPECT_EQ(m->Texture(1, false), stone);
    auto tcc = [&] {
      u64 t = 0;
      // Uses the key-shape layout; the plain one would look for the vertex data in the wrong
      // place.
      LU_WalkStream(m->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes, 0xFFFFFFF0u, kLayoutMmd,
                    [&](const LU_StreamBlock& blk) {
                      if (blk.tex_change) t = le::load64(blk.tex_change + 16);
                    });
      return t >> 34 & 1;
    };
    // Clears the bit before setting it, so both directions are seen to work whatever value the
    // load left.
    m->SetTexture(0);
    EXPECT_EQ(tcc(), 0u);
    m->SetTexture(1);
    EXPECT_EQ(tcc(), 1u);
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(MeshTest, AMeshMovedByCompactionStillWalks) {
  world([&] {
    datapack::ResourceImage gap;
    // The padding and the large texture take up heap space ahead of the mesh, so releasing this
    // file later leaves a gap that compaction can close.
    gap.dir(resName("gap")).chunk(R::Bin, resName("pad"), std::vector<u8>(8192, 1)).texture(resName("big"), "big", 8192).end();
    QeResourceFile* a = restest::open(gap);
    datapack::ResourceImage img;
    img.dir(resName("zone"))
        .chunk(R::Mtx, resName("t0"), texture("ground"))
        .chunk(R::Mtx, resName("t1"), texture("stone"))
        .chunk(R::Vum, resName("coll"), datapack::meshBody(texturedMesh(4)))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_TRUE(a && f);
    // The resource is kept across the move, not the mesh pointer. Compaction changes the mesh's
    // address, so LU_MeshOf has to be asked again afterwards.
    QeResource* handler = f->FindResourceMine(R::Vum, 0);
    LU_Vum* before = LU_MeshOf(handler);
    ASSERT_NE(before, nullptr);
    const u64 tex0 = tex0At(before, LU_Vum::kOpaque, 0, 0);
    a->Release();
    // Moving is switched on for this one idle pass and off again after it, so the pointers taken
    // below stay valid.
    QeMcb::enable_gc_system = true;
    QeMemory::SysIdle();
    QeMcb::enable_gc_system = false;
    LU_Vum* after = LU_MeshOf(handler);
    ASSERT_NE(after, nullptr);
    // If the mesh had not moved, the checks that follow would show nothing.
    EXPECT_NE(after, before);
    const u32 base = ee::addr(after);
    const u32 blk = ee::addr(after->GroupBlock(LU_Vum::kCollision, 0));
    // Group addresses stored in the body must have been shifted with it; an old one would lie
    // outside the new range.
    EXPECT_TRUE(blk > base && blk < base + handler->GetMaster()->GetDataSize());
    EXPECT_EQ(tex0At(after, LU_Vum::kOpaque, 0, 0), tex0);
    // The mesh calls itself "househ", so it is the resource name "coll" that makes it the
    // collision model. The global pointer has to follow the move as well.
    EXPECT_EQ(CollisionModel, after);
    // Walks the groups once more and writes to their tags at the new address, after the reads
    // above have passed.
    after->SetFlag(1, 1, 0);
    EXPECT_TRUE(f->Release());
  });
}

}  // namespace world_mesh_test
