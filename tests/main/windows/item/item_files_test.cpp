// The item containers' save tables in their user files: loaded at the start, saved at the end,
// and never saved by a container that was not started.
#include "main/windows/item/item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "main/files/file_manager.h"
#include "main/text/nu_user_data.h"
#include "tests/main/files/file_manager_fixture.h"

namespace {

class ItemFilesTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    fmtest::characterId() = 7;
  }
  void TearDown() override {
    g_vmFileManager = nullptr;
    Fixture::TearDown();
  }
  void withFiles(const std::function<void()>& body) {
    bool finished = false;
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      body();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished);
  }
  std::string path(const char* name) { return root_ + "/host0/data/image/tzvm/testUser/7/" + name; }
};

TEST_F(ItemFilesTest, AContainerLoadsItsTableAtTheStartAndSavesItAtTheEnd) {
  auto item = std::make_unique<UgItem>();
  std::memset(item->m_saveTable, 0x33, sizeof item->m_saveTable);
  withFiles([&] {
    // Never started: the end writes nothing.
    item->End("is.dat");
    EXPECT_FALSE(std::filesystem::exists(path("is.dat")));
    // No file yet: the table starts empty.
    item->Start(SAVE_ITEM_CATEGORY_MYROOM, "bs.dat");
    EXPECT_EQ(item->m_Cate, SAVE_ITEM_CATEGORY_MYROOM);
    EXPECT_EQ(item->m_bDataSet, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(item->m_saveTable), 16), std::string(16, '\0'));
    item->m_saveTable[0] = 2;
    item->m_saveTable[kUgItemSaveTableSize - 1] = 0x44;
    item->End("bs.dat");
    EXPECT_EQ(item->m_bDataSet, 0);
    std::memset(item->m_saveTable, 0, sizeof item->m_saveTable);
    item->Start(SAVE_ITEM_CATEGORY_MYROOM, "bs.dat");
    EXPECT_EQ(item->m_saveTable[0], 2);
    EXPECT_EQ(item->m_saveTable[kUgItemSaveTableSize - 1], 0x44);
  });
  const std::string file = get(path("bs.dat"));
  ASSERT_EQ(file.size(), 24u + 9084u);
  EXPECT_EQ(file.substr(0, 4), std::string("\x08\x02\x7C\x23", 4)) << "version word 0x237C0208";

  // A file of another version word (the low byte 8 alone) is refused: the table is cleared.
  std::string other = file;
  other.replace(0, 4, std::string("\x08\x00\x00\x00", 4));
  put(path("bs.dat"), other);
  withFiles([&] {
    item->Start(SAVE_ITEM_CATEGORY_MYROOM, "bs.dat");
    EXPECT_EQ(item->m_saveTable[0], 0);
    EXPECT_EQ(item->m_saveTable[kUgItemSaveTableSize - 1], 0);
  });
}

}  // namespace
