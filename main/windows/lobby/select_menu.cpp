/*
 * Runs the character select and character delete screens, which share one window object and its
 * sixteen-entry list. Key and per-frame handlers record a choice in m_select and the flags beside
 * it, then set m_IsEnd. The procedures wait in an idle loop on m_IsEnd, act on the chosen entry,
 * and either leave or call resume to let the window take keys again. SelectMenuChrInit has to run
 * before the window is opened and SelectMenuChrEnd on the way out, since the entries own the
 * figures standing on the stage. The drawing code reads the same list for the buttons, the
 * counters and the information panel.
 */
#include "main/windows/lobby/select_menu.h"

#include <cstdio>
#include <cstring>

#include "main/actor/actor.h"
#include "main/core/app.h"
#include "main/core/util.h"
#include "main/core/diag.h"
#include "main/faq/faq.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/sys/kv_services.h"
#include "main/render/menu_shape.h"
#include "main/text/settings.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/lobby/char_make.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/net_phase.h"
#include "main/windows/lobby/patch.h"
#include "main/windows/lobby/user_backup.h"

CEfSelectMenu* g_pEfSelectMenu = nullptr;
CEfDeleteMenu* g_pEfDeleteMenu = nullptr;

// The entries are zeroed bytewise, so a pActor still held would be dropped without being deleted.
// Figures have to go through SelectMenuChrEnd before the list is emptied.
void CEfSelectMenu::clearList() {
  std::memset(static_cast<void*>(m_form), 0, sizeof m_form);
  m_select = m_oldselect = m_oldselect2 = m_IsEnd = 0;
  m_totalcontents = m_usedcontents = m_gmtransf = 0;
  m_userfile = m_backupfile = m_resumefile = 0;
}

