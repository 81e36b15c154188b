// The memory and module server's client: request buffer images per function, readiness flags,
// the battery clock, the status record and the one-request-at-a-time convention.
#include <cstring>
#include <functional>
#include <string>

#include "tests/main/platform/sys/services_fixture.h"

using kvtest::ServicesTest;
using kvtest::fields;

namespace {

u32 word(const std::vector<u8>& b, int i) {
  return static_cast<u32>(b[4 * i]) | static_cast<u32>(b[4 * i + 1]) << 8 |
         static_cast<u32>(b[4 * i + 2]) << 16 | static_cast<u32>(b[4 * i + 3]) << 24;
}

std::string text(const std::vector<u8>& b, std::size_t off, std::size_t size) {
  std::string s;
  for (std::size_t i = off; i < off + size && b[i]; ++i) s.push_back(static_cast<char>(b[i]));
  return s;
}

// The bytes of the last call the recorder saw to the memory server.
const console::sif::Event* lastCall(const std::vector<console::sif::Event>& ev) {
  for (auto it = ev.rbegin(); it != ev.rend(); ++it)
    if (it->kind == console::sif::Event::call && it->server == 0x800) return &*it;
  return nullptr;
}

using MemTest = ServicesTest;

TEST_F(MemTest, EachRequestSendsItsFunctionAndBufferImage) {
  const std::string longPath = "cdrom0:\\MODULES\\" + std::string(70, 'P');
  const std::string longArgs(140, 'a');
  struct Case {
    const char* name;
    std::function<int()> call;
    u32 function, mode;
    std::vector<std::pair<int, u32>> words;  // word index -> value
    std::string path, args;
  };
  const std::vector<Case> cases = {
      {"get flag", [] { return kvSysMemGetFlag(18); }, 0, SIF_RPCM_NOWAIT, {{1, 18}}, "", ""},
      {"set flag", [] { return kvSysMemSetFlag(7, 0x1234); }, 10, SIF_RPCM_NOWAIT,
       {{1, 7}, {2, 0x1234}}, "", ""},
      {"clock", [] { return __kvSysMemGetClock(); }, 2, SIF_RPCM_NOWAIT, {}, "", ""},
      {"status", [] { return kvSysMemGetIopStatus(); }, 4, SIF_RPCM_NOWAIT, {}, "", ""},
      {"load", [] { return kvSysMemLoadModuleErx("cdrom0:\\MODULES\\SCE000.ERX", "-x"); }, 1, 0,
       {}, "cdrom0:\\MODULES\\SCE000.ERX", "-x"},
      {"push irx", [] { return kvSysMemPushModuleIrx("cdrom0:\\MODULES\\SCE001.ERX", nullptr, 0x5F000); },
       6, 0, {{49, 0x5F000}}, "cdrom0:\\MODULES\\SCE001.ERX", ""},
      {"transfer load",
       [] { return kvSysMemTransferLoadModuleErx("cdrom0:\\MODULES\\SCE000.ERX", "", 11, 22); }, 8,
       0, {{49, 11}, {50, 22}}, "cdrom0:\\MODULES\\SCE000.ERX", ""},
      {"transfer push",
       [] { return kvSysMemTransferPushModuleErx("cdrom0:\\MODULES\\SCE000.ERX", "", 0x1000, 11, 22); },
       9, 0, {{49, 11}, {50, 22}, {51, 0x1000}}, "cdrom0:\\MODULES\\SCE000.ERX", ""},
      {"pop", [] { return kvSysMemPopModuleIrx(); }, 3, 0, {}, "", ""},
      // Too long: cut to 63 and 127 characters (the server refuses the unknown module).
      {"cut strings", [&] { return kvSysMemLoadModuleErx(longPath.c_str(), longArgs.c_str()) == -3 ? 0 : 1; },
       1, 0, {}, longPath.substr(0, 63), longArgs.substr(0, 127)},
  };
  run([&] {
    boot();
    console::sif::record(true);
    for (const Case& c : cases) {
      console::sif::clearEvents();
      EXPECT_EQ(c.call(), 0) << c.name;
      fields(1);
      auto ev = console::sif::events();
      const auto* call = lastCall(ev);
      ASSERT_NE(call, nullptr) << c.name;
      EXPECT_EQ(call->function, c.function) << c.name;
      EXPECT_EQ(call->mode & SIF_RPCM_NOWAIT, c.mode) << c.name;
      ASSERT_EQ(call->bytes.size(), 208u) << c.name;
      for (auto [i, v] : c.words) EXPECT_EQ(word(call->bytes, i), v) << c.name << " word " << i;
      if (c.mode == 0) {  // module calls carry the path and the argument string
        EXPECT_EQ(text(call->bytes, 4, 64), c.path) << c.name;
        EXPECT_EQ(text(call->bytes, 68, 128), c.args) << c.name;
        EXPECT_EQ(call->bytes[4 + 63], 0) << c.name;
        EXPECT_EQ(call->bytes[68 + 127], 0) << c.name;
      }
    }
    console::sif::record(false);
  });
}

TEST_F(MemTest, FlagsAreRaisedByTheModulesThatServeThem) {
  run([&] {
    boot();
    // A flag that is 0 is returned as soon as it is read: the wait is for the read (one
    // 600-tick poll at most), not for the flag.
    u64 before = ee::fieldNow();
    EXPECT_EQ(kvSysMemGetFlagBlock(18), 0);
    EXPECT_LE(ee::fieldNow() - before, 3u);
    loadHid();
    EXPECT_EQ(kvSysMemGetFlagBlock(18), 1);
    EXPECT_EQ(kvSysMemGetFlagBlock(19), 1);
    EXPECT_EQ(kvSysMemGetFlagBlock(0), 0);
    ASSERT_EQ(kvSysMemLoadModuleErx(console::iop::kNetwork0Path, nullptr), 0);
    ASSERT_EQ(kvSysMemLoadModuleErx(console::iop::kNetwork1Path, nullptr), 0);
    EXPECT_EQ(kvSysMemGetFlagBlock(0), 1);
    EXPECT_EQ(kvSysMemGetFlagBlock(3), 1);
    // Written flags read back; a flag outside the table reads 0.
    ASSERT_EQ(kvSysMemSetFlag(40, -7), 0);
    while (kvSysMemSetFlagCheck() == 0) fields(1);
    EXPECT_EQ(kvSysMemGetFlagBlock(40), -7);
    EXPECT_EQ(kvSysMemGetFlagBlock(1000), 0);
  });
}

TEST_F(MemTest, ModuleWaitingForItsFlagStartsOnceTheModuleIsLoaded) {
  std::string trace;
  run([&] {
    boot();
    int me = GetThreadId();
    s.spawn(1, [&] {
      fields(30);
      trace += "load ";
      loadHid();
      WakeupThread(me);
    });
    while (kvSysMemGetFlagBlock(18) == 0) kvDelayThread(600);
    trace += "ready";
    SleepThread();
  });
  EXPECT_EQ(trace, "load ready");
}

TEST_F(MemTest, SecondRequestWhileTheFirstRunsIsRefused) {
  run([&] {
    boot();
    console::sif::setReplyDelay(0x800, 3);
    ASSERT_EQ(kvSysMemGetFlag(18), 0);
    EXPECT_EQ(kvSysMemGetFlag(19), -4);
    EXPECT_EQ(kvSysMemSetFlag(19, 1), -4);
    int value = 99;
    EXPECT_EQ(kvSysMemGetFlagCheck(&value), 0);
    EXPECT_EQ(value, 99);
    fields(3);
    EXPECT_EQ(kvSysMemGetFlagCheck(&value), 1);
    EXPECT_EQ(value, 0);
  });
}

TEST_F(MemTest, ClockIsJapanTimeInBcd) {
  run([&] {
    boot();
    ASSERT_EQ(__kvSysMemGetClock(), 0);
    u8 reply[208];
    while (kvSysMemGetIopCommandCheck(reply) == 0) fields(1);
    // 2003-12-01 00:00:00 universal time is 09:00:00 on 1 December 2003 in Japan.
    const u8 expected[8] = {0x00, 0x00, 0x00, 0x09, 0x00, 0x01, 0x12, 0x03};
    EXPECT_EQ(std::memcmp(reply + 4, expected, 8), 0);
  });
}

TEST_F(MemTest, StatusRecordFollowsPushesAndPops) {
  run([&] {
    boot();
    u32 status[8] = {};
    auto read = [&] {
      ASSERT_EQ(kvSysMemGetIopStatus(), 0);
      while (kvSysMemGetIopStatusCheck(status) == 0) fields(1);
    };
    ASSERT_EQ(kvSysMemPushModuleIrx(console::iop::kNetwork0Path, nullptr, 0x5F000), 0);
    read();
    EXPECT_EQ(status[0], 2u << 20);
    EXPECT_EQ(status[1], 0x5F000u);
    EXPECT_EQ(status[2], 1u);  // modules loaded
    EXPECT_EQ(status[3], 1u);  // areas pushed
    EXPECT_EQ(status[5] & 1u, 1u);  // flag 0 raised by SCE000.ERX
    EXPECT_EQ(kvSysMemPopModuleIrx(), 0);
    read();
    EXPECT_EQ(status[1], 0u);
    EXPECT_EQ(status[3], 0u);
    EXPECT_EQ(kvSysMemPopModuleErx(), -3);  // nothing left to pop
    // Without a record the check still reports the end.
    ASSERT_EQ(kvSysMemGetIopStatus(), 0);
    fields(1);
    EXPECT_EQ(kvSysMemGetIopStatusCheck(nullptr), 1);
    // A module the IOP does not have, and an area larger than its memory, are failures.
    EXPECT_EQ(kvSysMemLoadModuleErx("cdrom0:\\MODULES\\NONE.ERX", nullptr), -3);
    EXPECT_EQ(kvSysMemPushModuleIrx(console::iop::kNetwork0Path, nullptr, 4u << 20), -3);
  });
}

TEST_F(MemTest, InitBindsOnceAndFailsWithoutTheServer) {
  run([&] {
    sceSifInitRpc(0);
    EXPECT_EQ(kvSysMemInit(), -3);  // module not loaded
    EXPECT_EQ(kvSysMemGetFlag(18), -3);
    ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
    console::sif::record(true);
    EXPECT_EQ(kvSysMemInit(), 0);
    EXPECT_EQ(kvSysMemInit(), 0);
    int binds = 0;
    for (auto& e : console::sif::events()) binds += e.kind == console::sif::Event::bind;
    EXPECT_EQ(binds, 1);
    console::sif::record(false);
  });
}

}  // namespace
