// The sound module stand-in through plain SIF calls: start, flushes and their report, the
// effect table, standby answers, stream rings and the host audio feed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/iop/iop.h"
#include "console/iop/sound.h"
#include "console/sif/sif.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/scoped_env.h"

using console::iop::kSoundCommandServer;
using console::iop::kSoundStandbyServer;

namespace {

u32 rd32(const u8* b) { return u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24; }
void wr32(u8* b, u32 v) {
  for (int i = 0; i < 4; ++i) b[i] = u8(v >> (8 * i));
}

// EE buffers: send, receive, status words, DMA source.
u8* eeArea(u32 offset) { return ee::mainMemory() + 0x200000 + offset; }
u8* sendBuf() { return eeArea(0); }
u8* recvBuf() { return eeArea(0x1000); }
u8* status() { return eeArea(0x2000); }
u8* dmaBuf() { return eeArea(0x3000); }
u32 statusWord(int n) { return rd32(status() + 4 * n); }

struct SoundModuleTest : ::testing::Test {
  eetest::Scenario s;
  console::iop::Iop iop;
  console::iop::SoundOptions options;
  sceSifClientData command{}, standby{};
  u32 transfer = 0;

  void SetUp() override { options.hostAudio = false; }

  console::iop::SoundSnapshot module() { return console::iop::currentSoundModule()->snapshot(); }

  // Loads, binds and starts the module; on the EE thread.
  void start() {
    console::iop::registerSoundModule(iop, options);
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule(console::iop::kSoundModulePath, 0, nullptr), 0);
    ASSERT_EQ(sceSifBindRpc(&command, kSoundCommandServer, 0), 0);
    ASSERT_EQ(sceSifBindRpc(&standby, kSoundStandbyServer, 0), 0);
    ASSERT_NE(command.server, nullptr);
    std::memset(status(), 0xEE, 64);
    u32 r = call(1, {1, ee::addr(status())});
    transfer = r;
    ASSERT_NE(transfer, 0u);
  }

  // A waiting direct call: words sent, reply word 0.
  u32 call(u32 function, std::initializer_list<u32> words) {
    std::memset(sendBuf(), 0, 64);
    int i = 0;
    for (u32 w : words) wr32(sendBuf() + 4 * i++, w);
    std::memset(recvBuf(), 0, 1024);
    EXPECT_EQ(sceSifCallRpc(&command, function, 0, sendBuf(), 64, recvBuf(), 1024, nullptr, nullptr), 0);
    return rd32(recvBuf());
  }

  // A flush of 32-byte entries; the report lands before it returns.
  void flush(const std::vector<std::vector<u32>>& entries) {
    std::vector<u8> bytes;
    for (auto& e : entries) {
      std::vector<u8> entry(32, 0);
      for (size_t i = 0; i < e.size(); ++i) wr32(&entry[4 * i], e[i]);
      bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    if (!bytes.empty()) std::memcpy(sendBuf(), bytes.data(), bytes.size());
    ASSERT_EQ(sceSifCallRpc(&command, 0, 0, sendBuf(), static_cast<int>(bytes.size()), recvBuf(), 64,
                            nullptr, nullptr),
              0);
  }
  u32 report(int word) { return rd32(recvBuf() + 4 * word); }

  // Effect data blocks {Head, Sequence, Size} into the transfer buffer, then opcode 38.
  void stage(std::initializer_list<std::pair<s32, u32>> blocks, u32 sendSize = 0) {
    u32 at = 0;
    for (auto [number, size] : blocks) {
      std::memset(dmaBuf() + at, 0, size & 0x7FFFFFFF);
      wr32(dmaBuf() + at + 8, static_cast<u32>(number));
      wr32(dmaBuf() + at + 12, size);
      at += size & 0x7FFFFFFF;
    }
    if (sendSize) at = sendSize;
    sceSifDmaData d{ee::addr(dmaBuf()), transfer, at, 0};
    ASSERT_NE(sceSifSetDma(&d, 1), 0u);
    flush({{38, at, 0}});
  }
};

}  // namespace

TEST_F(SoundModuleTest, StartAnswersThreeAddressesAndKeepsTheStatusWords) {
  options.vagFields = 5;
  s.run([&] {
    start();
    u32 wave = rd32(recvBuf() + 4), music = rd32(recvBuf() + 8);
    EXPECT_NE(wave, 0u);
    EXPECT_NE(music, 0u);
    EXPECT_NE(wave, transfer);
    EXPECT_TRUE(console::iop::Memory::valid(transfer, 0x10000));
    EXPECT_EQ(module().environment, 1);
    sceGsSyncV(0);
    EXPECT_EQ(statusWord(3), 0u);  // the module's words are written from the start
    EXPECT_EQ(statusWord(13), 0u);

    // The VAG stream: report word 12 and status word 3 while it plays.
    std::vector<u8> vag(128, 0);
    wr32(&vag[0], 51);
    std::memcpy(&vag[12], "voice", 6);
    std::memcpy(sendBuf(), vag.data(), 128);
    ASSERT_EQ(sceSifCallRpc(&command, 0, 0, sendBuf(), 128, recvBuf(), 64, nullptr, nullptr), 0);
    flush({{52, 100, 64}});
    EXPECT_EQ(report(12), 1u);
    sceGsSyncV(0);
    EXPECT_EQ(statusWord(3), 1u);
    for (int i = 0; i < 5; ++i) sceGsSyncV(0);
    EXPECT_EQ(statusWord(3), 0u);

    // A play without data fails and is counted in error status 0.
    flush({{40, 1, 5, 999, 64, 127}});
    EXPECT_EQ(report(6), 0u);
    sceGsSyncV(0);
    EXPECT_EQ(statusWord(13), 1u);
  });
}

