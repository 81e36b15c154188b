// The file-call wrappers: -5 retries, the I/O-error screen, partition flushes.
#include <functional>
#include <string>
#include <vector>

#include "tests/main/platform/sys/sys_fixture.h"

namespace {

using console::io::Call;
using systest::SysFixture;

class FileCalls : public SysFixture {};

// One retry case: the call under test, the device its fault is injected on, and how many
// calls it makes at most before the screen (0: no retry at all).
struct RetryCase {
  const char* name;
  Call call;
  const char* device;
  int maxCalls;
  std::function<int()> run;
};

TEST_F(FileCalls, IoErrorRetryCountsEndInTheScreen) {
  put("f.dat", "hello");
  putHost("host0/h.dat", "hi");
  int fd = -1;  // opened on pfs1 before each case
  char buf[8];
  IoStat st;
  const std::vector<RetryCase> cases = {
      {"read", Call::read, "pfs1", 6, [&] { return kvSceReadReentrant(fd, buf, 5); }},
      {"dopen pfs", Call::dopen, "pfs1", 6, [&] { return kvSceDopenReentrant("pfs1:/"); }},
      {"getstat pfs", Call::getstat, "pfs1", 6,
       [&] { return kvSceGetstatReentrant("pfs1:/f.dat", &st); }},
      {"remove pfs", Call::remove, "pfs1", 7, [&] { return kvSceRemoveReentrant("pfs1:/f.dat"); }},
      {"mkdir pfs", Call::mkdir, "pfs1", 7, [&] { return kvSceMkdirReentrant("pfs1:/d", 0777); }},
      {"open pfs", Call::open, "pfs1", 5,
       [&] { return kvSceOpenReentrant("pfs1:/f.dat", SCE_RDONLY); }},
      {"close", Call::close, "pfs1", 5, [&] { return kvSceCloseReentrant(fd); }},
      {"dopen host", Call::dopen, "host0", 0, [&] { return kvSceDopenReentrant("host0:"); }},
      {"open host", Call::open, "host0", 0,
       [&] { return kvSceOpenReentrant("host0:h.dat", SCE_RDONLY); }},
      {"remove host", Call::remove, "host0", 0,
       [&] { return kvSceRemoveReentrant("host0:h.dat"); }},
  };
  for (const auto& c : cases) {
    // A run of maxCalls - 1 errors still succeeds (after as many sleeps); maxCalls
    // errors end in the screen. A call that does not retry returns the -5.
    for (int errors : {c.maxCalls - 1, c.maxCalls}) {
      if (errors < 0) continue;
      const bool noRetry = c.maxCalls == 0;
      kvFileResetAll();
      put("f.dat", "hello");
      putHost("host0/h.dat", "hi");
      int result = 12345;
      u64 slept = 0;
      int errorCountAfter = -1;
      auto r = run([&] {
        fd = sceOpen("pfs1:/f.dat", SCE_RDONLY);
        console::io::injectFault({c.call, c.device, 0, noRetry ? 1 : errors, -SCE_EIO});
        u64 t0 = ee::hsyncNow();
        result = c.run();
        slept = ee::hsyncNow() - t0;
        errorCountAfter = kvFileGetErrorCount();
        console::io::clearFaults();
      }, 400);
      SCOPED_TRACE(std::string(c.name) + " errors " + std::to_string(errors));
      if (noRetry) {
        EXPECT_EQ(result, -SCE_EIO);
        EXPECT_EQ(slept, 0u);
        EXPECT_EQ(kvFileErrorFrame().swaps, 0);
        break;
      }
      if (errors < c.maxCalls) {
        EXPECT_EQ(r.reason, ee::RunResult::mainEnded);
        EXPECT_GE(result, 0);
        EXPECT_EQ(slept, 5000u * static_cast<u64>(errors));
        EXPECT_EQ(errorCountAfter, 0);
        EXPECT_EQ(kvFileErrorFrame().swaps, 0);
      } else {
        EXPECT_EQ(r.reason, ee::RunResult::fieldLimit);
        EXPECT_EQ(result, 12345);  // never returned
        EXPECT_EQ(kvFileErrorFrame().swaps, 1);
        EXPECT_EQ(kvFileErrorFrame().code, -1);
      }
      console::io::clearFaults();
    }
  }
}

TEST_F(FileCalls, PartitionChangesAreFlushed) {
  putHost("host0/h.dat", "hi");
  const struct {
    const char* name;
    std::function<void()> act;
    int pfs1Syncs;
  } cases[] = {
      {"remove pfs", [] { kvSceRemoveReentrant("pfs1:/a.dat"); }, 1},
      {"remove host", [] { kvSceRemoveReentrant("host0:h.dat"); }, 0},
      {"mkdir pfs", [] { kvSceMkdirReentrant("pfs1:/d", 0777); }, 1},
      {"create and close",
       [] { kvSceCloseReentrant(kvSceOpenReentrant("pfs1:/n.dat", SCE_WRONLY | SCE_CREAT, 0777)); },
       1},
      {"read-only open and close",
       [] { kvSceCloseReentrant(kvSceOpenReentrant("pfs1:/a.dat", SCE_RDONLY)); }, 0},
      {"remove and rename", [] { kvSceRenameReentrant("pfs1:/a.dat", "pfs1:/b.dat"); }, 2},
      {"six write-opens, then six closes",
       [] {
         int fds[6];
         for (int i = 0; i < 6; ++i) {
           std::string p = "pfs1:/w" + std::to_string(i);
           fds[i] = kvSceOpenReentrant(p.c_str(), SCE_WRONLY | SCE_CREAT, 0777);
         }
         for (int fd : fds) kvSceCloseReentrant(fd);
       },
       6},
  };
  for (const auto& c : cases) {
    kvFileResetAll();
    console::io::reset();
    console::io::setRoot(root_);
    ASSERT_EQ(sceMount("pfs1:", "hdd0:GAME,pw123456", 0, nullptr, 0), 0);
    put("a.dat", "x");
    int syncs = -1;
    run([&] {
      c.act();
      syncs = console::io::syncCount("pfs1");
    });
    EXPECT_EQ(syncs, c.pfs1Syncs) << c.name;
  }
}

}  // namespace
