// The installer, patch and platform-return programs and their trimmed frames.
#include "main/boot/loops.h"

#include <cstdio>
#include <cstring>

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/io/io.h"
#include "main/actor/actor.h"
#include "main/boot/boot.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/core/res_standins.h"
#include "main/effect/effect.h"
#include "main/files/files.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/chain.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/sort_elem.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "main/sound/sound.h"
#include "main/text/text.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_packet.h"
#include "main/windows/status/menus.h"
#include "main/zone/zone.h"


// ---- Step dispatcher --------------------------------------------------------------------

namespace {

VmStepFunc StepFunc = VmDefaultStep;

const char* const StepNames[] = {
    "Swap", "DateTimeMove", "SoundFlush", "ClipMatrix", "ZoneMove", "CoreIdle", "FontFlush",
    "ReadPad", "Keyboard", "VirtualKeyReset", "PacketOpen", "VMemClear", "VMemAllocABuff",
    "FontTexture", "TaskIdle", "GeneratorIdle", "SortIdle", "SortDraw", "DrawBlur",
    "ShapeTexture", "MenuCalc", "MenuDraw", "PacketClose", "SoundMove", "LoadTaskIdle",
    "HeapIdle", "BgEnv", "RenderIdle", "GsPathCheck", "ActorMove", "CharaEnv",
    "MenuKeyDispatch", "IopCommandSend", "IdleKeyboard", "IdleMouse", "DebugPrint", "MainIdle",
    "ScreenColour", "MasterVolume", "CheckPowerOff", "MouseSuspend", "MessageTerm", "FaqPause",
    "GameOut", "TextInputPause", "PowerThreadPause", "ClearVRam", "GsResetGraph",
    "HeapLockDelete", "DbReset", "HeapLockCreate", "InitVSync", "ResetDMA",
    "PowerThreadResume", "TextInputStart", "KeyboardReset", "MouseResume", "MusicNone",
    "FaqRestart", "MessageInit", "ErrorReport",
};
static_assert(sizeof StepNames / sizeof StepNames[0] == static_cast<int>(VmStep::Count));

void wipe(char* p, std::size_t n) {
  volatile char* v = p;
  for (std::size_t i = 0; i < n; ++i) v[i] = 0;
}

}  // namespace

const char* VmStepName(VmStep step) {
  int i = static_cast<int>(step);
  return (i >= 0 && i < static_cast<int>(VmStep::Count)) ? StepNames[i] : "?";
}

void VmSetStepFunc(VmStepFunc function) { StepFunc = function ? function : VmDefaultStep; }

int VmPlatformStep(VmStep step, int value, const char* text) {
  return StepFunc(step, value, text);
}

