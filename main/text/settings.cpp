#include "main/text/settings.h"

#include <cstring>
#include <new>

#include "console/ee/ee.h"
#include "main/files/file_manager.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/text/config.h"
#include "main/text/nu_common.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/nu_user_data.h"
#include "main/text/text_input.h"

NuVulgar* g_pNuVulgar = nullptr;

namespace {
// The platform's dictionaries, beside the system directory.
constexpr const char* kVulgarDictPath = "../obl/install/ps2/data/dic/vulgar2.dic";
constexpr const char* kNameDictPath = "../obl/install/ps2/data/dic/entryz.dic";

// Reads a whole system file into a fresh zero-filled block; the block (null when none was
// taken), its size (negative when the file has none) and whether the read succeeded.
bool readDictionary(const char* path, const char* label, char** buffer, s32* size) {
  *buffer = nullptr;
  *size = g_vmFileManager ? g_vmFileManager->getSysFileSize(path) : -1;
  if (*size < 0) return false;
  nuGetMem(buffer, *size, label);
  if (!*buffer) return false;
  return g_vmFileManager->readSysFileNow(path, *buffer, *size, 0) == *size;
}
}  // namespace

NuVulgar::NuVulgar() = default;

NuVulgar::~NuVulgar() {
  m_filterSwitch = 1;
  ClearVulgar();
  ClearEntry();
}

void NuVulgar::ClearVulgar() {
  nuFree(m_vulgarDictBuffer);
  m_vulgarDictHandle = nullptr;
  m_vulgarDictBuffer = nullptr;
  m_vulgarDictSize = 0;
}

void NuVulgar::ClearEntry() {
  nuFree(m_nameDictBuffer);
  m_nameDictHandle = nullptr;
  m_nameDictBuffer = nullptr;
  m_nameDictSize = 0;
}

int NuVulgar::filter(char* text) {
  if (m_filterSwitch == 0 && m_vulgarDictHandle && text)
    kvOrbilaneVulgarReplaceOffensiveWord(m_vulgarDictHandle, text, static_cast<int>(std::strlen(text)));
  return 1;
}

int NuVulgar::setConfig(int value) {
  m_filterSwitch = value < 0 ? 0 : value;
  if (m_filterSwitch == 1) {
    ClearVulgar();
    return 1;
  }
  if (m_vulgarDictBuffer) return 1;
  const bool read = readDictionary(kVulgarDictPath, "Vulgar", &m_vulgarDictBuffer, &m_vulgarDictSize);
  if (!read) {
    m_filterSwitch = 1;
    ClearVulgar();
    return 1;
  }
  // Every character of a found word becomes "?" (a two-byte one "??"); the white circle is
  // the two-byte replacement the record carries for the one-character mode.
  const kvOrbilaneVulgarConvert record{0, 0x3F, {0x81, 0x9B}, 0};
  m_vulgarDictHandle = kvOrbilaneVulgarMapDictionary(m_vulgarDictBuffer, &record, m_vulgarDictSize);
  if (!m_vulgarDictHandle) {
    m_filterSwitch = 1;
    scePrintf("dictionary map failed.\n");
    ClearVulgar();
  }
  return 1;
}

int NuVulgar::VulgarConfigCallback(NU_CONFIG id, int value, void* user) {
  if (id != NU_CONFIG_CHATFILTER) return -1;
  if (user) static_cast<NuVulgar*>(user)->setConfig(value);
  return 1;
}

int NuVulgar::loadNameDict() {
  if (m_nameDictBuffer) return -1;
  const bool read = readDictionary(kNameDictPath, "VulgarName", &m_nameDictBuffer, &m_nameDictSize);
  if (m_nameDictSize < 0) {
    scePrintf("dictionary load failed.\n");
    ClearEntry();
    return -1;
  }
  if (!read) {
    ClearEntry();
    scePrintf("dictionary read failed.\n");
    return -1;
  }
  m_nameDictHandle = kvOrbilaneVulgarMapCharaEntryDictionary(m_nameDictBuffer, m_nameDictSize);
  if (!m_nameDictHandle) {
    ClearEntry();
    scePrintf("dictionary map failed.\n");
    return -1;
  }
  return 1;
}

int NuVulgar::hasVulgarName(const char* name) {
  if (!m_nameDictHandle || !name) return -1;
  return kvOrbilaneVulgarCharaEntryTest(m_nameDictHandle, name, static_cast<int>(std::strlen(name))) == 1 ? 1 : 0;
}

int NuVulgar::unloadNameDict() {
  ClearEntry();
  return 1;
}

void NuMiscInit() {
  NuMiscUninit();
  g_pNuVulgar = new NuVulgar;  // null when the work heap has no room
  g_pNuAcqContainer = new (std::nothrow) NuAcquaintanceContainer;
  g_pNuBufferedLog = new (std::nothrow) NuBufferedLog;
  if (g_pNuBufferedLog) g_pNuBufferedLog->init();
}

void NuMiscUninit() {
  delete g_pNuVulgar;
  g_pNuVulgar = nullptr;
  delete g_pNuAcqContainer;
  g_pNuAcqContainer = nullptr;
  // The global goes first: notices the pages post while they are destroyed come back to
  // the pager through the message store.
  NuBufferedLog* log = g_pNuBufferedLog;
  g_pNuBufferedLog = nullptr;
  delete log;
  NuLogPageReleaseOrphans();
}

// The user files go before the settings on the way in and on the way out; the text-input
// thread runs around both.
void NuGameIn() {
  StartTextInputThread();
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->loadAll();
  if (g_pNuConfig) g_pNuConfig->loadConfig();
}

void NuGameOut() {
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->saveAll();
  if (g_pNuConfig) g_pNuConfig->saveConfig();
  if (g_vmFileManager) g_vmFileManager->touchUserDirectory();
  EndTextInputThread();
}

void NuGameProc() {
  if (g_pNuAcqContainer) g_pNuAcqContainer->update();
}

void NuGameLobbyStart() {
  if (g_pNuBufferedLog) g_pNuBufferedLog->init();
  if (g_pNuConfig) {
    g_pNuConfig->initConfig();
    g_pNuConfig->loadOblConfig();
  }
}

char VmOblArguments::s_argument[64] = {};

// A null first entry (or no vector at all) leaves what was kept.
void VmOblArguments::SetArgument(int argc, char** argv) {
  if (argc < 1) {
    s_argument[0] = '\0';
    return;
  }
  if (!argv || !argv[0]) return;
  const std::size_t length = std::strlen(argv[0]);
  const std::size_t kept = length < sizeof s_argument ? length : sizeof s_argument - 1;
  std::memcpy(s_argument, argv[0], kept);
  s_argument[kept] = '\0';
}
char* VmOblArguments::GetArgument() { return s_argument; }

int VulgarFilter(char* text) { return g_pNuVulgar ? g_pNuVulgar->filter(text) : -1; }
int LoadNameFilterDict() { return g_pNuVulgar ? g_pNuVulgar->loadNameDict() : -1; }
int UnloadNameFilterDict() { return g_pNuVulgar ? g_pNuVulgar->unloadNameDict() : -1; }
int VulgarNameCheck(const char* name) { return g_pNuVulgar ? g_pNuVulgar->hasVulgarName(name) : -1; }
