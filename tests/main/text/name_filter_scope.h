// The word filter with a character-name dictionary mapped from memory, for tests of the code
// that checks names: g_pNuVulgar for the scope's life (names holding "drat" are refused), the
// platform's cipher and keys set for it and forgotten after. The filter's buffers stay null, so
// nothing is given back to a heap the test may not have.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/text/settings.h"
#include "tools/datapack/platform_data.h"

namespace texttest {

class NameFilterScope {
 public:
  NameFilterScope() : saved_(g_pNuVulgar) {
    static constexpr std::array<std::uint8_t, 8> kKey = {0x5A, 0x17, 0xC3, 0x08, 0x9E, 0x41, 0x2D, 0x76};
    kvOrbilaneSetFileCipher(kvEncryptFile, kvDecryptFile);
    kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR, kKey.data());
    kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR_NW, kKey.data());
    datapack::NameSet names;
    names.anywhere.words = {"drat"};
    image_ = datapack::nameSetFile(names, kKey, kKey);
    filter_.m_nameDictHandle = kvOrbilaneVulgarMapCharaEntryDictionary(image_.data(), static_cast<int>(image_.size()));
    g_pNuVulgar = &filter_;
  }
  ~NameFilterScope() {
    filter_.m_nameDictHandle = nullptr;
    g_pNuVulgar = saved_;
    kvOrbilanePlatformDataReset();
    kvOrbilaneSetFileCipher(nullptr, nullptr);
  }
  NameFilterScope(const NameFilterScope&) = delete;
  NameFilterScope& operator=(const NameFilterScope&) = delete;

  bool mapped() const { return filter_.m_nameDictHandle != nullptr; }

 private:
  NuVulgar* saved_;
  NuVulgar filter_;
  std::vector<std::uint8_t> image_;
};

}  // namespace texttest
