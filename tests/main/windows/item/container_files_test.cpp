// The item containers' user files over a file manager: a rearranged list is saved with the
// documented header and comes back in its order; a container that never started saves nothing;
// hostile files (a row count of 82, a row naming slot 200, a slot entry out of place, a bad
// digest) lose nothing else and never leave a row outside the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/files/file_manager.h"
#include "main/windows/item/item.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/windows/item/item_fixture.h"
#include "tools/datapack/item_data.h"
#include "tools/datapack/user_files.h"

namespace container_files_test {
namespace {

using Rows = std::vector<std::pair<int, int>>;

class ContainerFiles : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    fmtest::characterId() = 7;
  }
  // Runs body with a file manager and the item world.
  void withFiles(const std::function<void(itemworld::World&)>& body) {
    bool finished = false;
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      {
        itemworld::World w;
        body(w);
      }
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished);
  }
  std::string path(const char* name) { return root_ + "/host0/data/image/tzvm/testUser/7/" + name; }
  void putFile(const char* name, const std::vector<std::uint8_t>& bytes) { putBytes(path(name), bytes); }
};

// The inventory after a sort and a swap of two rows; saved, the lists emptied and started
// again from the file, the swap is there and the first sync (the items still in their slots)
// keeps it.
TEST_F(ContainerFiles, ASwapSurvivesSavingAndLoading) {
  Rows saved;
  withFiles([&](itemworld::World& w) {
    UgItem idle;
    idle.End("is.dat");
    EXPECT_FALSE(std::filesystem::exists(path("is.dat"))) << "a container that never started saves nothing";
    UgItem& inv = w.container(0);
    inv.Start(SAVE_ITEM_CATEGORY_PROPERTY, "is.dat");
    w.put(0, 1, 0x1001, 12);
    w.put(0, 2, 0x4001);
    w.put(0, 3, 0x1010, 4);
    w.complete();
    w.step(2);
    inv.Sort(0, UG_ITEM_SORT_KIND);
    ASSERT_EQ(inv.Move(1, 3), 1);
    saved = w.rows(0);
    inv.End("is.dat");
    EXPECT_EQ(inv.m_bDataSet, 0);

    inv.Start(SAVE_ITEM_CATEGORY_PROPERTY, "is.dat");
    EXPECT_EQ(inv.m_SortKey, UG_ITEM_SORT_KIND);
    EXPECT_EQ(w.rows(0), saved) << "loaded before any sync";
    w.complete();
    w.step();
    EXPECT_EQ(w.rows(0), saved) << "the items stayed in their slots";
  });
  const std::string file = get(path("is.dat"));
  ASSERT_EQ(file.size(), 24u + 9084u);
  EXPECT_EQ(file.substr(0, 4), std::string("\x08\x02\x7C\x23", 4));
  // The kind list as the format places it: its count at byte 1 of the body, its rows of 8 bytes
  // (key, item, slot) from byte 12 + 81 x 8.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(file[24 + at]); };
  ASSERT_EQ(byte(UG_ITEM_SORT_KIND), saved.size());
  for (std::size_t r = 0; r < saved.size(); ++r) {
    const std::size_t row = 12 + (81 * UG_ITEM_SORT_KIND + r) * 8;
    EXPECT_EQ(byte(row + 4) | byte(row + 5) << 8, saved[r].first) << "row " << r;
    EXPECT_EQ(byte(row + 6), saved[r].second) << "row " << r;
  }
}

// Hostile files: a count above 81 empties its list, a row naming slot 200 is dropped, a slot
// entry whose number is not its place is cleared; a digest that does not match clears all.
TEST_F(ContainerFiles, HostileFilesAreCutToTheTable) {
  datapack::ItemContainerTable t;
  for (int m = 0; m < 9; ++m) t.lists[static_cast<std::size_t>(m)] = {{0, 0xFFFF, 0}, {10, 0x1001, 1}, {20, 0x1002, 2}};
  t.lists[2].push_back({30, 0x1010, 200});
  t.counts[5] = 82;
  t.slots[1] = {{0, 7, 0, 0, 0, 0, 0, 0, 10}, 1, 0x1001};
  t.slots[2] = {{0, 7, 0, 0, 0, 0, 0, 0, 11}, 9, 0x1002};  // out of place
  putFile("is.dat", datapack::itemContainerFile(t));
  std::vector<std::uint8_t> bad = datapack::itemContainerFile(t);
  bad[24 + 100] ^= 0x01;
  putFile("bs.dat", bad);
  withFiles([&](itemworld::World& w) {
    UgItem& inv = w.container(0);
    inv.Start(SAVE_ITEM_CATEGORY_PROPERTY, "is.dat");
    EXPECT_EQ(inv.m_ItemNum[1], 3);
    EXPECT_EQ(inv.m_ItemNum[2], 3) << "the row naming slot 200 is dropped";
    for (int r = 0; r < inv.m_ItemNum[2]; ++r) EXPECT_LT(inv.m_SortTbl[2][r].ItemIndex, kUgItemSlots);
    EXPECT_EQ(inv.m_ItemNum[5], 0) << "a count of 82 reads as an empty list";
    EXPECT_EQ(inv.m_BaseTbl[1].m_ItemNo, 0x1001);
    EXPECT_EQ(inv.m_BaseTbl[1].m_SortKey[UG_ITEM_SORT_KEY], 10u);
    EXPECT_EQ(inv.m_BaseTbl[2].m_ItemNo, 0) << "its slot number is not its place";

    UgItem& room = w.container(1);
    room.Start(SAVE_ITEM_CATEGORY_MYROOM, "bs.dat");
    for (int m = 0; m < 9; ++m) EXPECT_EQ(room.m_ItemNum[m], 0) << "a bad digest loads nothing";
    EXPECT_EQ(room.m_bDataSet, 1) << "the container starts empty and fills from the sync";
  });
}

}  // namespace
}  // namespace container_files_test
