// Textures: opening MTX chunks, address patches, TEX0, upload into GS memory, resident
// textures, menu maps and the failure paths.
#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/render/print.h"
#include "tests/main/render/gfx_fixture.h"
#include "tools/datapack/mtx.h"

namespace gfxtest {
namespace {

using datapack::MtxTexture;

std::string name16(const char* s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

MtxTexture fixture(const char* name, int mode, int clut_mode, int w, int h, int cluts) {
  MtxTexture t;
  t.name = name16(name);
  t.bitmap_mode = mode;
  t.clut_mode = clut_mode;
  t.width = w;
  t.height = h;
  const u32 mask = mode == 1 ? 15 : mode == 2 ? 255 : mode == 3 ? 0xFFFF : 0xFFFFFFFF;
  for (int i = 0; i < w * h; ++i) t.pixels.push_back((static_cast<u32>(i) * 2654435761u >> 7) & mask);
  const u32 entries = mode == 1 ? 16 : 256;
  for (int c = 0; c < cluts; ++c) {
    std::vector<u32> tab;
    for (u32 e = 0; e < entries; ++e) {
      const u32 v = (e * 0x01030507u + static_cast<u32>(c) * 0x11000000u) ^ 0x00800000u;
      tab.push_back(clut_mode == 1 ? v & 0xFFFF : v);
    }
    t.cluts.push_back(tab);
  }
  return t;
}

std::vector<u8> image(u32 file_type, const std::vector<std::pair<const char*, MtxTexture>>& textures) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("root"), file_type);
  for (const auto& [id, t] : textures) {
    std::vector<u8> chunk = datapack::mtxChunk(t);
    EXPECT_FALSE(chunk.empty());
    img.chunk(QeResource::Mtx, datapack::resName(id), chunk);
  }
  img.end();
  return img.bytes();
}

QeTexInfoRes* tex(QeResourceFile* f, const char* id) {
  return static_cast<QeTexInfoRes*>(f->FindResource(QeResource::TexInfo, datapack::resName(id)));
}
QeTex view(QeTexInfoRes* t) {
  QeMtxRes* m = QeTexImage(t);
  return QeTex(m->GetData(), m->GetDataSize());
}
u32 dbpAt(QeTexInfoRes* t, u32 offset) {
  QeMtxRes* m = QeTexImage(t);
  return le::load32(static_cast<u8*>(m->GetData()) + offset + 4) & 0x3FFF;
}

// CLUT entry i as the GS's CSM1 arrangement stores it.
u32 clutPos(u32 entries, u32 i, u32& x, u32& y) {
  const u32 k = entries == 256 ? ((i & ~0x18u) | ((i & 8) << 1) | ((i & 16) >> 1)) : i;
  x = entries == 256 ? k & 15 : k & 7;
  y = entries == 256 ? k >> 4 : k >> 3;
  return k;
}

class TextureTest : public GfxTest {};

TEST_F(TextureTest, OpenPatchesUploadsAndReadsBack) {
  struct Case {
    const char* what;
    MtxTexture t;
    int tex_units, clut_units;
    u64 tbw, tw, th;
    int cpsm;
    int clut_step;  // blocks between CLUT packets
  };
  const std::vector<Case> cases = {
      {"4-bit 32x32, one 16-entry 32-bit CLUT", fixture("ui/cursor", 1, 2, 32, 32, 1), 1, 1, 0, 5, 5, 0x00, 1},
      {"8-bit 64x64, three 256-entry 16-bit CLUTs", fixture("ui/map", 2, 1, 64, 64, 3), 8, 3, 1, 6, 6, 0x02, 2},
      // Blocks 0 and 2 of the page: three blocks, though the bytes fill one.
      {"4-bit 64x16, two 16-entry 16-bit CLUTs", fixture("ui/small", 1, 1, 64, 16, 2), 2, 1, 1, 6, 4, 0x02, 1},
      {"8-bit 32x8, one 256-entry 32-bit CLUT", fixture("ui/pal", 2, 2, 32, 8, 1), 1, 2, 0, 5, 3, 0x00, 4},
      {"16-bit 128x64 without CLUT", fixture("ui/pic16", 3, 0, 128, 64, 0), 32, 0, 2, 7, 6, 0, 0},
      {"32-bit 64x32 without CLUT", fixture("ui/pic32", 4, 0, 64, 32, 0), 16, 0, 1, 6, 5, 0, 0},
      // Up to block 25 of the page: 26 blocks for 15 of bytes.
      {"32-bit 48x20 (not a power of two)", fixture("ui/odd", 4, 0, 48, 20, 0), 13, 0, 0, 6, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      QeResourceFile* f = restest::open(image(0, {{"tex0", c.t}}));
      ASSERT_NE(f, nullptr);
      QeTexInfoRes* t = tex(f, "tex0");
      ASSERT_NE(t, nullptr);
      QeTexInfoRes::Gs* g = t->GetGs();
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(t->GetBnum(), 16u);
      // An ordinary file gives its areas back at its end.
      EXPECT_FALSE(g->tex.IsLinked());
      EXPECT_FALSE(g->clut.IsLinked());
      EXPECT_EQ(static_cast<int>(g->tex.size), c.tex_units);
      EXPECT_EQ(static_cast<int>(g->clut.size), c.clut_units);
      EXPECT_EQ(g->has_clut, c.t.clut_mode != 0);

      const std::size_t tags = trace.tags.size();
      ASSERT_EQ(t->SendTexture(), 1);
      EXPECT_GT(trace.tags.size(), tags);
      EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
      const int tb = g->tex.BlockAddr(), cb = g->clut.BlockAddr();
      EXPECT_EQ(tb % 32, 0);
      EXPECT_EQ(static_cast<int>(dbpAt(t, QeTex::kBitBltOffset)), tb);
      const u64 tex0 = QeTexTex0(t);
      EXPECT_EQ(tex0 & 0x3FFF, static_cast<u64>(tb));
      EXPECT_EQ(tex0 >> 14 & 0x3F, c.tbw);
      EXPECT_EQ(tex0 >> 20 & 0x3F, static_cast<u64>(datapack::mtxPsm(c.t.bitmap_mode)));
      EXPECT_EQ(tex0 >> 26 & 15, c.tw);
      EXPECT_EQ(tex0 >> 30 & 15, c.th);
      EXPECT_EQ(tex0 >> 34 & 1, 1u);
      EXPECT_EQ(tex0 >> 37 & 0x3FFF, c.t.clut_mode ? static_cast<u64>(cb) : 0u);
      EXPECT_EQ(tex0 >> 51 & 15, static_cast<u64>(c.cpsm));
      EXPECT_EQ(tex0 >> 61, 2u);

      QeTex x = view(t);
      const u32 entries = c.t.bitmap_mode == 1 ? 16 : 256;
      for (int i = 0; i < static_cast<int>(c.t.cluts.size()); ++i) {
        const int block = cb + i * c.clut_step;
        EXPECT_EQ(static_cast<int>(dbpAt(t, x.ClutStart() + static_cast<u32>(i) * x.ClutPacketSize() * 16 + 16)), block);
        for (u32 e = 0; e < entries; ++e) {
          u32 px, py;
          clutPos(entries, e, px, py);
          ASSERT_EQ(texel(c.cpsm, block, 1, static_cast<int>(px), static_cast<int>(py)), c.t.cluts[i][e]) << e;
        }
      }
      const int psm = datapack::mtxPsm(c.t.bitmap_mode);
      for (int y = 0; y < c.t.height; ++y) {
        for (int xx = 0; xx < c.t.width; ++xx) {
          ASSERT_EQ(texel(psm, tb, static_cast<int>(c.tbw), xx, y), c.t.pixels[static_cast<std::size_t>(y * c.t.width + xx)])
              << xx << "," << y;
        }
      }

      // The immediate texture set: bilinear (Send) or nearest (Send2), clamped, TEX0 of the
      // current areas, behind a NOP: the texture cache is not flushed.
      auto reg = [&](u8 a) {
        for (auto& r : trace.registers)
          if (r.address == a) return r.value;
        return ~u64{0};
      };
      for (bool bilinear : {true, false}) {
        SCOPED_TRACE(bilinear ? "Send" : "Send2");
        trace.clear();
        if (bilinear)
          t->Send(1);
        else
          t->Send2(1);
        ASSERT_FALSE(trace.registers.empty());
        EXPECT_EQ(trace.registers.front().address, 0x7F);
        EXPECT_EQ(reg(0x3F), ~u64{0});
        EXPECT_EQ(reg(0x14), bilinear ? 0x60u : 0u);
        EXPECT_EQ(reg(0x06), tex0);
        EXPECT_EQ(reg(0x08), 5u);
      }
      EXPECT_TRUE(f->Release());
    });
  }
}