namespace {

constexpr char kLobbyShapes[] = "menu    lobbyps2";
constexpr short kKeyOption = 8;
constexpr int kRetryFrames = 150;
constexpr int kHelpSelect = 17, kHelpDelete = 18, kHelpRename = 24, kHelpLineMode = 2;
constexpr int kMsgRename = 5, kMsgUserDelete = 10, kMsgBackup = 11, kMsgRestore = 12, kMsgDelete = 4;
constexpr int kErrDisabled = 116, kErrShortName = 110, kErrLost = 331;
constexpr int kErrTaken = 313, kErrRefused = 322;
constexpr int kOpRename = 5, kOpMove = 6, kOpDelete = 2;
constexpr int kNameMinimum = 3;
constexpr int kInfoNameWidth = 97;
constexpr int kInfoRow = 18, kInfoLabelX = 16, kInfoValueX = 60;
constexpr u32 kDisabledColour = 0x80505050u, kRenameColour = 0x807F7F00u;
constexpr unsigned kKeyLevelAll = 63;

// Guards the list index: m_select is -1 after a cancel, and a cursor or button number of 0 also
// becomes -1 once it is turned into an index.
bool entryOk(int i) { return i >= 0 && i < kEfSlots; }

void help(int n) {
  if (g_pEfPatchSub4) g_pEfPatchSub4->m_helpno = n;
}

// Two-byte characters stay whole when a text is cut.
int charLen(const char* p) {
  // A lead byte directly before the terminator counts as one, so a caller stepping by this length
  // cannot jump past the end of the string.
  const u8 c = static_cast<u8>(*p);
  return ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && p[1] ? 2 : 1;
}

// Measures the first n bytes through a terminated copy. Prefixes over 63 bytes are measured as 63,
// so callers should keep names shorter than that.
int width(const char* text, int n) {
  char buf[64];
  if (n >= static_cast<int>(sizeof buf)) n = sizeof buf - 1;
  std::memcpy(buf, text, static_cast<std::size_t>(n));
  buf[n] = 0;
  return RoGetStringWidth(buf);
}

// The window back to choosing after a branch that does not exit.
void resume(CEfSelectMenu* s) {
  // OnKeyDown drops keys while m_IsEnd is 1, so without this reset the window would stay deaf
  // after a dialog and the next idle loop would see the old choice as a new one.
  s->m_IsEnd = 0;
  if (s->m_pParentMCD) {
    s->m_pParentMCD->m_IsWaiting = 0;
    g_DuMenuMng.ActiveDrawMenu(s->m_pParentMCD, 0);
  }
}

// The yes/no dialog prepared and answered: 0 yes.
int askYesNo(int mode, int msg, const char* name) {
  // The dialog object is shared, so the fields are set afresh before opening. m_select starts at
  // 1, and a missing dialog or a failed opening also gives 1, so trouble counts as "no" and never
  // as consent.
  CEfYesNoMenu* y = g_pEfYesNoMenu;
  if (!y) return 1;
  y->m_IsEnd = 0;
  y->m_mode = mode;
  y->m_cursorix = 0;
  y->m_msg = msg;
  y->m_select = 1;
  y->m_loadidx = -1;
  y->m_loadname[0] = 0;
  y->m_loadtime[0] = 0;
  std::snprintf(y->m_string, sizeof y->m_string, "%s", name);
  eflocal::click();
  if (!EfOpenAndWait(kEfYesNoMenuId, &y->m_IsEnd)) return 1;
  return y->m_select;
}

void userFiles(const SelectMenuCnvForm& e, int msg, char backup) {
  const int yes = askYesNo(1, msg, e.name);
  if (yes != 0) return;
  // The dialog's cursor row is the backup slot, read after the answer because askYesNo resets the
  // cursor to 0 when it prepares the dialog.
  const int slot = g_pEfYesNoMenu->m_cursorix;
  char name[16];
  std::memcpy(name, e.name, sizeof name);
  const int r = UserFileBackupExec(g_pNtSys->getTZVMID(static_cast<unsigned>(e.bindno)), slot, backup, name);
  if (backup) EfOkMenuConst(VmStrGet(8, r < 0 ? 212 : 211));
  else EfOkMenuConst(VmStrGet(8, r < 0 ? 214 : 213));
}

void deleteUserFiles(const SelectMenuCnvForm& e) {
  if (askYesNo(0, kMsgUserDelete, e.name) != 0) return;
  // Without a file manager the result is -1, which the player sees as the same failure message as
  // a deletion that went wrong.
  const int r = g_vmFileManager ? g_vmFileManager->deleteUserDirectory(g_pNtSys->getTZVMID(static_cast<unsigned>(e.bindno))) : -1;
  EfOkMenuConst(VmStrGet(8, r < 0 ? 216 : 215));
}

// 0 moved, -2 failure, else back to the list.
int worldMove(const SelectMenuCnvForm& e) {
  CEfYesNoMenu* y = g_pEfYesNoMenu;
  if (!y) return -1;
  y->init2(g_pNtSys->getWorldName(static_cast<unsigned>(e.bindno)));
  if (!EfOpenAndWait(kEfYesNoMenuId, &y->m_IsEnd) || y->m_select != 0) return -1;
  // The list scrolls, so the row is the page's first index plus the cursor: page index 8 with the
  // cursor on 3 is world row 11. The range check has to come before worldlist is indexed.
  const int row = y->m_pageix + y->m_cursorix;
  if (row < 0 || row >= CEfYesNoMenu::kWorlds) return -1;
  g_pNtSys->setGMWorldNo(y->m_worldlist[row].no);
  // The world number is stored before the phase starts. Results other than 0 and -2 are folded
  // into -1, which SelectMenuProc treats as a return to the list.
  const int r = EfNetLoginPhase(0, 1, 0, kOpMove, e.bindno);
  return r == 0 ? 0 : r == -2 ? -2 : -1;
}

// The rename's remembered refusal: the name the lobby refused and its code.
struct Refusal {
  char name[256];
  int code;
};

// 1 play, -2 failure, else back to the list.
int rename(CEfSelectMenu* s, const SelectMenuCnvForm& e, Refusal& refused) {
  CEfNameMenu* n = g_pEfNameMenu;
  if (!n) return -1;
  // The entry counts races from 1 while the race menu counts from 0, so race 3 preselects 2. A
  // race of 0 is held at 0 instead of becoming -1.
  const int race = e.race - 1 < 0 ? 0 : e.race - 1;
  if (g_pEfRaceMenu) g_pEfRaceMenu->m_select = race;
  if (g_pEfFaceMenu) g_pEfFaceMenu->m_select = e.face;
  QeHostNote("rename race %d\n", race);
  QeHostNote("rename face %d\n", e.face);
  EfOkMenuConst(VmStrGet(8, 210));
  n->m_IsEnd = n->m_direction = n->m_timer = 0;
  help(kHelpRename);
  const bool opened = g_DuMenuMng.CreateDrawMenu(kEfNameMenuId, 1, 0) != nullptr;
  for (;;) {
    // Text input is switched off and attached again on each pass, so the name field has the input
    // after the confirmation dialog has been up.
    if (g_vmTextInputManager) {
      g_vmTextInputManager->textInputManagerOff();
      if (n->m_nameContext) g_vmTextInputManager->textInputManagerOn(n->m_nameContext);
    }
    if (!opened) {
      _EfIdleLoop(nullptr);
      // With no name window there is nothing to confirm, so direction 0 takes the same path as a
      // cancelled entry.
      n->m_direction = 0;
      break;
    }
    _EfIdleLoop(&n->m_IsEnd);
    // A cancelled entry leaves without asking. Otherwise the typed name is put to the player, and
    // the answer 1 goes round again with the window reopened for input.
    if (n->m_direction <= 0 || EfYesNoMenuConst2(kMsgRename, 0, n->m_name) != 1) break;
    n->m_IsEnd = 0;
    if (n->m_pParentMCD) n->m_pParentMCD->m_IsWaiting = 0;
  }
  g_DuMenuMng.DestroyDrawMenu(kEfNameMenuId);
  help(kHelpSelect);
  if (n->m_direction <= 0) return -1;
  // The length is in bytes, so a name of two single-byte characters is turned down while one
  // two-byte character plus a single-byte one passes.
  if (std::strlen(n->m_name) < kNameMinimum) {
    EfErrorConst(kErrShortName);
    return -1;
  }
  // A name the lobby has already refused is answered from memory with the same code, without
  // running the network phase again.
  if (std::strcmp(n->m_name, refused.name) == 0) {
    EfErrorConst(refused.code);
    return -1;
  }
  // The selection is saved across the network phase, because the caller still needs m_select to
  // name the entry that is to be played.
  const int keep = s->m_select;
  char old[256];
  // The old name is copied into a local buffer, since the slot is overwritten on the next line and
  // a failed phase must be able to put it back.
  std::snprintf(old, sizeof old, "%s", g_pNtSys->getChrName(static_cast<unsigned>(e.bindno)));
  g_pNtSys->setChrName(static_cast<unsigned>(e.bindno), n->m_name);
  const int r = EfNetLoginPhase(0, 1, 0, kOpRename, e.bindno);
  s->m_select = keep;
  if (r >= 0) return 1;
  // The restore comes before the failure is sorted out, so the slot carries its old name again on
  // each of the failing returns below.
  g_pNtSys->setChrName(static_cast<unsigned>(e.bindno), old);
  const int err = g_pNtSys->getLastError();
  if (r == -2 || err == kErrLost) return -2;
  // These two codes alone are remembered. Other failures leave the record as it was, so the same
  // name can be sent again.
  if (err == kErrTaken || err == kErrRefused) {
    std::snprintf(refused.name, sizeof refused.name, "%s", n->m_name);
    refused.code = err;
  }
  return -1;
}

// The fields are cleared before the window is destroyed because the parent control is reached
// through s. With clear false, m_select survives for whoever goes on with the chosen entry.
void closeSelect(CEfSelectMenu* s, bool clear) {
  if (clear) {
    s->m_select = 0;
    s->m_IsEnd = 0;
    if (s->m_pParentMCD) s->m_pParentMCD->m_IsWaiting = 0;
  }
  g_DuMenuMng.DestroyDrawMenu(kEfSelectMenuId);
}

// The platform status word, shown and taken as the failure when negative.
bool statusLost() {
  // A negative status doubles as the error number given to the dialog, and both procedures then
  // leave with -2.
  const int st = _EfGetOblIrcStts();
  if (st >= 0) return false;
  EfErrorConst(st);
  return true;
}

}  // namespace

