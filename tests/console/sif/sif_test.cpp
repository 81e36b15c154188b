// SIF over the I/O processor stand-in: calls in both modes with end functions on the core,
// replies held back by whole fields, loading and binding, reboot, and DMA.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "console/iop/iop.h"
#include "console/sif/sif.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/sif/echo_module.h"

using eetest::Scenario;
using siftest::EchoModule;
using siftest::kEchoPath;
using siftest::kEchoServer;

namespace {

// Buffers in EE main memory, as every RPC buffer must be.
u8* eeBuffer(u32 offset) { return ee::mainMemory() + 0x100000 + offset; }

struct SifTest : ::testing::Test {
  Scenario s;
  console::iop::Iop iop;  // goes before the kernel: its servers may still be answering
  EchoModule* echo = nullptr;

  void SetUp() override {
    iop.registerModule(kEchoPath, [this] {
      auto m = std::make_unique<EchoModule>();
      echo = m.get();
      return m;
    });
  }

  // Init, load the echo module and bind; on the calling EE thread.
  sceSifClientData bound() {
    sceSifInitRpc(0);
    EXPECT_GT(sceSifLoadModule(kEchoPath, 0, nullptr), 0);
    sceSifClientData c{};
    EXPECT_EQ(sceSifBindRpc(&c, kEchoServer, 0), 0);
    EXPECT_NE(c.server, nullptr);
    return c;
  }
};

struct EndLog {
  int calls = 0;
  bool inInterrupt = false;
  u64 field = 0;
  u8 firstByte = 0;
  u8* receive = nullptr;
};

void endFunction(void* p) {
  auto* log = static_cast<EndLog*>(p);
  ++log->calls;
  log->inInterrupt = ee::inInterrupt();
  log->field = ee::fieldNow();
  log->firstByte = log->receive ? log->receive[0] : 0;
}

TEST_F(SifTest, WaitingCallReturnsTheReplyAfterItsEndFunctionRanOnTheCore) {
  std::thread::id eeThread;
  s.run([&] {
    eeThread = std::this_thread::get_id();
    sceSifClientData c = bound();
    u8* send = eeBuffer(0);
    u8* recv = eeBuffer(0x100);
    for (int i = 0; i < 16; ++i) send[i] = static_cast<u8>(i);
    std::memset(recv, 0xAA, 32);
    EndLog log{0, false, 0, 0, recv};
    u64 before = ee::fieldNow();
    ASSERT_EQ(sceSifCallRpc(&c, siftest::kInvert, 0, send, 16, recv, 16, endFunction, &log), 0);
    EXPECT_EQ(log.calls, 1);
    EXPECT_TRUE(log.inInterrupt);
    EXPECT_EQ(log.firstByte, 0xFF);  // the reply was in place before the end function ran
    EXPECT_EQ(log.field, before);    // no time passes while the server works
    for (int i = 0; i < 16; ++i) EXPECT_EQ(recv[i], static_cast<u8>(~i)) << i;
    EXPECT_EQ(recv[16], 0xAA);  // nothing beyond the receive size
    EXPECT_EQ(sceSifCheckStatRpc(&c), 0);
  });
  // The server ran on an I/O processor thread of its own.
  EXPECT_NE(echo->servedOn.load(), std::thread::id{});
  EXPECT_NE(echo->servedOn.load(), eeThread);
  EXPECT_NE(echo->servedOn.load(), std::this_thread::get_id());
}

TEST_F(SifTest, NoWaitCallLandsLaterAndCheckStatFollowsIt) {
  s.run([&] {
    sceSifClientData c = bound();
    u8* buf = eeBuffer(0);
    std::memset(buf, 0x0F, 64);
    EndLog log{0, false, 0, 0, buf};
    // The same buffer sent and received, as the module server's client does.
    ASSERT_EQ(sceSifCallRpc(&c, siftest::kInvert, SIF_RPCM_NOWAIT, buf, 64, buf, 64, endFunction, &log), 0);
    EXPECT_EQ(c.busy, 1u);
    // A second call on a busy client is refused; nothing is lost.
    EXPECT_EQ(sceSifCallRpc(&c, siftest::kInvert, SIF_RPCM_NOWAIT, buf, 64, buf, 64, nullptr, nullptr),
              console::sif::kErrBusy);
    int polls = 0;
    while (sceSifCheckStatRpc(&c)) ++polls;  // every check is a switch point
    EXPECT_EQ(log.calls, 1);
    EXPECT_TRUE(log.inInterrupt);
    EXPECT_EQ(buf[0], 0xF0);
    EXPECT_EQ(buf[63], 0xF0);
  });
}

TEST_F(SifTest, DeferredReplyLandsWhenTheModuleAnswersIt) {
  s.run([&] {
    sceSifClientData held = bound();
    sceSifClientData other{};
    // A second client on the same server.
    ASSERT_EQ(sceSifBindRpc(&other, kEchoServer, 0), 0);
    u8* a = eeBuffer(0);
    u8* b = eeBuffer(0x100);
    a[0] = 5;
    EndLog log{0, false, 0, 0, a};
    ASSERT_EQ(sceSifCallRpc(&held, siftest::kHold, SIF_RPCM_NOWAIT, a, 16, a, 16, endFunction, &log), 0);
    // The held call does not freeze the clock: fields go by while it waits.
    for (int i = 0; i < 3; ++i) sceGsSyncV(0);
    EXPECT_EQ(sceSifCheckStatRpc(&held), 1);
    EXPECT_EQ(log.calls, 0);
    b[0] = 1;
    ASSERT_EQ(sceSifCallRpc(&other, siftest::kRelease, 0, b, 16, b, 16, nullptr, nullptr), 0);
    EXPECT_EQ(b[0], 0xFE);
    while (sceSifCheckStatRpc(&held)) {
    }
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(a[0], 6);
  });
}

struct DelayCase {
  const char* name;
  u32 configured;  // console::sif::setReplyDelay
  u8 byServer;     // the module's own delayReply
  bool wait;
  u32 expectFields;
};

class SifDelay : public SifTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(SifDelay, ReplyLandsAtTheStartOfItsField) {
  const DelayCase& dc = GetParam();
  console::sif::setReplyDelay(kEchoServer, dc.configured);
  console::sif::record(true);
  u64 callField = 0, landedField = 0, returnedField = 0;
  s.run([&] {
    sceSifClientData c = bound();
    sceGsSyncV(0);  // start from the beginning of a field
    u8* buf = eeBuffer(0);
    buf[0] = dc.byServer;
    EndLog log{0, false, 0, 0, buf};
    callField = ee::fieldNow();
    u32 mode = dc.wait ? 0 : SIF_RPCM_NOWAIT;
    ASSERT_EQ(sceSifCallRpc(&c, siftest::kDelayed, mode, buf, 16, buf, 16, endFunction, &log), 0);
    returnedField = ee::fieldNow();
    while (sceSifCheckStatRpc(&c)) sceGsSyncV(0);
    landedField = log.field;
    EXPECT_TRUE(log.inInterrupt);
    EXPECT_EQ(buf[0], static_cast<u8>(~dc.byServer));
  });
  EXPECT_EQ(landedField, callField + dc.expectFields);
  EXPECT_EQ(returnedField, dc.wait ? callField + dc.expectFields : callField);
  auto ev = console::sif::events();
  auto reply = std::find_if(ev.begin(), ev.end(), [](auto& e) { return e.kind == console::sif::Event::reply; });
  ASSERT_NE(reply, ev.end());
  EXPECT_EQ(reply->field, callField + dc.expectFields);
  EXPECT_TRUE(reply->inInterrupt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SifDelay,
    ::testing::Values(DelayCase{"none", 0, 0, false, 0}, DelayCase{"configured_one", 1, 0, false, 1},
                      DelayCase{"configured_three_waiting", 3, 0, true, 3},
                      DelayCase{"server_asks_two", 0, 2, false, 2},
                      DelayCase{"longer_of_both", 1, 4, true, 4},
                      // Longer than one alarm's reach of 65535 horizontal syncs.
                      DelayCase{"beyond_one_alarm", 300, 0, false, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SifTest, LoadingByPathAndBindingBeforeTheServerIsUp) {
  iop.registerModule("cdrom0:\\MODULES\\LATE.IRX", [this] {
    auto m = std::make_unique<EchoModule>(false);
    echo = m.get();
    return m;
  });
  s.run([&] {
    sceSifInitRpc(0);
    EXPECT_EQ(sceSifLoadModule("cdrom0:\\MODULES\\NOSUCH.IRX", 0, nullptr), console::iop::kLoadNoFile);
    const char args[] = "refuse\0x";
    EXPECT_EQ(sceSifLoadModule(kEchoPath, sizeof args, args), console::iop::kLoadStartFailed);
    EXPECT_EQ(sceSifLoadModule(kEchoPath, -1, nullptr), console::iop::kLoadBadArgument);
    // Case, separators and the version suffix do not matter.
    const char two[] = "-a\0-b";
    int id = sceSifLoadModule("CDROM0:/modules/late.irx;1", sizeof two - 1, two);
    EXPECT_GT(id, 0);
    EXPECT_EQ(echo->args_, (std::vector<std::string>{"-a", "-b"}));

    sceSifClientData c{};
    EXPECT_EQ(sceSifBindRpc(&c, kEchoServer, 0), 0);
    EXPECT_EQ(c.server, nullptr);
    u8* buf = eeBuffer(0);
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, buf, 16, buf, 16, nullptr, nullptr), console::sif::kErrUnbound);
    ASSERT_TRUE(echo->bringUp());   // the refused module's server is gone
    EXPECT_FALSE(echo->bringUp());  // one server per number
    EXPECT_EQ(sceSifBindRpc(&c, kEchoServer, 0), 0);
    EXPECT_NE(c.server, nullptr);
    buf[0] = 0x12;
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, buf, 16, buf, 16, nullptr, nullptr), 0);
    EXPECT_EQ(buf[0], 0xED);
  });
}

