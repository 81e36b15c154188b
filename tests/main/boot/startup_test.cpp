// Start-up and shutdown on a stepped console: the golden order of the steps, the programs
// that the boot mode and the real-boot switch select, the failures that skip to VmExit,
// and the allocation functions handed to the online library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/scf/scf.h"
#include "main/actor/actor.h"
#include "main/core/pad.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/render/vmem.h"
#include "main/text/config.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/settings.h"
#include "main/text/text_input.h"
#include "main/text/vm_text_field.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/shortcuts.h"
#include "main/windows/settings/settings_windows.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/boot/boot_fixture.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/zone/zone_hooks_fixture.h"

namespace boottest {
namespace {

namespace cl = console::launcher;

const std::vector<std::string> kHardInit = {
    "sceSifInitRpc", "sceSifRebootIop", "QeInitHeaps", "QeInit",
    "sceSifLoadModule KVIOPMEM.IRX", "kvSysMemInit", "QeInitProtocol", "kvSysMemLoadModuleErx",
    "kvSysMemPushModuleIrx IOPSOUND.IRX", "ChangeThreadPriority 2"};
const std::vector<std::string> kBootCommon = {
    "VmPowerThreadInit", "SetDebugHandler", "kvInitTimer", "QeOpenMouse", "QeInitPad",
    "LU_Init", "PaInit", "nuInitFileSystem", "KvsStartIopSound", "StringPageLoad",
    "Load SYSTEM.RMP", "Load WAVE.RMP", "QeLoadSysResousce"};
const std::vector<std::string> kExitTail = {
    "NuKeyboardUninit", "NuMacroUninit", "NuUserDataUninit", "NuMiscUninit", "kvUninitTimer",
    "QeVMem::ClearVRam", "StringPageDestroyAll"};
// The components of the installer's and the game's boot, in their order.
const std::vector<std::string> kInstallerSet = {"installer set", "NuMenuDrawInit", "NuKeyboardInit",
                                                "DuInit", "ObPktCreatePacket"};
const std::vector<std::string> kGameSet = {
    "game set",      "NuUserDataInit", "NuMiscInit", "NuTextInputInit", "NuMenuDrawInit", "NuKeyboardInit",
    "DuInit",        "NuConfigInit",   "RoInit",     "FaqSystemInit",   "ObInit",         "NuMacroInit"};

// Removes every file below root whose bytes are `bytes` (a game data file stands in several
// devices' trees).
void removeCopies(const std::string& root, const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  std::vector<fs::path> copies;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.file_size() != bytes.size()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    const std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (got == bytes) copies.push_back(e.path());
  }
  ASSERT_FALSE(copies.empty());
  for (const fs::path& p : copies) fs::remove(p);
}

// The installer's shortest way to its end on a root without a hard disk: the drive check's
// message, OK (tapped until the window has opened), the quit step once the disc is out.
std::string withoutDrive(const std::string& root) {
  std::filesystem::remove_all(root + "/hdd0");
  return root;
}
void quitInstaller(Console& c) {
  std::string error;
  EXPECT_TRUE(c.pads.loadScript("at 0 plug\nat 120 tap cross\nat 160 tap cross\nat 200 tap cross\n", &error))
      << error;
  c.scenario.kernel().addVSyncHandler([](u64 field) {
    if (field == 100) console::cdvd::removeDisc();
  });
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Startup, InstallerBootRunsTheStepsAndTheShutdownInTheirOrder) {
  cl::LaunchOptions o;
  o.boot = cl::BootMode::installer;
  Console c(withoutDrive(makeRoot(rootDir("installer"))), o);
  quitInstaller(c);
  ee::RunResult r = c.run([] { runMain(); });
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  EXPECT_EQ(trace(), join({kHardInit, kBootCommon, {"Load MENU.RMP"}, kInstallerSet,
                           {"boot done", "InstallerMain", "installer: HDDERRORLOAD", "installer: HDDERROR",
                            "installer: STARTQUIT", "VmExit", "EndTextInputThread", "NT_SYS_BASE::End", "DuEnd",
                            "NuConfigUninit"},
                           kExitTail,
                           {"fileSystemUninit", "restore priority", "sceCdPowerOff"}}));
  EXPECT_EQ(app.app_phase, APP_END);
  EXPECT_EQ(config.boot_mode, kBootModeInstaller);
  EXPECT_EQ(count(trace(), "NuConfigInit"), 0) << "the installer builds no settings store";
  EXPECT_EQ(cl::returnValue().code, 0);
  EXPECT_EQ(cl::returnValue().message, "");
  EXPECT_EQ(g_vmFileManager, nullptr);
}

TEST(Startup, GameBootBuildsTheGameSetAndShutsItDownAfterThePlatformExit) {
  cl::LaunchOptions o;
  o.boot = cl::BootMode::game;
  o.settings["login"] = "-name Tester01 -accunt 0123abcd";
  o.settings["platform-id-prefix"] = "pp";
  o.settings["lobby-host"] = "lobby.example.test";
  Console c(makeRoot(rootDir("game")), o);
  ScriptNt nt;
  nt.answer = visits({21});
  bool recordOk = false;
  bool componentsMade = false;
  bool textEntryMade = false;
  std::string lobbyTexts;
  nt.onInit = [&] {
    // The game set's components exist, the store at its defaults.
    componentsMade = g_pNuConfig && GetConfig(NU_CONFIG_LINEMAX) == 8 && g_pNuVulgar && g_pNuAcqContainer &&
                     g_pNuBufferedLog && g_pNuKeyboardConfigMenu && g_nuTextInput &&
                     g_nuTextInput->m_inputMode == NU_INPUTMODE_OFF && g_nuTextInput->m_wordCompletion.isLoaded();
    // Text entry's singletons, each in its global.
    textEntryMade = g_nuTextInputDisplay && g_nuCSKLogic && g_nuCSKButtons && g_nuCSKSelect && g_nuCSKTools &&
                    g_nuSkb && g_nuCandidateMenu && g_pNuFepPalette && g_vmTextInputManager && g_nuShortcutManager;
    // The debug sign-in built the online library's record, in the element heap through the
    // allocation functions it handed over, from "-accunt" and the identifier's prefix.
    kvOblConData* data = kvOblconGetConnectionData();
    ASSERT_NE(data, nullptr);
    recordOk = QeIsBlockOf(QeElemMcb::GetHead(), QePtr2Mcb(data)) && std::string(data->Account) == "0123abcd" &&
               std::string(data->Password) == "ppabcd" && std::string(data->DhcpSwitch) == "ON";
    kvOblconReleaseConnectionData();
    // The lobby's page is loaded for the lobby client's progress texts.
    const char* t0 = VmStrGet(8, 0);
    const char* t193 = VmStrGet(8, 193);
    lobbyTexts = std::string(t0 ? t0 : "") + "|" + (t193 ? t193 : "");
  };
  eetest::LogCapture log;
  c.run([] { runMain(); });
  EXPECT_TRUE(recordOk);
  EXPECT_TRUE(componentsMade);
  // The shut-down destroyed them and cleared their globals.
  EXPECT_EQ(g_pNuConfig, nullptr);
  EXPECT_EQ(g_pNuVulgar, nullptr);
  EXPECT_EQ(g_pNuAcqContainer, nullptr);
  EXPECT_EQ(g_pNuKeyboardConfigMenu, nullptr);
  EXPECT_EQ(g_nuTextInput, nullptr);
  EXPECT_TRUE(textEntryMade);
  for (CDuMenuPrimitive* w : {g_nuTextInputDisplay, g_nuCSKButtons, g_nuCSKSelect, g_nuCSKTools, g_nuSkb,
                              g_nuCandidateMenu, g_pNuFepPalette})
    EXPECT_EQ(w, nullptr);
  EXPECT_EQ(g_nuCSKLogic, nullptr);
  EXPECT_EQ(g_vmTextInputManager, nullptr);
  EXPECT_EQ(g_nuShortcutManager, nullptr);
  EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), -1);
  EXPECT_EQ(lobbyTexts, "Looking up the lobby server...|Leaving the lobby...");
  // The network started its IP service and UDP transport, and the exit ended them (its
  // reports reach the host log in on-line play, where the debug log is silent).
  EXPECT_NE(log.lines().find("net: ntIPinitIPservice(), start"), std::string::npos) << log.lines();
  EXPECT_NE(log.lines().find("ntUdpEnd(), all end"), std::string::npos) << log.lines();
  EXPECT_EQ(trace(),
            join({kHardInit, kBootCommon,
                  {"menu shapes", "FrameLoad", "debug sign-in"}, kGameSet,
                  {"boot done", "MainFlow", "lobby", "zone", "zone end", "error dialog", "platform exit",
                   "VmExit", "EndTextInputThread", "NT_SYS_BASE::End", "DuEnd",
                   "NuConfigUninit", "NuTextInputUninit"},
                  kExitTail,
                  {"fileSystemUninit", "restore priority", "sceCdPowerOff"}}));
  // The account window's texts: no account or password set, the lobby's default address.
  EXPECT_STREQ(sCommandLine, "-net 3 -f -ip 127.0.0.1 -port 54001 -pass  -print -accunt ");
  EXPECT_EQ(config.boot_mode, 0);  // the launch option's game flow
  EXPECT_STREQ(config.ps2_ip, "-name Tester01 -accunt 0123abcd");
  // The network's platform and lobby log-ins take the prefix and the lobby host from the
  // settings.
  EXPECT_STREQ(ntGameDeployment().platformIdPrefix, "pp");
  EXPECT_STREQ(ntGameDeployment().lobbyHost, "lobby.example.test");
}

