/*
 * Draws and drives two menus, the lobby's with four items and the title's with three, through one
 * shared key hook. LobbyMenuProc opens the lobby window and yields while the hook changes
 * m_select; an accepted OK sets m_IsEnd to 1, which ends the wait and makes m_select the result
 * the lobby task acts on. The draw hook reads the same fields to pick each item's shape, tint and
 * blur. Items count from 0 here but from 1 in the window, hence the many +1 and -1 steps.
 */
#include "main/windows/lobby/lobby_menu.h"

#include <cstdio>

#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/ro_codec.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"
#include "main/ui/ro_common.h"
#include "main/windows/lobby/char_info.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/net_phase.h"
#include "main/windows/lobby/patch.h"

CEfLobbyMenu* g_pEfLobbyMenu = nullptr;
CEfTopMenu* g_pEfTopMenu = nullptr;

// Shape numbers counted from 1, one for each item: the first table serves items whose m_button is
// 1, the second the rest. The last entry is equal in both, so the fourth item looks the same
// either way.
const u8 shapecnvtbl1[4] = {0x7F, 0x81, 0x83, 0x85};
const u8 shapecnvtbl2[4] = {0x80, 0x82, 0x84, 0x85};

namespace {

constexpr char kLobbyShapes[] = "menu    lobbyps2";
constexpr int kItems = 4;
constexpr int kLobbyHelp = 12, kTopHelp = 7;
constexpr int kHelpLineMode = 2;
constexpr int kOpenFrames = 10;
constexpr u32 kChosenTint = 0x80805020u;
constexpr int kBlurFrames = 9;
constexpr int kVersionX = 370, kVersionY = 364;
constexpr int kYearX = 86, kYearY = 320;
constexpr int kShapeDigit0 = 142, kShapeComma = 152, kShapeDash = 153, kShapeMark = 141;
constexpr int kYearSpace = 4;
constexpr int kMarkX = 202, kMarkY = 262;
constexpr u32 kExpansionMark = 2;  // bit 1 of the expansion words
constexpr int kFadeMusic = 30;
constexpr int kYearDash = 2004;  // from this year on the notice is a dash
constexpr int kKeyQueryLevel = 0x3E;
constexpr u32 kTopBackdrop = 0x50808080u, kTopPicture = 0xF0808080u;

QeMenuShapeFile* lobbyShapes() { return QeShapeFile(FindMenuShapeFile(kLobbyShapes)); }

void setHelp(int helpno) {
  if (g_pEfPatchSub4) g_pEfPatchSub4->m_helpno = helpno;
}

// The menus' shared key hook: `items` items whose help numbers start at `help`, cancel moving
// the cursor to `leave`, and the item `always` (-1: none) chosen whatever its m_button says.
struct MenuKeys {
  int items, help, leave, always;
};
// Works on the window's own select and isEnd by reference, so setting isEnd here is what releases
// the procedure waiting on it.
void menuKey(const MenuKeys& k, CDuMenuCtrlData* w, short onKey, short buttonNo, const int* button, int& select,
             int& isEnd) {
  // Once OK was accepted further keys are ignored, so the choice cannot change before the caller
  // reads it.
  if (isEnd == 1) return;
  switch (onKey) {
    case kEfKeyDown:
    case kEfKeyUp:
    case kEfKeyPlaced:
      // A button number outside the items leaves the cursor where it was. In the lobby menu button
      // 3 gives select 2 and help number 14.
      if (buttonNo >= 1 && buttonNo <= k.items) select = buttonNo - 1;
      setHelp(select + k.help);
      eflocal::cursor();
      break;
    case kEfKeyOk:
      // The range is tested before button is indexed. An item whose entry is 0 only beeps, unless
      // it is the `always` item.
      if ((select >= 0 && select < k.items && button[select]) || select == k.always) {
        isEnd = 1;
        eflocal::waiting(w);
        eflocal::click();
      } else {
        eflocal::beep();
      }
      break;
    case kEfKeyCancel:
      // Cancel only moves the cursor to the last item; OK chooses it.
      select = k.leave;
      setHelp(k.leave + k.help);
      if (w) {
        // The window's cursor and the mouse follow, so they agree with select; in the title menu
        // item 2 is button 3.
        w->SetCursolNoSelect(static_cast<short>(k.leave + 1));
        DuMouseRequestJumpWindow(w);
      }
      eflocal::cursor();
      break;
    default:
      break;
  }
}

}  // namespace

