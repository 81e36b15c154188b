// The CD/DVD library: the disc's sector table, asynchronous reads ending in the callback
// in interrupt context after the drive's transfer time, tray and no-disc states and the
// drive's slow answer then, read errors, the input script's drive lines, and the power
// button.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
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

// A read ends after its sectors at the drive's rate (a DVD 2705 sectors a second, a CD 1800)
// of the virtual clock, with the file's bytes, however fast the host was.
TEST_F(CdvdTest, AReadTakesTheDrivesTransferTime) {
  put("cdrom0/BIG.DAT", pattern(300 * 2048, 'g'));
  struct Case {
    int disc;
    u32 sectors;
    u64 hsyncs;  // sectors * 15734 / rate, rounded up
  };
  const Case cases[] = {{SCECdPS2DVD, 1, 6}, {SCECdPS2DVD, 270, 1571}, {SCECdPS2CD, 180, 1574}};
  eetest::Scenario s;
  u8* buf = dmaBuffer(300 * 2048);
  const std::string want = pattern(300 * 2048, 'g');
  s.run([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(::testing::Message() << k.disc << " " << k.sectors);
      cdvd::insertDisc(k.disc);
      sceCdInit(SCECdINIT);
      CdFile f;
      ASSERT_EQ(sceCdSearchFile(&f, "\\BIG.DAT;1"), 1);
      CdReadMode mode;
      std::memset(buf, 0xEE, 300 * 2048);
      const u64 start = ee::hsyncNow();
      ASSERT_EQ(sceCdRead(f.lsn, k.sectors, buf, &mode), 1);
      EXPECT_EQ(sceCdSync(0), 0);
      const u64 took = ee::hsyncNow() - start;
      EXPECT_GE(took, k.hsyncs);
      EXPECT_LE(took, k.hsyncs + 2);
      EXPECT_EQ(sceCdGetError(), SCECdErNO);
      EXPECT_EQ(std::memcmp(buf, want.data(), k.sectors * 2048), 0);
    }
  });
}

// A thread polling a read lets the drive's time pass and less urgent threads run; the tray
// opened meanwhile ends the read with its error.
TEST_F(CdvdTest, APolledReadLetsOthersRunAndTheTrayCutsItShort) {
  put("cdrom0/BIG.DAT", pattern(300 * 2048, 'g'));
  eetest::Scenario s;
  u8* buf = dmaBuffer(300 * 2048);
  std::vector<int> results;
  int lowRuns = 0;
  s.run([&] {
    sceCdInit(SCECdINIT);
    CdFile f;
    ASSERT_EQ(sceCdSearchFile(&f, "\\BIG.DAT;1"), 1);
    CdReadMode mode;
    s.spawn(50, [&] {
      for (;;) {
        ++lowRuns;
        ee::waitHsyncs(100);
      }
    });
    results.push_back(sceCdRead(f.lsn, 270, buf, &mode));
    int polls = 0;
    while (sceCdSync(1)) ++polls;
    results.push_back(sceCdGetError());
    results.push_back(polls > 1000 ? 1 : 0);  // a poll waits one horizontal sync

    results.push_back(sceCdRead(f.lsn, 270, buf, &mode));
    ee::waitHsyncs(500);  // a third of the way
    sceCdTrayReq(SCECdTrayOpen, nullptr);
    results.push_back(sceCdSync(0));
    results.push_back(sceCdGetError());
  });
  EXPECT_EQ(results, (std::vector<int>{1, SCECdErNO, 1, 1, 0, SCECdErTRMOPN}));
  EXPECT_GE(lowRuns, 10) << "the low thread ran while the read was polled";
}

