// The search driver's two files over a real file manager on a temporary console root: the
// install time in "tzvmusr.sys" (made once when missing or invalid, then read back) and the
// character's search comment in "tzvmusr.msg" (a comment that fills its 128 bytes has no
// terminator; the reader copies within the caller's size; a short file loads nothing).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/platform/sys/kv_services.h"
#include "tests/main/files/file_manager_fixture.h"

namespace {

namespace le = console::le;

constexpr s32 kT0 = 1200000000;

struct CacheFilesTest : fmtest::Fixture {
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});  // the tables the start reads
  }
  // Runs body with a file manager and the calendar at kT0; restores both and forgets the
  // install time read.
  void withFiles(const std::function<void(VmFileManager&)>& body) {
    run([&](eetest::Scenario&) {
      s32 saved = 0;
      kvGetCalendarTime(&saved);
      kvSetCalendarTime(kT0);
      gcCacheForgetInstallTime();
      fmtest::characterId() = 0x2a;
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      body(*g_vmFileManager);
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      gcCacheForgetInstallTime();
      kvSetCalendarTime(saved);
    });
  }
  static void settle(VmFileManager& fm, const char* name) {
    for (int i = 0; i < 600 && fm.isWritingTempFile(name); ++i) sceGsSyncV(0);
    ASSERT_FALSE(fm.isWritingTempFile(name));
  }
  static std::string readTemp(VmFileManager& fm) {
    char b[16] = {};
    const int n = fm.readTempFileNow("tzvmusr.sys", b, sizeof b, 0);
    return n > 0 ? std::string(b, static_cast<std::size_t>(n)) : std::string();
  }
};

std::string record(u32 time, u32 mark) {
  std::string r(8, '\0');
  le::store32(reinterpret_cast<u8*>(r.data()), time);
  le::store32(reinterpret_cast<u8*>(r.data()) + 4, mark);
  return r;
}

TEST_F(CacheFilesTest, TheInstallTimeIsMadeOnceWhenMissingOrInvalidAndReadBackAfter) {
  withFiles([&](VmFileManager& fm) {
    EXPECT_EQ(gcCacheGetInstallTime(), static_cast<u32>(kT0)) << "missing: now";
    EXPECT_EQ(gcCacheGetInstallTimeSize(), 1) << "no file read";
    settle(fm, "tzvmusr.sys");
    EXPECT_EQ(readTemp(fm), record(kT0, 0xFFFFFFFFu));
    kvSetCalendarTime(kT0 + 50);
    EXPECT_EQ(gcCacheGetInstallTime(), static_cast<u32>(kT0)) << "a second call reads nothing";

    gcCacheForgetInstallTime();  // as after a new start
    EXPECT_EQ(gcCacheGetInstallTime(), static_cast<u32>(kT0)) << "the file's time";
    EXPECT_EQ(gcCacheGetInstallTimeSize(), 8);

    // An invalid mark makes a new time and rewrites the file.
    std::string bad = record(77, 0);
    ASSERT_GT(fm.writeTempFileNow("tzvmusr.sys", bad.data(), 8, VM_WRITEMODE_TRUNCATE), 0);
    gcCacheForgetInstallTime();
    EXPECT_EQ(gcCacheGetInstallTime(), static_cast<u32>(kT0 + 50));
    settle(fm, "tzvmusr.sys");
    EXPECT_EQ(readTemp(fm), record(kT0 + 50, 0xFFFFFFFFu));
  });
}

TEST_F(CacheFilesTest, TheSearchCommentKeepsItsBytesWithinEveryBufferAndAShortFileLoadsNothing) {
  withFiles([&](VmFileManager& fm) {
    const std::string full(128, 'c');
    gcCacheSaveUserMessage(2, full.c_str());
    char buffer[160];
    std::memset(buffer, 'Z', sizeof buffer);
    u32 type = 9;
    gcCacheLoadUserMessage(&type, buffer, 128);
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(std::string(buffer, 128), full) << "all 128 bytes, no terminator in the file";
    EXPECT_EQ(buffer[128], 'Z') << "nothing past the caller's size";

    std::memset(buffer, 'Z', sizeof buffer);
    gcCacheLoadUserMessage(&type, buffer, 10);
    EXPECT_EQ(std::string(buffer, 10), full.substr(0, 10));
    EXPECT_EQ(buffer[10], 'Z');

    gcCacheSaveUserMessage(1, "Back at noon");
    std::memset(buffer, 'Z', sizeof buffer);
    gcCacheLoadUserMessage(&type, buffer, 144);
    EXPECT_EQ(type, 1u);
    EXPECT_STREQ(buffer, "Back at noon");
    EXPECT_EQ(buffer[143], 0) << "zero-padded to the caller's size";

    char shortFile[100] = {};
    ASSERT_GT(fm.writeUserFileNow("tzvmusr.msg", shortFile, sizeof shortFile, VM_WRITEMODE_TRUNCATE, 0), 0);
    std::memset(buffer, 'Z', sizeof buffer);
    type = 9;
    gcCacheLoadUserMessage(&type, buffer, 128);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0')) << "the cleared values";
  });
}

}  // namespace