// ---- Drawing helpers ---------------------------------------------------------------------------

int EfSplitInfoName(const char* name) {
  // The cut moves by whole characters and stops before the prefix reaches 97 pixels. If each byte
  // were 8 pixels wide, a 15-byte name would be cut after 12 bytes, at 96 pixels. A first
  // character that is already too wide gives 0.
  const int n = static_cast<int>(std::strlen(name));
  if (width(name, n) < kInfoNameWidth) return n;
  int cut = 0;
  while (cut < n) {
    const int next = cut + charLen(name + cut);
    if (width(name, next) >= kInfoNameWidth) break;
    cut = next;
  }
  return cut;
}

// The buffer size rests on the limit of 24: a two-byte character starting at 23 ends at 25, and
// three dots and the terminator make 29 of the 32 bytes. The dots are not counted against w.
void EfCutButtonName(const char* name, int w, char (&out)[32]) {
  const int n = static_cast<int>(std::strlen(name));
  int cut = 0;
  while (cut < n && cut < 24) {
    const int next = cut + charLen(name + cut);
    if (width(name, next) > w) break;
    cut = next;
  }
  std::memcpy(out, name, static_cast<std::size_t>(cut));
  out[cut] = 0;
  if (cut < n) std::strcat(out, "...");
}

// The singular is used for exactly 1; zero takes the plural form.
void EfFreeSlotsText(int free, char (&out)[64]) {
  std::snprintf(out, sizeof out,
                free == 1 ? "(%d more character can be made.)" : "(%d more characters can be made.)", free);
}

