// The CD/DVD library: the disc's sector table, asynchronous reads ending in the callback
// in interrupt context, tray and no-disc states, read errors, and the power button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "console/io/io.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/io/io_fixture.h"

using namespace console;

namespace {

std::string pattern(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char(seed + i % 23);
  return s;
}

class CdvdTest : public iotest::RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    cdvd::reset();
    put("cdrom0/b.dat", pattern(3000, 'b'));
    put("cdrom0/A.DAT", "");
    put("cdrom0/DATA/ROM.DAT", pattern(5000, 'r'));
    put("cdrom0/DATA/Zed.bin", "z");
    put("cdrom0/CDTABLE.DAT", pattern(2048, 'c'));
  }
  void TearDown() override {
    cdvd::reset();
    RootFixture::TearDown();
  }
  // A buffer in main memory, as the drive's DMA needs.
  u8* dmaBuffer(std::size_t bytes) {
    u8* p = ee::mainMemory() + (1u << 20);
    std::memset(p, 0xEE, bytes);
    return p;
  }
};

TEST_F(CdvdTest, SectorTableAndSearch) {
  EXPECT_EQ(sceCdInit(SCECdINIT), 1);
  // By upper-case name; a directory's files where the directory falls; from sector 24.
  auto t = cdvd::sectorTable();
  ASSERT_EQ(t.size(), 5u);
  struct Row {
    const char* name;
    u32 lsn, size;
  } rows[] = {
      {"\\A.DAT", 24, 0},          {"\\b.dat", 24, 3000},         {"\\CDTABLE.DAT", 26, 2048},
      {"\\DATA\\ROM.DAT", 27, 5000}, {"\\DATA\\Zed.bin", 30, 1},
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].name, rows[i].name);
    EXPECT_EQ(t[i].lsn, rows[i].lsn);
    EXPECT_EQ(t[i].size, rows[i].size);
  }

  CdFile f;
  ASSERT_EQ(sceCdSearchFile(&f, "\\DATA\\ROM.DAT;1"), 1);
  EXPECT_EQ(f.lsn, 27u);
  EXPECT_EQ(f.size, 5000u);
  EXPECT_STREQ(f.name, "ROM.DAT;1");
  EXPECT_EQ(sceCdSearchFile(&f, "\\data\\zed.BIN;1"), 1);
  EXPECT_EQ(f.lsn, 30u);
  EXPECT_EQ(sceCdSearchFile(&f, "\\DATA\\NONE.DAT;1"), 0);
  EXPECT_EQ(sceCdSearchFile(&f, "\\DATA"), 0);  // directories are not files
  EXPECT_EQ(sceCdGetDiskType(), SCECdPS2DVD);
}

TEST_F(CdvdTest, ReadEndsWithCallbackInInterrupt) {
  static std::vector<std::string>* log;
  std::vector<std::string> trace;
  log = &trace;
  eetest::Scenario s;
  u8* buf = dmaBuffer(5 * 2048);
  std::vector<int> results;
  s.run([&] {
    sceCdInit(SCECdINIT);
    sceCdCallback([](int fn) {
      log->push_back("cb " + std::to_string(fn) + (ee::inInterrupt() ? " intr" : " thread"));
    });
    CdFile f;
    sceCdSearchFile(&f, "\\DATA\\ROM.DAT;1");
    CdReadMode mode;
    results.push_back(sceCdRead(f.lsn, 3, buf, &mode));
    results.push_back(sceCdRead(f.lsn, 1, buf, &mode));  // the drive is busy
    trace.push_back("started");
    results.push_back(sceCdSync(0));
    trace.push_back("synced");
    results.push_back(sceCdGetError());

    // Polling until done, then a read across the end of the disc.
    results.push_back(sceCdRead(26, 1, buf + 3 * 2048, &mode));
    while (sceCdSync(1)) {
    }
    results.push_back(sceCdRead(30, 2, buf, &mode));
    sceCdSync(0);
    results.push_back(sceCdGetError());
    results.push_back(sceCdRead(0, 1, results.data(), &mode));  // not in main memory
  });
  EXPECT_EQ(results, (std::vector<int>{1, 0, 0, SCECdErNO, 1, 1, SCECdErEOM, 0}));
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[0], "started");
  EXPECT_EQ(trace[1], "cb 1 intr");  // before the waiting thread went on
  EXPECT_EQ(trace[2], "synced");
  std::string want = pattern(5000, 'r') + std::string(3 * 2048 - 5000, '\0');
  EXPECT_EQ(std::memcmp(buf, want.data(), want.size()), 0);  // padded with zeros
  std::string table = pattern(2048, 'c');
  EXPECT_EQ(std::memcmp(buf + 3 * 2048, table.data(), 2048), 0);
  EXPECT_EQ(buf[4 * 2048], 0xEE);  // nothing written past the request
}