void EfYearNotice(int year, char (&out)[16]) {
  // 2003 gives ",  2003" and 2004 gives "- 2004". The drawing code has shapes for just these
  // characters and treats the rest as gaps.
  std::snprintf(out, sizeof out, year >= kYearDash ? "- %d" : ",  %d", year);
}

int LobbyMenuProc() {
  CEfLobbyMenu* m = g_pEfLobbyMenu;
  // Without the menu object the answer is to leave, which the lobby task turns into its failure
  // end.
  if (!m) return kEfLobbyLeave;
  if (g_pEfPatchSub4) g_pEfPatchSub4->m_mode = kHelpLineMode;
  // m_select is not reset, so the menu opens on the item chosen last time and the help line has to
  // match it.
  setHelp(m->m_select + kLobbyHelp);
  EfLoadCharInfo();
  // Must be cleared before the window opens: a 1 left from the last run would make the key hook
  // ignore every key and end the wait after one frame.
  m->m_IsEnd = 0;
  const bool opened = g_DuMenuMng.CreateDrawMenu(kEfLobbyMenuId, 1, 0) != nullptr;
  EfWaitFrames(kOpenFrames);
  effdi();
  // A negative state is shown as an error and returned as -2, which ends the lobby. This way out
  // also calls effdo, to match effdi above.
  if (_EfGetOblIrcStts() < 0) {
    EfErrorConst(_EfGetOblIrcStts());
    effdo();
    g_DuMenuMng.DestroyDrawMenu(kEfLobbyMenuId);
    return -2;
  }
  if (opened) {
    _EfIdleLoop(&m->m_IsEnd);
  } else {
    // A window that did not open is waited for one frame, and the kept m_select is returned as if
    // confirmed.
    _EfIdleLoop(nullptr);
  }
  const int r = m->m_select;
  if (r == kEfLobbyCreate) QeMusicServer::FadeOut(kFadeMusic);
  effdo();
  g_DuMenuMng.DestroyDrawMenu(kEfLobbyMenuId);
  return r;
}

// ---- The lobby menu ----------------------------------------------------------------------------

void CEfLobbyMenu::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  if (!m_pParentMCD) return;
  // The window's own button drawing is switched off because OnDrawPrimitive draws the four items
  // itself.
  for (short n = 1; n <= kItems; ++n) m_pParentMCD->DisableDrawButton(n, 0);
}

void CEfLobbyMenu::OnUpdatePrimitive() {
  // Sets the window's cursor from m_select at each update, so m_select stays the one that counts.
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select + 1));
}

void CEfLobbyMenu::OnKeyDown(short onKey, short buttonNo) {
  // "Create" can always be chosen.
  menuKey({kItems, kLobbyHelp, kEfLobbyLeave, kEfLobbyCreate}, m_pParentMCD, onKey, buttonNo, m_button, m_select,
          m_IsEnd);
}