// ---- The select window -------------------------------------------------------------------------

void CEfSelectMenu::OnInitialUpdatePrimitive() {
  // Starting m_oldselect at 0 agrees with SelectMenuChrInit, which leaves the camera at rest on
  // entry 0.
  m_idlecnt = m_select = m_oldselect = m_oldselect2 = 0;
  eflocal::openQuiet(m_pParentMCD);
}

void CEfSelectMenu::OnUpdatePrimitive() {
  if (!m_pParentMCD) return;
  // The control's buttons count from 1 and the list from 0, hence the added 1 here and the
  // subtraction in OnKeyDown.
  m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select + 1));
  m_pParentMCD->RepositionCursol(static_cast<short>(m_select + 1));
}

void CEfSelectMenu::OnKeyDown(short onKey, short buttonNo) {
  if (m_IsEnd == 1) return;
  m_idlecnt = 0;
  // Cleared on each key that is taken, so the move request holds just for the press of the option
  // key, which sets it again before sharing the confirm path.
  m_gmtransf = 0;
  switch (onKey) {
    case kEfKeyDown:
    case kEfKeyUp:
    case kEfKeyRight:
    case kEfKeyLeft:
    case kEfKeyPlaced:
      if (!entryOk(buttonNo - 1)) return;
      m_select = buttonNo - 1;
      // m_oldselect2 remembers the last entry for the sound, while m_oldselect belongs to the
      // camera and is changed by StartCamMove. Keeping them apart lets the cursor sound on empty
      // entries that the camera does not visit.
      if (m_select != m_oldselect2) eflocal::cursor();
      m_oldselect2 = m_select;
      if (m_form[m_select].pActor) StartCamMove(0);
      return;
    case kKeyOption:
      m_gmtransf = 1;
      [[fallthrough]];
    case kEfKeyOk:
      if (!entryOk(buttonNo - 1)) {
        eflocal::beep();
        return;
      }
      m_select = buttonNo - 1;
      // An empty entry beeps and leaves m_IsEnd at 0, so the procedure keeps waiting.
      if (m_form[m_select].enable) {
        eflocal::click();
        m_IsEnd = 1;
        eflocal::waiting(m_pParentMCD);
      } else {
        eflocal::beep();
      }
      return;
    case kEfKeyCancel:
      m_IsEnd = 1;
      eflocal::waiting(m_pParentMCD);
      // The value -1 is what both procedures read as leaving for the lobby menu.
      m_select = -1;
      eflocal::cancel();
      return;
    default:
      return;
  }
}

