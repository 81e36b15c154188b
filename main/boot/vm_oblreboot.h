// The platform-return screens: a logo, the title with its menu and the movie-sound options,
// the opening movie and its credits as an attract loop, and the message the user confirms
// with OK, after which the program hands control back to the platform (docs/platform.md).
#pragma once

#include "console/ee/types.h"
#include "main/boot/presentation.h"
#include "main/boot/vm_installer.h"

enum VM_REBSTATE : int {
  VM_REBSTATE_WORKING = 0,
  VM_REBSTATE_DONE = 1,
};

// The phases; an event is the number of the phase to enter.
enum VM_REBPHASE : int {
  VM_REBPHASE_LOGOSTART = 0,
  VM_REBPHASE_LOGO = 1,
  VM_REBPHASE_LOGOEND = 2,
  VM_REBPHASE_TITLESTART = 3,
  VM_REBPHASE_TITLE = 4,
  VM_REBPHASE_TITLEMENU = 5,
  VM_REBPHASE_OPTIONMENU = 6,
  VM_REBPHASE_TITLEEND = 7,
  VM_REBPHASE_MESSAGESTART = 8,
  VM_REBPHASE_MESSAGE = 9,
  VM_REBPHASE_MESSAGEEND = 10,
  VM_REBPHASE_MOVIE = 11,
  VM_REBPHASE_MOVIEFADEOUT = 12,
  VM_REBPHASE_MOVIEFADEOUTDONE = 13,
  VM_REBPHASE_MOVIECREDITS = 14,
  VM_REBPHASE_GAMEMESSAGESTART = 15,
  VM_REBPHASE_GAMEMESSAGE = 16,
  VM_REBPHASE_GAMEMESSAGEEND = 17,
  VM_REBPHASE_ERRORSTART = 18,
  VM_REBPHASE_ERROR = 19,
  VM_REBPHASE_ERROREND = 20,
  VM_REBPHASE_REBOOTEND = 21,
};

class VmOblReboot : public NuApplication {
 public:
  static const QeRuntimeClass classVmOblReboot;
  const QeRuntimeClass* GetRuntimeClass() const override;
  static constexpr int kLogoFile = 1, kTitleFile = 3;
  static constexpr int kLogoFrames = 180, kTitleIdleFrames = 480, kMovieFadeFrames = 60;

  // Builds the instance on the element heap unless one was placed in s_instance already (tests
  // place their own); null when the heap has no room. Destroy() deletes it.
  static VmOblReboot* Create();
  static void Destroy();
  static VmOblReboot* s_instance;

  VmOblReboot();
  ~VmOblReboot() override;
  virtual int init();
  virtual int uninit() { return 1; }
  int onEvent(int rebootEvent) override;
  virtual int onIdle();
  virtual int onDraw();
  char* getMainMessage() override { return m_mainMessage; }

  VM_REBSTATE m_rebootState = VM_REBSTATE_WORKING;
  VM_REBPHASE m_rebootPhase = VM_REBPHASE_LOGOSTART;
  char m_mainMessage[512] = {};
  s32 m_timer = 0;
  NuFrame m_frame;
  NuInstaller* m_installer = nullptr;
  NU_INSTMSG m_currentError = NU_INSTMSG_NONE;
  NuOpeningMovie* m_opening = nullptr;
  char m_playMovie = 0;
  s32 m_cursorPos = 0;
  NuInstallerCursor m_cursor;
  NuMovieCredits* m_movieCredits = nullptr;

 private:
  void openMessage();
  void upDown();
};
