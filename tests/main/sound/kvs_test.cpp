// The command queue library against the sound module stand-in: entry layouts, the queue's
// mid-frame flushes, standby serials, play-state histories, straight streaming and the
// digital-output wrapper.
#include <string>
#include <vector>

#include "tests/main/sound/sound_fixture.h"

using soundtest::rd32;
using soundtest::SoundTest;

namespace {

constexpr u32 kAny = 0xA5A5A5A5;  // the word is the value the call returned

struct EntryCase {
  const char* name;
  int (*queue)();  // returns a value some words repeat (a play id), else 0
  int opcode;
  u32 size;
  std::vector<u32> words;  // words 1.. of the entry
};

const EntryCase kEntries[] = {
    {"cdvd read mode keeps bit 0", [] { KvsSetCdvdReadMode(3); return 0; }, 0, 32, {1}},
    {"play mode above 2 sends 0", [] { KvsSetPlayMode(3); return 0; }, 2, 32, {0}},
    {"play mode 2", [] { KvsSetPlayMode(2); return 0; }, 2, 32, {2}},
    {"reverb depth 127", [] { KvsSetReverbDepth(1, 127); return 0; }, 8, 32, {1, 0x7FFF}},
    {"reverb depth below 0", [] { KvsSetReverbDepth(1, -2); return 0; }, 8, 32, {1, 0xFE00}},
    {"reverb depth 0", [] { KvsSetReverbDepth(1, 0); return 0; }, 8, 32, {1, 0}},
    {"reverb volume 7 bits", [] { KvsSetReverbVolume(1, 2, 200); return 0; }, 9, 32, {1, 2, 72}},
    {"reverb attribute (standby)", [] {
       KvsSetReverbAttribute(1, 2, 1, 300, 5);
       return 0;
     }, 7, 32,
     {1, 2, 0x1FF, 300 & 0x7F, 5}},
    {"replay point 300 sends -1", [] { KvsMusicReplayPointClear(300); return 0; }, 23, 32, {0xFFFFFFFF}},
    {"replay point 255", [] { KvsMusicReplayPointClear(255); return 0; }, 23, 32, {255}},
    {"music tempo 8 bits", [] { KvsMusicTempoDirect(0x1FF); return 0; }, 27, 32, {0xFF}},
    {"music pitch", [] { KvsMusicPitchDirect(2, 5); return 0; }, 29, 32, {0x205}},
    {"music pitch below 0", [] { KvsMusicPitchTranslate(10, -1, 0); return 0; }, 30, 32, {10, 0xFF00}},
    {"music volume translate", [] { KvsMusicVolumeTranslate(-1, 20, 130); return 0; }, 26, 32,
     {0xFFFFFFFF, 20, 2}},
    {"music read (standby)", [] { KvsMusicDataRead(9); return 0; }, 18, 32, {9}},
    {"effect play", [] { return KvsSePlay(1, 7, 130, 255); }, 40, 32, {1, kAny, 7, 2, 127}},
    {"effect timed play", [] { return KvsSeTimePlay(1, 7, 64, 100, 30); }, 41, 32,
     {1, kAny, 7, 64, 100, 30}},
    {"effect pitch", [] { KvsSePitchDirect(1, 5, 7, 1, 2); return 0; }, 46, 32, {1, 5, 7, 0x102}},
    {"effect fade-out", [] { KvsSeVolumeFadeOut(0, 5, 7, 30); return 0; }, 48, 32, {0, 5, 7, 30}},
    {"stream stop", [] { KvsStraightStreamingStop(3); return 0; }, 50, 32, {1, 0}},
    {"stream pause", [] { KvsStraightStreamingPause(2); return 0; }, 50, 32, {0, 1}},
    {"VAG start", [] { KvsVagStreamingStart(200, 64); return 0; }, 52, 32, {72, 64}},
    {"stream volume", [] { KvsStraightStreamingVolumeTranslate(4, 255); return 0; }, 62, 32, {4, 127}},
    {"sort common wave", [] {
       static const u16 list[16] = {1, 2, 3, 0xFFFF};
       KvsSortCommonWave(list);
       return 0;
     }, 11, 64, {0, 0, 0, 0, 0, 0, 0}},
    {"mask clear", [] { KvsSeSeparateMaskClear(1, 2, 3, 4, 5, 6, 7, 8); return 0; }, 36, 64,
     {0, 0, 0, 0, 0, 0, 0}},
    {"VAG standby", [] { KvsVagStreamingStandby("voice01", 3, 4); return 0; }, 51, 128, {3, 4}},
    {"sequenced VAG standby", [] { KvsSeqVagStreamingStandby("voice02", 5, 6); return 0; }, 59, 128,
     {5, 6}},
};

// The one non-empty flush recorded since the events were cleared.
std::vector<u8> onlyEntry() {
  std::vector<u8> found;
  int n = 0;
  for (auto& f : SoundTest::flushes())
    if (!f.bytes.empty()) {
      found = f.bytes;
      ++n;
    }
  EXPECT_EQ(n, 1);
  return found;
}

}  // namespace