void CEfSelectMenu::OnDrawCalc(char) {
  // With g_userfile at 0, as in the delete screen, the file keys are not polled at all.
  if (!g_userfile || !m_pParentMCD) return;
  const int at = m_pParentMCD->m_CursolNum - 1;
  // A held key chooses the entry under the cursor when it holds a character.
  auto choose = [&] {
    m_select = at;
    if (entryOk(at) && m_form[at].enable) {
      m_IsEnd = 1;
      eflocal::waiting(m_pParentMCD);
    }
  };
  // This key is tested first and returns, so it outranks the other two. If both of those are held,
  // both flags are set, and SelectMenuProc tests the backup flag first.
  if (GetKey(kKeyLevelAll, KEY_USERFILE_D, KEY, -1)) {
    m_userfile = 1;
    choose();
    return;
  }
  m_userfile = 0;
  if (GetKey(kKeyLevelAll, KEY_USERFILE_B, KEY, -1)) {
    m_backupfile = 1;
    choose();
  } else {
    m_backupfile = 0;
  }
  if (GetKey(kKeyLevelAll, KEY_USERFILE_A, KEY, -1)) {
    m_resumefile = 1;
    choose();
  } else {
    m_resumefile = 0;
  }
}

void CEfSelectMenu::OnDrawPrimitive() {
  // A key press resets the count, so the retry comes after 150 drawn frames without one. It serves
  // figures that were still loading when the camera moved to them.
  if (++m_idlecnt >= kRetryFrames) {
    if (entryOk(m_select) && m_form[m_select].pActor) StartCamMove(1);
    m_idlecnt = 0;
  }
  // Called before the parent check, so the camera keeps gliding even when the window has no
  // control.
  CamMove(0.025f);
  if (!m_pParentMCD) return;

  for (int i = 0; i < kEfSlots; ++i) {
    const SelectMenuCnvForm& e = m_form[i];
    if (!e.enable) {
      m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, i + 1);
      continue;
    }
    DURECT r;
    m_pParentMCD->GetButtonLocate(r, i + 1);
    char text[32];
    EfCutButtonName(e.name, r.right - r.left, text);
    // The disabled colour wins over the rename colour, in the same order in which SelectMenuProc
    // tests the two flags.
    const u32 colour = e.disablef ? kDisabledColour : e.renamef ? kRenameColour : kEfNeutral;
    RoDrawString(static_cast<short>(r.left + 4), static_cast<short>(r.top + 2), text, colour);
    m_pParentMCD->SetButtonStatus(DU_MENUCTRL_NORMAL, i + 1);
  }

  char text[64];
  // Other languages draw no counters. With 3 usable slots and 2 taken, the last line shows 1, and
  // the English text uses its singular form.
  if (app.lang_kind == LANGUAGE_JAPANESE) {
    std::snprintf(text, sizeof text, "%2d", m_totalcontents);
    RoDrawString(450, 34, text, kEfNeutral);
    std::snprintf(text, sizeof text, "%2d", m_usedcontents);
    RoDrawString(450, 50, text, kEfNeutral);
    std::snprintf(text, sizeof text, "%d", m_totalcontents - m_usedcontents);
    RoDrawString(372, 66, text, kEfNeutral);
  } else if (app.lang_kind == LANGUAGE_ENGLISH) {
    std::snprintf(text, sizeof text, "No. of content IDs purchased: %2d", m_totalcontents);
    RoDrawString(260, 34, text, kEfNeutral);
    std::snprintf(text, sizeof text, "No. of characters registered: %2d", m_usedcontents);
    RoDrawString(260, 50, text, kEfNeutral);
    EfFreeSlotsText(m_totalcontents - m_usedcontents, text);
    RoDrawString(260, 66, text, kEfNeutral);
  }

  // The panel follows the control's cursor and not m_select, and an empty entry leaves it undrawn.
  const int at = m_pParentMCD->m_CursolNum - 1;
  if (!entryOk(at) || !m_form[at].enable) return;
  const SelectMenuCnvForm& e = m_form[at];
  QeMenuShapeFile* file = QeShapeFile(FindMenuShapeFile(kLobbyShapes));
  // On a screen 448 high this gives 226. A name on one row puts the values at 262; a split name
  // moves them down one row to 280.
  int y = eflocal::screenHeight() * 370 / 448 - 144;
  char name[32];
  // The name is limited to 31 bytes here, which is what lets any cut of it fit into first with its
  // terminator.
  std::snprintf(name, sizeof name, "%s", e.name);
  const int cut = EfSplitInfoName(name);
  if (cut < static_cast<int>(std::strlen(name))) {
    char first[32];
    std::memcpy(first, name, static_cast<std::size_t>(cut));
    first[cut] = 0;
    DrawScriptString(file, first, kInfoLabelX, y);
    y += kInfoRow;
    DrawScriptString(file, name + cut, kInfoLabelX, y);
  } else {
    DrawScriptString(file, name, kInfoLabelX, y);
  }
  y += 2 * kInfoRow;
  char lv[16];
  std::snprintf(lv, sizeof lv, "%d", e.lv);
  const char* values[5] = {e.worldname, VmStrGet(6, e.race - 1), VmStrGet(3, e.job), lv, e.area};
  for (int k = 0; k < 5; ++k, y += kInfoRow) {
    DrawScriptString(file, VmStrGet(1, k), kInfoLabelX, y);
    DrawScriptString(file, values[k], kInfoValueX, y);
  }
}

