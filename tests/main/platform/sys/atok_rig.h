// The conversion engine on a console, for tests of the input-method manager and of what drives
// it: on the EE thread, an I/O processor with the engine's module loaded, the system partition
// "__sysconf" with the dictionaries below the console root, the library's file calls and the
// engine's work area. Everything goes back as it was when the rig goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/atok/atok.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "console/iop/atok.h"
#include "console/iop/iop.h"
#include "console/sif/sif.h"
#include "main/platform/sys/kv_atok.h"
#include "main/platform/sys/kv_imm.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"
#include "tools/datapack/atok_dic.h"

namespace atoktest {

// Shift-JIS texts of the fixtures.
inline const std::string kNihongo = "\x82\xC9\x82\xD9\x82\xF1\x82\xB2";
inline const std::string kNihongoWord = "\x93\xFA\x96\x7B\x8C\xEA";
inline const std::string kKa = "\x82\xA9";

// A small system dictionary: nihongo, nihon, go, and ka with `kaWords` words (the first
// half-width katakana when `halfFirst`).
inline std::vector<datapack::AtokEntry> words(int kaWords = 2) {
  std::vector<datapack::AtokEntry> w = {{kNihongo, kNihongoWord, 1},
                                        {"\x82\xC9\x82\xD9\x82\xF1", "\x93\xFA\x96\x7B", 3},
                                        {"\x82\xB2", "\x8C\xEA", 1}};
  for (int i = 0; i < kaWords; ++i) w.push_back({kKa, "\x89\xC6" + std::to_string(i), 1});
  return w;
}

// The engine's work area: a program-image area of main memory, as the driver's.
constexpr u32 kWorkAddr = 0x00200000u;
inline void* work() { return ee::ptr<u8>(kWorkAddr, kAtokWorkBytes); }

class Rig {
 public:
  // root: the console root (console::io's); systemDic empty: the words above.
  // An empty root: a console root of the rig's own for its life.
  explicit Rig(const std::string& root = {}, std::vector<u8> systemDic = {}, std::vector<u8> userDic = {})
      : root_(root) {
    if (root_.empty()) {
      char tmpl[] = "/tmp/tzvm-atok-XXXXXX";
      EXPECT_NE(::mkdtemp(tmpl), nullptr);
      root_ = tmpl;
      ownRoot_ = true;
      for (const char* d : {"cdrom0", "host0", "mc0", "hdd0"}) std::filesystem::create_directories(root_ + "/" + d);
      console::io::reset();
      console::io::setRoot(root_);
      // A platform root of its own too, so the user dictionary's directories (types 9, 17, 19)
      // resolve below host0:/obl; the one found is put back on the way out.
      rootBefore_[0] = 0;
      kvOrbilaneGetRootDirName(rootBefore_, sizeof rootBefore_);
      kvOrbilaneSetRootDirName(kPlatformRoot);
      std::filesystem::create_directories(root_ + "/" + kPlatformDir);
    }
    if (systemDic.empty()) systemDic = datapack::atokSystemDictionary(words());
    if (userDic.empty()) userDic = datapack::atokUserDictionary({});
    put("hdd0/__sysconf/partition.inf",
        "type=PFS\npiece=2097152\nformatted=1\nzone=8192\nsalt=73797363666700\nfull=\nread=\n");
    put("hdd0/__sysconf/pfs/atok/atokp.dic", std::string(systemDic.begin(), systemDic.end()));
    put("hdd0/__sysconf/pfs/atok/atokpyou.dic", std::string(userDic.begin(), userDic.end()));
    if (__kvFileSceiLock.initialised != 1) kvFileResetAll();  // the file calls' lock, as start-up sets it
    console::iop::registerAtokModule(iop);
    sceSifInitRpc(0);
    EXPECT_GT(sceSifLoadModule(console::iop::kAtokModulePath, 0, nullptr), 0);
    kvAtokInstallFileCalls();
  }
  ~Rig() {
    kvImmUninit();
    kvImmResetForTest();
    sceAtokSetFileCalls({});
    if (ownRoot_) {
      // No root before: the platform's state as a fresh start has it.
      if (rootBefore_[0]) kvOrbilaneSetRootDirName(rootBefore_);
      else kvOblPlatformReset();
      console::io::reset();
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
    }
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  void put(const std::string& rel, const std::string& data) {
    const std::filesystem::path p = root_ + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
  }
  std::string get(const std::string& rel) const {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The platform root the rig sets when it owns the console root, as a path below it.
  static constexpr const char* kPlatformRoot = "host0:/obl";
  static constexpr const char* kPlatformDir = "host0/obl/";

  std::string root_;
  bool ownRoot_ = false;
  char rootBefore_[kvOblDirNameMax] = {};
  console::iop::Iop iop;
};

// Events the manager sent, as "code first second".
inline std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}
inline void recordEvent(unsigned code, unsigned first, unsigned second) {
  events().push_back(std::to_string(code) + " " + std::to_string(first) + " " + std::to_string(second));
}

}  // namespace atoktest