// Without a readable disc the drive takes a while to answer: each call that asks for the disc
// (the library's and a file call on cdrom0:) waits kNoDiscAnswerHsyncs; with the disc in,
// none waits.
TEST_F(CdvdTest, WithoutADiscTheDriveIsSlowToAnswer) {
  eetest::Scenario s;
  u8* buf = dmaBuffer(2048);
  struct Call {
    const char* name;
    std::function<void()> f;
  };
  CdFile f;
  CdReadMode mode;
  const Call calls[] = {
      {"GetDiskType", [] { sceCdGetDiskType(); }},
      {"Status", [] { sceCdStatus(); }},
      {"DiskReady", [] { sceCdDiskReady(1); }},
      {"SearchFile", [&] { sceCdSearchFile(&f, "\\A.DAT;1"); }},
      {"Read", [&] { sceCdRead(26, 1, buf, &mode); }},
      {"open cdrom0:",
       [] {
         if (int fd = sceOpen("cdrom0:\\A.DAT;1", SCE_RDONLY); fd >= 0) sceClose(fd);
       }},
  };
  std::vector<std::string> wrong;
  s.run([&] {
    sceCdInit(SCECdINIT);
    for (int state = 0; state < 3; ++state) {
      if (state == 1) sceCdTrayReq(SCECdTrayOpen, nullptr);
      if (state == 2) {
        sceCdTrayReq(SCECdTrayClose, nullptr);
        cdvd::removeDisc();
      }
      const u64 want = state == 0 ? 0 : kNoDiscAnswerHsyncs;
      for (const Call& c : calls) {
        const u64 start = ee::hsyncNow();
        c.f();
        sceCdSync(0);
        const u64 took = ee::hsyncNow() - start;
        if (state == 0 && std::string(c.name) == "Read") continue;  // a read takes its sectors' time
        if (took < want || took > want + 1)
          wrong.push_back(std::to_string(state) + " " + c.name + " " + std::to_string(took));
      }
    }
  });
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// The input script's drive lines become events sorted by field; the pad's, keyboard's and
// mouse's lines are passed over but their fields still count for a "+N" after them.
TEST(DriveScript, LinesBecomeEventsInFieldOrder) {
  std::vector<cdvd::DriveScriptEvent> got;
  std::string error;
  ASSERT_TRUE(cdvd::parseDriveScript("# a session\n"
                                     "at 100 TRAY OPEN      # upper case too\n"
                                     "at 40 press cross\n"
                                     "at +5 disc remove\n"
                                     "at 300 key a\n"
                                     "at +20 disc insert cd\n"
                                     "at 120 tray close\n"
                                     "at 130 disc insert\n"
                                     "at 130 disc remove\n"
                                     "plug in a line that is no event\n",
                                     &got, &error))
      << error;
  using E = cdvd::DriveScriptEvent;
  const std::vector<std::tuple<u64, E::Kind, int>> want = {
      {45, E::remove, SCECdPS2DVD},  {100, E::trayOpen, SCECdPS2DVD}, {120, E::trayClose, SCECdPS2DVD},
      {130, E::insert, SCECdPS2DVD}, {130, E::remove, SCECdPS2DVD},   {320, E::insert, SCECdPS2CD},
  };
  std::vector<std::tuple<u64, E::Kind, int>> seen;
  for (const E& e : got) seen.emplace_back(e.field, e.kind, e.discType);
  EXPECT_EQ(seen, want);
}

TEST(DriveScript, ABadDriveLineIsRefusedWithItsNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"at x disc remove", "line 1: bad field"},
      {"at 5 press cross\nat +y tray open", "line 2: bad field"},
      {"at 5 tray", "tray needs open or close"},
      {"at 5 tray shut", "tray needs open or close"},
      {"at 5 tray open now", "tray takes one word"},
      {"at 5 disc", "disc needs insert or remove"},
      {"at 5 disc eject", "disc needs insert or remove"},
      {"at 5 disc remove now", "disc remove takes no more words"},
      {"at 5 disc insert bluray", "disc insert takes dvd or cd"},
      {"at 5 disc insert dvd cd", "disc insert takes one kind"},
      {"at 1234567890123456789 disc remove", "bad field"},
  };
  for (auto [text, why] : cases) {
    std::vector<cdvd::DriveScriptEvent> got;
    std::string error;
    EXPECT_FALSE(cdvd::parseDriveScript(text, &got, &error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
    EXPECT_EQ(error.rfind("input script line ", 0), 0u) << error;
  }
}

// A played script moves the tray and the disc at the start of its fields; without a kernel
// there is nothing to play on.
TEST_F(CdvdTest, APlayedScriptMovesTheDiscAtItsFields) {
  using E = cdvd::DriveScriptEvent;
  EXPECT_EQ(cdvd::playDriveScript({}), -1);
  std::vector<std::pair<u64, int>> seen;  // field, disc type there
  std::vector<std::pair<u64, bool>> open;  // field, tray open
  eetest::Scenario s;
  s.run([&] {
    sceCdInit(SCECdINIT);
    ASSERT_GE(cdvd::playDriveScript({{2, E::trayOpen}, {4, E::trayClose}, {6, E::remove},
                                     {8, E::insert, SCECdPS2CD}}),
              0);
    for (int i = 0; i < 10; ++i) {
      sceGsSyncV(0);
      seen.emplace_back(ee::fieldNow(), sceCdGetDiskType());
      open.emplace_back(ee::fieldNow(), sceCdStatus() == SCECdStatShellOpen);
    }
  });
  ASSERT_EQ(seen.size(), 10u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const u64 field = seen[i].first;
    const int want = field >= 8 ? SCECdPS2CD : field >= 6 || (field >= 2 && field < 4) ? SCECdNODISC : SCECdPS2DVD;
    EXPECT_EQ(seen[i].second, want) << "field " << field;
    EXPECT_EQ(open[i].second, field >= 2 && field < 4) << "field " << field;
  }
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