void CEfDeleteMenu::OnInitialUpdatePrimitive() { eflocal::openQuiet(m_pParentMCD); }

// ---- The procedures ----------------------------------------------------------------------------

int SelectMenuProc() {
  CEfSelectMenu* s = g_pEfSelectMenu;
  if (!s || !g_pNtSys) return -2;
  kvTm tm{};
  // The random generator is seeded from the clock's minutes and seconds, and keeps its earlier
  // state when the clock cannot be read.
  if (kvGetLocalTime(&tm)) qe::srand(EfNameSeed(tm.min, tm.sec));
  SelectMenuChrInit(1);
  s->m_select = 0;
  s->m_IsEnd = 0;
  g_DuMenuMng.CreateDrawMenu(kEfSelectMenuId, 1, 0);
  if (g_pEfPatchSub4) g_pEfPatchSub4->m_mode = kHelpLineMode;
  help(kHelpSelect);
  LoadNameFilterDict();
  effdi();
  s->m_select = 0;
  s->m_IsEnd = 0;
  Refusal refused{};
  // The record is local, so a refused name is remembered for one visit to the screen; this byte
  // fills the name until a refusal is stored.
  refused.name[0] = static_cast<char>(0xFF);

  // Each exit goes through here so that effdi and the name filter are undone. A failure clears the
  // selection, while the other results keep m_select for the screens that follow.
  auto leave = [&](int result, bool closeHelp) {
    effdo();
    if (result == -2) {
      SelectMenuChrEnd();
      closeSelect(s, true);
    } else {
      if (closeHelp) g_DuMenuMng.DestroyDrawMenu(kEfHelpLineId);
      closeSelect(s, false);
      SelectMenuChrEnd();
    }
    UnloadNameFilterDict();
    return result;
  };

  for (;;) {
    if (s->m_pParentMCD) s->m_pParentMCD->m_IsWaiting = 0;
    if (statusLost()) return leave(-2, false);
    if (g_DuMenuMng.GetMenuCtrlData(kEfSelectMenuId)) {
      _EfIdleLoop(&s->m_IsEnd);
    } else {
      // Without the window's layout the screen goes on at once, as the lobby's dialogs do
      // without theirs: with the first character that can play as it is, else back to the lobby
      // menu.
      _EfIdleLoop(nullptr);
      s->m_select = -1;
      for (int i = 0; i < kEfSlots && s->m_select < 0; ++i) {
        const SelectMenuCnvForm& f = s->m_form[i];
        // An entry that needs a new name is passed over, because renaming depends on a dialog.
        if (f.enable && !f.disablef && !f.renamef) s->m_select = i;
      }
    }
    if (s->m_select == -1) return leave(-1, false);
    if (!entryOk(s->m_select)) {
      resume(s);
      continue;
    }
    const SelectMenuCnvForm& e = s->m_form[s->m_select];
    // The order of these tests is the priority. A disabled entry is refused before its files can
    // be touched or it can be moved, and a file key outranks both the world move and a pending
    // rename.
    if (e.disablef) {
      EfErrorConst(kErrDisabled);
    } else if (s->m_backupfile) {
      userFiles(e, kMsgBackup, 1);
    } else if (s->m_resumefile) {
      userFiles(e, kMsgRestore, 0);
    } else if (s->m_userfile) {
      deleteUserFiles(e);
    } else if (s->m_gmtransf) {
      const int r = worldMove(e);
      // A completed move also closes the help line, which the other exits leave open.
      if (r == 0) return leave(2, true);
      if (r == -2) return leave(-2, false);
    } else if (e.renamef) {
      const int r = rename(s, e, refused);
      if (r == 1) return leave(1, false);
      if (r == -2) return leave(-2, false);
    } else {
      QeHostNote("lobby: select %d %s\n", s->m_select, e.name);
      return leave(1, false);
    }
    resume(s);
  }
}

