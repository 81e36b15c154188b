// The still-picture player: upload and feed lists against hand-worked tags, the limits it
// refuses, and playback through the IPU into video memory.
#include "main/movie/movie_ipicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "console/dma/dma.h"
#include "console/gs/gs.h"
#include "console/ipu/ipu.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/ee/log_capture.h"
#include "tests/console/ipu/ipu_fixture.h"
#include "tools/datapack/mpeg_intra.h"

namespace {


// Blocks carved from the top of main memory for the switcher and the work record.
struct Hooks {
  static inline u32 next = 0;
  static inline int frees = 0;
  static void* alloc(int size) {
    u8* p = ee::mainMemory() + next;
    next += (static_cast<u32>(size) + 63u) & ~63u;
    return p;
  }
  static void release(void*) { ++frees; }
};

class Player : public ::testing::Test {
 protected:
  // Runs body on the console's main thread with the hooks set, and ends any player it left.
  void onConsole(const std::function<void()>& body) {
    s.run([&] {
      Hooks::next = ee::mainMemorySize() - (8u << 20);
      Hooks::frees = 0;
      sa_task_start();
      movie_memory_func_set(Hooks::alloc, Hooks::release);
      sceDmaReset(1);
      body();
      if (movie_task_buff) ipicture_movie_end();
      sa_task_start();
      movie_memory_func_set(nullptr, nullptr);
    });
  }
  // The movie file copied to main memory at 0x200000.
  u8* place(const std::vector<u8>& file) {
    u8* p = ee::ptr<u8>(0x200000, file.size());
    std::memcpy(p, file.data(), file.size());
    return p;
  }
  // Reads a w x h rectangle of 32-bit pixels at block `vram` back from the GS.
  std::vector<u8> readBack(int vram, int w, int h) {
    std::vector<u8> out(std::size_t(w) * h * 4);
    u8* buf = ee::ptr<u8>(0x1000000, out.size());
    sceGsStoreImage si;
    sceGsSetDefStoreImage(&si, vram, (w + 63) / 64, SCE_GS_PSMCT32, 0, 0, w, h);
    sceGsExecStoreImage(&si, buf);
    std::memcpy(out.data(), buf, out.size());
    return out;
  }

  eetest::Scenario s;
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
};

// Source pictures and their movie: chunks of the given picture counts, 32 x 16 pixels.
struct Movie {
  std::vector<datapack::RgbImage> sources;
  std::vector<u8> file;
};
Movie makeMovie(std::vector<int> chunkPictures, u8 framerate, int w = 32, int h = 16) {
  Movie m;
  datapack::IntraOptions o;
  o.vlcOne = true;  // the player always sets the B-15 bit
  std::vector<datapack::MovieChunk> chunks;
  int n = 0;
  for (int c : chunkPictures) {
    datapack::MovieChunk ch;
    for (int i = 0; i < c; ++i, ++n) {
      m.sources.push_back(ipuTest::sourcePicture(w, h, n * 5));
      ch.pictures.push_back(datapack::encodeIntraPicture(m.sources.back(), o));
    }
    chunks.push_back(ch);
  }
  m.file = datapack::movieFile(datapack::intraCtrl(o), framerate, static_cast<u16>(w), static_cast<u16>(h), chunks);
  return m;
}

// PSNR of a read-back raster against a source.
double rasterPsnr(const datapack::RgbImage& src, const std::vector<u8>& raster) {
  std::vector<u8> mbs(std::size_t(src.w / 16) * (src.h / 16) * 1024);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x)
      std::memcpy(&mbs[(std::size_t(y / 16) * (src.w / 16) + x / 16) * 1024 + ((y % 16) * 16 + x % 16) * 4],
                  &raster[(std::size_t(y) * src.w + x) * 4], 4);
  return ipuTest::psnr(src, mbs.data());
}

