// The browser switch, the installer, patch and platform-return loops and the system
// information files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/launcher/launcher.h"
#include "main/boot/boot.h"
#include "main/boot/handoff.h"
#include "main/boot/info.h"
#include "main/boot/installer/installer.h"
#include "main/boot/loops.h"
#include "main/platform/sys/kv_platform.h"
#include "main/core/app.h"
#include "main/text/config.h"
#include "main/text/text_input.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/platform/sys/atok_rig.h"
#include "tests/support/reset.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/installer_source.h"
#include "tools/mkdata/sample.h"

namespace {

// The steps run, as "Name" or "Name(value)".
std::vector<std::string> steps;
int faqResult = 0;
int powerOffAfter = -1;  // CheckPowerOff reports the button from this frame on (-1 never)
int frames = 0;

int recordStep(VmStep step, int value, const char* text) {
  std::string s = VmStepName(step);
  if (step == VmStep::ScreenColour || step == VmStep::MasterVolume) s += "(" + std::to_string(value) + ")";
  if (step == VmStep::ErrorReport) s += std::string(":") + text;
  steps.push_back(s);
  switch (step) {
    case VmStep::Swap:
    case VmStep::MainIdle:
      ++frames;
      sceGsSyncV(0);
      return 0;
    case VmStep::FaqPause:
    case VmStep::FaqRestart: return faqResult;
    case VmStep::CheckPowerOff: return powerOffAfter >= 0 && frames > powerOffAfter ? 1 : 0;
    default: return 0;
  }
}

std::string joined(std::size_t from = 0, std::size_t count = std::string::npos) {
  std::string out;
  for (std::size_t i = from; i < steps.size() && i - from < count; ++i)
    out += (out.empty() ? "" : " ") + steps[i];
  return out;
}

int countOf(const std::string& name) {
  int n = 0;
  for (auto& s : steps) n += s == name;
  return n;
}

// Takes every free block of the heap, largest first, until none can hold a request.
void fillHeap(QeMcbHeader* head, int mode, std::vector<void*>* held) {
  for (int size; (size = QeMcb::GetMaxFreeSize(head)) >= 16;) {
    void* p = QeGetMem(static_cast<u32>(size), mode);
    if (!p) break;
    held->push_back(p);
  }
}

// Counts outlive the installer, which InstallerMain destroys.
struct InstallerCounts {
  int idles = 0, draws = 0, draws2 = 0, powerOffs = 0;
};
InstallerCounts counts;

class BootPlatform : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    steps.clear();
    faqResult = 0;
    powerOffAfter = -1;
    frames = 0;
    VmSetStepFunc(recordStep);
    VmResetFileSystemSetup();
    VmInfoTableReset();
    kvOblPlatformReset();
    console::launcher::resetBrowser();
    console::launcher::setBrowserFields(3);
    app = VmApplication{};
    resetOblUrl();
    counts = InstallerCounts();
  }
  void TearDown() override {
    VmSetStepFunc(nullptr);
    VmInfoTableReset();
    // The installer (in the console's heaps, which are gone), its dialogs and the engine's
    // statics.
    tzvmtest::resetAll({"main/boot", "main/boot/installer"});
    // What a body left when an assertion ended it early lived in the console's heaps.
    VmOblReboot::s_instance = nullptr;
    g_vmFileManager = nullptr;
    g_pVmInfo = nullptr;
    kvFileSetCallObserver(nullptr);
    Fixture::TearDown();
  }
};

// ---- Browser switch ---------------------------------------------------------------------

