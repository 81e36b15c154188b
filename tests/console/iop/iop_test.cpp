// The I/O processor stand-in's framework: its memory, module paths, servers and reboot.
#include <gtest/gtest.h>

#include <cstring>

#include "console/iop/iop.h"
#include "console/sif/sif.h"
#include "tests/console/ee/ee_fixture.h"

using console::iop::Iop;
using console::iop::Memory;

namespace {

// Areas are whole multiples of 64 bytes, and address 0 answers a request that cannot be met. Here
// a asks for 1 byte and takes 64, so b starts at a + 64, and c asks for 100 and takes 128.
TEST(IopMemory, HandsOutAlignedAreasAboveTheKernelAndReusesFreedOnes) {
  Memory m;
  u32 a = m.allocate(1);
  u32 b = m.allocate(0x5F000);  // the sound module's area
  u32 c = m.allocate(100);
  EXPECT_EQ(a, console::iop::kKernelArea);
  EXPECT_EQ(b, a + 64);
  EXPECT_EQ(c % 64, 0u);
  EXPECT_GE(c, b + 0x5F000);
  EXPECT_EQ(m.allocate(0), 0u);
  EXPECT_EQ(m.allocate(console::iop::kMemorySize), 0u);  // bigger than what is free
  // A release must name the exact start of an area still in use, so a second release and an
  // address inside the area both fail.
  ASSERT_TRUE(m.release(b));
  EXPECT_FALSE(m.release(b));
  EXPECT_FALSE(m.release(b + 64));
  EXPECT_EQ(m.allocate(0x1000), b);  // first fit
  // Fill the tail; then only the gap behind the 0x1000 area is left.
  u32 rest = console::iop::kMemorySize - (c + 128);
  EXPECT_EQ(m.allocate(rest), c + 128);
  // The freed 0x5F000 bytes have lost 0x1000 at their start, which leaves 0x5E000: one byte more
  // is refused, the exact size fits, and after that not even one byte is free.
  EXPECT_EQ(m.allocate(0x5F000 - 0x1000 + 1), 0u);
  EXPECT_EQ(m.allocate(0x5F000 - 0x1000), b + 0x1000);
  EXPECT_EQ(m.allocate(1), 0u);
  m.releaseAll();
  EXPECT_EQ(m.allocate(64), console::iop::kKernelArea);
}

TEST(IopMemory, ReadsAndWritesOnlyInsideItsRange) {
  Memory m;
  u8 in[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8] = {};
  EXPECT_TRUE(m.write(console::iop::kMemorySize - 8, in, 8));
  EXPECT_TRUE(m.read(console::iop::kMemorySize - 8, out, 8));
  EXPECT_EQ(std::memcmp(in, out, 8), 0);
  EXPECT_FALSE(m.write(console::iop::kMemorySize - 4, in, 8));
  // The end address, 0xFFFFFFFC + 8, comes out as 4 in 32 bits, so a check of the end alone would
  // let this write through.
  EXPECT_FALSE(m.write(0xFFFFFFFCu, in, 8));  // wraps around
  EXPECT_FALSE(m.read(0, out, 8));            // the kernel's area
}

TEST(IopPaths, CompareWithoutCaseSeparatorsOrVersion) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"cdrom0:\\MODULES\\KVIOPMEM.IRX", "CDROM0:/MODULES/KVIOPMEM.IRX"},
      {"cdrom0:\\modules\\iopsound.irx;1", "CDROM0:/MODULES/IOPSOUND.IRX"},
      {"host0:a;b", "HOST0:A;B"},  // not a version suffix
      {"x;", "X;"},
  };
  for (auto& c : cases) EXPECT_EQ(Iop::normalisePath(c.in), c.out) << c.in;
}

struct Recorder : console::iop::Module {
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  // The entry is logged before the server is registered, so a copy that is refused its server
  // number still shows up in the log.
  int start(Iop& iop, const std::vector<std::string>&) override {
    log->push_back("start");
    return iop.registerServer(0x500, [this](const console::iop::CallPtr& c) {
      log->push_back("call " + std::to_string(c->function()));
    }) ? 0 : -1;
  }
  void stop() override { log->push_back("stop"); }
};

TEST(IopServers, ServeCallsInOrderAndStopAtReboot) {
  eetest::Scenario s;
  std::vector<std::string> log;
  Iop iop;
  iop.registerModule("rom0:REC", [&] { return std::make_unique<Recorder>(&log); });
  s.run([&] {
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule("rom0:REC", 0, nullptr), 0);
    // A second copy cannot take the same server number and is refused.
    EXPECT_EQ(sceSifLoadModule("rom0:REC", 0, nullptr), console::iop::kLoadStartFailed);
    sceSifClientData c{};
    sceSifBindRpc(&c, 0x500, 0);
    for (u32 f = 1; f <= 5; ++f) {
      // The client record carries one call at a time, so the loop below waits for each call to
      // finish before c is used again.
      ASSERT_EQ(sceSifCallRpc(&c, f, SIF_RPCM_NOWAIT, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
      while (sceSifCheckStatRpc(&c)) {
      }
    }
    while (!sceSifRebootIop("rom0:IMG")) {
    }
    EXPECT_FALSE(iop.serverUp(0x500));
  });
  // The first "stop" belongs to the refused second copy, which is stopped although its start
  // failed; the last one comes from the reboot.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "start", "stop", "call 1", "call 2", "call 3",
                                           "call 4", "call 5", "stop"}));
}

TEST(IopServers, WriteEeLandsOnTheCore) {
  eetest::Scenario s;
  Iop iop;
  s.run([&] {
    u8* words = ee::mainMemory() + 0x200000;
    std::memset(words, 0, 16);
    ASSERT_TRUE(iop.writeEe(ee::addr(words), {1, 2, 3, 4}));
    // Only two of the four bytes would fit here; below, address 0 is refused even for a single
    // byte.
    EXPECT_FALSE(iop.writeEe(ee::mainMemorySize() - 2, {1, 2, 3, 4}));
    EXPECT_FALSE(iop.writeEe(0, {1}));
    while (words[3] != 4) GetThreadId();  // a switch point takes the posted copy
    EXPECT_EQ(words[0], 1);
  });
}

}  // namespace