TEST_F(Player, UploadListForWidth120) {
  onConsole([&] {
    u32* tags = ee::ptr<u32>(0x300000, 4 * (5 + 6 * 7));
    const u8* image = ee::ptr<u8>(0x400000);
    setLoadImageTagsGeneraliPicture(tags, image, 1024, 120, 16, 0x2300, SCE_GS_PSMCT32, 0, 0);
    // Head: cnt 3; A+D tag of 2 loops; BITBLTBUF (base 0x2300, width 2, 32-bit both); TRXREG.
    EXPECT_EQ(tags[0], 0x10000003u);
    EXPECT_EQ(tags[4], 2u);
    EXPECT_EQ(tags[5], 0x10000000u);
    EXPECT_EQ(tags[6], 0xEu);
    EXPECT_EQ(tags[8], 0u);
    EXPECT_EQ(tags[9], 0x2300u | 2u << 16);
    EXPECT_EQ(tags[10], 0x50u);
    EXPECT_EQ(tags[12], 16u);
    EXPECT_EQ(tags[13], 16u);
    EXPECT_EQ(tags[14], 0x52u);
    // Seven macroblocks: cnt 4, TRXPOS x = 16 j, TRXDIR 0, IMAGE 64 (EOP on the last), ref 64.
    for (u32 j = 0; j < 7; ++j) {
      const u32* q = tags + 16 + 24 * j;
      SCOPED_TRACE(j);
      EXPECT_EQ(q[0], 0x10000004u);
      EXPECT_EQ(q[9], 16 * j);
      EXPECT_EQ(q[10], 0x51u);
      EXPECT_EQ(q[14], 0x53u);
      EXPECT_EQ(q[16], 64u | (j == 6 ? 0x8000u : 0u));
      EXPECT_EQ(q[17], 0x08000000u);
      EXPECT_EQ(q[20], 0x30000040u);
      EXPECT_EQ(q[21], 0x400000u + 1024 * j);
    }
    EXPECT_EQ(tags[16 + 24 * 7], 0x70000000u);
  });
}

TEST_F(Player, FeedListSplitsAtTheEntrySizeAndEndsWithRefe) {
  onConsole([&] {
    u32* tags = ee::ptr<u32>(0x300000, 32);
    setToIPUtags(tags, ee::ptr<u8>(0x400000), 2 * 0xFFFF0u + 0x25);
    EXPECT_EQ(tags[0], 0x3000FFFFu);
    EXPECT_EQ(tags[1], 0x400000u);
    EXPECT_EQ(tags[4], 0x3000FFFFu);
    EXPECT_EQ(tags[5], 0x400000u + 0xFFFF0u);
    EXPECT_EQ(tags[8], 0x00000003u);  // 0x25 bytes: three units, refe
    EXPECT_EQ(tags[9], 0x400000u + 2 * 0xFFFF0u);
  });
}

TEST(PlayerPack, Rgb32To24DropsAlpha) {
  u8 px[16] = {1, 2, 3, 0x80, 4, 5, 6, 0x80, 7, 8, 9, 0x80, 10, 11, 12, 0x80};
  rgb32_to_24_asm(px, 4);
  const u8 want[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(std::memcmp(px, want, 12), 0);
}

TEST_F(Player, RefusesMovieDataOutsideItsLimits) {
  const Movie good = makeMovie({1}, 1);
  auto with = [&](std::function<void(std::vector<u8>&)> f) {
    std::vector<u8> v = good.file;
    f(v);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<u8> file;
  };
  const Case cases[] = {
      {"framerate 0", with([](auto& v) { v[4] = 0; })},
      {"833 macroblocks", with([](auto& v) { v[12] = 0x10; v[13] = 0x34; v[14] = 16; v[15] = 0; })},  // 0x3410 = 833 x 16
      {"size2 past the file", with([](auto& v) { v[36] = 0xF0; v[37] = 0xFF; })},
      {"first chunk is the end chunk", with([](auto& v) { v.erase(v.begin() + 32, v.end() - 16); })},
      {"no end chunk", with([](auto& v) { v.resize(v.size() - 16); })},
      {"more than 8 feed entries", with([](auto& v) { v[36] = 0; v[37] = 0; v[38] = 0x80; v[39] = 0; v.resize(32 + 16 + 0x800000 + 16); })},
      {"shorter than a header", std::vector<u8>(good.file.begin(), good.file.begin() + 20)},
  };
  onConsole([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      u8* p = place(c.file);
      EXPECT_NE(ipicture_movie_check(p, static_cast<u32>(c.file.size())), nullptr);
      EXPECT_EQ(ipicture_movie_init(0, p, 0x2300, static_cast<u32>(c.file.size())), -1);
      EXPECT_EQ(movie_task_buff, nullptr);
      EXPECT_EQ(movie_buff_iPicture, nullptr);
      ipicture_movie_start();
      ipicture_movie_ctrl();  // nothing to run
    }
    u8* p = place(good.file);
    EXPECT_EQ(ipicture_movie_init(0, p, 0x2300, static_cast<u32>(good.file.size())), 0);
  });
}

