// Start-up and shutdown: main, the I/O processor and heaps, the long-lived components, the
// program the boot mode selects, and the teardown that ends with the power-off.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "console/launcher/launcher.h"
#include "main/actor/actor.h"
#include "main/boot/boot.h"
#include "main/boot/handoff.h"
#include "main/boot/info.h"
#include "main/boot/install.h"
#include "main/boot/installer/installer.h"
#include "main/boot/loops.h"
#include "main/boot/typed_lines.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/compact.h"
#include "main/core/core.h"
#include "main/core/host_link.h"
#include "main/core/load_task.h"
#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/core/res_standins.h"
#include "main/effect/effect.h"
#include "main/faq/faq.h"
#include "main/windows/help/faq_window.h"
#include "main/files/file_manager.h"
#include "main/motion/motion.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/platform/sys/kv_services.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/shape_anm.h"
#include "main/render/sort_elem.h"
#include "main/render/vmem.h"
#include "main/sound/kvs.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/text/text.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_packet.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_debug.h"
#include "main/ui/window_hooks.h"
#include "main/windows/entry/macro_menu.h"
#include "main/windows/settings/nu_config_init.h"
#include "main/windows/lobby/db_account.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/vm_err.h"
#include "main/windows/setup/du_setup.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/status/menus.h"
#include "main/zone/zone.h"

u8 is_majiboot = 0;
s32 s_oblPriority = 0;
char ver_str[256] = {};
u8 is_first_login = 0;
VmInfo* g_pVmInfo = nullptr;
VmDeveloperSettings g_vmDeveloper = {};

