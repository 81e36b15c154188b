// Designations over a file manager and the datapack writer's designation files: the record's
// place in the file, the language's file, the synchronous and asynchronous look-ups, records
// past the file and texts without their terminator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/windows/status/designation.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/menu_texts.h"

namespace {

using Bytes = std::vector<u8>;

class DesignationTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    saved_ = app;
    data_ = root_ + "/host0/data";
    for (int i = 0; i < 90; ++i) entries_.push_back(datapack::numberTableEntry(0, i));
    putNumberSet(data_, entries_, std::vector<u8>(entries_.size(), 1));
    Bytes ja = datapack::designationFile({{0, "first"}, {17, "seventeenth"}, {20, "twenty"}});
    // Record 18's text fills all 59 bytes without a terminator.
    std::memset(&ja[1024 + 2 * 64 + 4], 'z', 59);
    putFile(kDesignationFileJapanese, ja);
    putFile(kDesignationFileOther, datapack::designationFile({{17, "English 17"}}));
  }
  void TearDown() override {
    g_vmFileManager = nullptr;
    app = saved_;
    Fixture::TearDown();
  }
  void putFile(int no, const Bytes& bytes) { putBytes(data_ + datapack::numberPath(entries_[no], 1), bytes); }
  bool start() {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    return g_vmFileManager != nullptr;
  }
  void stop() {
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  }
  static std::string text(const DESIGNATION_DATA* d) {
    char out[64];
    return DesignationText(d, out, sizeof out);
  }

  VmApplication saved_{};
  std::string data_;
  std::vector<u16> entries_;
};

TEST_F(DesignationTest, SynchronousRecordsByLanguageAndBounds) {
  run([&](eetest::Scenario&) {
    EXPECT_EQ(GetDesignationDataNow(0), nullptr);  // no file manager
    ASSERT_TRUE(start());
    struct Case {
      LANGUAGE lang;
      u32 no;
      bool found;
      std::string text;
    } cases[] = {
        {LANGUAGE_JAPANESE, 0, true, "first"},
        {LANGUAGE_JAPANESE, 17, true, "seventeenth"},  // block 1, record 1: offset 1088
        {LANGUAGE_JAPANESE, 16, true, ""},
        {LANGUAGE_JAPANESE, 18, true, std::string(58, 'z')},  // read within its 59 bytes
        {LANGUAGE_JAPANESE, 31, true, ""},
        {LANGUAGE_JAPANESE, 32, false, ""},          // block 2 lies past the file
        {LANGUAGE_JAPANESE, 0xFFFFFFFF, false, ""},  // far past it
        {LANGUAGE_ENGLISH, 17, true, "English 17"},
        {LANGUAGE_ALL, 17, true, "English 17"},
    };
    for (const Case& c : cases) {
      app.lang_kind = c.lang;
      DESIGNATION_DATA* d = GetDesignationDataNow(c.no);
      ASSERT_EQ(d != nullptr, c.found) << c.no;
      if (!d) continue;
      EXPECT_EQ(static_cast<u32>(d->no), c.no);
      EXPECT_EQ(d->isLoad, 0xFF);
      EXPECT_EQ(text(d), c.text) << c.no;
    }
    stop();
  });
}

TEST_F(DesignationTest, AsynchronousRecordArrivesAndLookUpsShareTheBuffer) {
  run([&](eetest::Scenario&) {
    EXPECT_EQ(GetDesignationData(0), nullptr);  // no file manager
    ASSERT_TRUE(start());
    app.lang_kind = LANGUAGE_JAPANESE;
    DESIGNATION_DATA* a = GetDesignationData(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->isLoad, 0);  // cleared until the block arrives
    EXPECT_EQ(text(a), "");
    for (int i = 0; i < 20 && a->isLoad != 0xFF; ++i) Sleep(16);
    ASSERT_EQ(a->isLoad, 0xFF);
    EXPECT_EQ(a->no, 1);
    // A second look-up reads into the same buffer: the first record now shows block 1.
    DESIGNATION_DATA* b = GetDesignationData(17);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, a);
    for (int i = 0; i < 20 && b->isLoad != 0xFF; ++i) Sleep(16);
    EXPECT_EQ(text(a), "seventeenth");
    // A block past the file stays unloaded.
    DESIGNATION_DATA* past = GetDesignationData(40);
    if (past) {
      for (int i = 0; i < 5; ++i) Sleep(16);
      EXPECT_EQ(past->isLoad, 0);
      EXPECT_EQ(text(past), "");
    }
    stop();
  });
}

}  // namespace