void CEfLobbyMenu::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  const char* version = g_vmFileManager ? g_vmFileManager->getVersionString() : nullptr;
  if (version && *version) {
    char text[80];
    std::snprintf(text, sizeof text, "ver.%s", version);
    RoDrawString(kVersionX, kVersionY, text, kEfNeutral);
  }
  QeMenuShapeFile* file = lobbyShapes();
  // Without the shape file only the version text, drawn above, appears.
  if (!file) return;

  // The year notice, the next year while the main-menu key is held.
  int year = RoGetYear();
  if (GetKey(kKeyQueryLevel, KEY_MAINMENU, REPT, -1)) ++year;
  char notice[16];
  EfYearNotice(year, notice);
  int x = kYearX;
  for (const char* p = notice; *p; ++p) {
    // -1 marks a character without a shape, which only moves x on by 4 pixels. The digit 7 becomes
    // shape 149, and x then grows by that shape's own width.
    int shape = -1;
    if (*p >= '0' && *p <= '9') shape = kShapeDigit0 + (*p - '0');
    else if (*p == ',') shape = kShapeComma;
    else if (*p == '-') shape = kShapeDash;
    if (shape < 0) {
      x += kYearSpace;
      continue;
    }
    if (QeMenuShape* s = (*file)[static_cast<u32>(shape)]) {
      s->Draw(x, kYearY, kEfNeutral, 0, 0);
      x += s->GetWidth();
    }
  }

  for (int i = 0; i < kItems; ++i) {
    DURECT r;
    m_pParentMCD->GetButtonLocate(r, i + 1);
    // The tables count from 1 and the file from 0: the first item with m_button 1 gives 0x7F - 1,
    // index 126.
    const int number = (m_button[i] == 1 ? shapecnvtbl1[i] : shapecnvtbl2[i]) - 1;
    auto* shape = static_cast<CShape*>((*file)[static_cast<u32>(number)]);
    if (!shape) continue;
    // Three looks: neutral for the other items, tinted under the cursor, and blurred once the
    // choice was confirmed.
    if (i != m_select) {
      shape->ExtraDraw(r.left, r.top, 1.0f, 1.0f, kEfNeutral, 0, 0, 0);
    } else if (m_IsEnd == 1) {
      m_pParentMCD->Blur4Draw(shape, static_cast<short>(r.left), static_cast<short>(r.top), kBlurFrames,
                              m_pParentMCD->m_ActiveButtonNeckTime);
    } else {
      shape->ExtraDraw(r.left, r.top, 1.0f, 1.0f, kChosenTint, 0, 0, 0);
    }
  }

  // The expansion's mark: present on the console and registered for the account.
  if ((app.exist_expansion_id & kExpansionMark) && (app.exist_expansion_disk & kExpansionMark)) {
    float kx = 1.0f, ky = 1.0f;
    // Only the position is scaled, not the mark's size: with kx at 1.25, x 202 becomes 252 after
    // truncation.
    g_DuMenuMng.GetZurCoefficient512to640(kx, ky);
    if (QeMenuShape* mark = (*file)[kShapeMark])
      mark->ExtraDraw(static_cast<int>(kMarkX * kx), static_cast<int>(kMarkY * ky), 1.0f, 1.0f, kEfNeutral, 0, 0, 0);
  }
}

// ---- The title menu ----------------------------------------------------------------------------

void CEfTopMenu::OnInitialUpdatePrimitive() {
  // The frame is not drawn by the window, because OnDrawPrimitive draws its picture scaled to the
  // screen.
  if (m_pParentMCD) m_pParentMCD->m_EnableWindowDraw = 0;
}

void CEfTopMenu::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select + 1));
}

void CEfTopMenu::OnKeyDown(short onKey, short buttonNo) {
  constexpr int kTopItems = 3, kTopLeave = 2;
  // With -1 no item skips the m_button test, unlike "Create" in the lobby menu.
  menuKey({kTopItems, kTopHelp, kTopLeave, -1}, m_pParentMCD, onKey, buttonNo, m_button, m_select, m_IsEnd);
}

void CEfTopMenu::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  const int w = eflocal::screenWidth(), h = eflocal::screenHeight();
  // The picture is scaled from 1024 x 768. A width of 640 uses 0.625 both ways, which keeps the
  // proportions whatever the height; a 512 x 448 screen gets 0.5 and about 0.583.
  const float sx = w == 640 ? 0.625f : static_cast<float>(w) / 1024.0f;
  const float sy = w == 640 ? 0.625f : static_cast<float>(h) / 768.0f;
  ObWindow backdrop;
  // 30 pixels larger than the screen and drawn from -15, so the backdrop's edges lie 15 pixels
  // outside on each side.
  backdrop.Create(static_cast<unsigned>(w + 30), static_cast<unsigned>(h + 30));
  backdrop.Draw(-15, -15, 1.0f, 1.0f, kTopBackdrop, 0, 0);
  CDuDrawCtrlFrame* frame = m_pParentMCD->GetDrawCtrlFrame();
  if (frame && frame->m_pShape)
    frame->m_pShape->ExtraDraw(frame->m_LocX, frame->m_LocY, sx, sy, kTopPicture, 0, 0, 0);
}