namespace {

void connectFileManager();
void disconnectFileManager();
bool g_priorityKept = false;
int g_launchBootMode = kBootModeInstaller;  // what start-up stores in config.boot_mode
bool g_installFromDisc = false;              // the installer boot reads the disc (source 5)
constexpr u32 kStringStamp = 0x1202ED44u;
constexpr int kStringSlot = 24;
constexpr int kModuleServerTries = 600;  // a module server that never comes stays away

template <std::size_t N>
void copyText(char (&out)[N], const char* in) {
  std::snprintf(out, N, "%.*s", static_cast<int>(N - 1), in ? in : "");
}

void step(const char* name) { QeTrace(name); }

// An 8-byte key written as 16 hexadecimal digits.
bool hexKey(const char* text, u8 key[8]) {
  if (std::strlen(text) != 16) return false;
  for (int i = 0; i < 16; ++i) {
    const char c = text[i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    key[i / 2] = static_cast<u8>(i % 2 ? key[i / 2] | d : d << 4);
  }
  return true;
}

// The launch options choose the boot mode and the real-boot switch, and supply the
// developer settings (docs/startup.md).
void applyLaunchOptions() {
  namespace cl = console::launcher;
  const cl::LaunchOptions& o = cl::options();
  switch (o.boot) {
    case cl::BootMode::game: g_launchBootMode = 0; break;
    case cl::BootMode::installer: g_launchBootMode = kBootModeInstaller; break;
    case cl::BootMode::patch: g_launchBootMode = kBootModePatch; break;
    case cl::BootMode::platformReturn: g_launchBootMode = kBootModeInstaller; break;
  }
  is_majiboot = o.realBoot() ? 1 : 0;
  g_installFromDisc = o.installFrom == cl::InstallSource::dvd;
  auto setting = [&](const char* name) -> const char* {
    auto it = o.settings.find(name);
    return it == o.settings.end() ? "" : it->second.c_str();
  };
  // The client's language, before any language file is read: both entry forms run end to end.
  if (std::strcmp(setting("language"), "japanese") == 0) app.lang_kind = LANGUAGE_JAPANESE;
  if (std::strcmp(setting("language"), "english") == 0) app.lang_kind = LANGUAGE_ENGLISH;
  // The game partition's password: only its stored form is a setting. The installer builds
  // the password from it, and the file manager mounts the partition with it (docs/installer.md).
  NuInstaller::setStoredPassword(setting("partition-password"));
  if (const char* pw = NuInstaller::buildPassword()) VmFileSetPartitionPassword(pw);
  NuInstaller::wipePassword();
  // The platform's own partition (its packed password key): the installer's registration and
  // program files come from it.
  if (*setting("platform-partition"))
    kvOblSetPlatformPartition(setting("platform-partition"),
                              std::strtoull(setting("platform-partition-key"), nullptr, 0));
  copyText(g_vmDeveloper.command_line, setting("net-command"));
  copyText(g_vmDeveloper.default_login, setting("login"));
  copyText(g_vmDeveloper.platform_host, setting("platform-host"));
  copyText(g_vmDeveloper.platform_address, setting("platform-address"));
  copyText(g_vmDeveloper.platform_id_prefix, setting("platform-id-prefix"));
  // The network's deployment values: the developer server is the zone server's host, the
  // platform log-in uses the debug platform server, the browser's pages the web host.
  NT_DEPLOYMENT d{};
  auto zone = o.servers.find("zone");
  if (zone != o.servers.end()) copyText(d.developerServer, zone->second.host.c_str());
  copyText(d.platformServer, g_vmDeveloper.platform_host);
  copyText(d.nameServer, g_vmDeveloper.platform_address);
  copyText(d.webHost, setting("web-host"));
  copyText(d.lobbyHost, o.settings.count("lobby-host") ? setting("lobby-host") : "lobby.tzvm.test");
  copyText(d.platformIdPrefix, g_vmDeveloper.platform_id_prefix);
  ntGameSetDeployment(d);
  // Without the setting the debug word keeps its start value (docs/startup.md).
  if (*setting("debug_modes")) RoSetDebugModes(static_cast<u32>(std::strtoul(setting("debug_modes"), nullptr, 0)));
  // The developer words of the text commands run only when the settings file asks for them.
  CommandCalcSetDeveloper(std::strcmp(setting("developer-commands"), "on") == 0);
  // The developer account window's texts; the server defaults to the lobby's address.
  const cl::ServerAddress lobby = cl::serverAddress(o, "lobby");
  DuDbAccountSettings account;
  copyText(account.server, *setting("dbaccount-server") ? setting("dbaccount-server") : lobby.host.c_str());
  if (*setting("dbaccount-port")) {
    copyText(account.port, setting("dbaccount-port"));
  } else {
    std::snprintf(account.port, sizeof account.port, "%u", static_cast<unsigned int>(lobby.port));
  }
  copyText(account.account, setting("dbaccount-account"));
  copyText(account.password, setting("dbaccount-password"));
  account.autoDecide = std::strcmp(setting("dbaccount-auto"), "on") == 0;
  DuSetDbAccountSettings(account);
  // The keys of the platform's enciphered data files, which the platform built at run time.
  const struct {
    const char* name;
    int which;
  } keys[] = {{"vulgar-dic-key", KV_DATA_KEY_VULGAR},
              {"vulgar-nw-dic-key", KV_DATA_KEY_VULGAR_NW},
              {"error-text-key", KV_DATA_KEY_ERROR_TEXT},
              {"option-file-key", KV_DATA_KEY_OPTION},
              {"env-file-key", KV_DATA_KEY_ENVIRONMENT},
              {"mail-pgp-list-key", KV_DATA_KEY_MAIL_PGP}};
  for (const auto& k : keys) {
    u8 key[8];
    const bool given = o.settings.count(k.name) != 0;
    const bool valid = given && hexKey(setting(k.name), key);
    if (given && !valid) QeHostNote("setting %s needs 16 hexadecimal digits\n", k.name);
    kvOrbilaneSetDataKey(k.which, valid ? key : nullptr);
    kvByteZero(key, sizeof key);
  }
  // The software keyboard a pad user gets: `compact` the compact one, `full` the full one; the
  // settings store keeps the choice over its defaults and the character's file.
  const char* softKeyboard = setting("soft-keyboard");
  NuConfigSetDeveloperSoftKey(std::strcmp(softKeyboard, "compact") == 0 ? 1
                              : std::strcmp(softKeyboard, "full") == 0  ? 0
                                                                        : -1);
  // Lines decided in the chat line at given fields (the end-to-end runs' typing).
  VmSetTypedLines(setting("typed-lines"));
}

void DebugHandlerN(int code, u32 stat, u32 cause, u32 epc, u32 bva, u32 bpa, u32 gpr) {
  InstallerDebugHandler(code, stat, cause, epc, bva, bpa, gpr);
}
#define VM_DEBUG_HANDLER(n)                                                  \
  void DebugHandler##n(u32 stat, u32 cause, u32 epc, u32 bva, u32 bpa, u32 gpr) { \
    DebugHandlerN(n, stat, cause, epc, bva, bpa, gpr);                       \
  }
VM_DEBUG_HANDLER(1)
VM_DEBUG_HANDLER(2)
VM_DEBUG_HANDLER(3)
VM_DEBUG_HANDLER(4)
VM_DEBUG_HANDLER(5)
VM_DEBUG_HANDLER(6)
VM_DEBUG_HANDLER(7)
VM_DEBUG_HANDLER(10)
VM_DEBUG_HANDLER(11)
VM_DEBUG_HANDLER(12)
VM_DEBUG_HANDLER(13)
#undef VM_DEBUG_HANDLER

// Loads a menu-shape file by number, pinned; null fails the boot.
QeResourceFile* loadPinned(int number, QeResourceFile* link) {
  QeResourceFile* f = QeResourceFile::Load(number, link);
  if (f) f->DisableGC();
  return f;
}

// The developer sign-in to the platform: the account from "-name", overridden by "-accunt".
bool debugSignIn() {
  if (config.ps2_ip[0] == '\0') copyText(config.ps2_ip, g_vmDeveloper.default_login);
  copyText(sCommandLine, config.ps2_ip);
  // A value is one word of the command line; the account keeps 79 characters of it.
  char word[kCommandLineMax] = {};
  char account[80] = {};
  if (ArgGetParam("-name", word)) copyText(account, word);
  if (ArgGetParam("-accunt", word)) copyText(account, word);
  if (std::strlen(account) < 4) return false;
  // The identifier: the two-character prefix (a setting), then the account's fifth to eighth
  // characters (fewer when the account is shorter). It is wiped once handed over.
  char identifier[7] = {};
  std::snprintf(identifier, sizeof identifier, "%.2s%.4s", g_vmDeveloper.platform_id_prefix, account + 4);
  __kvOblconDebugInit(account, identifier, 1, qe::malloc, qe::free, qe::realloc,
                      g_vmDeveloper.platform_host, "ON", g_vmDeveloper.platform_address, 0, 0,
                      0, 0, 0);
  kvByteZero(identifier, sizeof identifier);
  // The developer's platform root: the input method opens the player's user dictionary below it
  // as the text input starts, before the platform log-in sets it again.
  tgOblDebugRootDirSet();
  return true;
}

void connectFileManager() { QeLoadUseFileManager(); }
void disconnectFileManager() { QeLoadResourceTask::SetFileAccess(QeLoadFileAccess{}); }

}  // namespace

