// The installer's dialogs, its text tables and the text drawing.
#include "main/boot/nu_dialogs.h"

#include <cstdio>
#include <cstring>

#include "main/boot/vm_installer.h"
#include "main/core/app.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/nu_common.h"
#include "main/text/rect.h"
#include "main/text/strings.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"

// ---- Texts ---------------------------------------------------------------------------------

namespace {
// Short tags for the level column of the table below. They live in an unnamed namespace, so names
// this short stay local.
constexpr NU_MSGLEV D = NU_MSGLEV_DEBUG, R = NU_MSGLEV_RELEASE;
}  // namespace

// Each row pairs a level and a message code with a text number on page kNuStringPage. Rows are
// found by code, so their order is free except for the NU_INSTMSG_END row: it stops the search and
// must stay last. The stop test looks at the code, not at the text number, since
// NU_INSTMSG_HDDLOCKED carries -1 too.
const NuInstallerMessage NuInstallerMessage::s_installerMsg[37] = {
    {D, NU_INSTMSG_NONE, 3},           {R, NU_INSTMSG_NOHDD, 4},           {R, NU_INSTMSG_HDDLOCKED, -1},
    {R, NU_INSTMSG_NOTFORMATTED, 6},   {R, NU_INSTMSG_NOTENOUGHSPACE, 7}, {D, NU_INSTMSG_CHECK_UNKNOWN, 8},
    {R, NU_INSTMSG_REMOVEPARTITION, 9}, {R, NU_INSTMSG_CREATEPARTITION, 10}, {R, NU_INSTMSG_FORMATPARTITION, 11},
    {D, NU_INSTMSG_ATTRIBUTE, 12},     {R, NU_INSTMSG_OBLNOTFOUND, 13},    {R, NU_INSTMSG_MOUNT, 14},
    {R, NU_INSTMSG_INITFILE, 15},      {R, NU_INSTMSG_INITFILEREAD, 16},   {R, NU_INSTMSG_SYSDIR, 17},
    {D, NU_INSTMSG_CONFIG, 18},        {D, NU_INSTMSG_OBLCOPY, 19},        {D, NU_INSTMSG_OBLKEY, 20},
    {R, NU_INSTMSG_NOVERSIONONE, 21},  {R, NU_INSTMSG_MISCOPEN, 22},       {D, NU_INSTMSG_MISCTOOLARGE, 23},
    {D, NU_INSTMSG_MISCSIZEWRONG, 24}, {R, NU_INSTMSG_MISCFILEOPEN, 25},   {R, NU_INSTMSG_MISCFILEWRITE, 26},
    {R, NU_INSTMSG_MISCSYNCFAILED, 27}, {D, NU_INSTMSG_MISCDONE, 28},      {R, NU_INSTMSG_SYNC, 29},
    {D, NU_INSTMSG_WORKING, 30},       {D, NU_INSTMSG_DONE, 31},           {R, NU_INSTMSG_DESTFILEOPEN, 32},
    {D, NU_INSTMSG_CORRUPTIMAGE, 33},  {D, NU_INSTMSG_DECOMPRESS, 34},     {R, NU_INSTMSG_DESTFILEWRITE, 35},
    {R, NU_INSTMSG_RETRY, 36},         {D, NU_INSTMSG_CANCELLED, 37},      {D, NU_INSTMSG_LASTFILE, 38},
    {R, NU_INSTMSG_END, -1},
};

// Text numbers need not follow the row order: 51 to 53 sit between 41 and 42. NU_INSTNOTICE_END
// must stay last, as the search runs until it meets that row.
const NuInstallerNotice NuInstallerNotice::s_installerNotice[14] = {
    {NU_INSTNOTICE_NONE, 40},
    {NU_INSTNOTICE_EXISTALREADY, 41},
    {NU_INSTNOTICE_CLEANINSTALL, 51},
    {NU_INSTNOTICE_FINALCHECKCLEAN, 52},
    {NU_INSTNOTICE_FINALCHECKOVERWRITE, 53},
    {NU_INSTNOTICE_INSTALLING, 42},
    {NU_INSTNOTICE_CANCELCHECK, 43},
    {NU_INSTNOTICE_CANCELLING, 44},
    {NU_INSTNOTICE_CANCELLED, 45},
    {NU_INSTNOTICE_FINISHED, 46},
    {NU_INSTNOTICE_FINISHERROR, 47},
    {NU_INSTNOTICE_POWEROFFREADY, 48},
    {NU_INSTNOTICE_ASKDEBUGINSTALL, 49},
    {NU_INSTNOTICE_END, -1},
};

// Linear search, first match wins. A code without a row, and NU_INSTMSG_END itself, give nullptr,
// so callers must allow for no text.
const char* NuInstallerMessage::GetMessage(NU_INSTMSG code) {
  for (const NuInstallerMessage* m = s_installerMsg; m->m_messageNum != NU_INSTMSG_END; ++m)
    if (m->m_messageNum == code) return VmStrGet(kNuStringPage, m->m_message);
  return nullptr;
}

