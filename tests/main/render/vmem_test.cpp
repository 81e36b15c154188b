// The GS memory allocator: top-down placement, eviction by age, renumbering, emptying.
#include <cstring>
#include <deque>

#include "tests/main/render/gfx_fixture.h"

namespace gfxtest {
namespace {

struct Placed {
  int block, blocks, id;
};

// Links test areas at given places (lowest first) with given numbers.
std::deque<QeVMem> place(const std::vector<Placed>& areas) {
  std::deque<QeVMem> out(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    out[i].addr = static_cast<u32>(areas[i].block / 2);
    out[i].size = static_cast<u32>(areas[i].blocks / 2);
    out[i].alloc_id = static_cast<u32>(areas[i].id);
    out[i].AllocSamePlace();
  }
  return out;
}

TEST(QeVMemAlloc, PlacementAndEvictionTable) {
  struct Case {
    const char* what;
    int a_end;                  // end of the alpha buffer: the bottom of the texture space
    std::vector<Placed> areas;  // unlocked areas already there
    int alloc_cnt;
    int bytes, align;
    int result;
    int start;                  // expected block (when placed)
    int units;                  // expected recorded size
    std::vector<int> evicted;   // indices into areas
  };
  std::vector<Placed> ten_small;  // ids 1..11 in ascending blocks, 32 blocks each
  for (int i = 0; i < 11; ++i) ten_small.push_back({16000 + 32 * i, 32, i + 1});
  std::vector<Placed> one_large;  // id 3 is 64 blocks; the rest 32
  for (int i = 0, b = 16000; i < 10; ++i) {
    const int n = i == 2 ? 64 : 32;
    one_large.push_back({b, n, i + 1});
    b += n;
  }
  const std::vector<Case> cases = {
      {"empty space: top, aligned down", 14464, {}, 1, 768, 32, 1, 16320, 2, {}},
      {"0 bytes take one block", 14464, {}, 1, 0, 2, 1, 16350, 1, {}},
      {"3 blocks recorded as 2 units", 14464, {}, 1, 513, 2, 1, 16348, 2, {}},
      {"higher of two fitting gaps", 14464, {{16100, 100, 1}}, 2, 512, 2, 1, 16350, 1, {}},
      {"exact gap misaligned is skipped", 14464, {{16000, 240, 1}, {16256, 96, 2}}, 3, 4096, 32, 1, 15968, 8, {}},
      {"exact gap aligned enough is used", 14464, {{16000, 240, 1}, {16256, 96, 2}}, 3, 4096, 2, 1, 16240, 8, {}},
      {"old and large area evicted, not the smallest number", 16000, one_large, 20, 64 * 256, 32, 1, 16064, 32,
       {2}},
      {"only small areas: smallest numbers until it fits", 16000, ten_small, 11, 64 * 256, 32, 1, 16000, 32,
       {0, 1}},
      {"recent areas are not old victims", 16000, one_large, 5, 64 * 256, 32, 1, 16000, 32, {0, 1}},
      {"nothing fits even empty", 16000, ten_small, 11, 400 * 256, 32, 0, 0, 0,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"larger than the size field records", 0, {}, 1, 8192 * 2 * 256, 2, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout(c.a_end);
    if (c.a_end == 0) {  // only the font page: the whole memory below it is free
      QeVMem::frame_1.Remove();
      QeVMem::z_buff.Remove();
      QeVMem::a_buff.Remove();
      QeVMem::frame_0.size = 0;
    }
    std::deque<QeVMem> areas = place(c.areas);
    QeVMem::alloc_cnt = c.alloc_cnt;
    QeVMem a;
    EXPECT_EQ(a.Alloc(c.bytes, c.align), c.result);
    EXPECT_EQ(a.IsLinked(), c.result == 1);
    if (c.result) {
      EXPECT_EQ(a.BlockAddr(), c.start);
      EXPECT_EQ(static_cast<int>(a.size), c.units);
      EXPECT_EQ(static_cast<int>(a.alloc_id), c.alloc_cnt + 1);
      EXPECT_LT(a.BlockAddr() + a.Blocks(), kFont + 1);
      EXPECT_GE(a.BlockAddr(), a.prev->BlockAddr() + a.prev->Blocks());  // no overlap below
      EXPECT_LE(a.BlockAddr() + a.Blocks(), a.next->BlockAddr());        // nor above
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const bool gone = std::find(c.evicted.begin(), c.evicted.end(), static_cast<int>(i)) != c.evicted.end();
      EXPECT_EQ(areas[i].IsLinked(), !gone) << "area " << i;
    }
    // The list stays in address order from frame_0 to the font page.
    std::vector<const QeVMem*> l = linked();
    EXPECT_EQ(l.front(), &QeVMem::frame_0);
    EXPECT_EQ(l.back(), &QeVMem::font);
    for (std::size_t i = 1; i < l.size(); ++i) EXPECT_LE(l[i - 1]->BlockAddr(), l[i]->BlockAddr());
    a.Remove();
    for (QeVMem& x : areas) x.Remove();
  }
}

TEST(QeVMemAlloc, RenumberingAt511KeepsTheOrder) {
  layout(14464);
  std::deque<QeVMem> areas = place({{15000, 2, 100}, {15100, 2, 7}, {15200, 2, 300}, {15300, 2, 42}, {15400, 2, 250}});
  QeVMem::frame_1.alloc_id = 400;  // locked areas keep their numbers
  QeVMem::alloc_cnt = 510;
  QeVMem::IncAllocCnt();
  EXPECT_EQ(areas[1].alloc_id, 1u);
  EXPECT_EQ(areas[3].alloc_id, 2u);
  EXPECT_EQ(areas[0].alloc_id, 3u);
  EXPECT_EQ(areas[4].alloc_id, 4u);
  EXPECT_EQ(areas[2].alloc_id, 5u);
  EXPECT_EQ(QeVMem::alloc_cnt, 6);
  EXPECT_EQ(QeVMem::frame_1.alloc_id, 400u);
  for (QeVMem& x : areas) x.Remove();

  // 511 unlocked areas: the one nearest the tail goes, the rest are numbered 1 to 510.
  std::vector<Placed> many;
  for (int i = 0; i < 511; ++i) many.push_back({14464 + 2 * i, 2, 510 - i});
  std::deque<QeVMem> full = place(many);
  QeVMem::alloc_cnt = 510;
  QeVMem::IncAllocCnt();
  EXPECT_FALSE(full[510].IsLinked());
  EXPECT_EQ(full[509].alloc_id, 1u);
  EXPECT_EQ(full[0].alloc_id, 510u);
  EXPECT_EQ(QeVMem::alloc_cnt, 511);
  for (QeVMem& x : full) x.Remove();
}

TEST(QeVMemAlloc, ClearAndAllocABuffEmptyTheTextureSpace) {
  for (s32 mode : {FBMODE_INGAME, FBMODE_INMOVIE}) {
    SCOPED_TRACE(mode);
    layout();
    QeGfxDisp().fb_mode = mode;
    QeVMem t1, t2;
    ASSERT_EQ(QeGetTexMem(&t1, 4096, 64, 16, 0, "tex one\0\0\0\0\0\0\0\0"), 1);
    ASSERT_EQ(QeGetClutMem(&t2, 64, 16, 1, 0, "clut one\0\0\0\0\0\0\0"), 1);
    EXPECT_TRUE(t2.is_clut);
    EXPECT_EQ(t2.BlockAddr() % 2, 0);

    QeVMem::Clear();
    EXPECT_EQ(QeVMem::alloc_cnt, 1);
    EXPECT_EQ(linked(), (std::vector<const QeVMem*>{&QeVMem::frame_0, &QeVMem::frame_1, &QeVMem::z_buff,
                                                    &QeVMem::font}));

    ASSERT_EQ(t1.Alloc(4096, 32), 1);
    QeVMem::AllocABuff();
    EXPECT_FALSE(t1.IsLinked());
    EXPECT_EQ(QeVMem::alloc_cnt, 1);
    EXPECT_EQ(QeVMem::a_buff.IsLinked(), mode == FBMODE_INGAME);
    if (mode == FBMODE_INGAME) {
      EXPECT_EQ(QeVMem::z_buff.next, &QeVMem::a_buff);
    }
  }
  QeGfxDisp() = QeGfxDisplay{};
}

TEST(QeVMemAlloc, TextureSizesWidenForSpreadLayouts) {
  struct Case {
    int psm, w, h, bytes, blocks;
  };
  for (const Case& c : {Case{0x14, 128, 16, 1024, 32}, Case{0x14, 128, 64, 4096, 32}, Case{0x13, 128, 32, 4096, 64},
                        Case{0x13, 32, 64, 2048, 16}, Case{0x00, 256, 16, 16384, 128}, Case{0x00, 64, 64, 16384, 64}}) {
    SCOPED_TRACE(testing::Message() << c.psm << " " << c.w << "x" << c.h);
    layout(14464);
    QeVMem a;
    ASSERT_EQ(QeGetTexMem(&a, c.bytes, c.w, c.h, c.psm, "0123456789abcdef"), 1);
    EXPECT_EQ(a.Blocks(), c.blocks);
    EXPECT_EQ(a.BlockAddr() % 32, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.name), 16), "0123456789abcdef");
    a.Remove();
  }
}

}  // namespace
}  // namespace gfxtest