// ---------------------------------------------------------------------------------------

int ee_main(int argc, char** argv) {
  app.app_phase = APP_INIT;
  app.app_vergion = 0;
  app.exist_expansion_disk |= 1;
  app.exist_expansion_id = 1;
  app.lang_kind = LANGUAGE_ENGLISH;
  applyLaunchOptions();
  if (VmHardInitialize(argc, argv) == 0) {
    VmOblArguments::SetArgument(argc, argv);
    if (VmBootInitialize() == 0) {
      MainProg(nullptr);
      kvOblSetReturnValue(0);
    }
  }
  VmExit();
}

int VmHardInitialize(int, char**) {
  VmInstallHooks();
  ntSysForget();
  kvSysMemForget();
  kvTimerForget();
  step("sceSifInitRpc");
  sceSifInitRpc(0);
  sceCdInit(SCECdINIT);
  step("sceSifRebootIop");
  while (!sceSifRebootIop("cdrom0:\\MODULES\\IOPRP.IMG;1")) {
  }
  while (!sceSifSyncIop()) {
  }
  sceSifInitRpc(0);
  sceSifLoadFileReset();
  sceFsReset();
  sceCdInit(SCECdINIT);
  int disk = sceCdGetDiskType();
  if (disk == SCECdPS2CD || disk == SCECdPS2CDDA) {
    sceCdMmode(SCECdCD);
  } else if (disk == SCECdPS2DVD) {
    sceCdMmode(SCECdDVD);
  }
  step("QeInitHeaps");
  QeInitHeaps();
  QeMemory::SysInit();
  step("QeInit");
  QeInit();
  sceGsResetPath();
  sceDmaReset(1);
  sceVpu0Reset();
  if (is_majiboot) {
    copyText(config.ps2_ip, g_vmDeveloper.command_line);
    config.enable_hdd_ether = 1;
    config.enable_read_hdd = 1;
    config.enable_read_archive = 1;
  }
  step("sceSifLoadModule KVIOPMEM.IRX");
  int tries = 0;
  while (sceSifLoadModule("cdrom0:\\MODULES\\KVIOPMEM.IRX", 0, nullptr) < 0) {
    if (++tries == kModuleServerTries) {
      scePrintf("the memory and module server cannot be loaded\n");
      return 1;
    }
    sceGsSyncV(0);
  }
  step("kvSysMemInit");
  kvSysMemInit();
  if (!is_majiboot) {
    step("QeInitProtocol");
    QeInitProtocol();
  }
  step("kvSysMemLoadModuleErx");
  kvSysMemLoadModuleErx("cdrom0:\\MODULES\\SCE000.ERX", "");
  kvSysMemLoadModuleErx("cdrom0:\\MODULES\\SCE001.ERX", "");
  kvSysMemLoadModuleErx("cdrom0:\\MODULES\\HID000.ERX", "");
  step("kvSysMemPushModuleIrx IOPSOUND.IRX");
  kvSysMemPushModuleIrx("cdrom0:\\MODULES\\IOPSOUND.IRX", nullptr, 0x5F000);
  ThreadParam status;
  if (ReferThreadStatus(GetThreadId(), &status) >= 0) {
    s_oblPriority = status.currentPriority;
    g_priorityKept = true;
  }
  step("ChangeThreadPriority 2");
  ChangeThreadPriority(TH_SELF, 2);
  return 0;
}