const char* NuInstallerNotice::GetNotice(NU_INSTNOTICE notice) {
  for (const NuInstallerNotice* n = s_installerNotice; n->m_noticeNum != NU_INSTNOTICE_END; ++n)
    if (n->m_noticeNum == notice) return VmStrGet(kNuStringPage, n->m_notice);
  return nullptr;
}

// ---- Drawing -------------------------------------------------------------------------------

void NuNoticeDraw(int mode, int x, int y, const char* string, u32 color) {
  // The mode decides what x means: the left edge for NORMAL and RETURN, the middle of the text for
  // CENTER. CENTER and RETURN skip a null string, while NORMAL hands it on to nuDrawString. An
  // unknown mode draws nothing.
  switch (mode) {
    case NU_NOTICEDRAWMODE_NORMAL: nuDrawString(x, y, string, color); break;
    case NU_NOTICEDRAWMODE_CENTER: NuDrawCenter(x, y, string, color); break;
    case NU_NOTICEDRAWMODE_RETURN: NuDrawReturn(x, y, string, color); break;
    default: break;
  }
}

void NuDrawCenter(int x, int y, const char* string, u32 color) {
  if (!string) return;
  // Integer halving: a text 101 wide centred on 250 starts at 200.
  nuDrawString(x - nuGetStringWidth(string) / 2, y, string, color);
}

// Copies the text piece by piece into a local buffer, because nuDrawString needs each line
// terminated, and moves down 16 per line break. "A\n\nB" puts A at y and B at y + 32.
void NuDrawReturn(int x, int y, const char* string, u32 color) {
  if (!string) return;
  char line[512];
  int n = 0;
  for (const char* p = string;; ++p) {
    if (*p == '\n' || *p == '\0') {
      line[n] = 0;
      // An empty line is still passed on when a line break ends it, but an empty rest after the
      // last break is not drawn.
      if (*p == '\n' || n > 0) nuDrawString(x, y, line, color);
      if (*p == '\0') break;
      y += 16;
      n = 0;
    } else if (n < static_cast<int>(sizeof line) - 1) {
      // A line keeps at most 511 bytes, leaving room for the terminator; the excess is dropped up
      // to the next line break.
      line[n++] = *p;
    }
  }
}

// Despite its name, percent runs to 1000 at completion, as in NuMinutesLeft: 500 gives a scale of
// 1.0 and 1000 gives 2.0.
float NuBarScale(int percent) { return 0.02f * (static_cast<float>(percent) / 10.0f); }
// A linear estimate from 40 minutes, not a measured time. The division truncates, so 24 still
// gives 40, 25 gives 39, 999 gives 1, and 0 appears only at 1000.
int NuMinutesLeft(int percent) { return 40 - percent * 40 / 1000; }

// Text position relative to the window's current place, so the text follows the window: left 300,
// top 100 gives 70, 104. Without a window or its control data the default position is returned.
NuMessagePosition NuMessageAt(CDuMenuPrimitive* window) {
  NuMessagePosition at;
  if (!window || !window->m_pParentMCD) return at;
  DURECT r;
  window->m_pParentMCD->GetWindowLocate(r);
  at.x = r.left - 230;
  at.y = r.top + 4;
  return at;
}

// Gates the key handlers: presses are ignored while the frame's m_NeckTime is above zero. A window
// without a frame counts as opened. True also guarantees that m_pParentMCD is set, which
// NuIYesNoMenu::OnKeyDown relies on.
bool NuWindowOpened(CDuMenuPrimitive* window) {
  if (!window || !window->m_pParentMCD) return false;
  CDuDrawCtrlFrame* f = window->m_pParentMCD->GetDrawCtrlFrame();
  return !f || f->m_NeckTime <= 0;
}

namespace {

void drawMain(CDuMenuPrimitive* window, const char* text) {
  if (!window->m_pParentMCD) return;
  NuMessagePosition at = NuMessageAt(window);
  NuNoticeDraw(NU_NOTICEDRAWMODE_RETURN, at.x, at.y, text, kNuDialogColour);
}

// A true argument switches that sound off; false leaves the current setting alone rather than
// switching it on.
void silence(CDuMenuPrimitive* window, bool cursor, bool cancel, bool ok) {
  CDuMenuCtrlData* c = window->m_pParentMCD;
  if (!c) return;
  if (cursor) c->m_EnableSeCursol = 0;
  if (cancel) c->m_EnableSeCancel = 0;
  if (ok) c->m_EnableSeOk = 0;
}

}  // namespace

// ---- The dialogs ----------------------------------------------------------------------------

void NuIHelpMenu::OnDrawPrimitive() {
  if (!m_pParentMCD || !m_installer) return;
  NuNoticeDraw(NU_NOTICEDRAWMODE_CENTER, 250, 385, m_installer->m_installMessage, kNuDialogColour);
}

