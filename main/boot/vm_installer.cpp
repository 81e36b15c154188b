// The installer application: its screens and events, once a frame on the main thread.
#include "main/boot/vm_installer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "console/cdvd/cdvd.h"
#include "main/boot/nu_dialogs.h"
#include "main/core/core.h"
#include "main/files/file_manager.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/settings.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/lobby_windows.h"

// Set by init() and cleared by the destructor, so it stays null between Create() and init();
// s_instance already holds the object in that time.
VmInstaller* g_VmInstaller = nullptr;
VmInstaller* VmInstaller::s_instance = nullptr;
int VmInstaller::InstanceNum = 0;

namespace {

// The installing screen's still-picture movie. The installer's own number for it is 10, which
// the game's ability help records also take (docs/installer.md, "The installer's movie"): the
// sample keeps 10 for those and gives the movie a number of its own.
constexpr int kInstallerMovieFile = 41;
// Menu ids are sixteen characters: "screens " and then a name padded with spaces to eight. Keep
// the padding when adding one.
constexpr const char* kLight = "screens light   ";
constexpr const char* kBg = "screens ibg     ";
constexpr const char* kBar = "screens ibar    ";
constexpr const char* kHelp = "screens ihelp   ";
constexpr const char* kWindow = "screens iwindow ";
constexpr const char* kYesNo = "screens iyesno  ";
constexpr const char* kOk = "screens iok     ";
constexpr const char* kWarn = "screens iwarn   ";
constexpr const char* kStop = "screens istop   ";
constexpr const char* kWarning = "screens iwarning";

void open(const char* id) { g_DuMenuMng.CreateDrawMenu(id, 1, 0); }
void close(const char* id) { g_DuMenuMng.DestroyDrawMenu(id); }

bool key(KEYTYPE k, TRGTYPE t = JUST) { return GetKey(63, k, t, -1) != 0; }

// Deletes a dialog; a window still showing it is closed first.
void endDialog(CDuMenuPrimitive*& global, CDuMenuPrimitive* mine) {
  if (!mine) return;
  if (mine->m_pParentMCD) g_DuMenuMng.DeleteDrawMenu(mine->m_pParentMCD);
  // The global is cleared only while it still points at this object's own dialog, so a dialog put
  // there by someone else keeps its pointer.
  if (global == mine) global = nullptr;
  delete mine;
}

}  // namespace