int VmChooseReadSource(int bootMode, bool majiboot, bool readHdd, bool readArchive) {
  if (majiboot) return bootMode == kBootModeInstaller ? 5 : readHdd ? 3 : 2;
  if (bootMode == kBootModeInstaller) return 4;
  if (readHdd) return 3;
  return readArchive ? 1 : 0;
}

VmMenuShapeFiles VmMenuShapeFilesFor(int language) {
  if (language == LANGUAGE_ENGLISH) return {78, 82, 83};
  return {1, 80, 81};
}

int VmStringFileFor(int language) {
  if (language == LANGUAGE_JAPANESE) return 4;
  if (language == LANGUAGE_ENGLISH) return 5;
  return -1;
}

namespace {
// The pages start-up loads beside page 24, in loading order.
constexpr int kStartupPages[] = {kStrPageArea,      kStrPageLobby,     kStrPageMessages,      kStrPageNetwork,
                                 kStrPageItems,     kStrPageTitles,    kStrPageDialogs,       kStrPageCompass,
                                 kStrPageWeather,   kStrPageZoneNames, kStrPageErrors,        kStrPageZoneFullNames,
                                 kStrPageErrorNotes, kStrPageJobs,     kStrPageSettings,
                                 kStrPageMake,      kStrPageLobbyJobs, kStrPageRaces};
}  // namespace

