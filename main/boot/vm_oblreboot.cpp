// The platform-return screens' phase machine (vm_oblreboot.h).
#include "main/boot/vm_oblreboot.h"

#include <cstdio>
#include <new>

#include "main/boot/nu_dialogs.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/strings.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/lobby_windows.h"

namespace {
// Opening in openMessage() and closing on REBOOTEND both go by this name, so the two always refer
// to the same window; the padding spaces are part of it.
constexpr const char* kOkWindow = "screens iok     ";
bool key(KEYTYPE k) { return GetKey(63, k, JUST, -1) != 0; }
}  // namespace

const QeRuntimeClass VmOblReboot::classVmOblReboot = {"VmOblReboot", sizeof(VmOblReboot),
                                                      &NuApplication::classNuApplication};
const QeRuntimeClass* VmOblReboot::GetRuntimeClass() const { return &classVmOblReboot; }

VmOblReboot* VmOblReboot::s_instance = nullptr;

VmOblReboot* VmOblReboot::Create() {
  if (!s_instance) s_instance = new VmOblReboot();
  return s_instance;
}

// Deleting null does nothing, so this may be called without an instance. Clearing the pointer
// afterwards lets a later Create() build a fresh one.
void VmOblReboot::Destroy() {
  delete s_instance;
  s_instance = nullptr;
}

VmOblReboot::VmOblReboot() {
  m_opening = new NuOpeningMovie;
  m_movieCredits = new NuMovieCredits;
}

// The OK menu is global and may belong to another application, so it is removed only when its
// m_application is this object. Its draw menu goes first, because the pointer to it is read from
// the menu itself.
VmOblReboot::~VmOblReboot() {
  if (g_nuIOkMenu && static_cast<NuIOkMenu*>(g_nuIOkMenu)->m_application == this) {
    if (g_nuIOkMenu->m_pParentMCD) g_DuMenuMng.DeleteDrawMenu(g_nuIOkMenu->m_pParentMCD);
    delete g_nuIOkMenu;
    g_nuIOkMenu = nullptr;
  }
  delete m_installer;
  delete m_opening;
  delete m_movieCredits;
}

int VmOblReboot::init() {
  // The menu is given MESSAGEEND as its event number. onIdle() never leaves MESSAGE by itself, so
  // that phase lasts until this event arrives through onEvent(). A menu that already exists is
  // kept as it is.
  if (!g_nuIOkMenu) g_nuIOkMenu = new (std::nothrow) NuIOkMenu(this, VM_REBPHASE_MESSAGEEND);
  onEvent(VM_REBPHASE_LOGOSTART);
  return 1;
}

void VmOblReboot::openMessage() {
  qedb.SetScreenCol(128, 128, 128, 128);
  m_frame.unloadShape();
  g_DuMenuMng.CreateDrawMenu(kOkWindow, 1, 0);
}

