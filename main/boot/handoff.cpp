// The platform hand-off and browser switch.
#include "main/boot/handoff.h"

#include <cstdio>

#include "console/launcher/launcher.h"
#include "main/boot/boot.h"
#include "main/boot/loops.h"
#include "main/platform/sys/kv_platform.h"

s8 useoblurl = 0;
s8 callbackpat = 0;

namespace {

VmFileSystemSetup Setup;

// Each failure is reported with this source's name and the line, and the switch goes on.
void report(int line, const char* text) { VmPlatformStep(VmStep::ErrorReport, line, text); }

}  // namespace

void VmRecordFileSystemSetup(VM_FILESYSMODE fileSysMode, VM_DISKMODE diskMode,
                             const char* root, int queueSize) {
  Setup.fileSysMode = fileSysMode;
  Setup.diskMode = diskMode;
  std::snprintf(Setup.root, sizeof Setup.root, "%s", root ? root : "");
  Setup.queueSize = queueSize;
}

const VmFileSystemSetup& VmFileSystemSetupInUse() { return Setup; }
void VmResetFileSystemSetup() { Setup = VmFileSystemSetup(); }

void setOblUrl(void* data, int pattern) {
  kvOblSetReturnValue2(0, data);
  useoblurl = static_cast<s8>(useoblurl + 1);
  callbackpat = static_cast<s8>(pattern);
}

void resetOblUrl() {
  useoblurl = 0;
  callbackpat = 0;
}

void LaunchOblBrowser() {
  // Leaving.
  app.app_phase = APP_OBLIN;
  VmPlatformStep(VmStep::MouseSuspend);
  for (int i = 0; i < 15; ++i) {
    VmPlatformStep(VmStep::ScreenColour, (15 - i) * 128 / 15);
    VmPlatformStep(VmStep::MasterVolume, 15 - i);
    VmPlatformStep(VmStep::MainIdle);
  }
  VmPlatformStep(VmStep::MessageTerm);
  if (VmPlatformStep(VmStep::FaqPause) < 0) report(__LINE__, "Failed to stop FAQ system.\n");
  VmPlatformStep(VmStep::GameOut);
  VmPlatformStep(VmStep::TextInputPause);
  if (g_vmFileManager) {
    if (g_vmFileManager->fileSystemUninit() < 0)
      report(__LINE__, "Failed to uninitialize file system.\n");
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  }
  if (ChangeThreadPriority(TH_SELF, s_oblPriority) < 0)
    report(__LINE__, "Thread Priority Change Error.\n");
  VmPlatformStep(VmStep::PowerThreadPause);
  VmPlatformStep(VmStep::ClearVRam);
  VmPlatformStep(VmStep::GsResetGraph);
  VmPlatformStep(VmStep::HeapLockDelete);

  // The program holds no platform resource now: the platform shows its browser.
  console::launcher::showBrowser();

  // Coming back.
  VmPlatformStep(VmStep::DbReset);
  VmPlatformStep(VmStep::ScreenColour, 128);
  VmPlatformStep(VmStep::HeapLockCreate);
  VmPlatformStep(VmStep::InitVSync);
  app.app_phase = APP_OBLOUT;
  VmPlatformStep(VmStep::ResetDMA);
  VmPlatformStep(VmStep::PowerThreadResume);
  if (ChangeThreadPriority(TH_SELF, 2) < 0) report(__LINE__, "Thread Priority Change Error.\n");
  // The file manager comes back as start-up made it, so reads go where they went before.
  // After a failed start it keeps no half-made implementation: every call is refused.
  g_vmFileManager = new VmFileManager(Setup.fileSysMode, Setup.diskMode);
  if (!g_vmFileManager) {
    report(__LINE__, "Failed to restart file system.\n");
  } else if (g_vmFileManager->fileSystemInit(Setup.root, Setup.queueSize) < 0) {
    g_vmFileManager->fileSystemUninit();
    report(__LINE__, "Failed to restart file system.\n");
  }
  VmPlatformStep(VmStep::TextInputStart);
  VmPlatformStep(VmStep::KeyboardReset);
  VmPlatformStep(VmStep::MouseResume);
  VmPlatformStep(VmStep::MusicNone);
  if (VmPlatformStep(VmStep::FaqRestart) < 0) report(__LINE__, "Failed to restart FAQ system.\n");
  VmPlatformStep(VmStep::MessageInit);
}
