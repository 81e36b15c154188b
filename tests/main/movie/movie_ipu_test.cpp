// The streamed movie player: playback through the three stream buffers from a file and from
// the disc, the carried bytes of a unit that straddles reads, the sound queues, the reader
// stop, a tray opened mid-read, the expected sums, and the movies it refuses.
#include "main/movie/movie_ipu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/gs/gs.h"
#include "console/iop/iop.h"
#include "console/iop/sound.h"
#include "console/ipu/ipu.h"
#include "console/sif/sif.h"
#include "main/core/core.h"
#include "main/core/mcb.h"
#include "main/sound/kvs.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/ee/log_capture.h"
#include "tests/console/io/io_fixture.h"
#include "tests/console/ipu/ipu_fixture.h"
#include "tools/datapack/movie_stream.h"
#include "tools/datapack/mpeg_intra.h"

namespace {

constexpr int kW = 32, kH = 16;

// The allocation hook: the element heap, with what was asked for kept.
struct Alloc {
  static inline std::vector<int> sizes;
  static inline int live = 0;
  static void* get(int size) {
    sizes.push_back(size);
    void* p = QeGetMem(static_cast<u32>(size), MEM_WORK, "movie stuff");
    if (p) ++live;
    return p;
  }
  static void put(void* p) {
    --live;
    QeFreeMem(p);
  }
};

struct MovieSpec {
  int units = 3;
  u32 padBytes = 0;  // zeros after each picture's end code (they make a unit large)
  int pcmPerUnit = 0;
  int ac3Frames = 0;  // AC-3 frames a unit (0: none)
};

struct Built {
  std::vector<datapack::RgbImage> sources;
  std::vector<u8> file;
};

Built build(const MovieSpec& m, const std::function<void(int, datapack::MovieStreamUnit&)>& edit = {}) {
  Built b;
  datapack::IntraOptions o;
  std::vector<datapack::MovieStreamUnit> units;
  for (int i = 0; i < m.units; ++i) {
    datapack::MovieStreamUnit u;
    for (int p = 0; p < m.pcmPerUnit; ++p) {
      datapack::MovieStreamChunk c;
      c.kind = datapack::MovieStreamChunk::pcm;
      c.data = datapack::pcmPacket(std::vector<s16>(6400, static_cast<s16>(i * 10 + p)), {});
      u.chunks.push_back(c);
    }
    if (m.ac3Frames) {
      datapack::MovieStreamChunk c;
      c.kind = datapack::MovieStreamChunk::ac3;
      c.data.assign(std::size_t(m.ac3Frames) * 0x700, 0);
      u.chunks.push_back(c);
    }
    b.sources.push_back(ipuTest::sourcePicture(kW, kH, i * 7));
    datapack::MovieStreamChunk pic;
    pic.data = datapack::encodeIntraPicture(b.sources.back(), o);
    pic.padAfter = m.padBytes;
    pic.ctrl = datapack::intraCtrl(o) | 1u << 24;
    u.chunks.push_back(pic);
    if (edit) edit(i, u);
    units.push_back(u);
  }
  b.file = datapack::movieStreamFile(kW, kH, units);
  return b;
}

u32 rd32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
void wr32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}