TEST_F(SifTest, RebootNeedsSyncAndInitAndDropsEveryBinding) {
  console::sif::refuseReboots(2);
  console::sif::delaySync(3);
  s.run([&] {
    sceSifClientData c = bound();
    const char* image = "cdrom0:\\MODULES\\IOPRP.IMG;1";
    int refused = 0;
    while (!sceSifRebootIop(image)) ++refused;
    EXPECT_EQ(refused, 2);
    int notYet = 0;
    while (!sceSifSyncIop()) ++notYet;
    EXPECT_EQ(notYet, 3);
    EXPECT_FALSE(iop.loaded(kEchoPath));
    u8* buf = eeBuffer(0);
    // RPC must be initialised again; the old binding is stale even then.
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, buf, 16, buf, 16, nullptr, nullptr), console::sif::kErrNotReady);
    sceSifInitRpc(0);
    sceSifLoadFileReset();
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, buf, 16, buf, 16, nullptr, nullptr), console::sif::kErrStale);
    EXPECT_GT(sceSifLoadModule(kEchoPath, 0, nullptr), 0);
    ASSERT_EQ(sceSifBindRpc(&c, kEchoServer, 0), 0);
    buf[0] = 1;
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, buf, 16, buf, 16, nullptr, nullptr), 0);
    EXPECT_EQ(buf[0], 0xFE);
  });
}