TEST_F(SoundTest, EveryOperationWritesItsEntry) {
  run([&] {
    for (const EntryCase& c : kEntries) {
      SCOPED_TRACE(c.name);
      console::sif::clearEvents();
      int ret = c.queue();
      KvsIopCommandSend();
      KvsReportStandbyStatus(1);
      std::vector<u8> e = onlyEntry();
      ASSERT_EQ(e.size(), c.size);
      EXPECT_EQ(rd32(&e[0]), static_cast<u32>(c.opcode));
      for (size_t i = 0; i < c.words.size(); ++i) {
        u32 want = c.words[i] == kAny ? static_cast<u32>(ret) : c.words[i];
        EXPECT_EQ(rd32(&e[4 + 4 * i]), want) << "word " << i + 1;
      }
      for (size_t i = c.words.size() + 1; i < 8 && c.size == 32; ++i)
        EXPECT_EQ(rd32(&e[4 * i]), 0u) << "word " << i;
      if (c.opcode == 11) {
        EXPECT_EQ(e[32], 1);
        EXPECT_EQ(e[34], 2);
        EXPECT_EQ(e[38], 0xFF);
        EXPECT_EQ(e[39], 0xFF);
      }
      if (c.opcode == 36) {
        for (u32 i = 0; i < 8; ++i) EXPECT_EQ(rd32(&e[32 + 4 * i]), i + 1);
      }
      if (c.opcode == 51) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&e[12])), "voice01");
      }
    }
    // Every opcode has its size.
    for (int op = 0; op <= 62; ++op) {
      u32 want = (op == 11 || op == 36) ? 64 : (op == 51 || op == 59) ? 128 : 32;
      EXPECT_EQ(KvsEntrySize(op), want) << op;
    }
  });
}

TEST_F(SoundTest, FullQueueFlushesBeforeTheEntryThatWouldPassItsEnd) {
  run([&] {
    console::sif::clearEvents();
    KvsIopCommandSend();  // nothing queued: still a call, of length 0
    ASSERT_EQ(flushes().size(), 1u);
    EXPECT_TRUE(flushes()[0].bytes.empty());

    console::sif::clearEvents();
    for (int i = 0; i < 32; ++i) KvsSeStop(0, i + 1, 7);
    EXPECT_TRUE(flushes().empty());  // the 32nd ends exactly at the end
    EXPECT_EQ(KvsQueuedBytes(), 1024u);
    KvsSeStop(0, 33, 7);
    ASSERT_EQ(flushes().size(), 1u);
    EXPECT_EQ(flushes()[0].bytes.size(), 1024u);
    EXPECT_EQ(rd32(&flushes()[0].bytes[4 * 2]), 1u);  // the first entry's id
    EXPECT_EQ(KvsQueuedBytes(), 32u);
    KvsIopCommandSend();

    // A 64-byte entry with 32 bytes left.
    console::sif::clearEvents();
    for (int i = 0; i < 31; ++i) KvsSeStop(0, i + 1, 7);
    KvsSeSeparateMaskClear(1, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(flushes().size(), 1u);
    EXPECT_EQ(flushes()[0].bytes.size(), 992u);
    EXPECT_EQ(KvsQueuedBytes(), 64u);
    KvsIopCommandSend();

    // A 128-byte entry with 96 bytes left never straddles the end.
    console::sif::clearEvents();
    for (int i = 0; i < 29; ++i) KvsSeStop(0, i + 1, 7);
    KvsVagStreamingStandby("v", 0, 0);
    KvsReportStandbyStatus(1);
    auto f = flushes();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].bytes.size(), 928u);
    ASSERT_EQ(f[1].bytes.size(), 128u);
    EXPECT_EQ(rd32(&f[1].bytes[0]), 51u);
  });
}