// The frame steps as the program runs them. Steps of subsystems that do not exist yet (the
// keyboard window, help desk, the platform's message service, music) are their stand-ins' calls
// or nothing; the rest are the real calls.
int VmDefaultStep(VmStep step, int value, const char* text) {
  switch (step) {
    case VmStep::Swap: qedb.Swap(); return 0;
    case VmStep::DateTimeMove: VmDateTime::SysMove(); return 0;
    case VmStep::SoundFlush:
      if (QeSoundElem::se_req_num != 0 || QeSoundElem::head || QeSoundElem::sound_command_send) {
        KvsIopCommandSend();
        QeSoundElem::sound_command_send = false;
      }
      return 0;
    case VmStep::ClipMatrix: LU_CalcClipMatrix(); return 0;
    case VmStep::ZoneMove:
      if (zone) {
        zone->SysMove();
        zone->SendTexture();
      }
      return 0;
    case VmStep::CoreIdle: QeIdle(); return 0;
    case VmStep::FontFlush: QeFntFlush(); return 0;
    case VmStep::ReadPad: QeReadPad(); return 0;
    case VmStep::Keyboard: NuKeyboardIdle(); return 0;
    case VmStep::VirtualKeyReset: ResetVirtualKey(); return 0;
    case VmStep::PacketOpen: ObPktOpenPacket(); return 0;
    case VmStep::VMemClear: QeVMem::Clear(); return 0;
    case VmStep::VMemAllocABuff: QeVMem::AllocABuff(); return 0;
    case VmStep::FontTexture:
      if (QeTexInfoRes* t = QeGetFontTex()) t->Send(1);
      return 0;
    case VmStep::TaskIdle: QeTask::SysIdle(); return 0;
    case VmStep::GeneratorIdle: QeGenerater::SysIdle(); return 0;
    case VmStep::SortIdle: QeSortElem::SysIdle(); return 0;
    case VmStep::SortDraw: QeSortElem::SysDraw(); return 0;
    case VmStep::DrawBlur: qedb.DrawBlur(); return 0;
    case VmStep::ShapeTexture: QeYshRes::SendTexture(); return 0;
    case VmStep::MenuCalc: g_DuMenuMng.OnCalc(); return 0;
    case VmStep::MenuDraw: g_DuMenuMng.OnDraw(); return 0;
    case VmStep::PacketClose:
      ObPktClosePacket();
      LinkMenuPacket();
      return 0;
    case VmStep::SoundMove: QeSoundElem::SysMove(); return 0;
    case VmStep::LoadTaskIdle: QeLoadResourceTask::SysIdle(); return 0;
    case VmStep::HeapIdle: QeMemory::SysIdle(); return 0;
    case VmStep::BgEnv: LU_SetBgEnv(nullptr); return 0;
    case VmStep::RenderIdle: LU_Idle(); return 0;
    case VmStep::GsPathCheck:
      if (sceGsSyncPath(0, 0) < 0) {
        WarningPrintf("DmaTimeOut[%x:%s:%d]\n", sceGsSyncPath(1, 0), text ? text : "", value);
        DebugResetDMA();
      }
      return 0;
    case VmStep::ActorMove: VmActor::SysMove(); return 0;
    case VmStep::CharaEnv: LU_SetCharaEnv(nullptr); return 0;
    case VmStep::MenuKeyDispatch:
      if (g_nuMenuDraw) g_nuMenuDraw->onMenuKeyDispatch();
      return 0;
    case VmStep::IopCommandSend: KvsIopCommandSend(); return 0;
    case VmStep::IdleKeyboard: QeIdleKbd(); return 0;
    case VmStep::IdleMouse: QeIdleMouse(); return 0;
    case VmStep::DebugPrint: if (text) QePrint("%s", text); return 0;
    case VmStep::MainIdle: MainIdle(); return 0;
    case VmStep::ScreenColour: {
      const u8 c = static_cast<u8>(value < 0 ? 0 : value > 255 ? 255 : value);
      qedb.SetScreenCol(c, c, c, c);
      return 0;
    }
    case VmStep::MasterVolume: QeSoundElem::SetMasterVolume(static_cast<float>(value) / 15.0f); return 0;
    case VmStep::CheckPowerOff: return VmCheckPowerOff();
    case VmStep::MessageTerm: return gcOblMessageTerm(1);
    case VmStep::MessageInit: gcOblMessageInit(); return 0;
    case VmStep::GameOut: NuGameOut(); return 0;
    case VmStep::TextInputPause:
      if (g_nuTextInput) g_nuTextInput->pauseWnn();
      return 0;
    case VmStep::TextInputStart:
      if (g_nuTextInput) g_nuTextInput->startWnn();
      return 0;
    case VmStep::KeyboardReset:
      if (g_nuKeyboard) g_nuKeyboard->resetKeyboard();
      return 0;
    case VmStep::PowerThreadPause: VmPowerThreadPause(); return 0;
    case VmStep::PowerThreadResume: VmPowerThreadResume(); return 0;
    case VmStep::ClearVRam: QeVMem::ClearVRam(); return 0;
    case VmStep::GsResetGraph: sceGsResetGraph(0, 1, 2, 1); return 0;
    case VmStep::HeapLockDelete: QeMcb::OblSuspend(); return 0;
    case VmStep::DbReset: qedb.Reset(); return 0;
    case VmStep::HeapLockCreate: QeMcb::OblResume(); return 0;
    case VmStep::InitVSync: QeInitVSync(); return 0;
    case VmStep::ResetDMA: ResetDMA(); return 0;
    case VmStep::MouseSuspend:
      if (mouse) mouse->VuzSuspend();
      return 0;
    case VmStep::MouseResume:
      if (mouse) mouse->VuzResume();
      return 0;
    case VmStep::ErrorReport:
      ErrNoSet("oblinterface", value);
      err_print("%s", text ? text : "");
      return 0;
    // The keyboard window, the help desk and music come with their subsystems.
    default: return 0;
  }
}