// Enters a phase and does its one-time setup; onIdle() then decides when to leave it. Numbers
// outside 0 to 21 are ignored, and the result is 1 in every case.
int VmOblReboot::onEvent(int rebootEvent) {
  if (rebootEvent < VM_REBPHASE_LOGOSTART || rebootEvent > VM_REBPHASE_REBOOTEND) return 1;
  // Handled before m_rebootPhase is assigned, so the phase keeps its last value and only
  // m_rebootState tells that the screens are finished.
  if (rebootEvent == VM_REBPHASE_REBOOTEND) {
    g_DuMenuMng.DestroyDrawMenu(kOkWindow);
    m_rebootState = VM_REBSTATE_DONE;
    return 1;
  }
  m_rebootPhase = static_cast<VM_REBPHASE>(rebootEvent);
  switch (m_rebootPhase) {
    case VM_REBPHASE_LOGOSTART:
      m_frame.unloadShape();
      m_frame.loadShape(kLogoFile);
      m_frame.reset();
      m_frame.m_fadingValue = 0;
      m_frame.fadein(5, 64);
      break;
    case VM_REBPHASE_LOGO: m_timer = 0; break;
    // The fade starts from 64, the same level the fade-in was given as its target.
    case VM_REBPHASE_LOGOEND:
    case VM_REBPHASE_TITLEEND:
      m_frame.reset();
      m_frame.m_fadingValue = 64;
      m_frame.fade(5);
      break;
    case VM_REBPHASE_TITLESTART:
      m_frame.unloadShape();
      m_frame.loadShape(kTitleFile);
      // The cursor is requested along with the title picture, and TITLESTART does not end until it
      // has loaded, since the title phases draw it.
      m_cursor.loadData();
      m_frame.reset();
      m_frame.m_fadingValue = 0;
      m_frame.fadein(5, 64);
      break;
    case VM_REBPHASE_TITLE:
      m_timer = 0;
      m_cursorPos = 0;
      break;
    // The cursor row is left alone here: it is 0 when coming from the title, and 2 when coming
    // back from the options, whose exits set it beforehand.
    case VM_REBPHASE_TITLEMENU: m_frame.m_page = 1; break;
    case VM_REBPHASE_OPTIONMENU:
      m_frame.m_page = 2;
      // Puts the cursor on the sound mode now in use; without an opening movie object the stereo
      // row is taken.
      switch (m_opening ? m_opening->m_sound : NU_MOVIESOUND_STEREO) {
        case NU_MOVIESOUND_AC3: m_cursorPos = 0; break;
        case NU_MOVIESOUND_STEREO: m_cursorPos = 1; break;
        case NU_MOVIESOUND_MONO: m_cursorPos = 2; break;
      }
      break;
    // No step in onIdle() leads to GAMEMESSAGESTART or ERRORSTART; a caller enters them by sending
    // the event.
    case VM_REBPHASE_MESSAGESTART:
    case VM_REBPHASE_GAMEMESSAGESTART:
    case VM_REBPHASE_ERRORSTART: openMessage(); break;
    case VM_REBPHASE_MOVIE:
      m_frame.unloadShape();
      if (m_opening) m_opening->initMovie();
      break;
    case VM_REBPHASE_MOVIEFADEOUT:
      m_timer = kMovieFadeFrames;
      if (m_opening) m_opening->startFade();
      break;
    case VM_REBPHASE_MOVIEFADEOUTDONE:
      // The movie is shut down and the frame buffer restored before the next phase loads a picture
      // of its own.
      if (m_opening) {
        m_opening->uninitMovie();
        m_opening->restoreFrameBuffer();
      }
      break;
    case VM_REBPHASE_MOVIECREDITS:
      if (m_opening) {
        m_opening->uninitMovie();
        m_opening->restoreFrameBuffer();
      }
      if (m_movieCredits) m_movieCredits->init();
      break;
    default: break;
  }
  return 1;
}

// The menus' up and down: the row stops at 0 and 2, sounding only when it moves.
void VmOblReboot::upDown() {
  // Up wins when both keys are pressed. The timer, which drives the title drawing, advances only
  // in calls without either key.
  if (key(KEY_UP)) {
    if (m_cursorPos > 0) {
      QeSePlayCursor();
      --m_cursorPos;
    }
  } else if (key(KEY_DOWN)) {
    if (m_cursorPos < 2) {
      QeSePlayCursor();
      ++m_cursorPos;
    }
  } else {
    ++m_timer;
  }
}