class MoviePlayer : public iotest::RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    console::cdvd::reset();
    soundOptions.hostAudio = false;
  }
  void TearDown() override {
    console::cdvd::reset();
    RootFixture::TearDown();
  }

  // Runs body on the console's main thread with heaps, the sound module and the hooks set.
  void onConsole(const std::function<void()>& body) {
    console::iop::registerSoundModule(iop, soundOptions);
    s.run([&] {
      QeInitHeaps();
      KvsSysReset();
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kSoundModulePath, 0, nullptr), 0);
      ASSERT_NE(KvsStartIopSound(0), 0u);
      sceCdInit(SCECdINIT);
      sa_task_start();
      Alloc::sizes.clear();
      Alloc::live = 0;
      sceDmaReset(1);
      const IPU_MOVIE saved = ipu_movie;
      ipu_movie.memory_func_set(Alloc::get, Alloc::put);
      body();
      ipu_movie = saved;
      movie_memory_func_set(nullptr, nullptr);
      sa_task_start();
      KvsReportStandbyStatus(1);
      KvsIopCommandSend();
      while (KvsIsBound() && KvsReportStandbyStatus(0)) sceGsSyncV(0);
    });
  }

  // One displayed frame: the owner's order (db, ctrl), then a field.
  void frame() {
    ipu_movie.db ^= 1;
    ipu_movie.ctrl();
    sceGsSyncV(0);
  }

  // Plays until the end (or `limit` frames) and keeps a hash of every picture shown.
  std::vector<u64> play(int limit = 400) {
    std::vector<u64> shown;
    int last = -1;
    for (int i = 0; i < limit && !ipu_movie.sync(); ++i) {
      frame();
      if ((ipu_movie.status & IPU_MOVIE_PICTURE) && ipu_movie.frame_no != last) {
        last = ipu_movie.frame_no;
        shown.push_back(screenHash());
      }
    }
    return shown;
  }

  std::vector<u8> readBack() {
    std::vector<u8> out(std::size_t(kW) * kH * 4);
    u8* buf = static_cast<u8*>(QeGetMem(static_cast<u32>(out.size()), MEM_WORK, "read back"));
    sceGsStoreImage si;
    // The picture just decoded: `db` 1 places it in the second buffer, 480 lines (init's
    // vram_ofs) below the first.
    sceGsSetDefStoreImage(&si, 0, 1, SCE_GS_PSMCT32, 0, (ipu_movie.db & 1) * 480, kW, kH);
    sceGsExecStoreImage(&si, buf);
    std::memcpy(out.data(), buf, out.size());
    QeFreeMem(buf);
    return out;
  }
  u64 screenHash() {
    u64 h = 1469598103934665603ull;
    for (u8 c : readBack()) h = (h ^ c) * 1099511628211ull;
    return h;
  }
  // PSNR of the screen against source picture i.
  double screenPsnr(const datapack::RgbImage& src) {
    const std::vector<u8> raster = readBack();
    std::vector<u8> mbs(std::size_t(kW / 16) * (kH / 16) * 1024);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        std::memcpy(&mbs[(std::size_t(y / 16) * (kW / 16) + x / 16) * 1024 + ((y % 16) * 16 + x % 16) * 4],
                    &raster[(std::size_t(y) * kW + x) * 4], 4);
    return ipuTest::psnr(src, mbs.data());
  }

  void startFile(const std::vector<u8>& file, const char* name = "host0:MOV.DAT") {
    put(std::string("host0/") + (std::strchr(name, ':') + 1), std::string(file.begin(), file.end()));
    pendingName = name;
  }
  // Puts the movie (and its sums) on the disc.
  void startDisc(const std::vector<u8>& file, const std::vector<u8>& sums = {}) {
    put("cdrom0/MOV.DAT", std::string(file.begin(), file.end()));
    if (!sums.empty()) put("cdrom0/OPN.SUM", std::string(sums.begin(), sums.end()));
  }
  u32 discSector() {
    sceCdInit(SCECdINIT);
    CdFile f;
    EXPECT_EQ(sceCdSearchFile(&f, "\\MOV.DAT;1"), 1);
    return f.lsn;
  }
  void init(bool disc, u32 sector = 0) {
    static char dummy[] = "dummy";
    ipu_movie.init(disc ? 1 : 0, disc ? dummy : pendingName.data(), sector, 480, 0);
    ipu_movie.start();
  }
  void finish() {
    ipu_movie.end();
    EXPECT_EQ(Alloc::live, 0);
  }

  eetest::Scenario s;
  console::iop::Iop iop;
  console::iop::SoundOptions soundOptions;
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  std::string pendingName;
};