TEST_F(Player, ModeBitsAndCallsBeforeInit) {
  const Movie m = makeMovie({1}, 1);
  struct Case {
    int mode;
    s32 rgb, dte;
    u32 status;
  };
  const Case cases[] = {{0x804, 1, 1, 0}, {0x004, 0, 0, 0}, {0x800, 1, 0, 0}, {0x002, 0, 0, 2}};
  onConsole([&] {
    ipicture_movie_start();  // before init: nothing happens
    ipicture_movie_ctrl();
    EXPECT_EQ(movie_buff_iPicture, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mode);
      ASSERT_EQ(ipicture_movie_init(c.mode, place(m.file), 0x2300, static_cast<u32>(m.file.size())), 0);
      EXPECT_EQ(movie_buff_iPicture->rgb_mode, c.rgb);
      EXPECT_EQ(movie_buff_iPicture->dte, c.dte);
      EXPECT_EQ(movie_buff_iPicture->status, c.status);
      EXPECT_EQ(movie_buff_iPicture->vram_adr[0], 0x2300u);
      EXPECT_EQ(movie_buff_iPicture->vram_adr[1], 0x2300u);
      ipicture_movie_end();
      EXPECT_EQ(movie_task_buff, nullptr);
    }
    EXPECT_EQ(Hooks::frees, 8);  // each end gives back the switcher and the work record
  });
}

TEST_F(Player, PlaysEachPictureForFramerateAndWrapsWithStatusBit) {
  // Chunk A holds three pictures (FDEC after the first two), chunk B one (no FDEC).
  const Movie m = makeMovie({3, 1}, 2);
  onConsole([&] {
    ASSERT_EQ(ipicture_movie_init(2, place(m.file), 0x2300, static_cast<u32>(m.file.size())), 0);
    console::ipu::Unit& ipu = *console::ipu::Unit::current();
    const u32 fdecs0 = ipu.stats().fdecs, idecs0 = ipu.stats().idecs;
    ipicture_movie_ctrl();  // set-up, waits for start
    ipicture_movie_ctrl();
    EXPECT_EQ(ipu.stats().idecs, idecs0);
    ipicture_movie_start();
    ipicture_movie_ctrl();  // the first decode starts and waits two passes
    EXPECT_EQ(ipu.stats().idecs, idecs0 + 1);
    EXPECT_EQ(movie_buff_iPicture->ready, 0);
    // Pictures shown in turn: 0, 1, 2 (chunk A), 3 (chunk B), then 0 again.
    const int expect[] = {0, 1, 2, 3, 0};
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      ipicture_movie_ctrl();  // framerate 2: this pass only waits
      EXPECT_EQ(ipu.stats().idecs, idecs0 + 1 + k);
      ipicture_movie_ctrl();  // the upload, and the next picture's decode
      EXPECT_EQ(ipu.stats().idecs, idecs0 + 2 + k);
      EXPECT_EQ(movie_buff_iPicture->ready, 1);
      EXPECT_GE(rasterPsnr(m.sources[static_cast<std::size_t>(expect[k])], readBack(0x2300, 32, 16)), 30.0);
      // The end chunk wraps in the pass that showed the last picture.
      EXPECT_EQ(movie_buff_iPicture->status & 1, k >= 3 ? 1u : 0u);
    }
    // FDEC after chunk A's first and second pictures, none in chunk B, then A's first again.
    EXPECT_EQ(ipu.stats().fdecs - fdecs0, 3u);
    EXPECT_EQ(movie_buff_iPicture->status, 3u);  // wrapped; bit 1 from mode 2
    EXPECT_EQ(movie_buff_iPicture->frame_no, 1);
    EXPECT_EQ(ipu.stats().errors, 0u);
  });
}

TEST_F(Player, SixteenBitModeIsRefusedAndDrawsNothing) {
  const Movie m = makeMovie({1}, 1);
  onConsole([&] {
    ASSERT_EQ(ipicture_movie_init(0x800, place(m.file), 0x2300, static_cast<u32>(m.file.size())), 0);
    std::memset(ee::ptr<u8>(0x1000000, 2048), 0, 2048);
    ipicture_movie_ctrl();
    ipicture_movie_start();
    ipicture_movie_ctrl();
    ipicture_movie_ctrl();
    EXPECT_TRUE(DGET_IPU_CTRL() & IPU_CTRL_ECD);
    const std::vector<u8> px = readBack(0x2300, 32, 16);
    EXPECT_EQ(px[0], 0);  // nothing uploaded
    EXPECT_EQ(px[3], 0);
  });
}

}  // namespace