TEST_F(SoundTest, StandbySerialsAreAnsweredInOrderAfterTheirWork) {
  options.musicReadFields = 6;
  run([&] {
    console::sif::clearEvents();
    u64 start = ee::fieldNow();
    KvsMusicDataRead(3);
    EXPECT_EQ(KvsStandbyIssued(), 1u);
    EXPECT_EQ(KvsReportStandbyStatus(0), 1);  // the module reads for six fields
    KvsMusicDataRead(4);                      // waits for serial 1 before issuing serial 2
    EXPECT_GE(ee::fieldNow(), start + 6);
    EXPECT_EQ(KvsStandbyIssued(), 2u);
    EXPECT_EQ(KvsReportStandbyStatus(1), 0);
    EXPECT_EQ(KvsStandbyCompleted(), 2u);
    EXPECT_EQ(module().tuneRead, 4);

    // Order on the link: standby call, then the command it guards; the next standby call
    // only after the first was answered.
    std::vector<std::string> order;
    for (auto& e : console::sif::events()) {
      if (e.kind == console::sif::Event::call && e.server == kKvsStandbyServer)
        order.push_back("standby" + std::to_string(rd32(&e.bytes[4])));
      if (e.kind == console::sif::Event::reply && e.server == kKvsStandbyServer)
        order.push_back("done" + std::to_string(rd32(&e.bytes[0])));
      if (e.kind == console::sif::Event::call && e.server == kKvsCommandServer && e.function == 0 &&
          !e.bytes.empty())
        order.push_back("read" + std::to_string(rd32(&e.bytes[4])));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"standby1", "read3", "done1", "standby2", "read4", "done2"}));

    // A completion callback runs for each answer, and waiting then leaves the polling to it.
    static int answered = 0;
    answered = 0;
    KvsSetStandbyCompleteCallback([](void* p) { ++*static_cast<int*>(p); }, &answered);
    KvsSetStandbyWave();
    EXPECT_EQ(KvsReportStandbyStatus(1), 1);  // does not poll: the callback will know
    sceGsSyncV(0);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(KvsReportStandbyStatus(0), 0);
    KvsSetStandbyCompleteCallback(nullptr, nullptr);
  });
}

TEST_F(SoundTest, PlayStateIsTheOrOfTheLastFourReports) {
  run([&] {
    // A play of a tune the module never read: it reports silence, but the state reads as
    // playing at once and until four reports in a row said otherwise.
    KvsMusicPlay(5);
    EXPECT_NE(KvsMusicPlayState(0), 0);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
      KvsIopCommandSend();
      sceGsSyncV(0);  // the report lands
      seen.push_back(KvsMusicPlayState(0) != 0);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 0, 0}));

    // A tune read and played keeps it up, and a refreshing query asks the module.
    KvsMusicDataRead(5);
    KvsReportStandbyStatus(1);
    KvsMusicPlay(5);
    for (int i = 0; i < 6; ++i) {
      KvsIopCommandSend();
      sceGsSyncV(0);
      EXPECT_NE(KvsMusicPlayState(0), 0) << i;
    }
    EXPECT_EQ(KvsMusicPlayState(1), 1);
    KvsMusicVolumeFadeOut(-1, 0);
    KvsIopCommandSend();
    sceGsSyncV(0);
    for (int i = 0; i < 4; ++i) KvsMusicPlayState(1);
    EXPECT_EQ(KvsMusicPlayState(0), 0);

    // The VAG stream sets its status word at once too.
    KvsVagStreamingStart(100, 64);
    EXPECT_EQ(KvsVagStreamingPlayState(), 1);
  });
}

TEST_F(SoundTest, DirectCallEdges) {
  run([&] {
    console::sif::clearEvents();
    EXPECT_EQ(KvsReportSePlaying(1, -1), 0);
    EXPECT_TRUE(calls(kKvsCommandServer, 10).empty());
    EXPECT_EQ(KvsStraightStreamingRingState(0), -1);  // no buffer
    EXPECT_EQ(KvsQueryRatio(), 0);                    // no effect playing: 0 %
    char text[64];
    EXPECT_GT(KvsIopCreateTime(text, sizeof text), 0);
    KvsEeSoundCreateTime(text);
    EXPECT_STREQ(text, "2002/04/30 (Tue)  17:11:57");
    EXPECT_EQ(KvsGetIopErrorStatus(7), KvsGetIopErrorStatus(2));
    // The tools' calls: answered, and the link stays usable after the no-wait ones.
    KvsInformationSE();
    EXPECT_EQ(KvsEditorWaveStop(), 0);
    EXPECT_NE(KvsEditorGetSpuMemoryState(), nullptr);
    u8* height = static_cast<u8*>(QeGetMem(2048, MEM_UPPER));
    EXPECT_EQ(KvsEditorGetWaveHeight(height), 0);
    QeFreeMem(height);
    EXPECT_EQ(KvsQueryRatio(), 0);
  });
}