// Whole movies from a file: one buffer, two buffers, units straddling reads. Every unit is
// shown once, in order, and the last is unit end_frame - 1.
TEST_F(MoviePlayer, PlaysEveryUnitThroughTheBuffers) {
  struct Case {
    const char* name;
    MovieSpec spec;
  } cases[] = {
      {"one buffer", {3, 0, 0, 0}},
      {"two buffers", {4, 0x70000, 0, 0}},
      {"units straddling reads", {7, 0x40700, 0, 0}},
  };
  onConsole([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Built b = build(c.spec);
      startFile(b.file);
      eetest::LogCapture log;
      init(false);
      std::vector<double> quality;
      int last = -1;
      for (int i = 0; i < 300 && !ipu_movie.sync(); ++i) {
        frame();
        if ((ipu_movie.status & IPU_MOVIE_PICTURE) && ipu_movie.frame_no != last) {
          EXPECT_EQ(ipu_movie.frame_no, last + 1);
          last = ipu_movie.frame_no;
          quality.push_back(screenPsnr(b.sources[static_cast<std::size_t>(last)]));
        }
      }
      EXPECT_EQ(ipu_movie.sync(), 1);
      EXPECT_EQ(last, c.spec.units - 1);
      ASSERT_EQ(quality.size(), static_cast<std::size_t>(c.spec.units));
      for (double q : quality) EXPECT_GT(q, 30.0);
      EXPECT_TRUE(ipu_movie.status & IPU_MOVIE_READEND);
      frame();
      EXPECT_TRUE(ipu_movie.status & IPU_MOVIE_PARKED);
      EXPECT_NE(log.tty().find("=== MOVIE PLAYEND ==="), std::string::npos);
      EXPECT_EQ(log.tty().find("Sync Wait"), std::string::npos) << log.tty();
      finish();
    }
  });
}

// A short movie starts as soon as the reader has closed the file, not after three buffers.
TEST_F(MoviePlayer, ShortMovieStartsOnceTheFileIsClosed) {
  const Built b = build({2, 0, 0, 0});
  startFile(b.file);
  onConsole([&] {
    init(false);
    int passes = 0;
    while (!(ipu_movie.status & IPU_MOVIE_BUFFERED) && passes < 100) {
      EXPECT_FALSE(ipu_movie.status & IPU_MOVIE_PICTURE);
      frame();
      ++passes;
    }
    EXPECT_TRUE(ipu_movie.status & IPU_MOVIE_READEND);
    EXPECT_EQ(ipu_movie_refusal(), nullptr) << ipu_movie_refusal();
    EXPECT_EQ(ipu_movie.end_frame, 2);
    finish();
  });
}

// Entry end_frame + 1 of the table is read by the reader's search and never changes it.
TEST_F(MoviePlayer, TableEntryAfterTheLastChangesNothing) {
  Built b = build({3, 0, 0, 0});
  std::vector<std::vector<u64>> runs;
  onConsole([&] {
    for (u32 extra : {0u, 0xFFFFFFF0u}) {
      std::vector<u8> f = b.file;
      if (extra) wr32(f.data() + 48 + 4 * 4, extra);
      startFile(f);
      init(false);
      runs.push_back(play());
      finish();
    }
  });
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].size(), 3u);
  EXPECT_EQ(runs[0], runs[1]);
}

// The disc path and the file path show the same pictures; a tray opened in the middle of a
// read makes the reader read the same sectors again.
TEST_F(MoviePlayer, DiscAndFileShowTheSameFrames) {
  const Built b = build({7, 0x40700, 0, 0});
  std::vector<u64> fromFile, fromDisc, afterTray;
  startFile(b.file);
  startDisc(b.file);
  onConsole([&] {
    init(false);
    fromFile = play();
    finish();
    init(true, discSector());
    fromDisc = play();
    EXPECT_TRUE(ipu_movie.status & IPU_MOVIE_READEND);
    finish();
    eetest::LogCapture log;
    init(true, discSector());
    for (int i = 0; i < 3; ++i) frame();
    console::cdvd::holdReads(true);
    for (int i = 0; i < 200 && sceCdSync(1) == 0; ++i) frame();
    ASSERT_EQ(sceCdSync(1), 1);  // a read waits in the drive
    console::cdvd::setTrayOpen(true);
    console::cdvd::holdReads(false);
    for (int i = 0; i < 5; ++i) frame();
    console::cdvd::setTrayOpen(false);
    afterTray = play(2000);
    EXPECT_NE(log.tty().find("err sceCdRead()"), std::string::npos) << log.tty();
    finish();
  });
  EXPECT_EQ(fromFile.size(), 7u);
  EXPECT_EQ(fromFile, fromDisc);
  EXPECT_EQ(fromFile, afterTray);
}