int VmNamePageFileFor(int page, int language) {
  bool listed = false;
  for (int p : kStartupPages) listed = listed || p == page;
  if (!listed) return -1;
  if (language == LANGUAGE_JAPANESE) return kNamePageFileJapanese + page;
  if (language == LANGUAGE_ENGLISH) return kNamePageFileEnglish + page;
  return -1;
}

int VmBootInitialize() {
  step("VmPowerThreadInit");
  VmPowerThreadInit();
  is_netconnected = 1;
  is_playing = 1;
  if (GetMemorySize() != ee::kDevMainMemorySize) {
    step("SetDebugHandler");
    SetDebugHandler(1, DebugHandler1);
    SetDebugHandler(2, DebugHandler2);
    SetDebugHandler(3, DebugHandler3);
    SetDebugHandler(4, DebugHandler4);
    SetDebugHandler(5, DebugHandler5);
    SetDebugHandler(6, DebugHandler6);
    SetDebugHandler(7, DebugHandler7);
    SetDebugHandler(10, DebugHandler10);
    SetDebugHandler(11, DebugHandler11);
    SetDebugHandler(12, DebugHandler12);
    SetDebugHandler(13, DebugHandler13);
  }
  step("kvInitTimer");
  kvInitTimer();
  step("QeOpenMouse");
  QeOpenMouse();
  step("QeInitPad");
  QeInitPad();
  LogPrintf("init ko\n");
  step("LU_Init");
  LU_Init();
  LogPrintf("init kz\n");
  step("PaInit");
  PaInit();
  LogPrintf("init file system\n");
  config.boot_mode = static_cast<char>(g_launchBootMode);
  int source = VmChooseReadSource(config.boot_mode, is_majiboot, config.enable_read_hdd,
                                  config.enable_read_archive);
  if (source == 4 && g_installFromDisc) source = 5;  // the installer's source on the disc
  step("nuInitFileSystem");
  nuInitFileSystem(source);
  if (!g_vmFileManager) return 1;

  LogPrintf("init sound\n");
  step("KvsStartIopSound");
  if (config.enable_read_hdd && config.boot_mode == kBootModeInstaller) {
    KvsStartIopSound(0);
    KvsSetProjectBase("\\CDROM\\SOUND\\PS2");
  } else if (config.enable_read_hdd) {
    KvsStartIopSound(1);
    KvsSetProjectBase("pfs1:/image/tzvm/sound/ps2");
  } else {
    KvsStartIopSound(1);
    KvsSetProjectBase("host0:/image/tzvm/sound/ps2");
  }
  KvsSetReverbDepth(1, 10);

  step("StringPageLoad");
  StringPageInit();
  int strFile = VmStringFileFor(app.lang_kind);
  if (strFile < 0 || !StringPageLoad(kStringSlot, strFile)) {
    scePrintf("string load error\n");
    return 1;
  }
  if (!StringDateCheck(kStringSlot, static_cast<int>(kStringStamp))) {
    scePrintf("string date error\n");
    return 1;
  }
  // The area names, the lobby client's progress texts, the system's answers, the network texts,
  // the dialogs' questions, the compass and weather names of the message decoder, the zone
  // names and the error texts; a missing page leaves its texts empty.
  for (int page : kStartupPages) {
    const int file = VmNamePageFileFor(page, app.lang_kind);
    if (file >= 0 && g_vmFileManager->getFileSize(file) > 0 && !StringPageLoad(page, file))
      LogPrintf("string page %d (file %d) not loaded\n", page, file);
  }

  LogPrintf("load system resource\n");
  QeHandleResource::disable_handle_resource = 1;
  step("Load SYSTEM.RMP");
  QeResourceFile* sys = QeResourceFile::Load("cdrom0:\\MODULES\\SYSTEM.RMP", nullptr);
  if (!sys) return 1;
  sys->DisableGC();
  QeResource::sys_file = sys;
  step("Load WAVE.RMP");
  QeResourceFile* wave = QeResourceFile::Load("cdrom0:\\MODULES\\WAVE.RMP", nullptr);
  if (!wave) return 1;
  delete wave;  // its wave banks went to the sound module as it opened
  step("QeLoadSysResousce");
  QeLoadSysResousce();

  if (config.boot_mode == kBootModeInstaller) {
    LogPrintf("Installer Menu Init...\n");
    step("Load MENU.RMP");
    QeResourceFile* menu = QeResourceFile::Load("cdrom0:\\MODULES\\MENU.RMP", nullptr);
    if (!menu) return 1;
    menu->DisableGC();
    QeYshRes::SetFile(menu);
    step("installer set");
    step("NuMenuDrawInit");
    NuMenuDrawInit();
    step("NuKeyboardInit");
    NuKeyboardInit();
    step("DuInit");
    DuInit();
    step("ObPktCreatePacket");
    ObPktCreatePacket();
    LogPrintf("Installer Menu Init Done.\n");
  } else {
    LogPrintf("Game Menu Init...\n");
    VmMenuShapeFiles files = VmMenuShapeFilesFor(app.lang_kind);
    step("menu shapes");
    QeResourceFile* shapes = loadPinned(files.shape, nullptr);
    if (!shapes) return 1;
    QeYshRes::SetFile(shapes);
    if (!loadPinned(files.second, shapes) || !loadPinned(files.third, shapes)) return 1;
    step("FrameLoad");
    g_DuMenuMng.FrameLoad(0);
    if (!loadPinned(13, shapes)) return 1;
    RoCommonInit();
    step("debug sign-in");
    if (!debugSignIn()) return 1;
    step("game set");
    step("NuUserDataInit");
    NuUserDataInit();
    step("NuMiscInit");
    NuMiscInit();
    step("NuTextInputInit");
    if (NuTextInputInit() < 0) return 1;
    step("NuMenuDrawInit");
    NuMenuDrawInit();
    step("NuKeyboardInit");
    NuKeyboardInit();
    step("DuInit");
    DuInit();
    step("NuConfigInit");
    NuConfigInit();
    step("RoInit");
    RoInit();
    step("FaqSystemInit");
    FaqSystemInit();
    step("ObInit");
    ObInit();
    step("NuMacroInit");
    NuMacroInit();
    LogPrintf("Game Menu Init Done.\n");
    g_pVmInfo = new VmInfo();
  }
  QeHandleResource::disable_handle_resource = 0;
  QeElemMcb::BookMarkLastFreeArea();
  enable_msglog_print = 1;
  // Every hook the program relies on is installed by now; an empty slot stops it here.
  if (VmCheckHooks() != 0) return 1;
  step("boot done");
  return 0;
}

