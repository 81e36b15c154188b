// The installer's and the platform-return screen's dialogs: eight windows of the window
// framework whose contents and keys are these small classes, the two text tables over string
// page 24 and the three ways of drawing their texts.
#pragma once

#include "console/ee/types.h"
#include "main/boot/installer/installer.h"
#include "main/ui/du_primitive.h"

class NuApplication;
class VmInstaller;

constexpr u32 kNuDialogColour = 0x80808080u;
constexpr int kNuStringPage = 24;

enum NU_MSGLEV : int { NU_MSGLEV_DEBUG = 0, NU_MSGLEV_RELEASE = 1 };

enum NU_INSTNOTICE : int {
  NU_INSTNOTICE_NONE = 0,
  NU_INSTNOTICE_EXISTALREADY = 1,
  NU_INSTNOTICE_CLEANINSTALL = 2,
  NU_INSTNOTICE_FINALCHECKCLEAN = 3,
  NU_INSTNOTICE_FINALCHECKOVERWRITE = 4,
  NU_INSTNOTICE_INSTALLING = 5,
  NU_INSTNOTICE_CANCELCHECK = 6,
  NU_INSTNOTICE_CANCELLING = 7,
  NU_INSTNOTICE_CANCELLED = 8,
  NU_INSTNOTICE_FINISHED = 9,
  NU_INSTNOTICE_FINISHERROR = 10,
  NU_INSTNOTICE_POWEROFFREADY = 11,
  NU_INSTNOTICE_ASKDEBUGINSTALL = 12,
  NU_INSTNOTICE_END = 13,
};

enum NU_NOTICEDRAWMODE : int {
  NU_NOTICEDRAWMODE_NORMAL = 0,
  NU_NOTICEDRAWMODE_CENTER = 1,
  NU_NOTICEDRAWMODE_RETURN = 2,
};

struct NuInstallerMessage {
  NU_MSGLEV m_messageLevel;
  NU_INSTMSG m_messageNum;
  s32 m_message;  // text number in string page 24; -1 none
  // The text of a code; null when no row has it (also for NU_INSTMSG_END).
  static const char* GetMessage(NU_INSTMSG code);
  static const NuInstallerMessage s_installerMsg[37];
};

struct NuInstallerNotice {
  NU_INSTNOTICE m_noticeNum;
  s32 m_notice;
  static const char* GetNotice(NU_INSTNOTICE notice);
  static const NuInstallerNotice s_installerNotice[14];
};

void NuNoticeDraw(int mode, int x, int y, const char* string, u32 color);
// The string with its middle at x.
void NuDrawCenter(int x, int y, const char* string, u32 color);
// The string line by line, 16 pixels apart; at most 511 characters a line.
void NuDrawReturn(int x, int y, const char* string, u32 color);

// ---- The dialog windows ----------------------------------------------------------------------

// A window's texts start 230 left of and 4 below its rectangle's corner.
struct NuMessagePosition {
  int x = 0, y = 0;
};
NuMessagePosition NuMessageAt(CDuMenuPrimitive* window);
// The window has finished opening (its frame's zoom is over).
bool NuWindowOpened(CDuMenuPrimitive* window);

class NuIHelpMenu : public CDuMenuPrimitive {
 public:
  explicit NuIHelpMenu(VmInstaller* installer) : m_installer(installer) {}
  void OnDrawPrimitive() override;
  VmInstaller* m_installer;
};

class NuIBarMenu : public CDuMenuPrimitive {
 public:
  explicit NuIBarMenu(VmInstaller* installer) : m_installer(installer) {}
  void OnDrawPrimitive() override;
  VmInstaller* m_installer;
};

class NuIWindowMenu : public CDuMenuPrimitive {
 public:
  explicit NuIWindowMenu(VmInstaller* installer) : m_installer(installer) {}
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKeys, short buttonNum) override;
  VmInstaller* m_installer;
};

class NuIOkMenu : public CDuMenuPrimitive {
 public:
  // ackEvent: the application's OK event (the installer's quit step 29, the platform-return
  // screen's message end 10).
  NuIOkMenu(NuApplication* application, int ackEvent) : m_application(application), m_ackEvent(ackEvent) {}
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKeys, short buttonNum) override;
  NuApplication* m_application;
  int m_ackEvent;
};

class NuIStopMenu : public CDuMenuPrimitive {
 public:
  explicit NuIStopMenu(VmInstaller* installer) : m_installer(installer) {}
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKeys, short buttonNum) override;
  VmInstaller* m_installer;
};

class NuIWarnMenu : public CDuMenuPrimitive {
 public:
  explicit NuIWarnMenu(VmInstaller* installer) : m_installer(installer) {}
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  VmInstaller* m_installer;
};

class NuIYesNoMenu : public CDuMenuPrimitive {
 public:
  explicit NuIYesNoMenu(VmInstaller* installer) : m_installer(installer) {}
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKeys, short buttonNum) override;
  // The event OK on `button` sends in the installer's present screen.
  int answer(short button) const;
  VmInstaller* m_installer;
};

class NuIReturnMenu : public CDuMenuPrimitive {
 public:
  explicit NuIReturnMenu(VmInstaller* installer) : m_installer(installer) {}
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  VmInstaller* m_installer;
};

// The progress bar's horizontal scale and the minutes left for a progress in tenths of a
// percent.
float NuBarScale(int percent);
int NuMinutesLeft(int percent);