// The expected sums: the right ones pass silently; wrong ones are re-read eight times and
// then accepted with a log line, so the movie still ends.
TEST_F(MoviePlayer, ExpectedSumsVerifyReadsAfterTheFirstPicture) {
  const Built b = build({5, 0xF0000, 0, 0});  // one unit a buffer: reads 4 and 5 come late
  std::vector<u8> sums = datapack::movieSumFile(b.file);
  ASSERT_EQ(rd32(sums.data()), 5u);
  std::vector<u8> wrong = sums;
  wr32(wrong.data() + 4 + 4 * 4, rd32(wrong.data() + 4 + 4 * 4) ^ 1);
  onConsole([&] {
    for (const auto* table : {&sums, &wrong}) {
      SCOPED_TRACE(table == &sums ? "right sums" : "wrong sum");
      startDisc(b.file, *table);
      eetest::LogCapture log;
      init(true, discSector());
      EXPECT_EQ(movie_check_sum_count(), 5);
      EXPECT_EQ(play(3000).size(), 5u);
      const bool isWrong = table == &wrong;
      EXPECT_EQ(log.tty().find("err sceCdRead()") != std::string::npos, isWrong) << log.tty();
      EXPECT_EQ(log.tty().find("accepted after 8 sum mismatches") != std::string::npos, isWrong);
      finish();
    }
  });
}

// A reader stop leaves the decoder in its wait with the last picture on screen; sync stays 0
// and the caller sees the closed file.
TEST_F(MoviePlayer, ReaderStopLeavesTheLastPicture) {
  const Built b = build({5, 0xF0000, 0, 0});
  startFile(b.file);
  onConsole([&] {
    eetest::LogCapture log;
    init(false);
    while (!(ipu_movie.status & IPU_MOVIE_PICTURE)) frame();
    ipu_movie.status |= IPU_MOVIE_READSTOP;
    for (int i = 0; i < 60; ++i) {
      frame();
      EXPECT_EQ(ipu_movie.sync(), 0);
    }
    EXPECT_TRUE(ipu_movie.status & IPU_MOVIE_READEND);
    EXPECT_FALSE(ipu_movie.status & IPU_MOVIE_PLAYEND);
    EXPECT_EQ(ipu_movie.frame_no, 2);
    EXPECT_GT(screenPsnr(b.sources[2]), 30.0);
    EXPECT_NE(log.tty().find("Sync Wait !!!"), std::string::npos);
    finish();
  });
}

// The sound queues: pcm_mode 1 takes no AC-3 memory; the fifth PCM packet queued before the
// first is sent is dropped; AC-3 mode has its buffers.
TEST_F(MoviePlayer, SoundQueuesAndTheirMemory) {
  struct Case {
    const char* name;
    int pcmMode;
    MovieSpec spec;
    bool overflow;
  } cases[] = {
      {"pcm only", 1, {3, 0, 1, 4}, false},
      {"five packets at once", 1, {2, 0, 5, 0}, true},
      {"ac-3", 0, {3, 0, 1, 4}, false},
  };
  onConsole([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Built b = build(c.spec);
      startFile(b.file);
      Alloc::sizes.clear();
      eetest::LogCapture log;
      ipu_movie.pcm_mode = c.pcmMode;
      init(false);
      EXPECT_EQ(play().size(), static_cast<std::size_t>(c.spec.units));
      auto count = [&](int size) {
        int n = 0;
        for (int s : Alloc::sizes) n += s >= size && s < size + 64 + 1;
        return n;
      };
      EXPECT_EQ(count(0x2A00), c.pcmMode ? 0 : 4);
      EXPECT_EQ(count(0xF000), c.pcmMode ? 0 : 1);
      EXPECT_EQ(log.tty().find("sound uruu buff over flow !!!") != std::string::npos, c.overflow);
      EXPECT_EQ(log.tty().find("AC3 MODE SET") != std::string::npos, c.pcmMode == 0);
      finish();
      ipu_movie.pcm_mode = 1;
    }
  });
}

TEST(MovieMono, EachPairBecomesItsAverage) {
  struct Case {
    s16 l, r, want;
  } cases[] = {{100, 300, 200}, {-3, 0, -1}, {3, 0, 1}, {32767, 32767, 32767}, {-32768, -1, -16384}};
  std::vector<u8> src(2048 + 100), dst(2048 + 100, 0xEE);
  for (int blk = 0; blk < 2; ++blk)
    for (int i = 0; i < 256; ++i) {
      const Case& c = cases[i % 5];
      u8* l = src.data() + blk * 1024 + 2 * i;
      l[0] = u8(c.l), l[1] = u8(u16(c.l) >> 8), l[512] = u8(c.r), l[513] = u8(u16(c.r) >> 8);
    }
  copy_st_to_mono(dst.data(), src.data(), 2048 + 100);  // the part block is left alone
  for (int blk = 0; blk < 2; ++blk)
    for (int i = 0; i < 256; ++i) {
      const u8* d = dst.data() + blk * 1024 + 2 * i;
      const s16 want = cases[i % 5].want;
      EXPECT_EQ(s16(d[0] | d[1] << 8), want);
      EXPECT_EQ(s16(d[512] | d[513] << 8), want);
    }
  EXPECT_EQ(dst[2048], 0xEE);
}

