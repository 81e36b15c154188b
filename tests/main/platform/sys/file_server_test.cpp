// The platform file server: slots, workers, listings and space counts.
#include <cstring>
#include <string>

#include "tests/main/platform/sys/sys_fixture.h"

namespace {

using systest::SysFixture;
using systest::waitFor;

class FileServer : public SysFixture {};

TEST_F(FileServer, WritesThenReadsBackThroughItsSlots) {
  std::string got;
  int zeroCount = -1, position = -1;
  run([&] {
    int d = kvFileOpen("pfs1:/opt.bin", KV_FILE_WRITE | KV_FILE_CREATE | KV_FILE_TRUNCATE);
    ASSERT_EQ(d, 0);
    ASSERT_EQ(waitFor([&] { return kvFileOpenCheck(d); }), 1);
    ASSERT_EQ(kvFileWrite(d, "platform", 8), 0);
    int n = -1;
    ASSERT_EQ(waitFor([&] { return kvFileWriteCheck(d, &n); }), 1);
    EXPECT_EQ(n, 8);
    kvFileClose(d);

    d = kvFileOpen("pfs1:/opt.bin", KV_FILE_READ);
    ASSERT_GE(d, 0);
    ASSERT_EQ(waitFor([&] { return kvFileOpenCheck(d); }), 1);
    ASSERT_EQ(kvFileLseek(d, 4, SCE_SEEK_SET), 1);
    ASSERT_EQ(waitFor([&] { return kvFileLseekCheck(d, &position); }), 1);
    char buf[16] = {};
    ASSERT_EQ(kvFileRead(d, buf, 16), 0);  // more than there is: stops at the end
    ASSERT_EQ(waitFor([&] { return kvFileReadCheck(d, &n); }), 1);
    got.assign(buf, n > 0 ? n : 0);
    ASSERT_EQ(kvFileRead(d, buf, 0), 0);
    ASSERT_EQ(waitFor([&] { return kvFileReadCheck(d, &zeroCount); }), 1);
    kvFileClose(d);
  });
  EXPECT_EQ(position, 4);
  EXPECT_EQ(got, "form");
  EXPECT_EQ(zeroCount, 0);
  EXPECT_EQ(get("opt.bin"), "platform");
}

TEST_F(FileServer, SlotsRunOutAndMissingFilesKeepTheirSlot) {
  put("a", "1");
  int fifth = 0, missing = 0, reused = -1;
  int descriptors[4] = {};
  run([&] {
    descriptors[0] = kvFileOpen("pfs1:/nothere", KV_FILE_READ);
    missing = waitFor([&] { return kvFileOpenCheck(descriptors[0]); });
    for (int i = 1; i < 4; ++i) descriptors[i] = kvFileOpen("pfs1:/a", KV_FILE_READ);
    fifth = kvFileOpen("pfs1:/a", KV_FILE_READ);
    kvFileClose(descriptors[0]);
    // The close runs on a worker; the slot frees when it has run.
    reused = waitFor([&] {
      int d = kvFileOpen("pfs1:/a", KV_FILE_READ);
      return d == KV_FILE_ERR_NO_SLOT ? 0 : d + 100;
    }) - 100;
    for (int i = 0; i < 4; ++i) kvFileClose(i);
  });
  EXPECT_EQ(missing, KV_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(descriptors[1], 1);
  EXPECT_EQ(descriptors[3], 3);
  EXPECT_EQ(fifth, KV_FILE_ERR_NO_SLOT);
  EXPECT_EQ(reused, 0);
}

TEST_F(FileServer, RefusesCallsWhenStoppedOrMisused) {
  int r[12] = {};
  run([&] {
    r[0] = kvFileOpen("pfs1:/x", 0);  // no access flags
    r[1] = kvFileOpenCheck(4);
    r[2] = kvFileRead(7, nullptr, 1);
    r[3] = kvFileRead(2, nullptr, 1);  // slot not open
    std::string longPath = "pfs1:/" + std::string(600, 'a');
    r[4] = kvFileOpen(longPath.c_str(), KV_FILE_READ);  // never cut short
    kvFileUnInit2();
    r[5] = kvFileOpen("pfs1:/x", KV_FILE_READ);
    r[6] = kvFileRead(0, nullptr, 1);
    r[7] = kvFileWrite(0, "", 1);
    r[8] = kvFileLseek(0, 0, 0);
    r[9] = kvFileGetFileList("pfs1:/", nullptr, 0, 0);
    r[10] = kvFileGetDirectoryUseSpace("pfs1:/", 0);
    r[11] = kvFileClose(9);
  });
  const int expect[12] = {-10240, -10240, -10240, -10240, -10240, -10242,
                          -10242, -10242, -10242, -10242, -10242, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r[i], expect[i]) << i;
}

TEST_F(FileServer, ListsWithSkipAndMax) {
  put("dir/b.txt", "12345");
  put("dir/a.txt", "1");
  put("dir/sub/x", "");
  kvFileStatus entries[8];
  int count[3] = {-1, -1, -1};
  const struct {
    int skip, max;
  } cases[] = {{2, 8}, {3, 1}, {10, 8}};
  run([&] {
    for (int i = 0; i < 3; ++i) {
      std::memset(entries, 0xEE, sizeof entries);
      int d = kvFileGetFileList("pfs1:/dir", entries, cases[i].skip, cases[i].max);
      ASSERT_GE(d, 0);
      ASSERT_EQ(waitFor([&] { return kvFileGetFileListCheck(d, &count[i]); }), 1);
      if (i == 0) {
        ASSERT_EQ(count[i], 3);
        EXPECT_STREQ(entries[0].FileName, "a.txt");
        EXPECT_EQ(entries[0].Size, 1u);
        EXPECT_EQ(entries[0].Attribute & 4, 0u);
        EXPECT_STREQ(entries[1].FileName, "b.txt");
        EXPECT_EQ(entries[1].Size, 5u);
        EXPECT_STREQ(entries[2].FileName, "sub");
        EXPECT_EQ(entries[2].Attribute & 4, 4u);
      }
      if (i == 1) {
        EXPECT_STREQ(entries[0].FileName, "b.txt");
      }
      kvFileReleaseDirectoryHandle(d);
    }
  });
  EXPECT_EQ(count[1], 1);
  EXPECT_EQ(count[2], 0);
}

TEST_F(FileServer, SpaceCountsFilesThreeLevelsDownAndSkipsDotNames) {
  put("top/f1", "1");            // level 1
  put("top/.hidden", "123456");  // ignored
  put("top/a/f2", "22");         // level 2
  put("top/.dot/f", "999");      // inside an ignored directory
  put("top/a/b/f3", "333");      // level 3
  put("top/a/b/c/f4", "4444");   // level 4: not counted
  int files = -1, result = -1;
  u32 bytes = 0, word = 0;
  run([&] {
    int d = kvFileGetDirectoryUseSpace("pfs1:/top/", 0xC0FFEE);
    ASSERT_GE(d, 0);
    result = waitFor([&] { return kvFileGetDirectoryUseSpaceCheck(d, &files, &bytes, &word); });
    kvFileClose(d);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(files, 3);
  EXPECT_EQ(bytes, 6u);
  EXPECT_EQ(word, 0xC0FFEEu);
}

TEST_F(FileServer, CloseDuringARunningReadWaitsForItInsteadOfDeadlocking) {
  put("slow.dat", "abcdef");
  int reopened = -1, lateRead = 0;
  auto r = run([&] {
    int d = kvFileOpen("pfs1:/slow.dat", KV_FILE_READ);
    ASSERT_EQ(waitFor([&] { return kvFileOpenCheck(d); }), 1);
    for (int i = 1; i < 4; ++i) kvFileOpen("pfs1:/slow.dat", KV_FILE_READ);  // the others taken
    // Two I/O errors keep the read's worker in its retry sleeps while the close starts.
    console::io::injectFault({console::io::Call::read, "pfs1", 0, 2, -SCE_EIO});
    static char buf[8];
    ASSERT_EQ(kvFileRead(d, buf, 6), 0);
    kvFileClose(d);
    lateRead = kvFileRead(d, buf, 1);  // the slot is closing: refused
    reopened = waitFor([&] {
      int n = kvFileOpen("pfs1:/slow.dat", KV_FILE_READ);
      return n == KV_FILE_ERR_NO_SLOT ? 0 : n + 100;
    }) - 100;
    for (int i = 0; i < 4; ++i) kvFileClose(i);
  });
  EXPECT_EQ(r.reason, ee::RunResult::mainEnded);
  EXPECT_EQ(lateRead, KV_FILE_ERR_BAD_DESCRIPTOR);
  EXPECT_EQ(reopened, 0);  // the first slot came back: the close did complete
}

}  // namespace

namespace {

TEST(KvFilePassword, EightBase94DigitsMostSignificantFirstCutAtTheLength) {
  const struct {
    u64 value;
    const char* expect;
  } cases[] = {
      {8, "!!!!!!!!"},                             // all digits 0 -> '!'
      {((94ull * 94 - 1) << 4) | 8, "!!!!!!~~"},   // two low digits 93 -> '~'
      {((94ull * 94 - 1) << 4) | 6, "!!!!!!"},     // the length cuts it
      {((1ull + 94 * 2) << 4) | 8, "!!!!!!#\""},  // digits ..., 2, 1
  };
  for (auto& c : cases) {
    char out[16];
    std::memset(out, 'X', sizeof out);
    kvFileGetPartitionPassword(out, c.value);
    EXPECT_STREQ(out, c.expect) << c.value;
  }
}

class FileServerViewer : public SysFixture {};

TEST_F(FileServerViewer, ModeOneWithoutAConfiguredKeyDoesNotStart) {
  int r = 0;
  ee::KernelConfig cfg;
  cfg.fieldLimit = 100;
  eetest::Scenario s(cfg);
  s.run([&] {
    kvFileInit2(1);
    r = kvFileOpen("pfs1:/x", KV_FILE_READ);
  });
  EXPECT_EQ(r, KV_FILE_ERR_NOT_INITIALISED);
}

}  // namespace