TEST_F(BootPlatform, BrowserSwitchGoldenTrace) {
  putNumberSet(root_ + "/host0/data", {0x0105}, {1});
  VmRecordFileSystemSetup(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data", 64);
  APP_PHASE phaseAfter = APP_XXXX;
  int priorityAfter = -1;
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    char url[1024] = "https://example.invalid/page";
    setOblUrl(url, 4);
    faqResult = -1;
    LaunchOblBrowser();
    phaseAfter = app.app_phase;
    ThreadParam tp;
    ReferThreadStatus(GetThreadId(), &tp);
    priorityAfter = tp.currentPriority;
    // The file manager came back as start-up made it: reads by number still work.
    ASSERT_NE(g_vmFileManager, nullptr);
    char buf[16] = {};
    EXPECT_EQ(g_vmFileManager->readFileNow(0, buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "file0");
    g_vmFileManager->fileSystemUninit();
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
  std::string fade;
  for (int i = 0; i < 15; ++i) {
    fade += (fade.empty() ? "" : " ") + std::string("ScreenColour(") +
            std::to_string((15 - i) * 128 / 15) + ") MasterVolume(" + std::to_string(15 - i) +
            ") MainIdle";
  }
  EXPECT_EQ(joined(0, 1), "MouseSuspend");
  EXPECT_EQ(joined(1, 45), fade);
  EXPECT_EQ(steps[43], "ScreenColour(8)");
  EXPECT_EQ(steps[44], "MasterVolume(1)");
  EXPECT_EQ(joined(46),
            "MessageTerm FaqPause ErrorReport:Failed to stop FAQ system.\n GameOut "
            "TextInputPause PowerThreadPause ClearVRam GsResetGraph HeapLockDelete DbReset "
            "ScreenColour(128) HeapLockCreate InitVSync ResetDMA PowerThreadResume "
            "TextInputStart KeyboardReset MouseResume MusicNone FaqRestart "
            "ErrorReport:Failed to restart FAQ system.\n MessageInit");
  EXPECT_EQ(phaseAfter, APP_OBLOUT);
  EXPECT_EQ(priorityAfter, 2);
  auto handoff = console::launcher::browserHandOffs();
  EXPECT_EQ(handoff.count, 1);
  EXPECT_EQ(handoff.handedOver.code, 0);
  EXPECT_EQ(handoff.handedOver.message, "https://example.invalid/page");
  EXPECT_EQ(useoblurl, 1);
  EXPECT_EQ(callbackpat, 4);
}

// The steps recorded, and the text input's pause and start done as start-up does them (the
// driver's pauseWnn and startWnn).
int recordAndForwardTextInput(VmStep step, int value, const char* text) {
  const int r = recordStep(step, value, text);
  if (step == VmStep::TextInputPause || step == VmStep::TextInputStart) return VmDefaultStep(step, value, text);
  return r;
}

// The browser switch stops the input method and its engine (the partition unmounted, the user
// dictionary written back) and starts them again: the engine mounts its partition once more and
// converts as before.
TEST_F(BootPlatform, TheInputMethodConvertsAgainAfterABrowserSwitch) {
  // File 0x818D, the text-input engine's completion dictionary, among the numbered files.
  const std::string dir = root_ + "/host0/data";
  std::vector<std::uint16_t> entries;
  for (int i = 0; i <= 0x818D; ++i) entries.push_back(datapack::numberTableEntry(i / 128, i % 128));
  putBytes(dir + "/FTABLE.DAT", datapack::fileTable(entries));
  putBytes(dir + "/VTABLE.DAT", datapack::versionTable(std::vector<std::uint8_t>(entries.size(), 1)));
  putBytes(dir + datapack::numberPath(entries.back(), 1), mkdata::sampleDictionary(nullptr));
  VmRecordFileSystemSetup(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data", 64);
  VmSetStepFunc(recordAndForwardTextInput);
  const u8 savedPlaying = is_playing, savedOnLine = is_netconnected;
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    {
      atoktest::Rig rig(root_);
      NuConfig store;  // the player's settings: romaji input
      NuConfig* const savedStore = g_pNuConfig;
      g_pNuConfig = &store;
      app.lang_kind = LANGUAGE_JAPANESE;
      is_playing = is_netconnected = 1;
      auto* e = new NuPs2TextInput;
      g_nuTextInput = e;
      const auto converts = [&](const char* when) {
        kvImmSetOpenStatus(e->m_himc, 1);
        for (char c : std::string("nihongo")) kvImmKeyTyped(static_cast<u8>(c), 0);
        kvImmKeyPushed(32, 0, 0, 0);
        char text[64] = {};
        const int n = kvImmGetCompositionString(e->m_himc, kvImmCompStr, text, sizeof text);
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(n > 0 ? n : 0)), atoktest::kNihongoWord) << when;
        kvImmNotifyIME(e->m_himc, 21, 4, 0);
      };
      ASSERT_EQ(e->init(ps2FepCallback), 1);
      converts("before the switch");
      LaunchOblBrowser();
      EXPECT_EQ(countOf("TextInputPause"), 1);
      EXPECT_EQ(countOf("TextInputStart"), 1);
      EXPECT_TRUE(e->m_isWnnOn);
      converts("after the switch");
      e->unInit();
      EXPECT_EQ(kvImmGetOpenStatus(e->m_himc), 0) << "stopped at the end";
      delete e;
      g_nuTextInput = nullptr;
      g_pNuConfig = savedStore;
    }
    g_vmFileManager->fileSystemUninit();
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
  is_playing = savedPlaying;
  is_netconnected = savedOnLine;
}

TEST_F(BootPlatform, FailedRestartReportsAndLeavesAFacadeThatRefusesCalls) {
  // Start-up's root has no file tables: the restart fails.
  VmRecordFileSystemSetup(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/missing", 64);
  run([&](eetest::Scenario&) {
    LaunchOblBrowser();
    ASSERT_NE(g_vmFileManager, nullptr);
    char buf[4];
    EXPECT_EQ(g_vmFileManager->readFileNow(0, buf, 4, 0), -1);
    EXPECT_EQ(g_vmFileManager->readSysFileNow("info00.bin", buf, 2, 0), -1);
    EXPECT_EQ(g_vmFileManager->writeSysFileNow("info00.bin", buf, 2, VM_WRITEMODE_TRUNCATE), -1);
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
  EXPECT_EQ(countOf("ErrorReport:Failed to restart file system.\n"), 1);
}

TEST_F(BootPlatform, SetOblUrlCountsAndKeepsTheLastPattern) {
  char first[1024] = "first";
  char second[1024] = "second";
  setOblUrl(first, 1);
  setOblUrl(second, 2);
  EXPECT_EQ(useoblurl, 2);
  EXPECT_EQ(callbackpat, 2);
  EXPECT_STREQ(kvOblGetReturnValue2(), "second");
  EXPECT_EQ(kvOblGetReturnValue(), 0);
  resetOblUrl();
  EXPECT_EQ(useoblurl, 0);
  EXPECT_EQ(callbackpat, 0);
}

// ---- Installer, patch and platform return ------------------------------------------------

struct CountingInstaller : VmInstaller {
  int& idles = counts.idles;
  int& draws = counts.draws;
  int& draws2 = counts.draws2;
  int& powerOffs = counts.powerOffs;
  bool cutOff = true;  // what installationCutOff answers
  int init() override { return 1; }  // no engine: the loop's own steps are under test
  int onIdle() override {
    if (++idles == 3) m_status = VM_INSTALLER_DONE;
    return 1;
  }
  int onDraw() override { return ++draws; }
  int onDraw2() override { return ++draws2; }
  int onPowerOff() override {
    ++powerOffs;
    if (powerOffs == 2) m_status = VM_INSTALLER_POWEROFF;
    return 1;
  }
  bool installationCutOff() override { return cutOff; }
};

TEST_F(BootPlatform, InstallerFadeDrawsWithoutAdvancingTheLogic) {
  int result = 0;
  run([&](eetest::Scenario&) {
    VmInstaller::s_instance = new CountingInstaller;
    result = InstallerMain();  // destroys the installer
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(VmInstaller::s_instance, nullptr);
  EXPECT_EQ(app.app_phase, APP_INSTALL);
  // 3 working frames, then 20 fading ones; the fade colours end at 6.
  EXPECT_EQ(countOf("Swap"), 1 + 3 + 20);
  EXPECT_EQ(countOf("MenuDraw"), 23);
  EXPECT_EQ(counts.idles, 3);  // the logic stopped with the work
  EXPECT_EQ(counts.draws, 23);
  EXPECT_EQ(counts.draws2, 23);
  EXPECT_EQ(countOf("ScreenColour(128)"), 1);
  EXPECT_EQ(countOf("ScreenColour(6)"), 1);
  EXPECT_EQ(steps.back(), "HeapIdle");
}

TEST_F(BootPlatform, InstallerLogicRunsOnlyOnStepFrames) {
  run([&](eetest::Scenario&) {
    auto* inst = new CountingInstaller;
    InstallerIdle(inst, 1);
    for (int i = 0; i < 4; ++i) InstallerIdle(inst, 0);
    delete inst;
  });
  EXPECT_EQ(counts.idles, 1);
  EXPECT_EQ(counts.draws, 5);
  EXPECT_EQ(counts.draws2, 5);
}

// The power button ends the installer through its power-off path: an installation this run
// cut off is removed before the console goes off; a finished one stays.
class BootPlatformPowerOff : public BootPlatform, public ::testing::WithParamInterface<bool> {};

TEST_P(BootPlatformPowerOff, PowerButtonRemovesOnlyAnInstallationThisRunCutOff) {
  const bool cutOff = GetParam();
  makePartition();
  ASSERT_EQ(sceMount("pfs1:", (std::string("hdd0:") + fmtest::kPartition + "," +
                               fmtest::kPassword).c_str(), 0, nullptr, 0), 0);
  NuInstaller::setStoredPassword(datapack::scramblePartitionPassword(fmtest::kPassword).c_str());
  powerOffAfter = 1;
  bool returned = false;
  auto r = run([&](eetest::Scenario&) {
    auto* inst = new CountingInstaller;
    inst->cutOff = cutOff;
    std::snprintf(inst->m_strPartitionName, sizeof inst->m_strPartitionName, "%s", fmtest::kPartition);
    VmInstaller::s_instance = inst;
    InstallerMain();
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(r.reason, ee::RunResult::stopped);  // switched off
  // The button stood for two frames: onPowerOff ran on both, then the fade.
  EXPECT_EQ(counts.powerOffs, 2);
  EXPECT_EQ(countOf("MenuDraw"), 2 + 20);
  EXPECT_EQ(countOf("ScreenColour(6)"), 1);
  std::string block = std::string("hdd0:") + fmtest::kPartition + "," + fmtest::kPassword;
  const int mounted = sceMount("pfs1:", block.c_str(), 0, nullptr, 0);
  if (cutOff) {
    EXPECT_LT(mounted, 0) << "the cut-off partition is gone";
  } else {
    EXPECT_EQ(mounted, 0) << "the finished partition stays";
    EXPECT_EQ(sceUmount("pfs1:"), 0);
    EXPECT_EQ(sceRemove(block.c_str()), 0);
  }
  // The thread never reached Destroy: the reset forgets the instance and its dialogs.
}

INSTANTIATE_TEST_SUITE_P(CutOffOrFinished, BootPlatformPowerOff, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CutOff" : "Finished"; });

TEST_F(BootPlatform, OblRebootIdleWithoutAnObjectRunsTheCoreSteps) {
  run([&](eetest::Scenario&) { OblRebootIdle(nullptr); });
  EXPECT_EQ(joined(),
            "Swap DateTimeMove SoundFlush ClipMatrix ZoneMove CoreIdle FontFlush ReadPad BgEnv "
            "RenderIdle GsPathCheck VMemAllocABuff ActorMove CharaEnv BgEnv VirtualKeyReset "
            "PacketOpen VMemClear VMemAllocABuff FontTexture TaskIdle GeneratorIdle SortIdle "
            "SortDraw MenuKeyDispatch VMemClear DrawBlur ShapeTexture MenuCalc MenuDraw "
            "PacketClose SoundMove LoadTaskIdle HeapIdle");
}

// The screens' application as the loop sees it: done after its first logic frame.
struct RebootDoneAtOnce : VmOblReboot {
  int init() override { return 1; }
  int onIdle() override {
    m_rebootState = VM_REBSTATE_DONE;
    return 1;
  }
};

TEST_F(BootPlatform, OblRebootMainRunsUntilDoneThenFadesOver60Frames) {
  run([&](eetest::Scenario&) {
    VmOblReboot::s_instance = new RebootDoneAtOnce;
    EXPECT_EQ(OblRebootMain(), 0);
  });
  EXPECT_EQ(countOf("Swap"), 1 + 60);
  EXPECT_EQ(countOf("ScreenColour(128)"), 1);
  EXPECT_EQ(countOf("ScreenColour(2)"), 1);
  EXPECT_EQ(VmOblReboot::s_instance, nullptr);

  // No room for it: the element heap is full, and so is the data heap the memory's
  // emergency path turns to. Nothing runs.
  steps.clear();
  run([&](eetest::Scenario&) {
    std::vector<void*> held;
    fillHeap(QeElemMcb::head, MEM_ELEM, &held);
    fillHeap(QeDataMcb::head, MEM_UPPER, &held);
    EXPECT_EQ(OblRebootMain(), 0);
    EXPECT_EQ(VmOblReboot::s_instance, nullptr);
    for (void* p : held) QeFreeMem(p);
  });
  EXPECT_TRUE(steps.empty());
}

TEST_F(BootPlatform, PatchScreenNeverLeavesItsLoop) {
  bool returned = false;
  ee::KernelConfig cfg;
  cfg.fieldLimit = 30;
  eetest::Scenario s(cfg);
  auto r = s.run([&] {
    PatchMain();
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(r.reason, ee::RunResult::fieldLimit);
  EXPECT_EQ(app.app_phase, APP_PATCH);
  EXPECT_GE(countOf("DebugPrint"), 29);
}

// ---- System information files --------------------------------------------------------------

std::vector<std::string>* writes = nullptr;
void recordWrites(const char* call, const char* path) {
  if (std::string(call) == "open" && std::string(path).find("info") != std::string::npos)
    writes->push_back(path);
}

TEST_F(BootPlatform, InfoRowsAreReadOnceAndWrittenOnlyOnChange) {
  std::string pfs = makePartition();
  putNumberSet(pfs + "/image/tzvm", {0x0105}, {1});
  std::vector<std::string> opened;
  writes = &opened;
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HDD, "/image/tzvm");
    ASSERT_NE(g_vmFileManager, nullptr);
    char old[5] = "ab";
    ASSERT_EQ(g_vmFileManager->writeSysFileNow("info00.bin", old, 3, VM_WRITEMODE_TRUNCATE), 1);
    g_pVmInfo = new VmInfo();
    g_pVmInfo->Start(0);
    g_pVmInfo->Start(1);  // no file: the buffer stays zeroed
    EXPECT_STREQ(VmInfoRead(0), "ab");
    EXPECT_FALSE(g_vmFileManager->sysFileExists("info00.bin"));  // read once, then removed
    ASSERT_NE(VmInfoRead(1), nullptr);
    EXPECT_EQ(std::string(VmInfoRead(1), 4), std::string(4, '\0'));
    EXPECT_EQ(VmInfoRead(3), nullptr);
    // A file that could not be found is looked for again on the next Start.
    EXPECT_EQ(VmInfoTbl[0].m_bReadFile, 0);
    EXPECT_EQ(VmInfoTbl[1].m_bReadFile, 1);

    kvFileSetCallObserver(recordWrites);
    char zeros[4] = {};
    VmInfoWrite(1, zeros, 4);  // first write: written although equal to the zeroed buffer
    VmInfoWrite(1, zeros, 4);
    char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    VmInfoWrite(1, data, 8);  // cut to the row's 4 bytes
    VmInfoWrite(1, data, 4);
    VmInfoWrite(7, data, 4);  // no such row
    kvFileSetCallObserver(nullptr);
    EXPECT_EQ(g_vmFileManager->getSysFileSize("info01.bin"), 5);

    g_pVmInfo->Stop(1);
    EXPECT_EQ(VmInfoRead(1), nullptr);
    g_pVmInfo->Start(1);
    VmInfoWrite(1, zeros, 4);
    EXPECT_EQ(VmInfoRead(1), nullptr);
    delete g_pVmInfo;
    g_pVmInfo = nullptr;
    EXPECT_EQ(VmInfoRead(0), nullptr);
    VmInfoWrite(0, data, 2);  // without VmInfo: nothing
    g_vmFileManager->fileSystemUninit();
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(BootPlatform, ExitMessagesByCodeAndLanguage) {
  struct Case {
    ENUM_EXIT_ERR code;
    LANGUAGE lang;
    std::string text;
  } cases[] = {
      {ENUM_EXIT_ERR_MEMORY, LANGUAGE_ENGLISH, "Memory error encountered."},
      {ENUM_EXIT_ERR_LOAD_STRING, LANGUAGE_ENGLISH, "Unable to load message."},
      {ENUM_EXIT_ERR_MEMORY, LANGUAGE_JAPANESE,
       "\x83\x81\x83\x82\x83\x8A\x81\x5B\x82\xC9\x8F\xE1\x8A\x51\x82\xAA\x94\xAD\x90\xB6\x82"
       "\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
      {ENUM_EXIT_ERR_NONE, LANGUAGE_ENGLISH, ""},
      {static_cast<ENUM_EXIT_ERR>(9), LANGUAGE_ENGLISH, ""},  // not in the table: the end row
      {ENUM_EXIT_ERR_MEMORY, LANGUAGE_ALL, "Invalid Langauge"},
      {ENUM_EXIT_ERR_MEMORY, LANGUAGE_MAX, "Invalid Langauge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(GetExitErrMsg(c.code, c.lang), c.text);
  }
}

TEST_F(BootPlatform, FileSizeByPathAndTheDebugRoot) {
  put(root_ + "/host0/size/seven.bin", "1234567");
  run([&](eetest::Scenario&) {
    EXPECT_EQ(tgFileSizeGet("host0:/size/seven.bin"), 7);
    EXPECT_LT(tgFileSizeGet("host0:/size/none.bin"), 0);
  });
  dbgOblInit();
  char root[64];
  kvOrbilaneGetRootDirName(root, sizeof root);
  EXPECT_STREQ(root, "host0:/image/obl/install/ps2/");
}

}  // namespace
