// Text entry, text commands and macros, settings, user files, the installer's settings and
// the power-off watch: the entry points that start-up, the phase machine and the frame loop
// call (minimal until built).
#pragma once

#include "main/files/file_manager.h"  // NU_SRCMEDIA

// ---- Text entry ----
class NuPs2TextInput {
 public:
  void unInit();
};
extern NuPs2TextInput* g_nuTextInput;
int NuTextInputInit();  // negative on failure
void NuTextInputUninit();
void EndTextInputThread();

class NuShortcutManager {
 public:
  static void onKeyDown();
};
class NuMacroController {
 public:
  static void onKeyDown();
};

// ---- Settings, user files, keyboard, menus ----
class NuMenuDraw {
 public:
  void onMenuKeyDispatch();
};
extern NuMenuDraw* g_nuMenuDraw;
void NuMenuDrawInit();
void NuKeyboardInit();
void NuKeyboardUninit();
void NuKeyboardIdle();
void NuUserDataInit();
void NuUserDataUninit();
void NuMiscInit();
void NuMiscUninit();
void NuConfigInit();
void NuConfigUninit();
void NuMacroInit();
void NuMacroUninit();

void NuGameIn();
void NuGameOut();
void NuGameProc();
void NuGameLobbyStart();
void InitAutoOffline();
void EndAutoOffline();
void sa_task_start();
void DrawScreenShot();
void CalcScreenShot();

class VmOblArguments {
 public:
  // Keeps the program's first argument (up to 63 characters; empty when there is none).
  static void SetArgument(int argc, char** argv);
  static const char* GetArgument();
};

class NuInstaller {
 public:
  static void setMode(NU_SRCMEDIA media, const char* source, const char* destination);
};