// The language setting is read before any language file: the string file, the engine's form
// and its dictionary follow it.
TEST(Startup, TheLanguageSettingChoosesTheClientsLanguage) {
  struct Case {
    const char* setting;  // null: not given
    LANGUAGE language;
    char form;  // the engine's language form
    NU_LANGUAGE dictionary;
  };
  const Case cases[] = {
      {nullptr, LANGUAGE_ENGLISH, 1, NU_LANGUAGE_ENGLISH},
      {"english", LANGUAGE_ENGLISH, 1, NU_LANGUAGE_ENGLISH},
      {"japanese", LANGUAGE_JAPANESE, 0, NU_LANGUAGE_JAPANESE},
  };
  const LANGUAGE saved = app.lang_kind;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting ? k.setting : "(none)");
    cl::LaunchOptions o;
    o.boot = cl::BootMode::game;
    o.settings["login"] = "-name Tester01 -accunt 0123abcd";
    if (k.setting) o.settings["language"] = k.setting;
    Console c(makeRoot(rootDir("language")), o);
    ScriptNt nt;
    nt.answer = visits({21});
    LANGUAGE language = LANGUAGE_ALL;
    char form = -1;
    NU_LANGUAGE dictionary = NU_LANGUAGE_ALL;
    nt.onInit = [&] {
      language = app.lang_kind;
      if (!g_nuTextInput) return;
      form = g_nuTextInput->m_setting.m_language;
      dictionary = g_nuTextInput->m_wordCompletion.getLanguage();
    };
    c.run([] { runMain(); });
    EXPECT_EQ(language, k.language);
    EXPECT_EQ(form, k.form);
    EXPECT_EQ(dictionary, k.dictionary);
  }
  app.lang_kind = saved;
}