void NuIBarMenu::OnDrawPrimitive() {
  if (!m_installer) return;
  // Only Japanese and English have a bar shape here; in another language the name is null and no
  // bar is drawn.
  const char* name = app.lang_kind == LANGUAGE_JAPANESE  ? "menu    installp"
                     : app.lang_kind == LANGUAGE_ENGLISH ? "menu    installu"
                                                          : nullptr;
  QeYshRes* res = name ? FindMenuShapeFile(name) : nullptr;
  QeMenuShapeFile* file = res ? QeShapeFile(res) : nullptr;
  QeMenuShape* bar = file ? (*file)[93] : nullptr;
  // Progress changes only the first scale factor; the second stays at 1.0.
  if (bar) bar->ExtraDraw(135, 320, NuBarScale(m_installer->m_percent), 1.0f, kNuDialogColour, 0, 0, 0);
}

void NuIWindowMenu::OnInitialUpdatePrimitive() {
  silence(this, true, true, true);
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 1;
}

void NuIWindowMenu::OnDrawPrimitive() {
  if (!m_installer) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d min", NuMinutesLeft(m_installer->m_percent));
  nuDrawString(430, 352, text, kNuDialogColour);
}

void NuIWindowMenu::OnKeyDown(short onKeys, short buttonNum) {
  // Only button 1 raises the event; other buttons do nothing, not even a click.
  if (onKeys != 5 || !NuWindowOpened(this) || buttonNum != 1 || !m_installer) return;
  QeSePlayClick();
  m_installer->onEvent(18);
}

void NuIOkMenu::OnInitialUpdatePrimitive() { silence(this, true, true, true); }

void NuIOkMenu::OnDrawPrimitive() {
  if (m_application) drawMain(this, m_application->getMainMessage());
}

void NuIOkMenu::OnKeyDown(short onKeys, short) {
  if (onKeys != 5 || !NuWindowOpened(this) || !m_application) return;
  QeSePlayClick();
  // The event comes from m_ackEvent, so one dialog class can acknowledge different steps; it must
  // be set before the key press.
  m_application->onEvent(m_ackEvent);
}

void NuIStopMenu::OnInitialUpdatePrimitive() { silence(this, false, true, true); }

void NuIStopMenu::OnDrawPrimitive() {
  if (m_installer) drawMain(this, m_installer->getMainMessage());
}

void NuIStopMenu::OnKeyDown(short onKeys, short) {
  if (onKeys != 5 || !NuWindowOpened(this) || !m_installer) return;
  QeSePlayClick();
  m_installer->onEvent(29);
}

void NuIWarnMenu::OnInitialUpdatePrimitive() { silence(this, true, true, true); }

void NuIWarnMenu::OnDrawPrimitive() {
  if (m_installer) drawMain(this, m_installer->getMainMessage());
}

void NuIYesNoMenu::OnInitialUpdatePrimitive() {
  silence(this, false, true, true);
  if (!m_pParentMCD || !m_installer) return;
  // m_currentMenu must already name this question when the window initialises, as the starting
  // choice is set here. The two excluded questions keep the default cursor.
  if (m_installer->m_currentMenu != VM_INSTALLMENU_CLEANINSTALL &&
      m_installer->m_currentMenu != VM_INSTALLMENU_ASKDEBUGINSTALL)
    m_pParentMCD->SetCursolNoSelect(2);
}

void NuIYesNoMenu::OnDrawPrimitive() {
  if (!m_pParentMCD || !m_installer) return;
  char text[1024];
  std::snprintf(text, sizeof text, "%s", m_installer->getMainMessage());
  drawMain(this, text);
}

// Turns the button into an installer event for the current question. Anything but button 1 counts
// as the second choice: in CANCELCHECK, button 1 gives 20 and button 2 gives 19. Unlisted menus,
// or no installer, use 12 and 23.
int NuIYesNoMenu::answer(short button) const {
  const bool first = button == 1;
  switch (m_installer ? m_installer->m_currentMenu : VM_INSTALLMENU_TITLE) {
    case VM_INSTALLMENU_FINALCHECK: return first ? 12 : 27;
    case VM_INSTALLMENU_CLEANINSTALL: return first ? 14 : 13;
    case VM_INSTALLMENU_PREINSTALLED: return first ? 28 : 23;
    case VM_INSTALLMENU_CANCELCHECK: return first ? 20 : 19;
    case VM_INSTALLMENU_ASKDEBUGINSTALL: return first ? 35 : 4;
    default: return first ? 12 : 23;
  }
}

void NuIYesNoMenu::OnKeyDown(short onKeys, short buttonNum) {
  if (onKeys != 5 || !NuWindowOpened(this) || !m_installer) return;
  // Taken before onEvent runs, since handling the event may change m_currentMenu and with it the
  // meaning of the button.
  const int event = answer(buttonNum);
  // The window is taken down before the event is handled. This object must outlive that call,
  // because m_installer is read afterwards.
  g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  m_installer->onEvent(event);
  QeSePlayClick();
}

// Only the cancel sound goes; cursor and OK sounds keep their settings, unlike in the other
// dialogs.
void NuIReturnMenu::OnInitialUpdatePrimitive() { silence(this, false, true, false); }

void NuIReturnMenu::OnDrawPrimitive() {
  if (m_installer) drawMain(this, m_installer->getMainMessage());
}