// The runtime class records form a chain through their last member: VmInstaller to NuApplication
// to QeWorkObject.
const QeRuntimeClass NuApplication::classNuApplication = {"NuApplication", sizeof(NuApplication),
                                                          &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuApplication::GetRuntimeClass() const { return &classNuApplication; }
const QeRuntimeClass VmInstaller::classVmInstaller = {"VmInstaller", sizeof(VmInstaller),
                                                      &NuApplication::classNuApplication};
const QeRuntimeClass* VmInstaller::GetRuntimeClass() const { return &classVmInstaller; }

// A null or empty argument gives the first region. Otherwise the text is searched at each position
// for "QRST" in either case, and finding it also gives the first region; any other text gives the
// second. So "abqrstx" matches at its third character and yields the first region, while "abcd"
// yields the second.
const char* VmInstallerPartitionFor(const char* argument) {
  bool second = argument && *argument;
  for (const char* p = argument; second && *p; ++p) {
    // Fewer than four characters left cannot match, and stopping here keeps p[i] inside the
    // string.
    if (std::strlen(p) < 4) break;
    bool match = true;
    for (int i = 0; i < 4 && match; ++i) match = std::toupper(static_cast<unsigned char>(p[i])) == "QRST"[i];
    if (match) second = false;
  }
  return second ? kVmPartitionSecondRegion : kVmPartitionFirstRegion;
}

// Gives back the existing object on later calls, so callers share one installer. A count left
// above zero without an object refuses a new one until Destroy() resets it.
VmInstaller* VmInstaller::Create() {
  if (s_instance) return s_instance;
  if (InstanceNum != 0) return nullptr;
  s_instance = new VmInstaller();
  if (s_instance) ++InstanceNum;
  return s_instance;
}

void VmInstaller::Destroy(VmInstaller* p) {
  if (p) delete p;
  if (p == s_instance) s_instance = nullptr;
  InstanceNum = 0;
}

VmInstaller::VmInstaller() {
  g_nuIHelpMenu = new (std::nothrow) NuIHelpMenu(this);
  g_nuIBarMenu = new (std::nothrow) NuIBarMenu(this);
  g_nuIStopMenu = new (std::nothrow) NuIStopMenu(this);
  g_nuIWindowMenu = new (std::nothrow) NuIWindowMenu(this);
  g_nuIWarnMenu = new (std::nothrow) NuIWarnMenu(this);
  g_nuIYesNoMenu = new (std::nothrow) NuIYesNoMenu(this);
  g_nuIOkMenu = new (std::nothrow) NuIOkMenu(this, 29);
  g_nuIReturnMenu = new (std::nothrow) NuIReturnMenu(this);
  // This object's own list of its dialogs. The order must be that of the `globals` array in the
  // destructor, which pairs the two by index: with a mismatch, endDialog would delete a dialog and
  // leave its global pointing at it.
  m_dialogs[0] = g_nuIHelpMenu;
  m_dialogs[1] = g_nuIBarMenu;
  m_dialogs[2] = g_nuIStopMenu;
  m_dialogs[3] = g_nuIWindowMenu;
  m_dialogs[4] = g_nuIWarnMenu;
  m_dialogs[5] = g_nuIYesNoMenu;
  m_dialogs[6] = g_nuIOkMenu;
  m_dialogs[7] = g_nuIReturnMenu;
  m_opening = new NuOpeningMovie;
}

VmInstaller::~VmInstaller() {
  // The installation thread has to end before the dialogs, movie and slide show go, and before the
  // file manager's worker is let go below.
  uninit();
  CDuMenuPrimitive** globals[] = {&g_nuIHelpMenu, &g_nuIBarMenu, &g_nuIStopMenu,  &g_nuIWindowMenu,
                                  &g_nuIWarnMenu, &g_nuIYesNoMenu, &g_nuIOkMenu, &g_nuIReturnMenu};
  for (int i = 0; i < 8; ++i) endDialog(*globals[i], m_dialogs[i]);
  delete m_frame;
  delete m_movie;
  delete m_credits;
  delete m_slideShow;
  delete m_opening;
  delete m_cursor;
  delete m_movieCredits;
  fileThreadResume();
  if (g_VmInstaller == this) g_VmInstaller = nullptr;
}

// Builds the helpers, then picks the first screen. A failed disk check leads to event 25 and the
// error screen; otherwise the title fades in, and the result of isPreInstalled() is kept until the
// title is left, where it decides between events 27 and 12.
int VmInstaller::init() {
  m_credits = new NuCredits;
  m_frame = new NuFrame;
  m_movie = new NuMovie;
  m_cursor = new NuInstallerCursor;
  m_slideShow = new NuSlideShow;
  m_movieCredits = new NuMovieCredits;
  const char* argument = VmOblArguments::GetArgument();
  // The name is copied into the object because NuInstaller gets it below and event 35 uses it
  // again.
  std::snprintf(m_strPartitionName, sizeof m_strPartitionName, "%s", VmInstallerPartitionFor(argument));
  g_VmInstaller = this;
  m_installer = new NuInstaller(NuInstaller::s_media, "pfs1:", NuInstaller::s_srcPath, NuInstaller::s_destPath,
                                m_strPartitionName, argument);
  if (m_installer) m_installThread = new NuInstallThread(m_installer);
  // Without an installer the check counts as failed, so the other branch can use m_installer
  // without testing it.
  m_hddError = m_installer ? m_installer->checkHdd() : NU_INSTMSG_CHECK_UNKNOWN;
  if (m_hddError != NU_INSTMSG_NONE) {
    onEvent(25);
  } else {
    m_preInstalled = m_installer->isPreInstalled() ? 1 : 0;
    onEvent(5);
  }
  return 1;
}

// May be called more than once: both pointers are set to null after the delete, so the
// destructor's call does nothing after an earlier one.
int VmInstaller::uninit() {
  if (m_installThread && m_installThread->started()) {
    // An installation still running is cancelled and waited for: the engine goes next.
    m_installThread->cancelInstall();
    for (;;) {
      NU_INSTALLSTATUS s = m_installThread->installStatus();
      if (s == QE_INSTALLSTATUS_DONE || s == QE_INSTALLSTATUS_CANCELLED || s == QE_INSTALLSTATUS_ERROR) break;
      // Event 36 may have left the thread paused for a slide change, and a paused thread could not
      // reach one of the end states above. The vertical sync then lets a field pass before the
      // next look.
      m_installThread->resumeInstallThread();
      sceGsSyncV(0);
    }
  }
  delete m_installThread;
  m_installThread = nullptr;
  delete m_installer;
  m_installer = nullptr;
  return 1;
}

// The file manager's worker is held once at a time: a second hold would wait for good.
void VmInstaller::fileThreadStop() {
  if (m_fileThreadHeld || !g_vmFileManager) return;
  // The flag is set only when the hold succeeded, so fileThreadResume() lets go only of what was
  // really held. That also makes a repeated resume harmless, as when event 22 is followed by 24.
  m_fileThreadHeld = g_vmFileManager->fileThreadStop() > 0;
}
void VmInstaller::fileThreadResume() {
  if (!m_fileThreadHeld || !g_vmFileManager) return;
  g_vmFileManager->fileThreadResume();
  m_fileThreadHeld = false;
}

// True from the thread's start until its status is DONE. A cancelled or failed installation
// therefore counts as cut off too; one that was not started does not.
bool VmInstaller::installationCutOff() {
  return m_installThread && m_installThread->started() &&
         m_installThread->installStatus() != QE_INSTALLSTATUS_DONE;
}

// Null clears the message, and text longer than the buffer is cut. onDraw() calls this each frame
// on many screens, so a text set elsewhere lasts only on screens where onDraw() leaves the main
// message alone.
void VmInstaller::setMain(const char* text) {
  std::snprintf(m_mainMessage, sizeof m_mainMessage, "%s", text ? text : "");
}
void VmInstaller::setHelp(const char* text) {
  std::snprintf(m_installMessage, sizeof m_installMessage, "%s", text ? text : "");
}

// Called by event 15. On success the file manager's worker stays held while the installation runs,
// except during slide changes, until an event such as 17, 22 or 24 lets it go.
void VmInstaller::beginInstall() {
  fileThreadStop();
  // The choice made by event 13 or 14 has to reach the installer before its thread starts.
  if (m_installer) m_installer->setCleanInstall(m_cleanInstall != 0);
  if (m_installThread && m_installThread->startInstall() > 0) return;
  // A thread the kernel refuses: the installation cannot begin.
  onEvent(16);
  fileThreadResume();
  // The menu is set directly, so this error screen leaves no step in the trace. onDraw() takes its
  // text from m_installError.
  m_currentMenu = VM_INSTALLMENU_INSTALLERROR;
  m_installError = NU_INSTMSG_CHECK_UNKNOWN;
  open(kHelp);
  open(kOk);
  QeMusicServer::FadeOut(60);
}

// The table is indexed by the enum's value, so its order must follow VM_INSTALLMENU; a screen
// added in the middle needs its name at the same place. It holds 30 names: 29 gives the last one,
// 30 or a negative value gives "installer: ?".
const char* VmInstallMenuStep(VM_INSTALLMENU m) {
  static const char* const kNames[] = {
      "installer: MOVIE",         "installer: MOVIEFADEOUT",    "installer: MOVIEFADEOUTDONE", "installer: MOVIECREDITS",
      "installer: PRELOAD",       "installer: TITLEFADEIN",     "installer: TITLE",            "installer: TITLEMENU",
      "installer: OPTIONMENU",    "installer: TITLEFADEOUT",    "installer: TITLEFADEOUTDONE", "installer: CRYSTALSTART1",
      "installer: INSTALLMENUSTART", "installer: AUTHENTICATING", "installer: INSTALLING",     "installer: DONE",
      "installer: CANCELCHECK",   "installer: CANCELLING",      "installer: CANCEL",           "installer: INSTALLERROR",
      "installer: HDDERRORLOAD",  "installer: HDDERROR",        "installer: STARTQUIT",        "installer: QUITRETRY",
      "installer: PREINSTALLED",  "installer: CLEANINSTALL",    "installer: FINALCHECK",       "installer: POWEROFFSTART",
      "installer: ASKDEBUGINSTALL", "installer: DEBUGINSTALLDONE"};
  return m >= 0 && m < static_cast<int>(sizeof kNames / sizeof kNames[0]) ? kNames[m] : "installer: ?";
}

// The one place where screens are entered, with the exception of a few errors that set
// m_currentMenu directly. onIdle() raises events from the state it sees, and some events raise
// others: 15 can lead to 16 through beginInstall(), and 20 raises 21. An unknown number is
// ignored, and the result is 1 in each case.
int VmInstaller::onEvent(int event) {
  // Each screen entered is a step of the trace ("installer: TITLE"): the run's record of the
  // installer's way.
  auto screen = [this](VM_INSTALLMENU m) {
    // Entering the screen already shown adds no step, apart from TITLEFADEIN, which is traced each
    // time.
    if (m != m_currentMenu || m == VM_INSTALLMENU_TITLEFADEIN) QeTrace(VmInstallMenuStep(m));
    m_currentMenu = m;
  };
  switch (event) {
    case 0:
      screen(VM_INSTALLMENU_MOVIE);
      if (m_opening) m_opening->initMovie();
      break;
    case 1:
      screen(VM_INSTALLMENU_MOVIEFADEOUT);
      // Frames counted down by onIdle(); event 2 also waits until the movie says it can end.
      m_timer = 60;
      if (m_opening) m_opening->startFade();
      break;
    case 2:
      screen(VM_INSTALLMENU_MOVIEFADEOUTDONE);
      if (m_opening) {
        m_opening->uninitMovie();
        m_opening->restoreFrameBuffer();
      }
      break;
    case 3:
      screen(VM_INSTALLMENU_MOVIECREDITS);
      if (m_opening) {
        m_opening->uninitMovie();
        m_opening->restoreFrameBuffer();
      }
      if (m_movieCredits) m_movieCredits->init();
      break;
    case 4:
      screen(VM_INSTALLMENU_PRELOAD);
      // m_timer is not reset here. Coming straight from the title it stands at 2, so onIdle()
      // counts 88 more frames to 90; after a skipped movie it starts from 0 and counts all 90.
      QeMusicServer::Read(kVmInstallerMusic);
      break;
    case 5:
      screen(VM_INSTALLMENU_TITLEFADEIN);
      if (m_frame) {
        m_frame->unloadShape();
        m_frame->loadShape(3);
      }
      if (m_cursor) m_cursor->loadData();
      if (m_frame) {
        m_frame->reset();
        m_frame->m_fadingValue = 0;
        m_frame->fadein(5, 64);
      }
      if (m_credits) m_credits->init();
      if (m_movie) m_movie->startLoadMovie(kInstallerMovieFile, 256, -32);
      m_timer = 40;
      break;
    case 6:
      screen(VM_INSTALLMENU_TITLE);
      m_timer = 40;
      m_cursorPos = 0;
      break;
    case 7:
      screen(VM_INSTALLMENU_TITLEMENU);
      // The cursor is left alone, so a return from the options can place it on row 2 beforehand.
      m_timer = 40;
      if (m_frame) m_frame->m_page = 1;
      break;
    case 8:
      screen(VM_INSTALLMENU_OPTIONMENU);
      m_timer = 40;
      if (m_frame) m_frame->m_page = 2;
      if (m_opening) {
        // The cursor starts on the row of the sound in use. The rows must match those onIdle()
        // stores: 0 AC3, 1 stereo, 2 mono.
        switch (m_opening->m_sound) {
          case NU_MOVIESOUND_AC3: m_cursorPos = 0; break;
          case NU_MOVIESOUND_STEREO: m_cursorPos = 1; break;
          case NU_MOVIESOUND_MONO: m_cursorPos = 2; break;
        }
      }
      break;
    case 9:
      screen(VM_INSTALLMENU_TITLEFADEOUT);
      if (m_frame) {
        m_frame->reset();
        m_frame->m_fadingValue = 64;
        m_frame->fade(5);
      }
      break;
    case 10:
      screen(VM_INSTALLMENU_TITLEFADEOUTDONE);
      if (m_frame) m_frame->unloadShape();
      if (m_cursor) {
        m_cursor->unloadData();
        m_cursor->loadData();
      }
      // onIdle() counts two frames from here before it goes on to the movie or the preload.
      m_timer = 0;
      break;
    case 11:
      screen(VM_INSTALLMENU_CRYSTALSTART1);
      QeMusicServer::PlayNow(kVmInstallerMusic);
      qedb.SetScreenCol(128, 128, 128, 128);
      open(kLight);
      if (m_movie) {
        // The fade starts again from 0; onIdle() leaves this screen once m_fadeValue equals m_max.
        m_movie->m_fadeValue = 0;
        m_movie->m_difference = 3;
      }
      break;
    case 12:
      screen(VM_INSTALLMENU_INSTALLMENUSTART);
      open(kBg);
      open(kBar);
      open(kHelp);
      open(kWindow);
      break;
    case 13:
    case 14:
      screen(VM_INSTALLMENU_FINALCHECK);
      // 13 asks for a clean installation, 14 for one over the existing files. The flag picks the
      // question in onDraw() and is passed on by beginInstall().
      m_cleanInstall = event == 13 ? 1 : 0;
      open(kLight);
      open(kBg);
      open(kYesNo);
      break;
    case 15:
      // The screen must be set before beginInstall(): if the thread is refused, that method moves
      // on to INSTALLERROR, which a later change to INSTALLING would overwrite.
      screen(VM_INSTALLMENU_INSTALLING);
      beginInstall();
      break;
    case 16:
      // Closes the installation's windows without changing the screen. It has to come before 17 or
      // 24, since 24 opens the help window that this would close again.
      close(kBar);
      close(kHelp);
      close(kWindow);
      break;
    case 17:
      screen(VM_INSTALLMENU_DONE);
      open(kOk);
      // The movie is loaded again only if none is there; onDraw() leaves it out while the load is
      // running.
      if (m_movie && !m_movie->m_hasMovie) m_movie->startLoadMovie(kInstallerMovieFile, 256, -32);
      fileThreadResume();
      m_cursorPos = 0;
      QeMusicServer::FadeOut(60);
      break;
    case 18:
      screen(VM_INSTALLMENU_CANCELCHECK);
      open(kYesNo);
      // The installation goes on behind the question. The flag tells events 38 and 39 to take the
      // yes/no window away during the retry warning and to bring it back afterwards.
      m_cancelCheck = 1;
      break;
    case 19:
      // Back from the cancel question to the running installation. installStep() also uses this to
      // clear the question away when the installation ends while it is still open.
      screen(VM_INSTALLMENU_INSTALLING);
      close(kYesNo);
      open(kWindow);
      m_cancelCheck = 0;
      break;
    case 20:
      close(kYesNo);
      close(kWindow);
      onEvent(21);
      m_cancelCheck = 0;
      break;
    case 21:
      screen(VM_INSTALLMENU_CANCELLING);
      // This only asks for the end. The CANCELLING screen stays until the thread reports a final
      // status, and the file manager's worker remains held until event 22.
      if (m_installThread) m_installThread->cancelInstall();
      close(kBar);
      close(kWindow);
      open(kWarn);
      QeMusicServer::FadeOut(60);
      break;
    case 22:
      // First half of leaving CANCELLING; onIdle() follows it with 23, 24 or 17, depending on how
      // the thread ended.
      fileThreadResume();
      close(kWarn);
      break;
    case 23:
      screen(VM_INSTALLMENU_CANCEL);
      open(kOk);
      QeMusicServer::FadeOut(60);
      break;
    case 24:
      screen(VM_INSTALLMENU_INSTALLERROR);
      fileThreadResume();
      // The error is read once and kept, so the text no longer depends on the thread.
      m_installError = m_installThread ? m_installThread->installError() : NU_INSTMSG_CHECK_UNKNOWN;
      open(kHelp);
      open(kOk);
      QeMusicServer::FadeOut(60);
      break;
    case 25:
      screen(VM_INSTALLMENU_HDDERRORLOAD);
      // The title's event 5 was skipped after a failed disk check, so the cursor data is loaded
      // here; onIdle() waits for it before showing the error.
      if (m_cursor) m_cursor->loadData();
      break;
    case 26:
      screen(VM_INSTALLMENU_HDDERROR);
      open(kHelp);
      open(kOk);
      QeMusicServer::FadeOut(60);
      break;
    case 27:
    case 28:
      screen(event == 27 ? VM_INSTALLMENU_PREINSTALLED : VM_INSTALLMENU_CLEANINSTALL);
      open(kLight);
      open(kBg);
      open(kYesNo);
      break;
    case 29:
      screen(VM_INSTALLMENU_STARTQUIT);
      for (const char* id : {kOk, kStop, kBar, kWindow, kWarning, kHelp, kBg, kLight}) close(id);
      // quitStep() counts from 0 the frames in which the drive reports no disc.
      m_timer = 0;
      break;
    case 30:
      screen(VM_INSTALLMENU_QUITRETRY);
      open(kOk);
      break;
    case 31:
      m_status = VM_INSTALLER_DONE;
      break;
    case 32:
      screen(VM_INSTALLMENU_POWEROFFSTART);
      if (m_installThread) m_installThread->cancelInstall();
      if (m_frame) m_frame->unloadShape();
      for (const char* id : {kBar, kWindow, kYesNo, kOk}) close(id);
      open(kWarn);
      QeMusicServer::FadeOut(60);
      m_timer = 0;
      break;
    case 33:
      screen(VM_INSTALLMENU_ASKDEBUGINSTALL);
      open(kYesNo);
      break;
    case 34:
      close(kYesNo);
      break;
    case 35:
      screen(VM_INSTALLMENU_DEBUGINSTALLDONE);
      open(kWarn);
      fileThreadStop();
      if (NuInstaller::installEncFile(VmOblArguments::GetArgument(), m_strPartitionName) < 0) {
        QeSePlayBeep();
        // A failed copy replaces the screen just entered, so onDraw() shows the error text in
        // place of the "Done" one.
        m_currentMenu = VM_INSTALLMENU_INSTALLERROR;
        m_installError = NU_INSTMSG_OBLNOTFOUND;
      } else {
        QeSePlayClick();
      }
      break;
    case 36: {
      CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(kWindow);
      // Without the window in front nothing is started and m_changing stays 0, so installStep()
      // raises this event again on the next frame.
      if (!w || !g_DuMenuMng.IsCurrentWindow(w) || !m_installThread) break;
      // The installation is paused before the file manager's worker is let go, so that the worker
      // can load the next slide in between. Event 37 undoes this in reverse: the worker is held
      // again first, then the installation goes on.
      m_installThread->pauseInstallThread();
      if (m_slideShow) m_slideShow->requestLoadNext();
      fileThreadResume();
      m_changing = 1;
      break;
    }
    case 37:
      if (m_slideShow) m_slideShow->switchNext();
      fileThreadStop();
      if (m_installThread) m_installThread->resumeInstallThread();
      // The next slide is counted from the progress at the end of the change, not from where the
      // change was asked for.
      m_lastPercent = m_percent;
      m_changing = 0;
      break;
    case 38:
      QeTrace("installer: retry warning");
      setMain(NuInstallerMessage::GetMessage(NU_INSTMSG_RETRY));
      m_retrying = 1;
      // The count starts over, so if the trouble lasts, the warning is raised again after another
      // kVmRetryFrames frames.
      m_retryNum = 0;
      if (m_cancelCheck) close(kYesNo);
      open(kWarn);
      break;
    case 39:
      QeTrace("installer: retry warning over");
      m_retrying = 0;
      close(kWarn);
      if (m_cancelCheck) open(kYesNo);
      break;
    default: break;
  }
  return 1;
}

int VmInstaller::onPowerOff() {
  onEvent(32);
  // The application finishes the run itself: the power-off watch need not.
  VmPowerOffHandled();
  return 1;
}

// One frame of a running installation, for both INSTALLING and CANCELCHECK. It advances credits
// and slides, then handles slide changes, the retry warning and finally the thread's end, which
// may leave the screen.
void VmInstaller::installStep() {
  const bool installing = m_currentMenu == VM_INSTALLMENU_INSTALLING;
  if (m_credits) m_credits->onIdle();
  if (m_slideShow) m_slideShow->onIdle();
  if (!m_installThread) return;
  if (installing) m_installThreadStatus = m_installThread->installStatus();
  m_percent = m_installThread->percentDone();

  // A slide change is due after each kVmSlideStep percent. The first comes earlier, as soon as the
  // progress leaves 0: with m_lastPercent at 0, a value of 1 is enough.
  if (!m_changing && (m_percent >= m_lastPercent + kVmSlideStep || (m_lastPercent == 0 && m_percent != 0)))
    onEvent(36);
  else if (m_changing && m_slideShow && m_slideShow->isLoadDone())
    onEvent(37);
  else if (m_changing && m_slideShow)
    m_slideShow->trayCheck();

  // Either the installer's retry error or an open tray seen by the slide show counts as trouble.
  // The warning waits for kVmRetryFrames such frames, so a brief fault does not show it.
  const bool retry = m_installThread->installError() == NU_INSTMSG_RETRY || (m_slideShow && m_slideShow->isTrayOpen());
  if (retry && m_retryNum < kVmRetryFrames)
    ++m_retryNum;
  else if (retry)
    onEvent(38);
  else if (m_retrying)
    onEvent(39);
  else if (!installing)
    m_retryNum = 0;

  if (installing) {
    if (m_installThreadStatus == QE_INSTALLSTATUS_DONE) {
      // 16 closes the windows before 17 or 24 opens those of the next screen.
      onEvent(16);
      onEvent(17);
    } else if (m_installThreadStatus == QE_INSTALLSTATUS_ERROR) {
      onEvent(16);
      onEvent(24);
    }
  } else {
    m_installThreadStatus = m_installThread->installStatus();
    if (m_installThreadStatus == QE_INSTALLSTATUS_DONE) {
      // The cancel question is still open here: 19 closes it, clears m_cancelCheck and returns to
      // INSTALLING, after which the end is handled as above. The window 19 opens is closed again
      // by 16.
      onEvent(19);
      onEvent(16);
      onEvent(17);
    } else if (m_installThreadStatus == QE_INSTALLSTATUS_ERROR) {
      onEvent(19);
      onEvent(16);
      onEvent(24);
    }
  }
}

// Waits for the drive to find no disc before the installer ends. An open tray is asked to close so
// that the drive can check, and a disc found inside leads to the retry message.
void VmInstaller::quitStep() {
  if (sceCdStatus() == SCECdStatShellOpen) sceCdTrayReq(SCECdTrayClose, nullptr);
  // With 1 the call does not block: a busy drive is asked again on the next frame, and that frame
  // is not counted.
  if (sceCdDiskReady(1) != SCECdComplete) return;
  if (sceCdGetDiskType() != SCECdNODISC) {
    onEvent(30);
  } else if (m_timer >= 10) {
    onEvent(31);
  } else {
    ++m_timer;
  }
}

// Turns keys into the menu manager's codes. The directions repeat while held; OK and cancel count
// once per press. The tests are independent, so one frame can send several codes.
void VmInstaller::forwardKeys() {
  if (GetKey(62, KEY_OK, JUST, -1)) g_DuMenuMng.OnKeyDown(5);
  if (GetKey(62, KEY_CANCEL, JUST, -1)) g_DuMenuMng.OnKeyDown(6);
  if (GetKey(62, KEY_MENULEFT, REPT, -1)) g_DuMenuMng.OnKeyDown(4);
  if (GetKey(62, KEY_MENURIGHT, REPT, -1)) g_DuMenuMng.OnKeyDown(3);
  if (GetKey(62, KEY_MENUUP, REPT, -1)) g_DuMenuMng.OnKeyDown(2);
  if (GetKey(62, KEY_MENUDOWN, REPT, -1)) g_DuMenuMng.OnKeyDown(1);
}

// Handles the current screen for one frame and then feeds the dialogs. A screen without a case
// stays until an event is raised from elsewhere.
int VmInstaller::onIdle() {
  auto wrap = [this](int limit) {
    // The timer runs from 0 to limit - 1. The menus enter with 40, so with a limit of 24 the first
    // step makes 41 and falls to 0; on the title, with 60, it first runs on to 59.
    if (++m_timer >= limit) m_timer = 0;
  };
  // Moves the cursor within rows 0 to 2 and stops at the ends without a sound. The result is true
  // for a key at the end too, and the caller then leaves the timer still for that frame.
  auto upDown = [this]() {
    if (key(KEY_UP)) {
      if (m_cursorPos > 0) {
        QeSePlayCursor();
        --m_cursorPos;
      }
      return true;
    }
    if (key(KEY_DOWN)) {
      if (m_cursorPos < 2) {
        QeSePlayCursor();
        ++m_cursorPos;
      }
      return true;
    }
    return false;
  };
  switch (m_currentMenu) {
    case VM_INSTALLMENU_TITLEFADEIN:
      if (m_frame && m_frame->isFadeinDone() && m_cursor && m_cursor->isLoaded()) onEvent(6);
      break;
    case VM_INSTALLMENU_TITLE:
      // Until the movie is loaded the timer is held at 40 and keys do nothing, so the later
      // screens find the movie ready.
      if (!m_movie || !m_movie->isMovieLoaded()) {
        m_timer = 40;
      } else if (key(KEY_ANYKEY)) {
        QeSePlayClick();
        onEvent(7);
      } else {
        wrap(60);
      }
      break;
    case VM_INSTALLMENU_TITLEMENU:
      if (key(KEY_OK)) {
        QeSePlayClick();
        // Row 2 opens the options. The others fade the title out, and row 1 also has the opening
        // movie played before the installation.
        if (m_cursorPos == 2) {
          onEvent(8);
        } else {
          m_playMovie = m_cursorPos == 1 ? 1 : 0;
          onEvent(9);
        }
      } else if (!upDown()) {
        wrap(24);
      }
      break;
    case VM_INSTALLMENU_OPTIONMENU:
      if (key(KEY_OK)) {
        QeSePlayClick();
        if (m_opening)
          m_opening->m_sound = m_cursorPos == 0 ? NU_MOVIESOUND_AC3 : m_cursorPos == 1 ? NU_MOVIESOUND_STEREO
                                                                                       : NU_MOVIESOUND_MONO;
        // Both ways out return the cursor to the options row of the title menu; cancel leaves the
        // sound as it was.
        m_cursorPos = 2;
        onEvent(7);
      } else if (key(KEY_CANCEL)) {
        QeSePlayCancel();
        m_cursorPos = 2;
        onEvent(7);
      } else if (!upDown()) {
        wrap(24);
      }
      break;
    case VM_INSTALLMENU_TITLEFADEOUT:
      if (m_frame && m_frame->isFadeDone()) onEvent(10);
      break;
    case VM_INSTALLMENU_TITLEFADEOUTDONE:
      if (m_timer >= 2)
        onEvent(m_playMovie == 1 ? 0 : 4);
      else
        ++m_timer;
      break;
    case VM_INSTALLMENU_MOVIE:
      if (key(KEY_ANYKEY))
        onEvent(1);
      else if (m_opening && m_opening->isDone())
        onEvent(3);
      break;
    case VM_INSTALLMENU_MOVIEFADEOUT:
      if (m_timer <= 0 && m_opening && m_opening->canEnd())
        onEvent(2);
      else if (m_timer > 0)
        --m_timer;
      break;
    case VM_INSTALLMENU_MOVIEFADEOUTDONE: onEvent(4); break;
    case VM_INSTALLMENU_MOVIECREDITS:
      if (m_movieCredits) {
        m_movieCredits->onIdle();
        if (m_movieCredits->getStatus() == NU_MOVIECREDITS_DONE) onEvent(4);
      }
      break;
    case VM_INSTALLMENU_PRELOAD:
      if (m_timer >= 90) {
        // The 90 frames are a minimum: the screen also waits for the music and the cursor data,
        // since event 11 starts that music at once.
        if (!QeMusicServer::IsReading() && m_cursor && m_cursor->isLoaded()) onEvent(11);
      } else {
        ++m_timer;
      }
      break;
    case VM_INSTALLMENU_CRYSTALSTART1:
      if (m_movie && m_movie->m_fadeValue == m_movie->m_max) onEvent(m_preInstalled ? 27 : 12);
      break;
    case VM_INSTALLMENU_INSTALLMENUSTART: onEvent(15); break;
    case VM_INSTALLMENU_INSTALLING:
    case VM_INSTALLMENU_CANCELCHECK: installStep(); break;
    case VM_INSTALLMENU_CANCELLING:
      if (m_installThread) {
        NU_INSTALLSTATUS s = m_installThread->installStatus();
        if (s == QE_INSTALLSTATUS_CANCELLED) {
          onEvent(22);
          onEvent(23);
        } else if (s == QE_INSTALLSTATUS_ERROR) {
          onEvent(22);
          // The thread can fail or finish before it takes the cancel. A failure shows its error,
          // and a finished installation goes to the DONE screen as usual.
          onEvent(24);
        } else if (s == QE_INSTALLSTATUS_DONE) {
          onEvent(22);
          onEvent(17);
        }
      }
      break;
    case VM_INSTALLMENU_HDDERRORLOAD:
      if (m_cursor && m_cursor->isLoaded()) onEvent(26);
      break;
    case VM_INSTALLMENU_STARTQUIT: quitStep(); break;
    case VM_INSTALLMENU_POWEROFFSTART: {
      // A finished installation also ends the wait: the partition it made stays.
      NU_INSTALLSTATUS s = m_installThread ? m_installThread->installStatus() : QE_INSTALLSTATUS_CHECKING;
      if (s == QE_INSTALLSTATUS_CHECKING || s == QE_INSTALLSTATUS_CANCELLED || s == QE_INSTALLSTATUS_ERROR ||
          s == QE_INSTALLSTATUS_DONE)
        m_status = VM_INSTALLER_POWEROFF;
      else
        wrap(24);
      break;
    }
    default: break;
  }
  // Runs after the switch, so a dialog opened by this frame's event can already receive this
  // frame's keys.
  forwardKeys();
  return 1;
}

// Draws the screen's background and writes its texts anew each frame, which the dialogs can then
// show. State is otherwise left to onIdle() and the events.
int VmInstaller::onDraw() {
  auto notice = [](NU_INSTNOTICE n) { return NuInstallerNotice::GetNotice(n); };
  auto message = [](NU_INSTMSG m) { return NuInstallerMessage::GetMessage(m); };
  switch (m_currentMenu) {
    case VM_INSTALLMENU_TITLEFADEIN:
    case VM_INSTALLMENU_TITLEFADEOUT:
      if (m_frame) m_frame->onDraw(128);
      break;
    case VM_INSTALLMENU_TITLE:
    case VM_INSTALLMENU_TITLEMENU:
    case VM_INSTALLMENU_OPTIONMENU:
      if (m_frame) {
        m_frame->onDraw(m_timer);
        m_frame->onDrawCursor(m_timer, m_cursorPos, m_cursor);
      }
      break;
    case VM_INSTALLMENU_MOVIE:
    case VM_INSTALLMENU_MOVIEFADEOUT:
      if (m_opening) m_opening->onDraw();
      break;
    case VM_INSTALLMENU_MOVIECREDITS:
      if (m_movieCredits) m_movieCredits->onDraw();
      break;
    case VM_INSTALLMENU_CRYSTALSTART1:
    case VM_INSTALLMENU_INSTALLMENUSTART:
      if (m_movie) m_movie->onDraw();
      break;
    case VM_INSTALLMENU_INSTALLING:
      if (m_movie) m_movie->onDraw();
      if (m_credits) m_credits->onDraw();
      // The main message is left alone here, so the retry text set by event 38 stays.
      setHelp(notice(NU_INSTNOTICE_INSTALLING));
      break;
    case VM_INSTALLMENU_DONE:
      if (m_movie && !m_movie->isLoadingMovie()) m_movie->onDraw();
      setMain(notice(NU_INSTNOTICE_FINISHED));
      break;
    case VM_INSTALLMENU_CANCELCHECK:
      if (m_movie) m_movie->onDraw();
      if (m_credits) m_credits->onDraw();
      // This screen sets the main message each frame, so the retry text has to be chosen here as
      // well, or the cancel question would replace it.
      setMain(m_retrying ? message(NU_INSTMSG_RETRY) : notice(NU_INSTNOTICE_CANCELCHECK));
      break;
    case VM_INSTALLMENU_CANCELLING:
      if (m_movie) m_movie->onDraw();
      setMain(notice(NU_INSTNOTICE_CANCELLING));
      setHelp("");
      break;
    case VM_INSTALLMENU_CANCEL:
      if (m_movie) m_movie->onDraw();
      setMain(notice(NU_INSTNOTICE_CANCELLED));
      setHelp("");
      break;
    case VM_INSTALLMENU_INSTALLERROR:
      setHelp("");
      setMain(message(m_installError));
      break;
    case VM_INSTALLMENU_HDDERROR:
      setHelp("");
      setMain(message(m_hddError));
      break;
    case VM_INSTALLMENU_QUITRETRY:
      setHelp("");
      setMain(notice(NU_INSTNOTICE_FINISHERROR));
      break;
    case VM_INSTALLMENU_PREINSTALLED:
      if (m_movie) m_movie->onDraw();
      setMain(notice(NU_INSTNOTICE_EXISTALREADY));
      break;
    case VM_INSTALLMENU_CLEANINSTALL:
      if (m_movie) m_movie->onDraw();
      setMain(notice(NU_INSTNOTICE_CLEANINSTALL));
      break;
    case VM_INSTALLMENU_FINALCHECK:
      if (m_movie) m_movie->onDraw();
      setMain(notice(m_cleanInstall ? NU_INSTNOTICE_FINALCHECKCLEAN : NU_INSTNOTICE_FINALCHECKOVERWRITE));
      break;
    case VM_INSTALLMENU_POWEROFFSTART: setMain(notice(NU_INSTNOTICE_POWEROFFREADY)); break;
    case VM_INSTALLMENU_ASKDEBUGINSTALL: setMain(notice(NU_INSTNOTICE_ASKDEBUGINSTALL)); break;
    case VM_INSTALLMENU_DEBUGINSTALLDONE: setMain("Done. Please reset."); break;
    default: break;
  }
  return 1;
}

// A second drawing pass for the slides, on the two screens where the installation runs and
// installStep() advances them.
int VmInstaller::onDraw2() {
  if ((m_currentMenu == VM_INSTALLMENU_INSTALLING || m_currentMenu == VM_INSTALLMENU_CANCELCHECK) && m_slideShow)
    m_slideShow->onDraw();
  return 1;
}