TEST_F(CdvdTest, TrayNoDiscAndReadErrors) {
  eetest::Scenario s;
  u8* buf = dmaBuffer(2048);
  s.run([&] {
    sceCdInit(SCECdINIT);
    CdReadMode mode;
    EXPECT_EQ(sceCdStatus(), SCECdStatSpin);

    // An injected error ends the read with that error and nothing delivered.
    cdvd::injectReadError(SCECdErREAD, 1);
    EXPECT_EQ(sceCdRead(26, 1, buf, &mode), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdGetError(), SCECdErREAD);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(sceCdRead(26, 1, buf, &mode), 1);
    sceCdSync(0);
    EXPECT_EQ(sceCdGetError(), SCECdErNO);
    EXPECT_EQ(buf[0], u8('c'));

    // Tray open: no disc type, not ready, no reads, no files on cdrom0:.
    u32 moved = 9;
    EXPECT_EQ(sceCdTrayReq(SCECdTrayOpen, nullptr), 1);
    EXPECT_EQ(sceCdStatus(), SCECdStatShellOpen);
    EXPECT_EQ(sceCdGetDiskType(), SCECdNODISC);
    EXPECT_EQ(sceCdDiskReady(1), SCECdNotReady);
    EXPECT_EQ(sceCdRead(26, 1, buf, &mode), 0);
    EXPECT_EQ(sceCdGetError(), SCECdErTRMOPN);
    EXPECT_EQ(sceOpen("cdrom0:\\CDTABLE.DAT;1", SCE_RDONLY), -SCE_ENODEV);
    EXPECT_EQ(sceCdTrayReq(SCECdTrayCheck, &moved), 1);
    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(sceCdTrayReq(SCECdTrayCheck, &moved), 1);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(sceCdTrayReq(SCECdTrayClose, nullptr), 1);
    EXPECT_EQ(sceCdGetDiskType(), SCECdPS2DVD);
    EXPECT_EQ(sceCdDiskReady(0), SCECdComplete);
    int fd = sceOpen("cdrom0:\\CDTABLE.DAT;1", SCE_RDONLY);
    EXPECT_GE(fd, 0);
    sceClose(fd);

    // No disc: the drive is ready but stopped, and finds nothing.
    cdvd::removeDisc();
    CdFile f;
    EXPECT_EQ(sceCdGetDiskType(), SCECdNODISC);
    EXPECT_EQ(sceCdStatus(), SCECdStatStop);
    EXPECT_EQ(sceCdDiskReady(1), SCECdComplete);
    EXPECT_EQ(sceCdSearchFile(&f, "\\CDTABLE.DAT;1"), 0);
    EXPECT_EQ(sceCdRead(26, 1, buf, &mode), 0);
    EXPECT_EQ(sceCdGetError(), SCECdErNODISC);
    EXPECT_EQ(sceCdBreak(), 0);  // nothing to abort

    // A CD: its type, and the media mode start-up picks for it.
    cdvd::insertDisc(SCECdPS2CD);
    EXPECT_EQ(sceCdGetDiskType(), SCECdPS2CD);
    EXPECT_EQ(sceCdSearchFile(&f, "\\CDTABLE.DAT;1"), 1);
    EXPECT_EQ(sceCdMmode(SCECdCD), 1);
  });
  EXPECT_EQ(cdvd::mediaMode(), SCECdCD);
}