int DeleteMenuProc() {
  CEfSelectMenu* s = g_pEfSelectMenu;
  if (!s || !g_pNtSys) return -2;
  // The 0 turns the file keys off, so holding one cannot end the window's wait on this screen.
  SelectMenuChrInit(0);
  g_DuMenuMng.CreateDrawMenu(kEfSelectMenuId, 1, 0);
  s->m_select = 0;
  s->m_IsEnd = 0;
  if (g_pEfPatchSub4) g_pEfPatchSub4->m_mode = kHelpLineMode;
  help(kHelpDelete);
  effdi();

  auto leave = [&](int result) {
    effdo();
    SelectMenuChrEnd();
    closeSelect(s, true);
    return result;
  };

  for (;;) {
    if (statusLost()) return leave(-2);
    if (g_DuMenuMng.GetMenuCtrlData(kEfSelectMenuId)) {
      _EfIdleLoop(&s->m_IsEnd);
    } else {
      _EfIdleLoop(nullptr);
      // Without a layout no entry can be pointed at, so the screen goes back instead of acting on
      // entry 0.
      s->m_select = -1;
    }
    if (s->m_select == -1) return leave(0);
    if (entryOk(s->m_select)) {
      SelectMenuCnvForm& e = s->m_form[s->m_select];
      if (e.disablef) {
        EfErrorConst(kErrDisabled);
      } else if (EfYesNoMenuConst2(kMsgDelete, 0, e.name) == 0 && EfConfirmConst() == 0) {
        const unsigned slot = static_cast<unsigned>(e.bindno);
        // World, id and name are taken before the phase, because the record written after a
        // successful deletion still needs them.
        const int world = g_pNtSys->getWorld(slot);
        const u32 id = g_pNtSys->getTZVMID(slot);
        char name[256];
        std::snprintf(name, sizeof name, "%s", g_pNtSys->getChrName(slot));
        // This record is written before the request, with world and id as 0. A second one with the
        // real values follows on success, so a first record standing alone marks a deletion that
        // did not complete.
        FDtVmAddLobbyOperationRecord(kOpDelete, 0, 0, reinterpret_cast<const unsigned char*>(name));
        QeHostNote("%d:%d,%s\n", 0, 0, name);
        const int r = EfNetLoginPhase(0, 1, 0, kOpDelete, e.bindno);
        if (r < 0) {
          // Other errors fall through to resume with the entry and its figure untouched.
          if (r == -2 || g_pNtSys->getLastError() == kErrLost) return leave(-2);
        } else {
          // SelectMenuChrEnd passes over entries that are not enabled, so once this is cleared the
          // figure has to be deleted here.
          e.enable = 0;
          if (e.pActor) {
            --s->m_usedcontents;
            delete e.pActor;
            e.pActor = nullptr;
          }
          FDtVmAddLobbyOperationRecord(kOpDelete, static_cast<unsigned short>(world & 0xFFFF), id,
                                       reinterpret_cast<const unsigned char*>(name));
          QeHostNote("%d:%d,%s\n", world, static_cast<int>(id), name);
          EfOkMenuConst(VmStrGet(8, 129));
        }
      }
    }
    resume(s);
  }
}
