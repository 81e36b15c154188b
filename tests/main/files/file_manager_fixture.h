// A console root in a temporary directory, a stepped kernel with the heaps set up, and
// helpers that lay out game data with the datapack writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "console/io/io.h"
#include "main/core/core.h"
#include "main/files/files.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/io/io_fixture.h"
#include "tools/datapack/file_tables.h"

namespace fmtest {

inline std::vector<int>& disposed() {
  static std::vector<int> v;
  return v;
}
inline void recordDispose(int code) { disposed().push_back(code); }

inline u32& characterId() {
  static u32 id = 0;
  return id;
}
inline bool& zoneIn() {
  static bool z = false;
  return z;
}
inline u32& expansionBits() {
  static u32 bits = 0;
  return bits;
}

inline const char* kPartition = "PP.QRUU-58024.0001.TZVM";
inline const char* kPassword = "pw123456";

class Fixture : public iotest::RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    console::cdvd::reset();
    kvFileResetAll();
    disposed().clear();
    characterId() = 0;
    zoneIn() = false;
    expansionBits() = 0;
    VmFileSetErrorDisposer(recordDispose);
    VmFileEnvironment env;
    env.currentCharacterId = [] { return characterId(); };
    env.gameTime = [] { return 0x01020304u; };
    env.isZoneIn = [] { return zoneIn(); };
    env.existExpansionDisk = &expansionBits();
    VmFileSetEnvironment(env);
    VmFileSetPartitionPassword(kPassword);
  }
  void TearDown() override {
    VmFileSetErrorDisposer(vm_file_default::printDispose);
    VmFileSetEnvironment(VmFileEnvironment());
    VmFileSetPartitionPassword(nullptr);
    kvFileResetAll();
    console::cdvd::reset();
    RootFixture::TearDown();
  }

  // Makes the game partition and returns the host directory that "pfs1:" shows.
  std::string makePartition() {
    std::string dir = mountPartition(kPartition, kPassword);
    EXPECT_EQ(sceUmount("pfs1:"), 0);
    return dir;
  }

  // Runs body as the main thread (priority 2) on a stepped kernel with the heaps.
  ee::RunResult run(const std::function<void(eetest::Scenario&)>& body) {
    ee::KernelConfig cfg;
    cfg.mainPriority = 2;
    cfg.fieldLimit = 60 * 60 * 10;
    eetest::Scenario s(cfg);
    return s.run([&] {
      QeInitHeaps();
      body(s);
    });
  }

  void put(const std::string& path, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << data;
  }
  void putBytes(const std::string& path, const std::vector<std::uint8_t>& data) {
    put(path, std::string(data.begin(), data.end()));
  }
  std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string hostPath(std::string p) {
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  }

  // A number-mode data set below `dir`: FTABLE, VTABLE (unless versions is empty) and one
  // file per number holding "file<N>".
  void putNumberSet(const std::string& dir, const std::vector<std::uint16_t>& entries,
                    const std::vector<std::uint8_t>& versions) {
    putBytes(dir + "/FTABLE.DAT", datapack::fileTable(entries));
    if (!versions.empty()) putBytes(dir + "/VTABLE.DAT", datapack::versionTable(versions));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      int v = versions.empty() ? 1 : versions[i];
      put(dir + datapack::numberPath(entries[i], v), "file" + std::to_string(i));
    }
  }

};

// Starts a manager in the given modes; null (with a failed expectation) when it fails.
inline VmFileManager* startManager(VM_FILESYSMODE fs, VM_DISKMODE disk, const char* root,
                                   int queueSize = 64) {
  auto* fm = new VmFileManager(fs, disk);
  EXPECT_NE(fm, nullptr);
  if (!fm) return nullptr;
  int r = fm->fileSystemInit(root, queueSize);
  EXPECT_EQ(r, 1);
  if (r != 1) {
    delete fm;
    return nullptr;
  }
  return fm;
}

}  // namespace fmtest