TEST(Startup, FailuresSkipToAShutdownThatToleratesWhatWasNeverMade) {
  struct Case {
    const char* name;
    RootOptions root;
    bool nameFile;
    const char* login;
    std::vector<std::string> lastSteps;  // the end of the start-up part of the trace
    const char* printed;
    bool dictionary = true;  // the completion dictionary, file 0x818D
  };
  RootOptions noStrings;
  noStrings.strings = false;
  RootOptions badDate;
  badDate.stringDate = 0x12345678;
  RootOptions noSystem;
  noSystem.systemFile = false;
  const Case cases[] = {
      {"nostrings", noStrings, true, "", {"KvsStartIopSound", "StringPageLoad"},
       "string load error\n"},
      {"baddate", badDate, true, "", {"KvsStartIopSound", "StringPageLoad"},
       "string date error\n"},
      {"nosystem", noSystem, true, "", {"StringPageLoad", "Load SYSTEM.RMP"}, ""},
      {"nofiles", RootOptions{}, false, "", {"PaInit", "nuInitFileSystem"}, ""},
      {"shortaccount", RootOptions{}, true, "-name abc", {"FrameLoad", "debug sign-in"}, ""},
      {"nodictionary", RootOptions{}, true, "-name Tester01 -accunt 0123abcd", {"NuMiscInit", "NuTextInputInit"},
       "ERROR(NUTEXTINPUT): word completion could not be loaded.\n", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    cl::LaunchOptions o;
    o.boot = cl::BootMode::game;
    o.settings["login"] = k.login;
    std::string root = makeRoot(rootDir(k.name), k.root);
    if (!k.nameFile) std::filesystem::remove(root + "/host0/image/tzvm/config/data/psfiles.dat");
    if (!k.dictionary) removeCopies(root, mkdata::sampleDictionary(nullptr));
    Console c(root, o);
    eetest::LogCapture log;
    c.run([] { runMain(); });
    if (*k.printed) {
      EXPECT_NE(log.tty().find(k.printed), std::string::npos) << log.tty();
    }
    auto at = std::find(trace().begin(), trace().end(), "VmExit");
    ASSERT_NE(at, trace().end());
    std::vector<std::string> before(at - 2, at);
    EXPECT_EQ(before, k.lastSteps);
    EXPECT_EQ(trace().back(), "sceCdPowerOff");
    EXPECT_EQ(count(trace(), "fileSystemUninit"), k.nameFile ? 1 : 0);
    if (!k.nameFile) {
      EXPECT_TRUE(faqtest::reported(2003));  // the file system could not start
    }
    EXPECT_EQ(g_nuTextInput, nullptr) << "no engine is left behind";
    EXPECT_EQ(cl::returnValue().code, -7);  // nothing handed to the platform
    EXPECT_STREQ(ntGameDeployment().lobbyHost, "lobby.tzvm.test") << "the default";
  }
}

TEST(Startup, TheBootModeAndTheRealBootSwitchSelectTheProgram) {
  struct Case {
    int bootMode;
    bool real;
    const char* program;
  };
  const Case cases[] = {
      {4, false, "InstallerMain"}, {4, true, "OblRebootMain"}, {5, false, "PatchMain"},
      {5, true, "MainFlow"},       {0, false, "MainFlow"},     {0, true, "MainFlow"},
      {2, false, "MainFlow"},
  };
  // The patch screen ends only with the power: every run is bounded by a field limit.
  ee::KernelConfig bounded;
  bounded.fieldLimit = 300;
  const zonetest::ZoneHooks zone_tables;  // the program's first step sets the zone's default weather
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.bootMode << " " << k.real);
    Console c(makeRoot(rootDir("programs")), {}, bounded);
    ScriptNt nt;
    nt.answer = visits({21});
    c.run([&] {
      QeInitHeaps();
      QeTask::SysInit();
      VmActor::SysInit();  // as the core's initialisation does: no actors of an earlier run
      QeInitVMem();  // what start-up's core initialisation sets up before MainProg
      QeResource::SysInit();
      QeInitPad();
      config.boot_mode = static_cast<char>(k.bootMode);
      is_majiboot = k.real;
      MainProg(nullptr);
    });
    is_majiboot = 0;
    std::vector<std::string> programs;
    for (auto& s : trace())
      if (s == "InstallerMain" || s == "OblRebootMain" || s == "PatchMain" || s == "MainFlow")
        programs.push_back(s);
    EXPECT_EQ(programs, std::vector<std::string>{k.program});
    EXPECT_EQ(config.enable_read_hdd, k.real ? 1 : 0);
  }
}

