// The platform console supplies the character-code tables from the platform's data directory:
// read when a conversion first needs them, withdrawn at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/io/io.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_charcode.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/ee/log_capture.h"
#include "tests/temp_dir.h"
#include "tools/datapack/platform_data.h"

namespace code_tables_test {

namespace fs = std::filesystem;

int g_live = 0;  // blocks handed out and not yet freed
void* countedAlloc(std::size_t n) {
  ++g_live;
  return std::malloc(n);
}
// The count also drops for a null pointer, so g_live stays true only while the library frees just
// the blocks it was given.
void countedFree(void* p) {
  --g_live;
  std::free(p);
}
// A resize leaves the count alone, because one block goes in and one comes out.
void* countedRealloc(void* p, std::size_t n) { return std::realloc(p, n); }

class CodeTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory carries the running test's name, so the table damaged by one test cannot be
    // read by another.
    root_ = testtemp::programDir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(root_ / "host0/image/obl/install/ps2/data/utf");
    put("utf8sjis.tbl", datapack::utf8ToSjisTables());
    put("sjisutf8.tbl", datapack::sjisToUtf8Tables());
    console::io::reset();
    console::io::setRoot(root_.string());
    // The counter is a global, so it would carry over from an earlier test in the same process.
    g_live = 0;
  }
  void TearDown() override {
    kvOblOnlineReset();
    kvOblPlatformReset();
    kvCharCodeReset();
    kvFileResetAll();
    console::io::reset();
  }
  // Truncation replaces an existing file whole, which lets a test swap a good table for a broken
  // one. The directory has to exist first.
  void put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(root_ / "host0/image/obl/install/ps2/data/utf" / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The sign-in's order: the console, then the file server; the root comes later.
  static void start() {
    kvFileInit();
    __kvOblconDebugInit("Sample01", "pple01", 1, countedAlloc, countedFree, countedRealloc, "platform.tzvm.test",
                        "ON", "", 0, 0, 0, 0, 0);
  }
  // The buffer holds 31 bytes and a terminator, so inputs must stay short. It starts
  // uninitialised: an empty result therefore means the conversion wrote a terminator even though
  // it had no table.
  static std::string utf8(const char* sjis) {
    char out[32];
    kvCharCodeGetUTF8FromSJIS(sjis, out);
    return out;
  }
  fs::path root_;
};

TEST_F(CodeTables, ReadOnFirstNeedOnceTheRootIsKnownAndFreedAtTheEnd) {
  eetest::Scenario s;
  s.run([&] {
    EXPECT_EQ(utf8("abc"), "") << "no tables before the console starts";
    start();
    EXPECT_EQ(utf8("abc"), "") << "the platform root is not known yet";
    EXPECT_EQ(g_live, 0);
    kvOrbilaneSetRootDirName("host0:/image/obl/install/ps2");
    // Shift JIS 93 FA is U+65E5, which UTF-8 writes as the three bytes E6 97 A5.
    EXPECT_EQ(utf8("\x93\xFA"), "\xE6\x97\xA5");
    char sjis[8];
    kvCharCodeGetSJISFromUTF8("\xE6\x97\xA5", sjis);
    EXPECT_STREQ(sjis, "\x93\xFA");
    // One block for each direction's table: the two conversions above each needed a different one.
    EXPECT_EQ(g_live, 2);
    kvUnInitOblcon();
    EXPECT_EQ(g_live, 0);
    EXPECT_FALSE(kvCharCodeHasData(0));
    EXPECT_EQ(utf8("abc"), "");
  });
}

TEST_F(CodeTables, AMissingOrDamagedTableIsReadOnceAndSaysSo) {
  // Three bytes stand in place of the good table that SetUp wrote, while the other direction's
  // file is removed, so the two failures can be told apart in the log.
  put("sjisutf8.tbl", {1, 2, 3});
  std::filesystem::remove(root_ / "host0/image/obl/install/ps2/data/utf/utf8sjis.tbl");
  eetest::LogCapture log;
  eetest::Scenario s;
  s.run([&] {
    start();
    kvOrbilaneSetRootDirName("host0:/image/obl/install/ps2");
    EXPECT_EQ(utf8("abc"), "");
    EXPECT_EQ(utf8("abc"), "");
    char out[8];
    kvCharCodeGetSJISFromUTF8("abc", out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(g_live, 0) << "the damaged table's memory is given back";
    kvUnInitOblcon();
  });
  const std::string& lines = log.lines();
  EXPECT_NE(lines.find("oblcon: the character-code table host0:/image/obl/install/ps2/data/utf/sjisutf8.tbl is damaged\n"),
            std::string::npos) << lines;
  // Both searches give the same position only if the word occurs once. They would also agree if it
  // were absent, which the first check on the log rules out.
  EXPECT_EQ(lines.find("damaged"), lines.rfind("damaged")) << "read once";
  EXPECT_NE(lines.find("oblcon: no character-code table host0:/image/obl/install/ps2/data/utf/utf8sjis.tbl\n"),
            std::string::npos) << lines;
}

}  // namespace code_tables_test