void nuInitFileSystem(int source) {
  VmFileReadSourceConfig cfg;
  cfg.enable_ex = config.enable_ex != 0;
  cfg.enable_ex2 = config.enable_ex2 != 0;
  cfg.install_path = config.install_path;
  VmFileReadSource rs;
  if (VmFileGetReadSource(source, cfg, &rs) < 0) {
    LogPrintf("Can't initialize new file system.\n");
    VmErrDispose(2003);
    return;
  }
  if (rs.installerMedia == NU_SRCMEDIA_HOST) wng_print("Install From: %s\n", rs.installerSource);
  if (rs.installerMedia != NU_SRCMEDIA_NONE)
    NuInstaller::setMode(rs.installerMedia, rs.installerSource, rs.installerDestination);
  g_vmFileManager = new VmFileManager(rs.fileSysMode, rs.diskMode);
  // The browser switch re-creates the manager with the same modes and root.
  VmRecordFileSystemSetup(rs.fileSysMode, rs.diskMode, rs.text, 64);
  if (g_vmFileManager->fileSystemInit(rs.text, 64) < 0) {
    LogPrintf("Can't initialize new file system.\n");
    for (int i = 0; i < 30; ++i) sceGsSyncV(0);
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
    VmErrDispose(2003);
    return;
  }
  connectFileManager();
}

