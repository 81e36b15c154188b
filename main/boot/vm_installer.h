// The installer application: the screens the program shows instead of the game in installer
// boot mode (title, the questions about an existing installation, the installation with its
// progress, the result and the wait for the disc to come out) over the install thread and
// its engine. docs/installer.md.
#pragma once

#include "console/ee/types.h"
#include "main/boot/installer/installer.h"
#include "main/boot/presentation.h"
#include "main/core/mcb.h"

class CDuMenuPrimitive;

// The base of the applications that run instead of the game.
class NuApplication : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuApplication;
  const QeRuntimeClass* GetRuntimeClass() const override;
  virtual int onEvent(int event) = 0;
  virtual char* getMainMessage() = 0;
  virtual ~NuApplication() = default;
};

enum VM_INSTALLER : int {
  VM_INSTALLER_WORKING = 1,
  VM_INSTALLER_DONE = 2,
  VM_INSTALLER_POWEROFF = 3,
};

enum VM_INSTALLMENU : int {
  VM_INSTALLMENU_MOVIE = 0,
  VM_INSTALLMENU_MOVIEFADEOUT = 1,
  VM_INSTALLMENU_MOVIEFADEOUTDONE = 2,
  VM_INSTALLMENU_MOVIECREDITS = 3,
  VM_INSTALLMENU_PRELOAD = 4,
  VM_INSTALLMENU_TITLEFADEIN = 5,
  VM_INSTALLMENU_TITLE = 6,
  VM_INSTALLMENU_TITLEMENU = 7,
  VM_INSTALLMENU_OPTIONMENU = 8,
  VM_INSTALLMENU_TITLEFADEOUT = 9,
  VM_INSTALLMENU_TITLEFADEOUTDONE = 10,
  VM_INSTALLMENU_CRYSTALSTART1 = 11,
  VM_INSTALLMENU_INSTALLMENUSTART = 12,
  VM_INSTALLMENU_AUTHENTICATING = 13,
  VM_INSTALLMENU_INSTALLING = 14,
  VM_INSTALLMENU_DONE = 15,
  VM_INSTALLMENU_CANCELCHECK = 16,
  VM_INSTALLMENU_CANCELLING = 17,
  VM_INSTALLMENU_CANCEL = 18,
  VM_INSTALLMENU_INSTALLERROR = 19,
  VM_INSTALLMENU_HDDERRORLOAD = 20,
  VM_INSTALLMENU_HDDERROR = 21,
  VM_INSTALLMENU_STARTQUIT = 22,
  VM_INSTALLMENU_QUITRETRY = 23,
  VM_INSTALLMENU_PREINSTALLED = 24,
  VM_INSTALLMENU_CLEANINSTALL = 25,
  VM_INSTALLMENU_FINALCHECK = 26,
  VM_INSTALLMENU_POWEROFFSTART = 27,
  VM_INSTALLMENU_ASKDEBUGINSTALL = 28,
  VM_INSTALLMENU_DEBUGINSTALLDONE = 29,
};

// The trace step of a screen: "installer TITLE", "installer INSTALLING", ...
const char* VmInstallMenuStep(VM_INSTALLMENU m);

// The two game partitions.
constexpr const char* kVmPartitionFirstRegion = "PP.QRST-47133.0001.TZVM";
constexpr const char* kVmPartitionSecondRegion = "PP.QRUU-58024.0001.TZVM";
constexpr int kVmInstallerMusic = 108;
constexpr int kVmRetryFrames = 40;  // the retry condition lasts this long before the warning
constexpr int kVmSlideStep = 25;    // tenths of a percent between slides

// The game partition the platform's argument (its own partition's name) selects: the first
// region's unless the argument is not empty and holds "QRST" nowhere, in any letter case.
const char* VmInstallerPartitionFor(const char* argument);

class VmInstaller : public NuApplication {
 public:
  static const QeRuntimeClass classVmInstaller;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // The instance, built in the element heap while none is counted; one placed in s_instance
  // already (tests) is handed back.
  static VmInstaller* Create();
  static void Destroy(VmInstaller* p = s_instance);
  static VmInstaller* s_instance;
  static int InstanceNum;

  VmInstaller();
  ~VmInstaller() override;

  virtual int init();
  virtual int uninit();
  int onEvent(int event) override;
  virtual int onIdle();
  virtual int onDraw();
  virtual int onDraw2();
  virtual int onPowerOff();
  char* getMainMessage() override { return m_mainMessage; }
  // This run started writing the game partition and did not finish it: what the power-off
  // path disposes of.
  virtual bool installationCutOff();

  NuInstaller* m_installer = nullptr;
  NuInstallThread* m_installThread = nullptr;
  NU_INSTALLSTATUS m_installThreadStatus = QE_INSTALLSTATUS_CHECKING;
  NU_INSTMSG m_installError = NU_INSTMSG_NONE;
  s32 m_percent = 0;
  VM_INSTALLMENU m_currentMenu = VM_INSTALLMENU_TITLEFADEIN;
  NU_INSTMSG m_hddError = NU_INSTMSG_NONE;
  u8 m_preInstalled = 0;
  u8 m_cleanInstall = 1;
  s32 m_cursorPos = 0;
  s32 m_timer = 0;
  char m_strPartitionName[256] = {};
  char m_installMessage[513] = {};
  char m_mainMessage[513] = {};
  VM_INSTALLER m_status = VM_INSTALLER_WORKING;
  NuFrame* m_frame = nullptr;
  NuMovie* m_movie = nullptr;
  NuCredits* m_credits = nullptr;
  NuSlideShow* m_slideShow = nullptr;
  NuOpeningMovie* m_opening = nullptr;
  NuInstallerCursor* m_cursor = nullptr;
  NuMovieCredits* m_movieCredits = nullptr;
  s32 m_lastPercent = 0;
  u8 m_changing = 0;
  u8 m_retrying = 0;
  s32 m_retryNum = 0;
  u8 m_playMovie = 0;
  u8 m_cancelCheck = 0;

 protected:
  CDuMenuPrimitive* m_dialogs[8] = {};  // the dialogs this application made
  bool m_fileThreadHeld = false;

 private:
  void fileThreadStop();
  void fileThreadResume();
  void installStep();
  void quitStep();
  void forwardKeys();
  void setMain(const char* text);
  void setHelp(const char* text);
  void beginInstall();
};

extern VmInstaller* g_VmInstaller;
