// A console root whose only game data file is the completion dictionary (file 0x818D, number
// mode below host0:/data), and the file manager that reads it, on a stepped kernel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/core/core.h"
#include "main/files/file_manager.h"
#include "main/text/word_completion.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/file_tables.h"

namespace nutest {

class DictionaryFixture : public fmtest::Fixture {
 protected:
  void TearDown() override {
    g_vmFileManager = nullptr;
    Fixture::TearDown();
  }

  // Writes `bytes` as file 0x818D; an empty vector writes no file.
  void putDictionary(const std::vector<std::uint8_t>& bytes) {
    const std::string dir = root_ + "/host0/data";
    std::vector<std::uint16_t> entries;
    for (int i = 0; i <= NuWordCompletion::kFileNo; ++i) entries.push_back(datapack::numberTableEntry(i / 128, i % 128));
    putBytes(dir + "/FTABLE.DAT", datapack::fileTable(entries));
    putBytes(dir + "/VTABLE.DAT", datapack::versionTable(std::vector<std::uint8_t>(entries.size(), 1)));
    if (!bytes.empty()) putBytes(dir + datapack::numberPath(entries.back(), 1), bytes);
  }

  // Runs body on a stepped kernel with fresh heaps and a file manager over the root (as
  // g_vmFileManager); every work-heap block body took must be back after it.
  void onDictionaryHeap(const std::function<void()>& body) {
    bool finished = false;
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      const int blocks = QeCheckHeap(QeElemMcb::head);
      body();
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "work heap blocks left behind";
      g_vmFileManager->finishAll();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished);
  }
};

}  // namespace nutest
