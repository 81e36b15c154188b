// The installer, patch and platform-return programs with their trimmed frame loops, and the
// frame steps they (and the platform hand-off) drive.
//
// The frame steps belong to components that are being built beside this one (graphics,
// sound, windows, zone), so they are reached through one step
// dispatcher: VmPlatformStep(step) runs the step the dispatcher binds to it. The default
// dispatcher runs the steps that are available here (the field wait of the display swap,
// the power-off watch) and leaves the others empty until they are bound; tests install a
// recording one. See docs/platform.md.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/boot/vm_installer.h"
#include "main/boot/vm_oblreboot.h"

enum class VmStep : int {
  // Frame steps.
  Swap,              // QeDB::Swap (waits for the next field)
  DateTimeMove,      // VmDateTime::SysMove
  SoundFlush,        // the sound command flush of MainIdle step 4, no standby report
  ClipMatrix,        // LU_CalcClipMatrix
  ZoneMove,          // VmZone::SysMove and SendTexture on zone
  CoreIdle,          // QeIdle
  FontFlush,         // QeFntFlush
  ReadPad,           // QeReadPad
  Keyboard,          // NuKeyboard::onPs2Keyboard
  VirtualKeyReset,   // ResetVirtualKey
  PacketOpen,        // ObPktOpenPacket
  VMemClear,         // QeVMem::Clear
  VMemAllocABuff,    // QeVMem::AllocABuff
  FontTexture,       // QeTexInfoRes::Send(QeGetFontTex(), 1)
  TaskIdle,          // QeTask::SysIdle
  GeneratorIdle,     // QeGenerater::SysIdle
  SortIdle,          // QeSortElem::SysIdle
  SortDraw,          // QeSortElem::SysDraw
  DrawBlur,          // QeDB::DrawBlur
  ShapeTexture,      // QeYshRes::SendTexture
  MenuCalc,          // CDuMenuMng::OnCalc
  MenuDraw,          // CDuMenuMng::OnDraw
  PacketClose,       // ObPktClosePacket and the 2D packet link
  SoundMove,         // QeSoundElem::SysMove
  LoadTaskIdle,      // QeLoadResourceTask::SysIdle
  HeapIdle,          // QeMcb::SysIdle
  BgEnv,             // LU_SetBgEnv(null)
  RenderIdle,        // LU_Idle
  GsPathCheck,       // the GS path check of MainIdle (text: the source name)
  ActorMove,         // VmActor::SysMove
  CharaEnv,          // LU_SetCharaEnv(null)
  MenuKeyDispatch,   // NuMenuDraw::onMenuKeyDispatch
  IopCommandSend,    // KvsIopCommandSend
  IdleKeyboard,      // QeIdleKbd
  IdleMouse,         // QeIdleMouse
  DebugPrint,        // QeMessage on the debug text (text)
  MainIdle,          // one frame of the game
  ScreenColour,      // QeDB::SetScreenCol, all four channels (value)
  MasterVolume,      // QeSoundElem::SetMasterVolume(value / 15)
  CheckPowerOff,     // VmCheckPowerOff: the result
  // Platform hand-off.
  MouseSuspend,      // QeMouse::OblSuspend
  MessageTerm,       // gcOblMessageTerm(1)
  FaqPause,          // FDtVmPause: the result
  GameOut,           // NuGameOut
  TextInputPause,    // NuPs2TextInput::pauseWnn
  PowerThreadPause,  // VmPowerThreadPause
  ClearVRam,         // QeVMem::ClearVRam
  GsResetGraph,      // sceGsResetGraph(0, 1, 2, 1)
  HeapLockDelete,    // QeMcb::OblSuspend
  DbReset,           // QeDB::Reset
  HeapLockCreate,    // QeMcb::OblResume
  InitVSync,         // QeInitVSync
  ResetDMA,          // ResetDMA
  PowerThreadResume, // VmPowerThreadResume
  TextInputStart,    // NuPs2TextInput::startWnn
  KeyboardReset,     // NuKeyboard::resetKeyboard
  MouseResume,       // QeMouse::OblResume
  MusicNone,         // CurrentMusicNum = 0xFFFF
  FaqRestart,        // FDtVmRestart: the result
  MessageInit,       // gcOblMessageInit
  ErrorReport,       // ErrNoSet(text is the source, value the line) and err_print(text)
  Count,
};

const char* VmStepName(VmStep step);

// Runs one step; its result (0 for steps without one). `text` carries the report's text.
using VmStepFunc = int (*)(VmStep step, int value, const char* text);
void VmSetStepFunc(VmStepFunc function);  // nullptr: the default dispatcher
int VmPlatformStep(VmStep step, int value = 0, const char* text = nullptr);
int VmDefaultStep(VmStep step, int value, const char* text);

// ---------------------------------------------------------------------------------------
// The programs

int InstallerMain();  // 1; does not return when the console is switched off
void InstallerIdle(VmInstaller* installer, char step);
[[noreturn]] int PatchMain();  // the patch screen; only the power-off ends it
int OblRebootMain();            // 0 when the screens have ended or could not start
void OblRebootIdle(VmOblReboot* reboot);  // a null object runs only the core steps