// ---- Frames -----------------------------------------------------------------------------

namespace {

// The swap runs at priority 1 so that it does not wait behind the install thread.
void swapAbove() {
  ChangeThreadPriority(TH_SELF, 1);
  VmPlatformStep(VmStep::Swap);
  ChangeThreadPriority(TH_SELF, 2);
}

void fadeColour(int i, int frames) {
  VmPlatformStep(VmStep::ScreenColour, (frames - i) * 128 / frames);
}

// Switches the console off. An installation this run cut off is removed; a finished one,
// and a partition this run never wrote, stay.
[[noreturn]] void removeInstallationAndPowerOff(VmInstaller* installer) {
  sceSync("pfs1:", 0);
  sceDevctl("pfs1:", SCE_PFS_CLOSE_ALL, nullptr, 0, nullptr, 0);
  sceUmount("pfs1:");
  if (installer->installationCutOff()) {
    char path[300] = {};
    if (const char* pw = NuInstaller::buildPassword()) {
      int n = std::snprintf(path, sizeof path, "%s%s,%s", "hdd0:", installer->m_strPartitionName, pw);
      if (n > 0 && n < static_cast<int>(sizeof path)) sceRemove(path);
    }
    NuInstaller::wipePassword();
    wipe(path, sizeof path);
  }
  sceDevctl("hdd:", SCE_HDD_POWER_DOWN, nullptr, 0, nullptr, 0);
  for (;;) {
    int status = 1;
    if (sceCdPowerOff(&status) == 1 && status == 0) break;
  }
  for (;;) sceGsSyncV(0);  // the power goes
}

}  // namespace

int InstallerMain() {
  VmPlatformStep(VmStep::FontFlush);
  VmPlatformStep(VmStep::Swap);
  app.app_phase = APP_INSTALL;
  VmInstaller* installer = VmInstaller::Create();
  if (!installer) return 1;
  installer->init();
  while (installer->m_status == VM_INSTALLER_WORKING) {
    InstallerIdle(installer, 1);
    if (VmPlatformStep(VmStep::CheckPowerOff) != 0) installer->onPowerOff();
  }
  for (int i = 0; i < 20; ++i) {
    fadeColour(i, 20);
    InstallerIdle(installer, 0);
  }
  if (installer->m_status == VM_INSTALLER_POWEROFF) removeInstallationAndPowerOff(installer);
  installer->uninit();
  VmInstaller::Destroy();
  return 1;
}

void InstallerIdle(VmInstaller* installer, char step) {
  swapAbove();
  VmPlatformStep(VmStep::DateTimeMove);
  VmPlatformStep(VmStep::SoundFlush);
  VmPlatformStep(VmStep::ClipMatrix);
  VmPlatformStep(VmStep::ZoneMove);
  VmPlatformStep(VmStep::CoreIdle);
  VmPlatformStep(VmStep::FontFlush);
  VmPlatformStep(VmStep::ReadPad);
  VmPlatformStep(VmStep::Keyboard);
  VmPlatformStep(VmStep::VirtualKeyReset);
  VmPlatformStep(VmStep::PacketOpen);
  VmPlatformStep(VmStep::VMemClear);
  VmPlatformStep(VmStep::VMemAllocABuff);
  VmPlatformStep(VmStep::FontTexture);
  VmPlatformStep(VmStep::TaskIdle);
  VmPlatformStep(VmStep::GeneratorIdle);
  VmPlatformStep(VmStep::SortIdle);
  VmPlatformStep(VmStep::SortDraw);
  VmPlatformStep(VmStep::VMemClear);
  VmPlatformStep(VmStep::DrawBlur);
  VmPlatformStep(VmStep::ShapeTexture);
  if (installer) {
    if (step) installer->onIdle();
    installer->onDraw();
  }
  VmPlatformStep(VmStep::MenuCalc);
  VmPlatformStep(VmStep::MenuDraw);
  if (installer) installer->onDraw2();
  VmPlatformStep(VmStep::PacketClose);
  VmPlatformStep(VmStep::SoundMove);
  VmPlatformStep(VmStep::LoadTaskIdle);
  VmPlatformStep(VmStep::HeapIdle);
}