TEST_F(TextureTest, SendTextureOnlyAfterTheSpaceWasEmptied) {
  run([&] {
    QeResourceFile* f = restest::open(image(0, {{"tex0", fixture("ui/a", 4, 0, 64, 32, 0)}}));
    QeTexInfoRes* t = tex(f, "tex0");
    std::vector<int> sent;
    auto step = [&] {
      const std::size_t before = trace.tags.size();
      sent.push_back(t->SendTexture());
      EXPECT_EQ(trace.tags.size() > before, sent.back() == 1);
    };
    step();  // placed and sent
    step();  // current and recent: nothing
    QeVMem::alloc_cnt += 3;
    const u32 id = t->GetGs()->tex.alloc_id;
    step();  // 3 numbers old: left alone
    EXPECT_EQ(t->GetGs()->tex.alloc_id, id);
    QeVMem::alloc_cnt += 1;
    step();  // 4 numbers old: renumbered, not sent
    EXPECT_EQ(static_cast<int>(t->GetGs()->tex.alloc_id), QeVMem::alloc_cnt);
    QeVMem::Clear();
    step();  // emptied: placed and sent again
    QeVMem::AllocABuff();
    step();
    EXPECT_EQ(sent, (std::vector<int>{1, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(TextureTest, NoGsMemorySkipsTheUploadAndWarnsOnce) {
  run([&] {
    layout(kFont - 16);  // 16 blocks of texture space
    u32 marker = 0x12345678;
    gs.memory().writePixel(0, 0, 10, 0, 0, marker);
    QeResourceFile* f = restest::open(image(0, {{"big ", fixture("ui/big", 4, 0, 64, 64, 0)}}));
    QeTexInfoRes* t = tex(f, "big ");
    EXPECT_EQ(dbpAt(t, QeTex::kBitBltOffset), 0u);  // never patched
    const std::size_t tags = trace.tags.size();
    EXPECT_EQ(t->SendTexture(), 0);
    EXPECT_EQ(t->SendTexture(), 0);
    EXPECT_EQ(trace.tags.size(), tags);
    EXPECT_FALSE(t->GetGs()->tex.IsLinked());
    EXPECT_EQ(texel(0, 0, 10, 0, 0), marker);  // frame_0 untouched
    const std::string w = warnings();
    const std::string what = "no GS memory";
    EXPECT_NE(w.find(what), std::string::npos) << w;
    EXPECT_EQ(w.find(what), w.rfind(what));
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(TextureTest, ResidentTexturesKeepTheirPlacesAndGoAsOneChain) {
  run([&] {
    QeResourceFile* f = restest::open(image(kResFileShape, {{"tex0", fixture("ui/r0", 1, 2, 32, 32, 1)},
                                                            {"tex1", fixture("ui/r1", 4, 0, 64, 32, 0)}}));
    ASSERT_NE(f, nullptr);
    QeTexInfoRes* t0 = tex(f, "tex0");
    QeTexInfoRes* t1 = tex(f, "tex1");
    QeTexInfoRes::Gs* g0 = t0->GetGs();
    QeTexInfoRes::Gs* g1 = t1->GetGs();
    EXPECT_TRUE(t0->is_chain_send);
    EXPECT_TRUE(g0->tex.IsLinked());
    EXPECT_EQ(g0->locked_tex_addr, g0->tex.BlockAddr());
    EXPECT_EQ(g0->locked_clut_addr, g0->clut.BlockAddr());
    // The register block: GIF tag, TEX1_1, TEX0_1, CLAMP_1.
    const QeTexEnv& e = g0->tex_env;
    EXPECT_EQ(e.gif_tag.nloop(), 3u);
    EXPECT_TRUE(e.gif_tag.eop());
    EXPECT_EQ(e.gif_tag.regs, 0xEu);
    EXPECT_EQ(e.tex11, 0x60u);
    EXPECT_EQ(e.tex11addr, 0x14u);
    EXPECT_EQ(e.tex01, QeTexTex0(t0));
    EXPECT_EQ(e.tex01addr, 0x06u);
    EXPECT_EQ(e.clamp1, 0u);
    EXPECT_EQ(e.clamp1addr, 0x08u);

    // Emptied each frame; the file's chain restores the recorded places and sends both.
    const int b0 = g0->tex.BlockAddr(), b1 = g1->tex.BlockAddr();
    QeVMem::Clear();
    QeVMem scratch;  // something else takes the top of the space meanwhile
    ASSERT_EQ(scratch.Alloc(64 * 32 * 4, 32), 1);
    gs.memory().writePixel(0, static_cast<u32>(b1), 1, 0, 0, 0);
    trace.clear();
    QeSendAllTexture(f);
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
    EXPECT_EQ(g0->tex.BlockAddr(), b0);
    EXPECT_EQ(static_cast<int>(dbpAt(t1, QeTex::kBitBltOffset)), b1);
    int ends = 0, nexts = 0;
    for (auto& tg : trace.tags) {
      ends += tg.id == SCE_DMA_ID_END;
      nexts += tg.id == SCE_DMA_ID_NEXT;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(texel(0, b1, 1, 0, 0), fixture("ui/r1", 4, 0, 64, 32, 0).pixels[0]);
    // The loader's re-placement links them at the recorded places again.
    scratch.Remove();
    f->AllocAllTexture();
    EXPECT_TRUE(g0->tex.IsLinked());
    EXPECT_TRUE(g0->clut.IsLinked());
    EXPECT_EQ(g1->tex.BlockAddr(), b1);
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(TextureTest, MenuMapGoesToTheDisplayBufferAndLeavesAConsistentChain) {
  run([&] {
    MtxTexture m = fixture("menu/map", 2, 2, 640, 4, 1);
    m.menu_map = true;
    const std::vector<u8> chunk = datapack::mtxChunk(m);
    const u32 nloop = 640 * 4 / 16;
    QeResourceFile* f = restest::open(image(0, {{"map ", m}}));
    ASSERT_NE(f, nullptr);
    QeTexInfoRes* t = tex(f, "map ");
    QeMtxRes* img = QeTexImage(t);
    QeTex x = view(t);
    ASSERT_TRUE(x.Valid()) << x.Check();
    // The stored chunk shrank by the IMAGE tag and the pixels.
    EXPECT_EQ(img->GetDataSize(), chunk.size() - (nloop * 16 + 16));
    EXPECT_EQ(x.LastDmaAddr(), le::load32(chunk.data() + 28) - (nloop * 16 + 16));
    EXPECT_LE(x.LastDmaAddr() + 16, img->GetDataSize());
    // Pixels in the top byte of frame_1; the CLUT in a_buff.
    for (int y = 0; y < 4; ++y) {
      for (int xx = 0; xx < 640; xx += 7) {
        ASSERT_EQ(texel(0x1B, kFrame1, 10, xx, y), m.pixels[static_cast<std::size_t>(y * 640 + xx)]);
      }
    }
    u32 px, py;
    clutPos(256, 77, px, py);
    EXPECT_EQ(texel(0, kABuff, 1, static_cast<int>(px), static_cast<int>(py)), m.cluts[0][77]);
    QeTexInfoRes::Gs* g = t->GetGs();
    EXPECT_EQ(g->tex.BlockAddr(), kFrame1);
    EXPECT_EQ(g->tex.mode, 0x1Bu);
    EXPECT_TRUE(g->tex.locked);

    // Sending it again carries only the CLUT, to its own area; the chain ends inside its block.
    gs.memory().writePixel(0x1B, kFrame1, 10, 3, 0, 0xEE);
    trace.clear();
    ASSERT_EQ(t->SendTexture(), 1);
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
    ASSERT_FALSE(trace.tags.empty());
    EXPECT_EQ(trace.tags.back().tagAddress, ee::addr(img->GetData()) + x.LastDmaAddr());
    EXPECT_EQ(texel(0x1B, kFrame1, 10, 3, 0), 0xEEu);
    EXPECT_EQ(texel(0, g->clut.BlockAddr(), 1, static_cast<int>(px), static_cast<int>(py)), m.cluts[0][77]);
    EXPECT_EQ(QeTexTex0(t) & 0x3FFF, static_cast<u64>(kFrame1));
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(TextureTest, DamagedChainsAreRefusedAndFindTextureTakesTheFirst) {
  run([&] {
    MtxTexture good = fixture("dup/name", 4, 0, 64, 32, 0);
    std::vector<u8> bad = datapack::mtxChunk(good);
    le::store32(bad.data() + 28, static_cast<u32>(bad.size()) + 64);  // last tag past the chunk
    datapack::ResourceImage img;
    img.dir(datapack::resName("root"));
    img.chunk(QeResource::Mtx, datapack::resName("bad "), bad);
    img.chunk(QeResource::Mtx, datapack::resName("tex1"), datapack::mtxChunk(good));
    img.chunk(QeResource::Mtx, datapack::resName("tex2"), datapack::mtxChunk(good));
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    ASSERT_NE(f, nullptr);
    QeTexInfoRes* b = tex(f, "bad ");
    EXPECT_FALSE(b->GetGs()->valid);
    EXPECT_EQ(b->SendTexture(), 0);
    EXPECT_EQ(QeTexTex0(b), 0u);  // placeholder: zero TEX0
    EXPECT_NE(warnings().find("last DMA tag outside the chunk"), std::string::npos);
    // The damaged one shares the name but comes first in the list.
    EXPECT_EQ(FindTexture(name16("dup/name").data()), b);
    EXPECT_EQ(FindTexture(name16("dup/nam").data()), nullptr);
    EXPECT_TRUE(f->Release());
  });
}

// An image may store a chunk with the companion's type: it opens as a plain resource, whose
// bytes where a companion keeps its name and graphics part are whatever the block held.
TEST_F(TextureTest, ChunksStoredWithTheCompanionsTypeAreNoTextures) {
  run([&] {
    datapack::ResourceImage img;
    img.dir(datapack::resName("root"), kResFileShape);
    img.chunk(QeResource::TexInfo, datapack::resName("moji"), std::vector<u8>(64, 0));
    img.chunk(QeResource::TexInfo, datapack::resName("dg_f"), std::vector<u8>(64, 0));
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->FindResource(QeResource::TexInfo, datapack::resName("moji")), nullptr);
    EXPECT_EQ(FindTexture(std::string(16, '\0').data()), nullptr);
    QeYshRes::SetFile(f);
    EXPECT_EQ(moji_tex, nullptr);
    EXPECT_EQ(font_tex, nullptr);
    QeYshRes::file = nullptr;
    EXPECT_TRUE(f->Release());

    // A real font texture beside a stored "font" chunk: the name font is not taken from it.
    datapack::ResourceImage menu;
    menu.dir(datapack::resName("root"), kResFileShape);
    menu.chunk(QeResource::Mtx, datapack::resName("dg_f"),
               datapack::mtxChunk(fixture("ui/dg_f", 4, 0, 64, 32, 0)));
    menu.chunk(QeResource::TexInfo, datapack::resName("font"), std::vector<u8>(64, 0xEE));
    menu.end();
    QeResourceFile* m = restest::open(menu.bytes());
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->FindResource(QeResource::TexInfo, datapack::resName("font")), nullptr);
    QeYshRes::SetFile(m);
    EXPECT_EQ(font_tex, tex(m, "dg_f"));
    EXPECT_EQ(name_font_tex, nullptr);
    QeYshRes::file = nullptr;
    EXPECT_TRUE(m->Release());
  });
}

}  // namespace
}  // namespace gfxtest

namespace gfxtest {
namespace {

// Whether any of the areas overlaps blocks [at, at + blocks).
bool overlaps(const std::vector<QeVMem>& areas, std::size_t used, int at, int blocks) {
  for (std::size_t k = 0; k < used; ++k) {
    const QeVMem& a = areas[k];
    if (a.IsLinked() && a.BlockAddr() < at + blocks && at < a.BlockAddr() + a.Blocks()) return true;
  }
  return false;
}

// The character sheets are drawn every frame from the places their register words hold: when
// the texture space runs out, the other textures' old areas are taken, never the sheets' places
// (a sheet whose CLUT area went to another texture shows two glyphs of a texel at once), and
// sending a sheet again leaves it where it is. Once its file is released, its places are free.
TEST_F(TextureTest, TheCharacterSheetsPlacesAreNeverTakenWhileTheyAreInUse) {
  run([&] {
    QeResourceFile* f = restest::open(image(0, {{"moji", fixture("ui/moji", 1, 2, 64, 32, 2)},
                                                {"dg_f", fixture("ui/dg_f", 1, 2, 64, 32, 1)},
                                                {"othr", fixture("ui/othr", 1, 2, 64, 32, 1)}}));
    QeTexInfoRes* moji = tex(f, "moji");
    QeTexInfoRes* font = tex(f, "dg_f");
    QeTexInfoRes* other = tex(f, "othr");
    ASSERT_TRUE(moji && font && other);
    QeSetMojiTex(moji);
    QeSetFontTex(font);
    for (QeTexInfoRes* t : {moji, font, other}) t->SendTexture();
    struct Place {
      int at, blocks;
    };
    const Place places[] = {{moji->GetGs()->tex.BlockAddr(), moji->GetGs()->tex.Blocks()},
                            {moji->GetGs()->clut.BlockAddr(), moji->GetGs()->clut.Blocks()},
                            {font->GetGs()->tex.BlockAddr(), font->GetGs()->tex.Blocks()},
                            {font->GetGs()->clut.BlockAddr(), font->GetGs()->clut.Blocks()}};
    ASSERT_TRUE(other->GetGs()->clut.IsLinked());
    QeVMem::alloc_cnt += 16;  // every area placed so far is old
    std::vector<QeVMem> fill(4096);
    std::size_t used = 0;
    while (used < fill.size() && other->GetGs()->clut.IsLinked()) fill[used++].Alloc(256, 2);
    ASSERT_FALSE(other->GetGs()->clut.IsLinked()) << "the space never ran out";
    while (used < fill.size() && fill[used].Alloc(256, 2)) ++used;  // every gap filled
    for (const Place& p : places) EXPECT_FALSE(overlaps(fill, used, p.at, p.blocks)) << "block " << p.at;
    // A frame's Clear and the sheets sent again: still where their registers name them.
    QeVMem::Clear();
    for (QeTexInfoRes* t : {moji, font}) EXPECT_EQ(t->SendTexture(), 0);
    EXPECT_EQ(moji->GetGs()->tex.BlockAddr(), places[0].at);
    EXPECT_EQ(moji->GetGs()->clut.BlockAddr(), places[1].at);
    used = 0;
    while (used < fill.size() && fill[used].Alloc(256, 2)) ++used;
    for (const Place& p : places) EXPECT_FALSE(overlaps(fill, used, p.at, p.blocks)) << "block " << p.at;
    for (std::size_t k = 0; k < used; ++k) fill[k].Remove();
    // The file released with the sheets still set: their places are given back.
    EXPECT_TRUE(f->Release());
    used = 0;
    while (used < fill.size() && fill[used].Alloc(256, 2)) ++used;
    EXPECT_TRUE(overlaps(fill, used, places[1].at, places[1].blocks));
    for (std::size_t k = 0; k < used; ++k) fill[k].Remove();
    QeSetMojiTex(nullptr);
    QeSetFontTex(nullptr);
  });
}

// A new area list (a new session of the renderer, its heaps gone) forgets the held places
// without reaching into the old list.
TEST_F(TextureTest, ANewAreaListForgetsTheSheetsHeldPlaces) {
  run([&] {
    QeResourceFile* f = restest::open(image(0, {{"moji", fixture("ui/moji", 1, 2, 64, 32, 2)}}));
    QeTexInfoRes* moji = tex(f, "moji");
    ASSERT_TRUE(moji);
    QeSetMojiTex(moji);
    moji->SendTexture();
    ASSERT_TRUE(QeSheetPlacesHeld(moji));
    QeInitVMem();
    EXPECT_FALSE(QeSheetPlacesHeld(moji));
    int linked = 0;
    for (QeVMem* a = QeVMem::head; a; a = a->next) ++linked;
    EXPECT_EQ(linked, 5);  // the frames, the Z and A buffers and the font page
    EXPECT_TRUE(f->Release());
  });
}

}  // namespace
}  // namespace gfxtest