void MainProg(void*) {
  ee::writeT0Mode(0x83);  // timer 0 counts horizontal blanks
  qedb.InitFrameBuffer(0);
  VmWeather::SetDefault(&config.weather);
  QeVMem::ReleaseABuff();
  QeInitVSync();
  SetViewScreenMatrix(qedb.screen.mat);
  char shown[sizeof config.ps2_ip];
  QeRedactCommandLine(config.ps2_ip, shown, sizeof shown);
  LogPrintf("net command:%s\n", shown);
  copyText(sCommandLine, config.ps2_ip);
  if (is_majiboot) {
    config.enable_read_hdd = 1;
    config.enable_read_archive = 1;
    sceGsSyncV(0);
    QeReadPad();
    if (config.boot_mode == kBootModeInstaller) {
      step("OblRebootMain");
      OblRebootMain();
    } else {
      step("MainFlow");
      MainFlow();
    }
  } else if (config.boot_mode == kBootModeInstaller) {
    step("InstallerMain");
    InstallerMain();
  } else if (config.boot_mode == kBootModePatch) {
    step("PatchMain");
    PatchMain();
  } else {
    step("MainFlow");
    MainFlow();
  }
}

// Every step tolerates a component that was never initialised: VmExit also runs after a
// failed boot and in boot mode 4, where the game set was never built.
void VmExit() {
  app.app_phase = APP_END;
  step("VmExit");
  // A program that ends in the player's room (no log-out) gives the room's objects back here.
  if (DuWindows().room_controllers_delete) DuWindows().room_controllers_delete();
  delete g_pVmInfo;
  g_pVmInfo = nullptr;
  step("EndTextInputThread");
  EndTextInputThread();
  step("NT_SYS_BASE::End");
  if (g_pNtSys) g_pNtSys->End();
  step("DuEnd");
  DuEnd();
  // The manager's final deletion: every window instance and record, and the query windows.
  g_DuMenuMng.DeleteMenuAll();
  step("NuConfigUninit");
  NuConfigUninit();
  if (config.boot_mode != kBootModeInstaller) {
    // Also after a start that failed half-way: what it made goes.
    step("NuTextInputUninit");
    if (g_nuTextInput) g_nuTextInput->unInit();
    NuTextInputUninit();
  }
  step("NuKeyboardUninit");
  NuKeyboardUninit();
  step("NuMacroUninit");
  NuMacroUninit();
  step("NuUserDataUninit");
  NuUserDataUninit();
  step("NuMiscUninit");
  NuMiscUninit();
  step("kvUninitTimer");
  kvUninitTimer();
  QeCloseMouse();
  step("QeVMem::ClearVRam");
  QeVMem::ClearVRam();
  sceGsResetGraph(0, 1, 2, 1);
  step("StringPageDestroyAll");
  StringPageDestroyAll();
  if (g_vmFileManager) {
    step("fileSystemUninit");
    g_vmFileManager->fileSystemUninit();
    disconnectFileManager();
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  }
  if (g_priorityKept) {
    step("restore priority");
    ChangeThreadPriority(TH_SELF, s_oblPriority);
  }
  // The watch goes before the power: nothing is left to answer the button, and its
  // semaphore and thread are given back.
  VmPowerThreadEnd();
  step("sceCdPowerOff");
  for (;;) {
    int status = 1;
    if (sceCdPowerOff(&status) && status == 0) break;
  }
  for (;;) SleepThread();  // the power goes
}

void VmShutDown() { VmExit(); }

int VmSifCallRpc(sceSifClientData* client, u32 number, u32 mode, void* send, int sendSize,
                 void* receive, int receiveSize, sceSifEndFunc endFunction, void* endArgument) {
  return sceSifCallRpc(client, number, mode, send, sendSize, receive, receiveSize, endFunction,
                       endArgument);
}

int VmSifCheckStatRpc(sceSifClientData* client, int wait) {
  if (!wait) return sceSifCheckStatRpc(client);
  while (sceSifCheckStatRpc(client)) {
    RotateThreadReadyQueue(1);
    RotateThreadReadyQueue(2);
    kvDelayThread(2);
  }
  return 0;
}