namespace gfxtest {
namespace {

class ClearVRamTest : public GfxTest {};

TEST_F(ClearVRamTest, ZeroesAllMemoryAndCarriesOnAfterATimeOut) {
  run([&] {
    for (int block : {0, 4480, 9000, 16383}) gs.memory().writePixel(0, static_cast<u32>(block), 1, 3, 1, 0xDEADBEEF);
    dmac.stallPaths(0x123, 1);  // the first path wait times out
    QeVMem::ClearVRam();
    for (int block : {0, 4480, 9000, 16383}) EXPECT_EQ(texel(0, block, 1, 3, 1), 0u) << block;
    EXPECT_NE(warnings().find("DmaTimeOut[123:qevmem.cpp:"), std::string::npos) << warnings();
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
  });
}

}  // namespace
}  // namespace gfxtest

namespace gfxtest {
namespace {

class TexSpanTest : public GfxTest {
 protected:
  // Uploads a w x h image of `fill` bytes at the area's block through the GS image transfer,
  // with the buffer width the sample's texture data gives (its width in 64 pixels).
  void upload(const QeVMem& a, int w, int h, int psm, u8 fill) {
    const int bytes = w * h * bitsOf(psm) / 8;
    void* buf = QeGetMem(bytes, MEM_WORK, nullptr);
    ASSERT_NE(buf, nullptr);
    std::memset(buf, fill, static_cast<std::size_t>(bytes));
    alignas(16) sceGsLoadImage li;
    sceGsSetDefLoadImage(&li, a.BlockAddr(), w / 64, psm, 0, 0, w, h);
    FlushCache(0);
    ASSERT_EQ(sceGsExecLoadImage(&li, buf), 0);
    sceGsSyncPath(0, 0);
    QeFreeMem(buf);
  }
  static int bitsOf(int psm) { return psm == 0x14 ? 4 : psm == 0x13 ? 8 : psm == 0x02 ? 16 : 32; }
};

// Every texture's upload stays inside its reservation: the area placed right below it keeps
// its contents and no byte outside the two is written.
TEST_F(TexSpanTest, UploadsStayInsideTheirReservation) {
  struct Case {
    int psm, w, h;
    int blocks;  // expected reservation
  };
  const Case cases[] = {
      {0x14, 1024, 32, 236},  // the glyph sheet: 64 blocks of bytes over 8 pages
      {0x14, 128, 16, 32},    // the widening table's shapes: the table gives more
      {0x14, 128, 64, 32},
      {0x13, 128, 16, 22},    // here and at 256 x 16 the table's doubling falls short
      {0x13, 128, 32, 64},
      {0x13, 32, 64, 16},
      {0x13, 256, 32, 64},
      {0x13, 256, 16, 54},
      {0x00, 256, 16, 128},
      {0x14, 256, 32, 44},    // half a page row in each of two pages
      {0x14, 64, 64, 8},
      {0x13, 64, 16, 6},
      {0x02, 64, 32, 16},
      {0x00, 64, 64, 64},
      {0x00, 16, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.psm << std::dec << " " << c.w << "x" << c.h);
    std::memset(gs.memory().bytes(), 0, console::gs::LocalMemory::kBytes);
    run([&] {
      layout(14464);
      const int bytes = c.w * c.h * bitsOf(c.psm) / 8;
      QeVMem tex, below;
      ASSERT_EQ(QeGetTexMem(&tex, bytes, c.w, c.h, c.psm, "texture\0\0\0\0\0\0\0\0\0"), 1);
      ASSERT_EQ(QeGetTexMem(&below, 64 * 32 * 4, 64, 32, 0, "below\0\0\0\0\0\0\0\0\0\0\0"), 1);
      EXPECT_EQ(tex.Blocks(), c.blocks);
      EXPECT_EQ(below.next, &tex);
      upload(below, 64, 32, 0, 0x5A);
      upload(tex, c.w, c.h, c.psm, 0xFF);
      const u8* m = static_cast<const console::gs::Gs&>(gs).memory().bytes();
      const int t0 = tex.BlockAddr() * 256, t1 = t0 + tex.Blocks() * 256;
      const int b0 = below.BlockAddr() * 256, b1 = b0 + 32 * 256;
      int outside = 0, neighbour = 0;
      for (int i = 0; i < (16384 * 256); ++i) {
        if (i >= t0 && i < t1) continue;
        if (i >= b0 && i < b1) {
          neighbour += m[i] != 0x5A;
        } else {
          outside += m[i] != 0;
        }
      }
      EXPECT_EQ(neighbour, 0);
      EXPECT_EQ(outside, 0);
      below.Remove();
      tex.Remove();
    });
  }
}

}  // namespace
}  // namespace gfxtest