TEST_F(SoundTest, StraightStreamRingIsFilledAndPlayed) {
  run([&] {
    u32 area = KvsStraightStreamingBufferSize(1, 0xC800 - 5, 1);
    ASSERT_NE(area, 0u);
    EXPECT_EQ(module().streamSize[1], 0xC800u);  // raised to 1 KiB, ring raised to 2

    u8* block = static_cast<u8*>(QeGetMem(0x6400, MEM_UPPER));
    for (u32 unit = 0; unit < 0x6400; unit += 1024)
      for (u32 i = 0; i < 512; i += 2) {
        block[unit + i] = u8(1000 & 0xFF), block[unit + i + 1] = u8(1000 >> 8);
        block[unit + 512 + i] = u8(3000 & 0xFF), block[unit + 512 + i + 1] = u8(3000 >> 8);
      }
    console::sif::clearEvents();
    EXPECT_EQ(KvsStraightStreamingDataSend(1, block, 2, 0x6400), 0);  // no ring block 2
    EXPECT_EQ(KvsStraightStreamingDataSend(1, block, 0, 0xC800), 0);  // larger than a block
    EXPECT_TRUE(dmas().empty());

    KvsSetPlayMode(2);  // one channel: both halves carry the mean
    EXPECT_EQ(KvsStraightStreamingDataSend(1, block, 1, 0x6400), 1);
    ASSERT_EQ(dmas().size(), 1u);
    EXPECT_EQ(dmas()[0].server, area + 0x6400);
    EXPECT_EQ(block[0] | block[1] << 8, 2000);
    EXPECT_EQ(block[512] | block[513] << 8, 2000);

    KvsStraightStreamingStart(1);
    KvsIopCommandSend();
    sceGsSyncV(0);
    EXPECT_EQ(KvsStraightStreamingRingState(1), 0);
    EXPECT_EQ(KvsStraightStreamingPlayState(1), 1);
    // 0x6400 bytes are 6400 stereo frames: eight fields at 48 kHz.
    for (int i = 0; i < 8; ++i) sceGsSyncV(0);
    EXPECT_EQ(KvsStraightStreamingRingState(1), 1);
    KvsStraightStreamingStop(1);
    KvsIopCommandSend();
    sceGsSyncV(0);
    EXPECT_EQ(KvsStraightStreamingPlayState(1), 0);
    KvsStraightStreamingBufferSize(1, 0, 0);
    EXPECT_EQ(KvsStraightStreamingRingState(1), -1);
  });
}

namespace {

// An AC-3 sync frame in the standard's byte order: sync word, CRC, then the rate and size
// code byte, then a counting pattern.
std::vector<u8> ac3Frame(u8 code, u32 bytes) {
  std::vector<u8> f(bytes);
  for (u32 i = 0; i < bytes; ++i) f[i] = static_cast<u8>(i * 7 + 3);
  f[0] = 0x0B;
  f[1] = 0x77;
  f[4] = code;
  return f;
}

}  // namespace