int PatchMain() {
  app.app_phase = APP_PATCH;
  for (;;) {
    VmPlatformStep(VmStep::Swap);
    VmPlatformStep(VmStep::IopCommandSend);
    VmPlatformStep(VmStep::CoreIdle);
    VmPlatformStep(VmStep::FontFlush);
    VmPlatformStep(VmStep::ReadPad);
    VmPlatformStep(VmStep::IdleKeyboard);
    VmPlatformStep(VmStep::IdleMouse);
    VmPlatformStep(VmStep::TaskIdle);
    VmPlatformStep(VmStep::DebugPrint, 0, "installer idling code\n");
  }
}

int OblRebootMain() {
  app.app_phase = APP_INSTALL;
  VmOblReboot* reboot = VmOblReboot::Create();
  if (!reboot) return 0;
  reboot->init();
  while (reboot->m_rebootState != VM_REBSTATE_DONE) OblRebootIdle(reboot);
  for (int i = 0; i < 60; ++i) {
    fadeColour(i, 60);
    OblRebootIdle(reboot);
  }
  reboot->uninit();
  VmOblReboot::Destroy();
  return 0;
}

void OblRebootIdle(VmOblReboot* reboot) {
  swapAbove();
  VmPlatformStep(VmStep::DateTimeMove);
  VmPlatformStep(VmStep::SoundFlush);
  VmPlatformStep(VmStep::ClipMatrix);
  VmPlatformStep(VmStep::ZoneMove);
  VmPlatformStep(VmStep::CoreIdle);
  VmPlatformStep(VmStep::FontFlush);
  VmPlatformStep(VmStep::ReadPad);
  VmPlatformStep(VmStep::BgEnv);
  VmPlatformStep(VmStep::RenderIdle);
  VmPlatformStep(VmStep::GsPathCheck, 0, "oblreboot");
  VmPlatformStep(VmStep::VMemAllocABuff);
  VmPlatformStep(VmStep::ActorMove);
  VmPlatformStep(VmStep::CharaEnv);
  VmPlatformStep(VmStep::BgEnv);
  if (is_playing) VmPlatformStep(VmStep::Keyboard);
  VmPlatformStep(VmStep::VirtualKeyReset);
  VmPlatformStep(VmStep::PacketOpen);
  VmPlatformStep(VmStep::VMemClear);
  VmPlatformStep(VmStep::VMemAllocABuff);
  VmPlatformStep(VmStep::FontTexture);
  VmPlatformStep(VmStep::TaskIdle);
  VmPlatformStep(VmStep::GeneratorIdle);
  VmPlatformStep(VmStep::SortIdle);
  VmPlatformStep(VmStep::SortDraw);
  VmPlatformStep(VmStep::MenuKeyDispatch);
  VmPlatformStep(VmStep::VMemClear);
  VmPlatformStep(VmStep::DrawBlur);
  if (reboot) reboot->onIdle();
  VmPlatformStep(VmStep::ShapeTexture);
  if (reboot) reboot->onDraw();
  VmPlatformStep(VmStep::MenuCalc);
  VmPlatformStep(VmStep::MenuDraw);
  VmPlatformStep(VmStep::PacketClose);
  VmPlatformStep(VmStep::SoundMove);
  VmPlatformStep(VmStep::LoadTaskIdle);
  VmPlatformStep(VmStep::HeapIdle);
}