TEST(Startup, ReadSourceByBootModeAndSwitches) {
  struct Case {
    int bootMode;
    bool real, hdd, archive;
    int source;
  };
  const Case cases[] = {
      {4, true, false, false, 5}, {4, true, true, true, 5},   {0, true, true, false, 3},
      {0, true, false, true, 2},  {4, false, true, true, 4},  {5, false, true, false, 3},
      {0, false, false, true, 1}, {0, false, false, false, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(VmChooseReadSource(k.bootMode, k.real, k.hdd, k.archive), k.source)
        << k.bootMode << k.real << k.hdd << k.archive;
}

TEST(Startup, LanguageChoosesTheStringAndShapeFiles) {
  struct Case {
    int language;
    int strings;
    VmMenuShapeFiles shapes;
  };
  const Case cases[] = {
      {LANGUAGE_ENGLISH, 5, {78, 82, 83}},
      {LANGUAGE_JAPANESE, 4, {1, 80, 81}},
      {LANGUAGE_ALL, -1, {1, 80, 81}},
      {7, -1, {1, 80, 81}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(VmStringFileFor(k.language), k.strings) << k.language;
    VmMenuShapeFiles f = VmMenuShapeFilesFor(k.language);
    EXPECT_EQ(f.shape, k.shapes.shape);
    EXPECT_EQ(f.second, k.shapes.second);
    EXPECT_EQ(f.third, k.shapes.third);
  }
  // The pages beside 24: the zone names, the error texts, the lobby client's progress texts,
  // the system's answers, the network texts, the dialogs, the compass points, the weathers, the
  // job names, the settings menus' labels, and the lobby screens' creation fields, select-panel
  // job names and race names; no others.
  struct Page {
    int page, language, file;
  };
  for (Page p : {Page{8, LANGUAGE_ENGLISH, 7078}, Page{8, LANGUAGE_JAPANESE, 7048}, Page{9, LANGUAGE_ENGLISH, 7079},
                 Page{10, LANGUAGE_JAPANESE, 7050}, Page{14, LANGUAGE_ENGLISH, 7084}, Page{16, LANGUAGE_ENGLISH, 7086},
                 Page{4, LANGUAGE_JAPANESE, 7044}, Page{7, LANGUAGE_ENGLISH, 7077}, Page{21, LANGUAGE_ENGLISH, 7091},
                 Page{23, LANGUAGE_JAPANESE, 7063}, Page{2, LANGUAGE_ENGLISH, 7072}, Page{1, LANGUAGE_ENGLISH, 7071},
                 Page{6, LANGUAGE_ENGLISH, 7076}, Page{3, LANGUAGE_JAPANESE, 7043}, Page{8, LANGUAGE_ALL, -1},
                 Page{11, LANGUAGE_ENGLISH, 7081}, Page{11, LANGUAGE_JAPANESE, 7051}, Page{22, LANGUAGE_JAPANESE, -1}, Page{17, LANGUAGE_ENGLISH, -1}, Page{24, LANGUAGE_ENGLISH, -1}}) {
    EXPECT_EQ(VmNamePageFileFor(p.page, p.language), p.file) << p.page << " " << p.language;
  }
}

TEST(Startup, ExceptionTextsForTheInstalledCodesOnly) {
  for (int code : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}) EXPECT_NE(VmExceptionText(code), nullptr);
  for (int code : {0, 8, 9, 14}) EXPECT_EQ(VmExceptionText(code), nullptr);
  EXPECT_STREQ(VmExceptionText(11), "Co-precessor exception\n");
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

TEST(LaunchOptions, BootModeRealBootSwitchAndSettings) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool real;
  };
  const Case cases[] = {
      {{}, true, false},
      {{"--boot", "return"}, true, true},
      {{"--boot", "return", "--real-boot", "off"}, true, false},
      {{"--boot", "patch", "--real-boot", "on"}, true, true},
      {{"--real-boot", "maybe"}, false, false},
      {{"--real-boot"}, false, false},
  };
  for (const Case& k : cases) {
    std::string error;
    auto o = cl::parseOptions(k.args, "root", error);
    ASSERT_EQ(o.has_value(), k.ok) << error;
    if (o) {
      EXPECT_EQ(o->realBoot(), k.real);
    }
  }
  std::map<std::string, std::string> s;
  std::string error;
  EXPECT_TRUE(cl::parseSettings("# c\n\n login = -name A B \r\nnet-command=\n", s, error));
  EXPECT_EQ(s["login"], "-name A B");
  EXPECT_EQ(s["net-command"], "");
  for (const char* bad : {"login -name x\n", "= value\n"}) {
    EXPECT_FALSE(cl::parseSettings(bad, s, error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos);
  }
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

TEST(Startup, TheNetCommandLogLineNeverShowsThePassword) {
  ee::KernelConfig bounded;  // the patch screen ends only with the power
  bounded.fieldLimit = 120;
  const zonetest::ZoneHooks zone_tables;  // the program's first step sets the zone's default weather
  Console c(makeRoot(rootDir("netlog")), {}, bounded);
  ScriptNt nt;
  nt.answer = visits({21});
  eetest::LogCapture log;
  c.run([] {
    QeInitHeaps();
    QeTask::SysInit();
    VmActor::SysInit();
    QeInitVMem();
    QeResource::SysInit();
    QeInitPad();
    config.boot_mode = kBootModePatch;
    std::strcpy(config.ps2_ip, "-net 3 -ip 192.0.2.7 -port 54001 -pass Zq9!x -print");
    MainProg(nullptr);
  });
  EXPECT_NE(log.lines().find("net command:-net 3 -ip 192.0.2.7 -port 54001 -pass ***** -print\n"),
            std::string::npos)
      << log.lines();
  EXPECT_EQ(log.lines().find("Zq9!x"), std::string::npos);
  EXPECT_STREQ(sCommandLine, "-net 3 -ip 192.0.2.7 -port 54001 -pass Zq9!x -print");
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

TEST(Startup, ExceptionHandlersOnlyOnARetailConsole) {
  for (bool dev : {false, true}) {
    cl::LaunchOptions o;
    o.boot = cl::BootMode::installer;
    ee::KernelConfig kc;
    kc.devMachine = dev;
    Console c(withoutDrive(makeRoot(rootDir("exceptions"))), o, kc);
    quitInstaller(c);
    c.run([] { runMain(); });
    EXPECT_EQ(count(trace(), "SetDebugHandler"), dev ? 0 : 1) << dev;
    EXPECT_EQ(count(trace(), "InstallerMain"), 1) << dev;
  }
}

TEST(Startup, DiscTypeSetsTheMediaModeOnlyForCdAndDvd) {
  struct Case {
    int type;
    int mode;
  };
  for (Case k : {Case{SCECdPS2CD, SCECdCD}, Case{SCECdPS2CDDA, SCECdCD},
                 Case{SCECdPS2DVD, SCECdDVD}, Case{SCECdNODISC, 0}}) {
    cl::LaunchOptions o;
    o.boot = cl::BootMode::installer;
    Console c(withoutDrive(makeRoot(rootDir("disc"))), o);
    quitInstaller(c);
    if (k.type == SCECdNODISC) {
      console::cdvd::removeDisc();
    } else {
      console::cdvd::insertDisc(k.type);
    }
    c.run([] { runMain(); });
    EXPECT_EQ(console::cdvd::mediaMode(), k.mode) << k.type;
    EXPECT_EQ(trace().back(), "sceCdPowerOff");  // start-up went on either way
  }
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

TEST(Startup, CheckStatRpcWithWaitReturnsOnceTheReplyHasLanded) {
  Console c(makeRoot(rootDir("rpc")));
  console::sif::setReplyDelay(0x800, 10);
  int before = -1, after = -1, waited = -1;
  u64 fieldsWaited = 0;
  c.run([&] {
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule("cdrom0:\\MODULES\\KVIOPMEM.IRX", 0, nullptr), 0);
    static sceSifClientData client;
    client = sceSifClientData{};
    while (sceSifBindRpc(&client, 0x800, 0) < 0 || !client.server) sceGsSyncV(0);
    u8* buf = ee::ptr<u8>(0x00300000, 256);
    ASSERT_EQ(VmSifCallRpc(&client, 2, SIF_RPCM_NOWAIT, buf, 16, buf + 64, 64, nullptr, nullptr),
              0);
    before = VmSifCheckStatRpc(&client, 0);
    u64 start = ee::fieldNow();
    waited = VmSifCheckStatRpc(&client, 1);
    fieldsWaited = ee::fieldNow() - start;
    after = VmSifCheckStatRpc(&client, 0);
  });
  EXPECT_EQ(before, 1);
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(after, 0);
  EXPECT_GE(fieldsWaited, 9u);
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

TEST(Startup, TheExceptionScreenShowsTheTypeAndAddresses) {
  static std::string drawn;
  drawn.clear();
  console::scf::setHostLog([](std::string_view line) {
    drawn += line;
    drawn += '\n';
  });
  ee::KernelConfig kc;
  kc.fieldLimit = 20;  // the screen never returns; the console stops it
  Console c(makeRoot(rootDir("exception")), {}, kc);
  ee::RunResult r = c.run([] { InstallerDebugHandler(5, 0, 0, 0x1234, 0xdead, 0xbeef, 0x70000000); });
  console::scf::setHostLog(nullptr);
  EXPECT_EQ(r.reason, ee::RunResult::fieldLimit);
  for (const char* line : {"Type: Address error exception (store)", "PC: 1234", "BVA: dead",
                           "BPA: beef", "GPR: 70000000"})
    EXPECT_NE(drawn.find(line), std::string::npos) << line << "\n" << drawn;
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

TEST(Startup, TheDataFileKeysComeFromTheSettingsAndAreNeverLogged) {
  cl::LaunchOptions o;
  o.boot = cl::BootMode::installer;
  o.settings["vulgar-dic-key"] = "0123456789abcdef";
  o.settings["env-file-key"] = "FEDCBA9876543210";
  o.settings["error-text-key"] = "0123";  // too short: noted, not set
  eetest::LogCapture log;
  Console c(withoutDrive(makeRoot(rootDir("datakeys"))), o);
  quitInstaller(c);
  c.run([] { runMain(); });
  EXPECT_TRUE(kvOrbilaneHasDataKey(KV_DATA_KEY_VULGAR));
  EXPECT_TRUE(kvOrbilaneHasDataKey(KV_DATA_KEY_ENVIRONMENT));
  EXPECT_FALSE(kvOrbilaneHasDataKey(KV_DATA_KEY_ERROR_TEXT));
  EXPECT_FALSE(kvOrbilaneHasDataKey(KV_DATA_KEY_OPTION));
  EXPECT_NE(log.lines().find("setting error-text-key needs 16 hexadecimal digits\n"), std::string::npos) << log.lines();
  for (const char* secret : {"0123456789abcdef", "FEDCBA9876543210", "0123\n"})
    EXPECT_EQ((log.tty() + log.lines()).find(secret), std::string::npos) << secret;
  kvOrbilanePlatformDataReset();
}

}  // namespace
}  // namespace boottest