TEST_F(SifTest, CallsCheckTheirArgumentsAndContext) {
  static u8 hostBuffer[16];  // not in EE main memory
  s.run([&] {
    sceSifClientData unready{};
    EXPECT_EQ(sceSifBindRpc(&unready, kEchoServer, 0), console::sif::kErrNotReady);
    sceSifClientData c = bound();
    u8* buf = eeBuffer(0);
    using namespace console::sif;
    EXPECT_EQ(sceSifBindRpc(nullptr, kEchoServer, 0), kErrArgument);
    EXPECT_EQ(sceSifCallRpc(nullptr, 0, 0, buf, 16, buf, 16, nullptr, nullptr), kErrArgument);
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, hostBuffer, 16, buf, 16, nullptr, nullptr), kErrArgument);
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, buf, 16, hostBuffer, 16, nullptr, nullptr), kErrArgument);
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, buf, -1, buf, 16, nullptr, nullptr), kErrArgument);
    // Past the end of main memory.
    u8* last = ee::mainMemory() + ee::mainMemorySize() - 8;
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, last, 16, buf, 16, nullptr, nullptr), kErrArgument);
    EXPECT_EQ(c.busy, 0u);
    // Sizes of 0 need no buffer.
    EXPECT_EQ(sceSifCallRpc(&c, 0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(sceSifCheckStatRpc(nullptr), 0);
  });
}