TEST(KvsDigital, WrapsOneFrameIntoABurst) {
  struct Case {
    const char* name;
    u8 code;
    u32 words;
  };
  const Case cases[] = {{"smallest, 48 kHz", 0x00, 64}, {"80 words", 0x02, 80},
                        {"largest at 48 kHz", 0x24, 1280}, {"44.1 kHz", 0x41, 70},
                        {"32 kHz largest", 0xA5, 1920}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<u8> src = ac3Frame(c.code, 0x1000);
    const std::vector<u8> orig = src;
    std::vector<u8> out(0x3000, 0xEE);
    ASSERT_EQ(KvsDigitalStreamDataArrange(src.data(), out.data()), static_cast<int>(c.words * 2));
    EXPECT_EQ(rd32(&out[0]), 0x4E1FF872u);
    EXPECT_EQ(out[4] | out[5] << 8, 1);
    EXPECT_EQ(out[6] | out[7] << 8, static_cast<int>(c.words * 16));
    // The frame's words, byte-swapped, fill the first half of every unit.
    std::vector<u8> expect(0x3000, 0);
    std::copy(out.begin(), out.begin() + 8, expect.begin());
    u32 at = 8;
    for (u32 i = 0; i < c.words; ++i) {
      if (at % 1024 >= 512) at = (at / 1024 + 1) * 1024;
      expect[at] = orig[2 * i + 1];
      expect[at + 1] = orig[2 * i];
      at += 2;
    }
    EXPECT_EQ(out, expect);
    EXPECT_EQ(src[0], 0x77);  // swapped in place
  }

  // A 16-byte header before an already swapped frame: nothing to swap, the code at byte 5.
  std::vector<u8> src(0x400, 0x11);
  src[16] = 0x77, src[17] = 0x0B, src[21] = 0x00;
  std::vector<u8> out(0x3000, 0xEE);
  EXPECT_EQ(KvsDigitalStreamDataArrange(src.data(), out.data()), 16 + 128);
  EXPECT_EQ(out[8], 0x77);
  EXPECT_EQ(out[9], 0x0B);
  EXPECT_EQ(out[10], 0x11);

  // No sync word, or a size code the table does not have: -1 and the target untouched.
  for (u8 code : {u8(0x26), u8(0xC0)}) {
    std::vector<u8> bad = ac3Frame(code, 0x400);
    std::vector<u8> t(0x3000, 0xEE);
    EXPECT_EQ(KvsDigitalStreamDataArrange(bad.data(), t.data()), -1);
    EXPECT_EQ(t, std::vector<u8>(0x3000, 0xEE));
  }
  std::vector<u8> none(0x400, 0);
  std::vector<u8> t(0x3000, 0xEE);
  EXPECT_EQ(KvsDigitalStreamDataArrange(none.data(), t.data()), -1);
  EXPECT_EQ(t, std::vector<u8>(0x3000, 0xEE));
}

TEST_F(SoundTest, StringsAreBoundedToTheirEntryAndThePathToItsCall) {
  run([&] {
    std::string name(200, 'a');
    console::sif::clearEvents();
    KvsSePlay(1, 1, 64, 64);  // an entry before it, which must stay whole
    KvsVagStreamingStandby(name.c_str(), 1, 2);
    KvsSeStop(0, 1, 1);  // and one after
    KvsIopCommandSend();
    KvsReportStandbyStatus(1);
    std::vector<u8> all;
    for (auto& f : flushes()) all.insert(all.end(), f.bytes.begin(), f.bytes.end());
    ASSERT_EQ(all.size(), 32u + 128u + 32u);
    EXPECT_EQ(rd32(&all[32]), 51u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&all[32 + 12])), std::string(115, 'a'));
    EXPECT_EQ(rd32(&all[160]), 34u);
    EXPECT_EQ(module().vagName, std::string(115, 'a'));

    std::string path(100, 'p');
    KvsSetProjectBase(path.c_str());
    EXPECT_EQ(module().projectBase, std::string(63, 'p'));
    KvsSetProjectBase("host0:/image/tzvm/sound/ps2");
    EXPECT_EQ(module().projectBase, "host0:/image/tzvm/sound/ps2");
  });
}

TEST_F(SoundTest, WithoutTheModuleEveryCallIsAHarmlessNoOp) {
  loadModule = false;
  run([&] {
    console::sif::clearEvents();
    EXPECT_EQ(KvsStartIopSound(0), 0u);  // the servers never come up
    EXPECT_FALSE(KvsIsBound());
    EXPECT_EQ(KvsSePlay(1, 1, 64, 127), 0);
    KvsMusicDataRead(3);  // a standby operation: must not wait for an answer
    EXPECT_EQ(KvsReportStandbyStatus(1), 0);
    EXPECT_EQ(KvsIopCommandSend(), 0u);
    EXPECT_EQ(KvsStraightStreamingBufferSize(0, 0x1000, 2), 0u);
    QeWdRes* wave = soundtest::makeResource<QeWdRes>(QeResource::Wd, QeSoundName("wav1"), 64,
                                                     [](u8* d) { std::memset(d, 1, 64); });
    QeWdSound::Open(wave);
    delete wave;
    EXPECT_TRUE(calls(kKvsCommandServer).empty());
    EXPECT_TRUE(calls(kKvsStandbyServer).empty());
  });
}