// Movies the player refuses: the reader ends at once (0x100), play ends, nothing is shown.
TEST_F(MoviePlayer, RefusesMalformedMovies) {
  const Built good = build({3, 0, 0, 0});
  auto with = [&](std::function<void(std::vector<u8>&)> f) {
    std::vector<u8> v = good.file;
    f(v);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<u8> file;
    const char* why;
  } cases[] = {
      {"width 8", with([](auto& v) { v[8] = 8; }), "picture size"},
      {"width 648", with([](auto& v) { v[8] = 0x88; v[9] = 2; }), "picture size"},
      {"height 20", with([](auto& v) { v[10] = 20; }), "picture size"},
      {"no units", with([](auto& v) { wr32(v.data() + 12, 0); }), "no frame units"},
      {"table too long", with([](auto& v) { wr32(v.data() + 36, 0x1E004); }), "30,720"},
      {"not ascending", with([](auto& v) { wr32(v.data() + 52, rd32(v.data() + 56) + 16); }), "ascending"},
      {"past the file", with([](auto& v) { for (int k = 3; k < 500; ++k) wr32(v.data() + 48 + 4 * k, 0x100000); }), "past the file"},
  };
  onConsole([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      startFile(c.file);
      eetest::LogCapture log;
      init(false);
      for (int i = 0; i < 20 && !ipu_movie.sync(); ++i) frame();
      EXPECT_TRUE(ipu_movie.status & IPU_MOVIE_READEND);
      EXPECT_EQ(ipu_movie.sync(), 1);
      EXPECT_FALSE(ipu_movie.status & IPU_MOVIE_PICTURE);
      ASSERT_NE(ipu_movie_refusal(), nullptr);
      EXPECT_NE(std::string(ipu_movie_refusal()).find(c.why), std::string::npos) << ipu_movie_refusal();
      EXPECT_NE(log.tty().find("refused"), std::string::npos);
      finish();
    }
  });
}

// Chunks that break their unit's bounds end that unit with a log line; the movie goes on and
// the other units are shown.
TEST_F(MoviePlayer, BadChunksEndTheirUnit) {
  auto rawChunk = [](u8 kind, std::size_t bytes, u8 type = 0) {
    datapack::MovieStreamChunk c;
    c.kind = type == 1 ? datapack::MovieStreamChunk::ac3 : datapack::MovieStreamChunk::raw;
    c.rawKind = kind;
    c.data.assign(bytes, 0);
    return c;
  };
  struct Case {
    const char* name;
    datapack::MovieStreamChunk chunk;
    const char* log;
  } cases[] = {
      {"pcm of 1024 bytes", rawChunk(4, 1024), "PCM packet of 1024 bytes"},
      {"ac-3 not whole frames", rawChunk(4, 0x710, 1), "AC-3 packet of 1808 bytes"},
      {"ac-3 of seven frames", rawChunk(4, 0x3100, 1), "AC-3 packet of 12544 bytes"},
      {"unknown kind", rawChunk(9, 32), "unknown kind 9"},
  };
  onConsole([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Built b = build({3, 0, 0, 0}, [&](int i, datapack::MovieStreamUnit& u) {
        if (i == 1) u.chunks.insert(u.chunks.begin(), c.chunk);
      });
      startFile(b.file);
      eetest::LogCapture log;
      ipu_movie.pcm_mode = 0;
      init(false);
      const auto shown = play();
      EXPECT_EQ(ipu_movie.sync(), 1);
      EXPECT_EQ(shown.size(), 3u);       // the unit still counts as a frame
      if (shown.size() == 3u) EXPECT_EQ(shown[1], shown[0]);  // with the last picture kept
      EXPECT_NE(log.tty().find(c.log), std::string::npos) << log.tty();
      finish();
      ipu_movie.pcm_mode = 1;
    }
  });
}

}  // namespace