// A read cut short: by sceCdBreak, and by the tray opening under it.
TEST_F(CdvdTest, ReadInterrupted) {
  eetest::Scenario s;
  u8* buf = dmaBuffer(3 * 2048);
  std::vector<int> results;
  s.run([&] {
    sceCdInit(SCECdINIT);
    CdReadMode mode;
    cdvd::holdReads(true);
    results.push_back(sceCdRead(27, 3, buf, &mode));
    results.push_back(sceCdStatus());
    results.push_back(sceCdBreak());
    cdvd::holdReads(false);
    results.push_back(sceCdSync(0));
    results.push_back(sceCdGetError());

    cdvd::holdReads(true);
    results.push_back(sceCdRead(27, 3, buf, &mode));
    sceCdTrayReq(SCECdTrayOpen, nullptr);
    cdvd::holdReads(false);
    sceCdSync(0);
    results.push_back(sceCdGetError());
    results.push_back(sceCdBreak());  // nothing left to abort
  });
  EXPECT_EQ(results, (std::vector<int>{1, SCECdStatRead, 1, 0, SCECdErABRT, 1, SCECdErTRMOPN, 0}));
  EXPECT_EQ(buf[0], 0xEE);
}

TEST_F(CdvdTest, NoDiscDirectoryMeansNoDisc) {
  std::filesystem::remove_all(root_ + "/cdrom0");
  sceCdInit(SCECdINIT);
  EXPECT_EQ(sceCdGetDiskType(), SCECdNODISC);
  EXPECT_TRUE(cdvd::sectorTable().empty());
}

// The power button: the registered callback runs in interrupt context and wakes a watch
// thread, which switches the console off; the run ends there.
TEST_F(CdvdTest, PowerButtonCallbackThenPowerOff) {
  static eetest::Scenario* sp;
  eetest::Scenario s;
  sp = &s;
  int sema = -1;
  bool powerOffReturned = false;
  ee::RunResult r = s.run([&] {
    sceCdInit(SCECdINIT);
    sema = eetest::newSema(0, 1);
    auto cb = [](void* arg) {
      sp->log(ee::inInterrupt() ? "callback-in-interrupt" : "callback-on-thread");
      iSignalSema(*static_cast<int*>(arg));
    };
    EXPECT_EQ(sceCdPOffCallback(cb, &sema), nullptr);
    s.spawn(1, [&] {
      WaitSema(sema);
      s.log("watch");
      int status = -1;
      sceCdPowerOff(&status);
      powerOffReturned = true;
    });
    for (int field = 0; field < 600; ++field) {
      if (field == 3) {
        s.log("press");
        ee::Kernel::current()->pressPowerButton();
      }
      sceGsSyncV(0);
    }
    s.log("main-ended");
  });
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  EXPECT_EQ(s.trace(), "press callback-in-interrupt watch");
  EXPECT_FALSE(powerOffReturned);
  EXPECT_LT(r.fields, 10u);
}

TEST_F(CdvdTest, PowerButtonWithoutCallbackStops) {
  eetest::Scenario s;
  ee::RunResult r = s.run([&] {
    sceCdInit(SCECdINIT);
    ee::Kernel::current()->pressPowerButton();
    for (int i = 0; i < 100; ++i) sceGsSyncV(0);
  });
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  EXPECT_LT(r.fields, 5u);
}

}  // namespace

namespace {

// The battery clock reads Japan standard time in BCD, whatever day the universal time fell on.
TEST(CdvdClock, ReadsTheSetTimeAsJapanTimeInBcd) {
  struct Case {
    s64 utc;
    sceCdCLOCK want;
  };
  const Case cases[] = {
      {1070236800, {0, 0x00, 0x00, 0x09, 0, 0x01, 0x12, 0x03}},  // 2003-12-01 00:00:00 UTC
      {951836399, {0, 0x59, 0x59, 0x23, 0, 0x29, 0x02, 0x00}},   // 2000-02-29 14:59:59 UTC
      {1704034799, {0, 0x59, 0x59, 0x23, 0, 0x31, 0x12, 0x23}},  // the last second of 2023 there
  };
  for (const Case& k : cases) {
    console::cdvd::setClock([t = k.utc] { return t; });
    sceCdCLOCK got{};
    ASSERT_EQ(sceCdReadClock(&got), 1);
    EXPECT_EQ(std::memcmp(&got, &k.want, sizeof got), 0) << k.utc;
  }
  console::cdvd::setClock(nullptr);
  EXPECT_EQ(sceCdReadClock(nullptr), 0);
}

}  // namespace