TEST_F(SifTest, WaitingCallFromAnInterruptIsRefused) {
  s.run([&] {
    static sceSifClientData c;
    c = bound();
    static int result = 1;
    SetAlarm(10, [](int, u16, void*) {
      result = sceSifCallRpc(&c, 0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    }, nullptr);
    while (result == 1) sceGsSyncV(0);
    EXPECT_EQ(result, console::sif::kErrContext);
  });
}

TEST_F(SifTest, DmaMovesEeMemoryIntoIopMemory) {
  console::sif::record(true);
  s.run([&] {
    u32 dst = iop.memory().allocate(0x40);
    ASSERT_NE(dst, 0u);
    u8* src = eeBuffer(0x200);
    for (int i = 0; i < 0x40; ++i) src[i] = static_cast<u8>(i * 3);
    // 0x24 bytes move as 0x30: the transfer goes in 16-byte units.
    sceSifDmaData t[2] = {{ee::addr(src), dst, 0x24, 0}, {ee::addr(src + 0x30), dst + 0x30, 0x10, 0}};
    console::sif::setDmaPolls(2);
    u32 id = sceSifSetDma(t, 2);
    ASSERT_NE(id, 0u);
    EXPECT_GE(sceSifDmaStat(id), 0);
    EXPECT_GE(sceSifDmaStat(id), 0);
    EXPECT_LT(sceSifDmaStat(id), 0);
    u8 back[0x40];
    ASSERT_TRUE(iop.memory().read(dst, back, 0x40));
    EXPECT_EQ(std::memcmp(back, src, 0x40), 0);

    struct Bad {
      const char* why;
      sceSifDmaData t;
    } bad[] = {
        {"source outside main memory", {ee::mainMemorySize() - 0x10, dst, 0x20, 0}},
        {"source address 0", {0, dst, 0x10, 0}},
        {"destination in the IOP kernel area", {ee::addr(src), 0x100, 0x10, 0}},
        {"destination past 2 MiB", {ee::addr(src), console::iop::kMemorySize - 0x10, 0x20, 0}},
        {"unaligned", {ee::addr(src) + 4, dst, 0x10, 0}},
        {"empty", {ee::addr(src), dst, 0, 0}},
    };
    for (auto& b : bad) {
      sceSifDmaData pair[2] = {{ee::addr(src), dst, 0x10, 0}, b.t};
      std::memset(src, 0x55, 0x10);
      EXPECT_EQ(sceSifSetDma(pair, 2), 0u) << b.why;
      // A refused set moves nothing, not even its good transfers.
      ASSERT_TRUE(iop.memory().read(dst, back, 0x10));
      EXPECT_NE(back[0], 0x55) << b.why;
    }
    console::sif::refuseDma(1);
    EXPECT_EQ(sceSifSetDma(t, 1), 0u);
    EXPECT_NE(sceSifSetDma(t, 1), 0u);
  });
  int dmas = 0;
  for (auto& e : console::sif::events())
    if (e.kind == console::sif::Event::dma) ++dmas;
  EXPECT_EQ(dmas, 3);  // two of the first set, one of the last
}

}  // namespace