TEST_F(SoundModuleTest, LearnsHeldSoundsFromStagedBlocksAndReportsPlays) {
  options.effectFields = 3;
  s.run([&] {
    start();
    stage({{11, 48}, {12, 0x80000040u}});  // the second loops
    EXPECT_EQ(call(11, {}), 0u);
    EXPECT_EQ(rd32(recvBuf() + 4), 2u);
    EXPECT_EQ(rd32(recvBuf() + 16), 11u);
    EXPECT_EQ(rd32(recvBuf() + 20), 12u);

    flush({{40, 1, 501, 11, 64, 127}, {40, 1, 502, 12, 64, 127}});
    EXPECT_EQ(report(6), 1u);
    EXPECT_EQ(call(11, {}), 2u);
    EXPECT_EQ(rd32(recvBuf() + 16), 501u);
    EXPECT_EQ(rd32(recvBuf() + 20), 502u);
    EXPECT_EQ(rd32(recvBuf() + 24), 11u);  // then the numbers held
    EXPECT_EQ(call(10, {1, 501}), 1u);
    for (int i = 0; i < 3; ++i) sceGsSyncV(0);
    EXPECT_EQ(call(11, {}), 1u);  // the one-shot ended; the loop plays on
    EXPECT_EQ(rd32(recvBuf() + 16), 502u);
    flush({{34, 0, 502, 12}});
    EXPECT_EQ(call(12, {}), 0u);

    // A damaged block stops the walk and is counted in error status 1.
    stage({{13, 32}, {14, 0x800}}, 48);  // the second claims more than was sent
    sceGsSyncV(0);
    EXPECT_EQ(statusWord(14), 1u);
    flush({{35, 0xFFFFFFFF}});
    EXPECT_EQ(call(11, {}), 0u);
    EXPECT_EQ(rd32(recvBuf() + 4), 0u);
  });
}

TEST_F(SoundModuleTest, StandbyIsAnsweredOnceItsCommandIsDone) {
  s.run([&] {
    start();
    u8* sb = eeArea(0x8000);
    u8* rb = eeArea(0x8100);
    wr32(sb, 1);
    wr32(sb + 4, 7);
    std::memset(rb, 0, 64);
    ASSERT_EQ(sceSifCallRpc(&standby, 0, SIF_RPCM_NOWAIT, sb, 64, rb, 64, nullptr, nullptr), 0);
    flush({{19, 3}});  // not guarded: the standby stays open
    for (int i = 0; i < 3; ++i) sceGsSyncV(0);
    EXPECT_EQ(sceSifCheckStatRpc(&standby), 1);
    flush({{14}});  // a guarded command
    sceGsSyncV(0);
    EXPECT_EQ(sceSifCheckStatRpc(&standby), 0);
    EXPECT_EQ(rd32(rb), 7u);
    EXPECT_EQ(module().standbyAnswered, 7u);
  });
}

TEST_F(SoundModuleTest, StreamRingsPlayOnTheVideoClock) {
  s.run([&] {
    start();
    u32 area = call(14, {0, 0x2000});
    ASSERT_NE(area, 0u);
    EXPECT_EQ(call(16, {0}) & 0xFFFFFF, area);
    flush({{53, 0}});
    sceGsSyncV(0);
    // 800.8 stereo frames a field, 256 to a 1024-byte unit.
    u32 word = statusWord(0);
    EXPECT_EQ(word >> 24, 1u);
    EXPECT_EQ(word & 0xFFFFFF, area + 3 * 1024 + (800 - 768) * 2);
    flush({{50, 0, 1}});  // pause
    sceGsSyncV(0);
    EXPECT_EQ(statusWord(0) >> 24, 2u);
    EXPECT_EQ(statusWord(0) & 0xFFFFFF, area + 3 * 1024 + (800 - 768) * 2);
    flush({{50, 0, 0}});  // stop
    sceGsSyncV(0);
    EXPECT_EQ(statusWord(0), area);
    EXPECT_EQ(call(14, {0, 0}), 0u);  // released
    EXPECT_EQ(module().streamArea[0], 0u);
  });
}

// Without an audio device the library's own lines stay off the terminal: one line says the
// sound is silent, and the module answers as before.
TEST_F(SoundModuleTest, WithoutADeviceOneLineAndSilence) {
  options.hostAudio = true;
  options.openDevice = [](std::string* why) {
    std::fputs("lib: cannot find card '0'\nlib: Unknown PCM default\n", stderr);
    *why = "no card";
    return 0u;
  };
  ::testing::internal::CaptureStderr();
  s.run([&] {
    start();
    EXPECT_FALSE(module().hostDevice);
    flush({{61, 127}});
    EXPECT_EQ(module().flushes, 1u);
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "host: no audio device (no card): the sound stays silent\n");
}

TEST_F(SoundModuleTest, PlaysTheStreamThroughTheHostDevice) {
  testenv::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  options.hostAudio = true;
  bool device = false;
  s.run([&] {
    start();
    device = module().hostDevice;
    if (!device) return;
    u32 area = call(14, {1, 0x2000});
    for (u32 i = 0; i < 0x2000; ++i) dmaBuf()[i] = static_cast<u8>(i);
    sceSifDmaData d{ee::addr(dmaBuf()), area, 0x2000, 0};
    ASSERT_NE(sceSifSetDma(&d, 1), 0u);
    flush({{61, 127}, {53, 1}});
    for (int i = 0; i < 4; ++i) sceGsSyncV(0);
    EXPECT_GE(module().pcmFramesOut, 3u * 800u);
  });
  if (!device) GTEST_SKIP() << "no SDL dummy audio driver here";
}
