// The character's settings file of any bytes, read through a real file manager on the console
// root: the input is "cnf.dat" of the current character, loaded into a fresh store with
// NuConfig::loadConfig and saved again with saveConfig. A file of at least 4 bytes whose first
// word is 5 applies its whole words in id order to the per-character entries (an out-of-range
// word becomes the entry's default, the rest keep their defaults); any other file leaves every
// setting at its default. Every ranged setting then lies in its range, the store is marked
// loaded, and the saved file is the version and the 118 values, 476 bytes
// (main/text/config.cpp).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/platform/sys/sys.h"
#include "main/text/config.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/minimal_tables.h"

namespace {

constexpr u32 kCharacter = 0x2a;
const char kUserFile[] = "host0/data/image/tzvm/testUser/2a/cnf.dat";

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::writeMinimalFileTables();
  VmFileEnvironment env;
  env.currentCharacterId = [] { return kCharacter; };
  env.gameTime = [] { return 0u; };
  env.isZoneIn = [] { return true; };
  VmFileSetEnvironment(env);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUpOnce();
  const std::span<const u8> bytes(data, size);
  fuzz::writeFile(kUserFile, bytes);
  const std::size_t read = size < 520 * 4 ? size : 520 * 4;
  const bool valid = read >= 4 && console::le::load32(data) == 5;
  const int words = valid ? static_cast<int>(read / 4) : 0;

  std::vector<u8> saved;
  fuzz::runOnEe([&] {
    kvFileResetAll();
    auto* fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    if (fm->fileSystemInit("/data", 16) != 1) fuzz::fail("the file manager does not start");
    g_vmFileManager = fm;
    NuConfig store;
    if (!store.m_configTable) fuzz::fail("no table");
    // What each entry should hold, from the file's bytes and the table's ranges alone.
    std::vector<int> want(NU_CONFIG_LAST);
    int k = 1;
    for (int id = 0; id < NU_CONFIG_LAST; ++id) {
      const NuConfigSubject& s = store.m_configTable[id];
      want[id] = s.m_defVal;
      if (s.m_configType != NU_CONFIGTYPE_CHAR || k >= words) continue;
      const int w = console::le::loadS32(data + 4 * k++);
      want[id] = s.m_maxVal != -1 && (w < s.m_minVal || w > s.m_maxVal) ? s.m_defVal : w;
    }
    store.loadConfig();
    if (store.m_loaded != 1) fuzz::fail("not marked loaded");
    for (int id = 0; id < NU_CONFIG_LAST; ++id) {
      const NuConfigSubject& s = store.m_configTable[id];
      if (s.m_configValue != want[id]) fuzz::fail("id %d holds %d, should hold %d", id, s.m_configValue, want[id]);
      if (s.m_maxVal != -1 && (s.m_configValue < s.m_minVal || s.m_configValue > s.m_maxVal))
        fuzz::fail("id %d holds %d outside its range", id, s.m_configValue);
    }
    store.saveConfig();
    fm->finishAll();
    g_vmFileManager = nullptr;
    delete fm;
    kvFileResetAll();

    std::ifstream f(fuzz::consoleRoot() + "/" + kUserFile, std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (saved.size() != 476) fuzz::fail("saved %zu bytes", saved.size());
    if (console::le::load32(saved.data()) != 5) fuzz::fail("saved another version");
    int w = 1;
    for (int id = 0; id < NU_CONFIG_LAST; ++id) {
      if (store.m_configTable[id].m_configType != NU_CONFIGTYPE_CHAR) continue;
      if (console::le::loadS32(saved.data() + 4 * w++) != want[id]) fuzz::fail("id %d saved otherwise", id);
    }
  });
  return 0;
}