// Runs one step of the current phase per call. A transition goes through onEvent(), so the new
// phase's setup is done at once but its own step waits for the next call.
int VmOblReboot::onIdle() {
  switch (m_rebootPhase) {
    case VM_REBPHASE_LOGOSTART:
      if (m_frame.isFadeinDone()) onEvent(VM_REBPHASE_LOGO);
      break;
    case VM_REBPHASE_LOGO:
      // With kLogoFrames at 180, the timer counts up for 180 calls and the 181st starts the fade.
      if (m_timer >= kLogoFrames)
        onEvent(VM_REBPHASE_LOGOEND);
      else
        ++m_timer;
      break;
    case VM_REBPHASE_LOGOEND:
      if (m_frame.isFadeDone()) onEvent(VM_REBPHASE_TITLESTART);
      break;
    case VM_REBPHASE_TITLESTART:
      if (m_frame.isFadeinDone() && m_cursor.isLoaded()) onEvent(VM_REBPHASE_TITLE);
      break;
    case VM_REBPHASE_TITLE:
      if (key(KEY_ANYKEY)) {
        QeSePlayClick();
        onEvent(VM_REBPHASE_TITLEMENU);
      } else if (m_timer >= kTitleIdleFrames) {
        m_playMovie = 1;
        onEvent(VM_REBPHASE_TITLEEND);
      } else {
        ++m_timer;
      }
      break;
    case VM_REBPHASE_TITLEMENU:
      if (key(KEY_OK)) {
        QeSePlayClick();
        if (m_cursorPos == 2) {
          onEvent(VM_REBPHASE_OPTIONMENU);
        } else {
          // Row 1 plays the movie and row 0 goes on to the message. The choice is stored because
          // TITLEEND reads it only after the fade.
          m_playMovie = m_cursorPos == 1 ? 1 : 0;
          onEvent(VM_REBPHASE_TITLEEND);
        }
      } else {
        upDown();
      }
      break;
    case VM_REBPHASE_OPTIONMENU:
      if (key(KEY_OK)) {
        QeSePlayClick();
        if (m_opening)
          m_opening->m_sound = m_cursorPos == 0   ? NU_MOVIESOUND_AC3
                               : m_cursorPos == 1 ? NU_MOVIESOUND_STEREO
                                                  : NU_MOVIESOUND_MONO;
        m_cursorPos = 2;
        onEvent(VM_REBPHASE_TITLEMENU);
      } else if (key(KEY_CANCEL)) {
        QeSePlayCancel();
        m_cursorPos = 2;
        onEvent(VM_REBPHASE_TITLEMENU);
      } else {
        upDown();
      }
      break;
    case VM_REBPHASE_TITLEEND:
      if (m_frame.isFadeDone()) onEvent(m_playMovie == 1 ? VM_REBPHASE_MOVIE : VM_REBPHASE_MESSAGESTART);
      break;
    case VM_REBPHASE_MESSAGESTART: onEvent(VM_REBPHASE_MESSAGE); break;
    // The text is copied again on each call while the message is up. Passing it through "%s" keeps
    // percent signs literal, and text over 511 characters is cut.
    case VM_REBPHASE_MESSAGE: std::snprintf(m_mainMessage, sizeof m_mainMessage, "%s", VmStrGet(24, 2)); break;
    case VM_REBPHASE_MESSAGEEND:
    case VM_REBPHASE_GAMEMESSAGEEND:
    case VM_REBPHASE_ERROREND: onEvent(VM_REBPHASE_REBOOTEND); break;
    case VM_REBPHASE_MOVIE:
      // A key press goes through the fade, while a movie that ends by itself goes straight to the
      // credits. A missing movie object counts as ended.
      if (key(KEY_ANYKEY))
        onEvent(VM_REBPHASE_MOVIEFADEOUT);
      else if (!m_opening || m_opening->isDone())
        onEvent(VM_REBPHASE_MOVIECREDITS);
      break;
    case VM_REBPHASE_MOVIEFADEOUT:
      // Normally both the 60-call countdown must run out and the movie must allow ending; a movie
      // that is done or absent leaves at once.
      if ((m_timer <= 0 && (!m_opening || m_opening->canEnd())) || !m_opening || m_opening->isDone())
        onEvent(VM_REBPHASE_MOVIEFADEOUTDONE);
      else
        --m_timer;
      break;
    case VM_REBPHASE_MOVIEFADEOUTDONE: onEvent(VM_REBPHASE_LOGOSTART); break;
    case VM_REBPHASE_MOVIECREDITS:
      if (m_movieCredits) m_movieCredits->onIdle();
      if (!m_movieCredits || m_movieCredits->getStatus() == NU_MOVIECREDITS_DONE) onEvent(VM_REBPHASE_LOGOSTART);
      break;
    case VM_REBPHASE_GAMEMESSAGESTART: onEvent(VM_REBPHASE_GAMEMESSAGE); break;
    case VM_REBPHASE_GAMEMESSAGE: std::snprintf(m_mainMessage, sizeof m_mainMessage, "%s", VmStrGet(24, 1)); break;
    case VM_REBPHASE_ERRORSTART: onEvent(VM_REBPHASE_ERROR); break;
    case VM_REBPHASE_ERROR: {
      // An error without a text gives an empty message, so no null pointer reaches the formatting.
      const char* text = NuInstallerMessage::GetMessage(m_currentError);
      std::snprintf(m_mainMessage, sizeof m_mainMessage, "%s", text ? text : "");
      break;
    }
    default: break;
  }
  return 1;
}

int VmOblReboot::onDraw() {
  switch (m_rebootPhase) {
    case VM_REBPHASE_LOGOSTART:
    case VM_REBPHASE_LOGO:
    case VM_REBPHASE_LOGOEND:
    case VM_REBPHASE_TITLESTART:
    case VM_REBPHASE_TITLEEND: m_frame.onDraw(128); break;
    case VM_REBPHASE_TITLE:
    case VM_REBPHASE_TITLEMENU:
    case VM_REBPHASE_OPTIONMENU:
      // The timer modulo 50 makes the title picture's value repeat: a timer of 120 passes 20. The
      // cursor gets the full count.
      m_frame.onDraw(m_timer % 50);
      m_frame.onDrawCursor(m_timer, m_cursorPos, &m_cursor);
      break;
    case VM_REBPHASE_MOVIE:
    case VM_REBPHASE_MOVIEFADEOUT:
      if (m_opening) m_opening->onDraw();
      break;
    case VM_REBPHASE_MOVIECREDITS:
      if (m_movieCredits) m_movieCredits->onDraw();
      break;
    // The message and error phases draw nothing here; openMessage() has already unloaded the
    // picture and opened the window.
    default: break;
  }
  return 1;
}
