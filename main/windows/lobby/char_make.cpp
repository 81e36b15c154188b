/*
 * Runs the character creation screen as a blocking loop that draws frames while its windows
 * collect answers. The windows turn keys into m_select, m_direction and m_IsEnd; the step code
 * clears the last two, opens a window, waits until m_IsEnd is 1 and moves one step back or
 * forward. Seven steps lead from race to world, then check puts the name to the server, and nation
 * picks the home nation and has the character made. CharMakeProcess repeats this until a character
 * is made, the player cancels or the screen aborts. The text fields share one input manager, so
 * switching them on and off has to stay paired.
 */
#include "main/windows/lobby/char_make.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>

#include "main/actor/camera_manager.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/effect/scheduler.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_services.h"
#include "main/render/db.h"
#include "main/rozeva/name_gen.h"
#include "main/rozeva/rozeva.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/nu_keyboard.h"
#include "main/text/settings.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/faq/faq.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/char_info.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/lobby_menu.h"
#include "main/windows/lobby/net_phase.h"
#include "main/windows/lobby/patch.h"
#include "main/windows/lobby/title.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"

// Null stands for a window that does not exist, and its choice is then read as 0. The screen reads
// the choices after a window has been closed, so they have to outlast DestroyDrawMenu.
CEfRaceMenu* g_pEfRaceMenu = nullptr;
CEfFaceMenu* g_pEfFaceMenu = nullptr;
CEfHairMenu* g_pEfHairMenu = nullptr;
CEfSizeMenu* g_pEfSizeMenu = nullptr;
CEfJobsMenu* g_pEfJobsMenu = nullptr;
CEfNameMenu* g_pEfNameMenu = nullptr;
CEfServMenu* g_pEfServMenu = nullptr;
CEfTownMenu* g_pEfTownMenu = nullptr;
CEfPassMenu* g_pEfPassMenu = nullptr;

namespace {

constexpr int kPage = 8;
constexpr int kTextWorldPlaceholder = 61;
constexpr int kTextNationTitle[kEfNations] = {29, 40, 51};
constexpr int kTextNationText[kEfNations] = {30, 41, 52};
constexpr int kTextCreated = 128, kTextListFull = 194, kTextNoSlot = 208;
constexpr int kFieldWidth = 330, kCandidateX = 15, kCandidateY = 276;
// Fifteen characters and the terminator fill the windows' 16-byte buffers exactly; a longer name
// would be cut by copyField.
constexpr int kNameLength = 15, kPassLength = 10;
constexpr int kTextX = 16, kTextY = 4, kNameWidth = 176, kPassWidth = 256;
constexpr int kBlink = 30, kBlinkOn = 16;
constexpr int kEngineLeft = 4, kEngineRight = 5;  // the text engine's keys for left and right
constexpr int kDescSpacing = 4, kTitleHeight = 16, kTitleRaise = 24;

// The window's own cursor flag and blink count (shown 14 frames of 30).
char blink(s32 isEnd, s32& timer) {
  const char on = isEnd != 1 && timer % kBlink >= kBlinkOn ? 1 : 0;
  ++timer;
  return on;
}

// One field takes input at a time, so whichever was on is switched off before the new one.
void fieldOn(VmTextInputContext* field) {
  if (!g_vmTextInputManager) return;
  g_vmTextInputManager->textInputManagerOff();
  g_vmTextInputManager->textInputManagerOn(field);
}
void fieldOff() {
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOff();
}
void engineKey(short onKey) {
  if (!g_vmTextInputManager) return;
  if (onKey == kEfKeyLeft) g_vmTextInputManager->doKeydown(kEngineLeft);
  if (onKey == kEfKeyRight) g_vmTextInputManager->doKeydown(kEngineRight);
}

// The field's stored text, bounded by the window's buffer.
void copyField(VmTextInputContext* field, char (&out)[16]) {
  const char* s = field ? field->getString(0) : "";
  std::snprintf(out, sizeof out, "%s", s ? s : "");
}

void drawField(CDuMenuCtrlData* w, VmTextInputContext* field, const char* text, int width, char cursor) {
  if (!w || !field || !text) return;
  DURECT r;
  w->GetWindowLocateCompen(&r);
  field->displayText(text, static_cast<int>(std::strlen(text)), r.left + kTextX, r.top + kTextY, width, cursor);
}

// A failed allocation gives null instead of an exception. The caller owns the field, and user
// comes back as the last argument of the callback.
VmTextInputContext* makeField(VM_CONTEXTTYPE type, int length, void* user, NuTextInputResultCB cb) {
  return new (std::nothrow) VmTextInputContext(type, length, user, cb, "", kFieldWidth, kCandidateX, kCandidateY);
}

// "menu    " and the stem with the number after it, blank-padded (or cut) to 16 characters.
void pictureId(const char* stem, int n, char (&id)[17]) {
  // The prefix takes eight characters, so "race1" is followed by three blanks and "nation1" by
  // one. The id is a fixed 16 characters plus a terminator.
  std::string s = std::string("menu    ") + stem + std::to_string(n);
  s.resize(16, ' ');
  std::memcpy(id, s.data(), 16);
  id[16] = '\0';
}

// Closes the pictures of all nations, so callers need not know which one is showing.
void closeNations() {
  char id[17];
  for (int n = 0; n < kEfNations; ++n) {
    EfNationPictureId(n, id);
    g_DuMenuMng.DestroyDrawMenu(id);
  }
}

// A missing window counts as choice 0, which lets the callers skip their own null tests.
int selection(const CEfRaceMenu* w) { return w ? w->m_select : 0; }
int selection(const CEfListMenu* w) { return w ? w->m_select : 0; }

// The list windows' common keys. figure runs after a cursor move with the current selections.
template <class Figure>
void listKey(EfListButtons k, CDuMenuCtrlData* w, short code, short b, s32& select, s32& direction, s32& isEnd,
             Figure&& figure) {
  // Once the window has answered, keys only put the cursor back on the chosen button. Buttons
  // count from 1 and selections from 0, hence the + 1.
  if (isEnd == 1) {
    if (w) w->SetCursol(static_cast<short>(select + 1), 0);
    return;
  }
  // The OK key is turned into left on the back button and right on any other, so both ways of
  // answering share the code below.
  if (code == kEfKeyOk) code = b == k.back() ? kEfKeyLeft : kEfKeyRight;
  switch (code) {
    case kEfKeyDown:
    case kEfKeyUp:
    case kEfKeyPlaced:
      if (k.choice(b)) {
        select = b - 1;
        eflocal::cursor();
      }
      figure();
      break;
    case kEfKeyRight:
      // On the forward button the last selection stays, since that button is not a choice.
      if (k.choice(b)) select = b - 1;
      direction = 1;
      isEnd = 1;
      eflocal::click();
      break;
    case kEfKeyLeft:
    case kEfKeyCancel:
      direction = -1;
      isEnd = 1;
      eflocal::cancel();
      break;
    default:
      break;
  }
}

void listOpen(CDuMenuCtrlData* w, EfListButtons k) {
  eflocal::openQuiet(w);
  if (!w) return;
  w->SetButtonStatus(DU_MENUCTRL_NOFORCUS, k.back());
  w->SetButtonStatus(DU_MENUCTRL_NOFORCUS, k.forward());
}

}  // namespace

void EfRacePictureId(int n, char (&id)[17]) { pictureId("race", n + 1, id); }
void EfNationPictureId(int n, char (&id)[17]) { pictureId("nation", n + 1, id); }

// Changes ASCII letters only, in place: "mIRA" becomes "Mira". Other bytes stay as they are, and
// null or an empty name is left alone.
void EfCapitalise(char* name) {
  if (!name || !*name) return;
  if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  for (char* p = name + 1; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
}

// ---- The list windows --------------------------------------------------------------------------

void CEfRaceMenu::OnInitialUpdatePrimitive() { listOpen(m_pParentMCD, kButtons); }
void CEfRaceMenu::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->RepositionCursol(static_cast<short>(m_select + 1));
}

// Closes every race picture before opening the wanted one, so at most one shows. A number out of
// range, such as the -1 passed by the nation step, leaves none. It stores the picture number in
// m_oldbuttonNo, which OnKeyDown replaces with the button number straight after its call.
void CEfRaceMenu::DispRace(int no) {
  char id[17];
  for (int n = 0; n < kEfRacePictures; ++n) {
    EfRacePictureId(n, id);
    g_DuMenuMng.DestroyDrawMenu(id);
  }
  if (no >= 0 && no < kEfRacePictures) {
    EfRacePictureId(no, id);
    g_DuMenuMng.CreateDrawMenu(id, 1, 0);
  }
  m_oldbuttonNo = no;
}

// Handles cursor moves itself, because the race also changes the picture and the whole figure, and
// leaves the answering keys to listKey.
void CEfRaceMenu::OnKeyDown(short onKey, short buttonNo) {
  if (m_IsEnd == 1) {
    if (m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(m_select + 1), 0);
    return;
  }
  const int b = buttonNo;
  if (onKey == kEfKeyPlaced && !kButtons.choice(b)) return;
  if (onKey == kEfKeyDown || onKey == kEfKeyUp || onKey == kEfKeyPlaced) {
    if (kButtons.choice(b)) m_select = b - 1;
    // The picture is rebuilt only when the button changes, while the figure is set on each move.
    // resetStep stores -1 in m_oldbuttonNo, so the first move always counts as a change.
    if (b != m_oldbuttonNo) {
      if (kButtons.choice(b)) eflocal::cursor();
      DispRace(b - 1);
    }
    if (g_pMhRozeva) g_pMhRozeva->SetRace(m_select, selection(g_pEfFaceMenu));
  } else {
    // The empty function is enough because the moves that would call it were handled above.
    listKey(kButtons, m_pParentMCD, onKey, buttonNo, m_select, m_direction, m_IsEnd, [] {});
  }
  m_oldbuttonNo = b;
}

void CEfListMenu::OnInitialUpdatePrimitive() { listOpen(m_pParentMCD, buttons()); }
void CEfListMenu::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->RepositionCursol(static_cast<short>(m_select + 1));
}
void CEfListMenu::OnKeyDown(short onKey, short buttonNo) {
  const EfListButtons k = buttons();
  // The mouse resting on back or forward changes nothing.
  if (m_IsEnd != 1 && onKey == kEfKeyPlaced && !k.choice(buttonNo)) return;
  listKey(k, m_pParentMCD, onKey, buttonNo, m_select, m_direction, m_IsEnd, [this] { figure(); });
}

void CEfFaceMenu::figure() {
  if (g_pMhRozeva) g_pMhRozeva->SetHead(m_select);
}
void CEfHairMenu::figure() {
  if (g_pMhRozeva) g_pMhRozeva->SetHairShader(m_select);
}

// ---- The home-nation window --------------------------------------------------------------------

void CEfTownMenu::OnInitialUpdatePrimitive() { eflocal::openQuiet(m_pParentMCD); }
void CEfTownMenu::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->RepositionCursol(static_cast<short>(m_select + 1));
}

// There are no back and forward buttons to translate here: OK answers forward and cancel answers
// back.
void CEfTownMenu::OnKeyDown(short onKey, short buttonNo) {
  if (m_IsEnd == 1) return;
  const int b = buttonNo;
  switch (onKey) {
    case kEfKeyDown:
    case kEfKeyUp:
    case kEfKeyPlaced:
      if (!kButtons.choice(b)) break;
      m_select = b - 1;
      // The nation step stores -1 in m_oldbuttonNo before each opening, so the first move replaces
      // the picture whatever button it is on.
      if (b != m_oldbuttonNo) {
        closeNations();
        char id[17];
        EfNationPictureId(b - 1, id);
        g_DuMenuMng.CreateDrawMenu(id, 1, 0);
        eflocal::cursor();
      }
      // The demo behind follows the cursor once it rests.
      if (g_pEfOnePic) g_pEfOnePic->m_ofsreq = m_select;
      break;
    case kEfKeyOk:
      if (kButtons.choice(b)) m_select = b - 1;
      m_direction = 1;
      m_IsEnd = 1;
      eflocal::click();
      break;
    case kEfKeyCancel:
      m_direction = -1;
      m_IsEnd = 1;
      eflocal::cancel();
      break;
    default:
      break;
  }
  m_oldbuttonNo = b;
}

void CEfTownMenu::OnDrawPrimitive() {
  // Guards the two text tables, which have one entry for each nation.
  if (m_select < 0 || m_select >= kEfNations) return;
  const char* title = VmStrGet(kPage, kTextNationTitle[m_select]);
  const char* text = VmStrGet(kPage, kTextNationText[m_select]);
  const DURECT& R = g_DuMenuMng.m_ZurRect;
  const int h = text ? SjisFontTextHeightGetStrWidthHSpace(text, static_cast<short>(R.right - R.left), kDescSpacing) : 0;
  // Places the title above the centred text. With a rectangle 200 high and a text 60 high, this is
  // 100 - 30 - 24 = 46, and the title takes 46 to 62.
  const int t = (R.bottom - R.top) / 2 - h / 2 - kTitleRaise;
  if (title) {
    DURECT tr = R;
    tr.top = static_cast<decltype(tr.top)>(t);
    tr.bottom = static_cast<decltype(tr.bottom)>(t + kTitleHeight);
    SjisFontDrawInRectHSpace(title, tr, 0);
  }
  if (text) SjisFontDrawInRectHSpace(text, R, kDescSpacing);
}

// ---- The name window ---------------------------------------------------------------------------

CEfNameMenu::CEfNameMenu() { m_nameContext = makeField(VM_CONTEXT_NAME_NOCURSORMV, kNameLength, this, clbk); }
CEfNameMenu::~CEfNameMenu() { delete m_nameContext; }

void CEfNameMenu::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 0;
  fieldOn(m_nameContext);
  eflocal::soundsOff(m_pParentMCD);
  if (!m_pParentMCD) return;
  m_pParentMCD->EnableDrawButtonALL();
  m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DUMMY, 2);
}

// While the window is open, m_name is refreshed from the field on each draw. After the answer it
// is frozen, which keeps the name fixed while this window stays visible behind the world window.
// The shown text comes from the field's display string and is capitalised separately, so both look
// the same.
void CEfNameMenu::OnDrawPrimitive() {
  NameGenUpdate(m_nameContext);
  if (!m_nameContext) return;
  if (m_IsEnd != 1) {
    copyField(m_nameContext, m_name);
    EfCapitalise(m_name);
  }
  char shown[VmTextInputContext::kDisplayBytes];
  const char* d = m_nameContext->getDisplayString();
  std::snprintf(shown, sizeof shown, "%s", d ? d : "");
  EfCapitalise(shown);
  const char cursor = blink(m_IsEnd, m_timer);
  drawField(m_pParentMCD, m_nameContext, shown, kNameWidth, cursor);
}

void CEfNameMenu::OnDrawCalc(char isActive) {
  // Going through OnKeyDown makes the keyboard shortcut obey the same test for an answered window
  // as the other keys.
  if (isActive && g_nuKeyboard && g_nuKeyboard->just(kEfRandomNameUsbKey)) OnKeyDown(kEfKeyRandomName, 0);
}

void CEfNameMenu::OnKeyDown(short onKey, short) {
  if (m_IsEnd == 1) return;
  switch (onKey) {
    case kEfKeyLeft:
    case kEfKeyRight:
      engineKey(onKey);
      break;
    case kEfKeyCancel:
      fieldOff();
      m_direction = -1;
      m_IsEnd = 1;
      eflocal::cancel();
      break;
    case kEfKeyOk:
      // Tests the copy made by the last draw. Only an empty name is stopped here; the minimum of
      // three characters is tested later by check.
      if (!m_name[0]) {
        eflocal::beep();
        break;
      }
      fieldOff();
      m_direction = 1;
      m_IsEnd = 1;
      eflocal::click();
      break;
    case kEfKeyRandomName: {
      const int race = selection(g_pEfRaceMenu), face = selection(g_pEfFaceMenu);
      char handle[17] = {};
      // A remainder of 7 skips the player's handle, so about one name in ten is generated without
      // it. The handle also stays empty when it cannot be read.
      if (qe::rand() % 10 != 7) {
        const int n = kvOrbilaneGetActiveHandleNameNumber();
        kvOblHandleName record{};
        if (n >= 0 && kvOrbilaneGetHandleNameInfo(n, &record) >= 0)
          std::snprintf(handle, sizeof handle, "%.16s", record.Primitive.Name);
      }
      char out[16] = {};
      // The generated name is taken only if the generator succeeds, the name fits the field and
      // the word filter passes it. Otherwise the typed text stays, and the player can press the
      // key again.
      if (NameGen(race, face, handle, out) == 0 && std::strlen(out) < 16 && VulgarNameCheck(out) == 0 &&
          m_nameContext) {
        // Input is off while the text is replaced and on again afterwards.
        fieldOff();
        m_nameContext->setString(out);
        fieldOn(m_nameContext);
      }
      break;
    }
    default:
      break;
  }
}

// ---- The world window --------------------------------------------------------------------------

CEfServMenu::CEfServMenu() { m_passContext = makeField(VM_CONTEXT_NAME_NOCURSORMV, kNameLength, this, clbk2); }
CEfServMenu::~CEfServMenu() { delete m_passContext; }

void CEfServMenu::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 0;
  fieldOn(m_passContext);
  eflocal::soundsOff(m_pParentMCD);
}

// In this window m_pass holds the typed world name, not a pass. It is refreshed until the window
// answers; while it is empty, a placeholder text is drawn in place of the field.
void CEfServMenu::OnDrawPrimitive() {
  const char cursor = blink(m_IsEnd, m_timer);
  if (m_IsEnd != 1) copyField(m_passContext, m_pass);
  if (m_pass[0]) {
    drawField(m_pParentMCD, m_passContext, m_pass, kNameWidth, cursor);
  } else if (m_pParentMCD) {
    DURECT r;
    m_pParentMCD->GetWindowLocateCompen(&r);
    if (const char* t = VmStrGet(kPage, kTextWorldPlaceholder)) mojishadow(r.left + kTextX, r.top + kTextY, t, kEfNeutral);
  }
  // The name window stays visible behind this one, so its buttons are hidden on each draw. The
  // cancel key shows them again before the name step resumes.
  if (g_pEfNameMenu && g_pEfNameMenu->m_pParentMCD && g_DuMenuMng.IsDrawWindow(kEfNameMenuId))
    g_pEfNameMenu->m_pParentMCD->DisableDrawButtonALL();
}

void CEfServMenu::OnKeyDown(short onKey, short) {
  if (m_IsEnd == 1) return;
  switch (onKey) {
    case kEfKeyLeft:
    case kEfKeyRight:
      engineKey(onKey);
      break;
    case kEfKeyCancel:
      if (g_pEfNameMenu && g_pEfNameMenu->m_pParentMCD && g_DuMenuMng.IsDrawWindow(kEfNameMenuId))
        g_pEfNameMenu->m_pParentMCD->EnableDrawButtonALL();
      fieldOff();
      m_direction = -1;
      m_IsEnd = 1;
      eflocal::cancel();
      break;
    case kEfKeyOk:
      // An empty world name is an answer too (the server chooses).
      fieldOff();
      m_direction = 1;
      m_IsEnd = 1;
      eflocal::click();
      break;
    default:
      break;
  }
}

// ---- The pass window ---------------------------------------------------------------------------

CEfPassMenu::CEfPassMenu() { m_passContext = makeField(VM_CONTEXT_NUMBER_NOCURSORMV, kPassLength, this, clbk3); }
CEfPassMenu::~CEfPassMenu() { delete m_passContext; }

// Starts empty on each opening. Input is off while the old digits are cleared from both the buffer
// and the field, since the next draw copies the field back into the buffer.
void CEfPassMenu::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 0;
  fieldOff();
  m_pass[0] = '\0';
  if (m_passContext) m_passContext->setString("");
  fieldOn(m_passContext);
  eflocal::soundsOff(m_pParentMCD);
}

void CEfPassMenu::OnDrawPrimitive() {
  if (m_IsEnd != 1) copyField(m_passContext, m_pass);
  const char cursor = blink(m_IsEnd, m_timer);
  drawField(m_pParentMCD, m_passContext, m_pass, kPassWidth, cursor);
}

void CEfPassMenu::OnKeyDown(short onKey, short) {
  if (m_IsEnd == 1) return;
  switch (onKey) {
    case kEfKeyLeft:
    case kEfKeyRight:
      engineKey(onKey);
      break;
    case kEfKeyCancel:
      fieldOff();
      // A cancelled pass must not remain: check reads m_pass even when the player then leaves the
      // world empty, and would refuse a pass without a world.
      m_pass[0] = '\0';
      if (m_passContext) m_passContext->setString("");
      m_direction = -1;
      m_IsEnd = 1;
      eflocal::cancel();
      break;
    case kEfKeyOk:
      fieldOff();
      m_direction = 1;
      m_IsEnd = 1;
      eflocal::click();
      break;
    default:
      break;
  }
}

namespace {
// Turns the text engine's result into the key the window already handles, so deciding in the
// engine and pressing OK on the pad end the step alike. Other results are ignored.
void fieldResult(CDuMenuPrimitive* w, NU_TEXTINPUT result) {
  if (!w) return;
  if (result == NU_TEXTINPUT_DECIDED) w->OnKeyDown(kEfKeyOk, 1);
  else if (result == NU_TEXTINPUT_CANCELLED || result == NU_TEXTINPUT_ESCDECIDED) w->OnKeyDown(kEfKeyCancel, 1);
}
}  // namespace

// The user pointer was stored as the concrete window type, so it is cast back to that type first
// and then converted to the base. A direct cast from void* to the base might give a wrong address.
void clbk(NU_TEXTINPUT result, char*, void* user) { fieldResult(static_cast<CEfNameMenu*>(user), result); }
void clbk2(NU_TEXTINPUT result, char*, void* user) { fieldResult(static_cast<CEfServMenu*>(user), result); }
void clbk3(NU_TEXTINPUT result, char*, void* user) { fieldResult(static_cast<CEfPassMenu*>(user), result); }

// ---- The creation screen -----------------------------------------------------------------------

u32 EfNameSeed(int minutes, int seconds) {
  return static_cast<u32>(minutes) * (static_cast<u32>(seconds) * 62724424u);
}

// Compares without regard to case over world numbers 1 to 199 and returns the client's own
// spelling, or null without a match. Both names are cut to 63 bytes for the comparison. Numbers
// without a name, or named "unknown", are skipped, so typing "unknown" finds nothing.
char* seekworldname(const char* name) {
  if (!g_pNtSys || !name) return nullptr;
  char want[64];
  std::snprintf(want, sizeof want, "%s", name);
  for (char* p = want; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  for (int no = 1; no < 200; ++no) {
    char* w = g_pNtSys->getWorldNameByNo(no);
    if (!w || std::strcmp(w, "unknown") == 0) continue;
    char low[64];
    std::snprintf(low, sizeof low, "%s", w);
    for (char* p = low; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (std::strcmp(low, want) == 0) return w;
  }
  return nullptr;
}

// Closes whatever the creation screen may have open, including windows that are not open at the
// moment, so it can be called from any exit.
void clearmenuall() {
  char id[17];
  for (int n = 0; n < kEfRacePictures; ++n) {
    EfRacePictureId(n, id);
    g_DuMenuMng.DestroyDrawMenu(id);
  }
  closeNations();
  for (const char* w : {kEfRaceMenuId, kEfFaceMenuId, kEfHairMenuId, kEfSizeMenuId, kEfJobsMenuId, kEfNameMenuId,
                        kEfPassMenuId, kEfServMenuId, kEfTownMenuId, kEfOnePicId})
    g_DuMenuMng.DestroyDrawMenu(w);
}

namespace {

// Steps 0 to 6 index kStepWindows. The nation step has the number after the last one, so reaching
// 7 ends the step loop.
constexpr int kSteps = 7, kNationStep = 7;
constexpr int kHelpFirst = 19, kHelpNoSlot = 33, kHelpNation = 26, kHelpNationNoSlot = 31;
constexpr int kZoneCreate = 132, kZoneCreateAlt = 133;
constexpr int kCheatScene = 0x10;
constexpr u32 kFlagScreen = 8;
constexpr int kMusicBack = 108, kMusicOn = 120, kMusicVolume = 127, kMusicFade = 30;
constexpr int kLeaveFrames = 34;
constexpr int kErrWorldUnknown = 118, kErrPassNoWorld = 119, kErrPassShort = 111, kErrNameShort = 110,
              kErrNameVulgar = 322;
constexpr int kSrvBadName = 313, kSrvNoWorld = 322, kSrvFatal = 331;
constexpr int kYesNoCreate = 5;

const char* const kStepWindows[kSteps] = {kEfRaceMenuId, kEfFaceMenuId, kEfHairMenuId, kEfSizeMenuId,
                                          kEfJobsMenuId, kEfNameMenuId, kEfServMenuId};

// What one run of the screen remembers between steps. The accepted answers spare a second request
// for the same name, world and pass, and the rejected name is refused without asking again. The
// initial blank cannot match a rejected name, because shorter names than three characters are
// stopped first.
struct Make {
  int phaseix = 0, substep = 0;
  char rejected[256] = " ";
  int rejectedCode = 0;
  char acceptedName[256] = " ", acceptedWorld[256] = " ", acceptedPass[256] = " ";
};

// A step's answer when the platform's link failed during a wait.
constexpr int kAbort = 99;

// Reads the flag EfLoadCharInfo sets: 1 a character can be made, 2 the list is full, 0 no slot.
// Without the menu it is 0.
int createFlag() { return g_pEfLobbyMenu ? g_pEfLobbyMenu->m_button[1] : 0; }

int sel(int step) {
  switch (step) {
    case 0: return selection(g_pEfRaceMenu);
    case 1: return selection(g_pEfFaceMenu);
    case 2: return selection(g_pEfHairMenu);
    case 3: return selection(g_pEfSizeMenu);
    case 4: return selection(g_pEfJobsMenu);
    default: return 0;
  }
}

// Hands the current choices to the summary panel. A negative mode refreshes the choices and keeps
// the panel's mode.
void panel(int mode) {
  CEfPatchSub4* p = g_pEfPatchSub4;
  if (!p) return;
  p->m_param1 = sel(0);
  p->m_param2 = sel(1);
  p->m_param3 = sel(2);
  p->m_param4 = sel(3);
  p->m_param5 = sel(4);
  if (mode >= 0) p->m_mode = mode;
}

// One frame, with the platform's status tested: false when the link failed (shown).
bool frame() {
  _EfSaMainIdle();
  const int s = _EfGetOblIrcStts();
  if (s >= 0) return true;
  EfErrorConst(s);
  return false;
}

// The pointer is cleared after the delete, so a second call does nothing.
void releasePicture() {
  if (g_pEfOnePic && g_pEfOnePic->m_fileold) {
    delete g_pEfOnePic->m_fileold;
    g_pEfOnePic->m_fileold = nullptr;
  }
}

void volumesOff() {
  QeSoundElem::SetZoneVolume(0.0f);
  QeSoundElem::SetEffectVolume(0.0f);
}

void blackScreen() {
  qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
  qedb.SetDrawEnvColor(0);
}

// The common way out for -2. Like the other exits it closes the windows and lets 34 frames pass
// before it frees the picture and the demo.
int abortPath() {
  effdo();
  clearmenuall();
  EfWaitFrames(kLeaveFrames);
  releasePicture();
  EfReleaseDemo();
  UnloadNameFilterDict();
  volumesOff();
  return -2;
}

void resetPicture(int mode) {
  if (!g_pEfOnePic) return;
  g_pEfOnePic->init(mode);
}

void camera() {
  QeCameraManager* cam = qedb.camera_man ? qedb.camera_man : &master_camera;
  cam->eye = VECTOR(0.0f, -5.0f, 40.0f, 1.0f);
  cam->at = VECTOR(0.0f, 0.0f, 0.0f, 1.0f);
}

// Builds the scene from the choices the windows still hold, so a player who returns from the
// nation step sees the figure as it was left.
void sceneSetUp() {
  resetPicture(0);
  g_DuMenuMng.CreateDrawMenu(kEfOnePicId, 1, 0);
  qedb.InitFrameBuffer(QeDB::FBMODE_INROZEVA);
  qedb.SetDrawEnvColor(0);
  const int race = sel(0), face = sel(1), hair = sel(2), size = sel(3);
  MhRozeva* r = g_pMhRozeva;
  if (r && r->IsCheatActive(kCheatScene)) {
    VmZone::Open(kZoneCreate);
    if (zone) zone->SetWeather(QeResName("fine"), VmDateTime::GetCurrentDateTime(), VmDateTime(0));
    QeSoundElem::SetMasterVolume(0.0f);
    QeSoundElem::SetSystemVolume(1.0f);
    camera();
    r->SetJobsActive(1);
    r->SetVisible(race, 0, face, 1);
    r->SetHairShader(hair);
    r->SetCamera(3);
    r->SetSize(size);
  } else {
    VmDateTime t(0);
    t.SetHour(11);
    // The clock is set to 11 before the weather, because SetWeather is given the current time. The
    // other branch keeps the clock as it is.
    VmDateTime::SetCurrentDateTime(t);
    VmZone::Open(kZoneCreateAlt);
    if (zone) zone->SetWeather(QeResName("suny"), VmDateTime::GetCurrentDateTime(), VmDateTime(0));
    QeSoundElem::SetMasterVolume(0.0f);
    QeSoundElem::SetSystemVolume(1.0f);
    camera();
    if (r) {
      r->SetVisible(race, 1, face, 1);
      r->SetHairShader(hair);
      r->SetCamera(0);
      r->SetSize(size);
    }
  }
  panel(1);
  if (g_pEfRaceMenu) g_pEfRaceMenu->DispRace(race);
  effdi2();
}

void seedNames() {
  kvTm tm{};
  // If the local time cannot be read, the generator goes on from its present state.
  if (kvGetLocalTime(&tm) > 0) qe::srand(EfNameSeed(tm.min, tm.sec));
}

// Resets a step window's outcome before it opens.
void resetStep(int step) {
  switch (step) {
    case 0:
      if (auto* w = g_pEfRaceMenu) w->m_IsEnd = w->m_direction = 0, w->m_oldbuttonNo = -1;
      break;
    case 1:
      if (auto* w = g_pEfFaceMenu) w->m_IsEnd = w->m_direction = 0;
      break;
    case 2:
      if (auto* w = g_pEfHairMenu) w->m_IsEnd = w->m_direction = 0;
      break;
    case 3:
      if (auto* w = g_pEfSizeMenu) w->m_IsEnd = w->m_direction = 0;
      break;
    case 4:
      if (auto* w = g_pEfJobsMenu) w->m_IsEnd = w->m_direction = 0;
      break;
    case 5:
      if (auto* w = g_pEfNameMenu) w->m_IsEnd = w->m_direction = w->m_timer = 0;
      break;
    default:
      if (auto* w = g_pEfServMenu) w->m_IsEnd = w->m_direction = w->m_sw = w->m_active = w->m_timer = 0;
      if (auto* w = g_pEfPassMenu) w->m_IsEnd = w->m_direction = w->m_sw = w->m_active = w->m_timer = 0;
      break;
  }
}

// The step window's answer: 0 none yet, else its direction.
int answer(int step) {
  // A window that is missing or still open gives 0. Once it has ended, any direction that is not
  // negative counts as forward.
  auto of = [](auto* w) { return w && w->m_IsEnd == 1 ? (w->m_direction < 0 ? -1 : 1) : 0; };
  switch (step) {
    case 0: return of(g_pEfRaceMenu);
    case 1: return of(g_pEfFaceMenu);
    case 2: return of(g_pEfHairMenu);
    case 3: return of(g_pEfSizeMenu);
    case 4: return of(g_pEfJobsMenu);
    case 5: return of(g_pEfNameMenu);
    default: return 0;
  }
}

// Opens a window; a window the manager refuses (its layout missing) answers forward at once
// so that the screen never waits for good.
bool open(const char* id) {
  if (g_DuMenuMng.CreateDrawMenu(id, 1, 0)) return true;
  QeHostNote("lobby: window %.16s did not open\n", id);
  return false;
}

// Step 6: the world field, then the pass field when a world was typed. Its direction.
int worldStep(Make& m) {
  CEfServMenu* serv = g_pEfServMenu;
  CEfPassMenu* pass = g_pEfPassMenu;
  if (!serv || !pass) return 1;
  for (;;) {
    if (g_pEfPatchSub4) g_pEfPatchSub4->m_helpno = createFlag() == 1 ? kHelpFirst + 6 : kHelpNoSlot;
    panel(-1);
    if (!frame()) return kAbort;
    if (m.substep == 0) {
      if (serv->m_IsEnd != 1) continue;
      if (serv->m_direction < 0) return -1;
      if (!serv->m_pass[0]) return 1;
      // The pass window may have ended earlier in this same step. Its old m_IsEnd would otherwise
      // count as an answer on the next frame.
      pass->m_IsEnd = pass->m_direction = pass->m_sw = pass->m_active = pass->m_timer = 0;
      if (!open(kEfPassMenuId)) return 1;
      serv->m_active = 0;
      pass->m_active = 1;
      m.substep = 1;
    } else {
      if (pass->m_IsEnd != 1) continue;
      if (pass->m_direction > 0) return 1;
      g_DuMenuMng.DestroyDrawMenu(kEfPassMenuId);
      // The world window was never closed, so its opening code does not run again. Its outcome is
      // cleared and its field switched on by hand; with m_IsEnd still 1 the pass window would
      // reopen immediately.
      serv->m_IsEnd = serv->m_direction = serv->m_sw = serv->m_timer = 0;
      fieldOn(serv->m_passContext);
      serv->m_active = 1;
      pass->m_active = 0;
      m.substep = 0;
    }
  }
}

// Opens the window of the current step and waits for its answer: 1 forward, -1 back, or kAbort. A
// window that cannot be opened counts as forward.
int runStep(Make& m) {
  const int step = m.phaseix;
  resetStep(step);
  if (step == 5) {
    seedNames();
    if (!open(kEfNameMenuId)) return 1;
    if (g_pEfNameMenu) fieldOn(g_pEfNameMenu->m_nameContext);
  } else if (step == 6) {
    // When check sends the player back here, the name window has been closed, so it is opened
    // again behind the world window. Its outcome is not reset, which keeps the name frozen.
    open(kEfNameMenuId);
    if (!open(kEfServMenuId)) return 1;
  } else if (!open(kStepWindows[step])) {
    return 1;
  }
  int dir = 0;
  if (step == 6) {
    dir = worldStep(m);
    if (dir == kAbort) return kAbort;
  } else {
    while (dir == 0) {
      // The help texts follow the steps: step 0 shows 19 and step 5 shows 24. When no character
      // can be made, 33 is shown instead.
      if (g_pEfPatchSub4) g_pEfPatchSub4->m_helpno = createFlag() == 1 ? kHelpFirst + step : kHelpNoSlot;
      panel(-1);
      if (!frame()) return kAbort;
      dir = answer(step);
    }
  }
  // Flag 2 selects the message for a full list, and 0 the one for a missing slot.
  if (step == 4 && dir > 0 && createFlag() != 1)
    EfOkMenuConst(VmStrGet(kPage, createFlag() == 2 ? kTextListFull : kTextNoSlot));
  // The five list windows close here. The name window is left to the step loop, because it has to
  // stay visible through the world step.
  if (step <= 4) g_DuMenuMng.DestroyDrawMenu(kStepWindows[step]);
  if (step == 6) {
    g_DuMenuMng.DestroyDrawMenu(kEfServMenuId);
    g_DuMenuMng.DestroyDrawMenu(kEfPassMenuId);
  }
  return dir;
}

void keep(char (&to)[256], const char* s) { std::snprintf(to, sizeof to, "%s", s ? s : ""); }

// The name and world check between the world step and the nation step: the next phaseix; -2
// for the abort path.
int check(Make& m) {
  CEfNameMenu* nm = g_pEfNameMenu;
  CEfServMenu* sv = g_pEfServMenu;
  CEfPassMenu* ps = g_pEfPassMenu;
  if (!nm || !sv || !ps) return 7;
  const char* name = nm->m_name;
  const char* world = sv->m_pass;
  const char* pass = ps->m_pass;
  // Nothing has changed since the server accepted these three, so no second request is made.
  if (std::strcmp(name, m.acceptedName) == 0 && std::strcmp(world, m.acceptedWorld) == 0 &&
      std::strcmp(pass, m.acceptedPass) == 0)
    return 7;
  // Copied at once, because the returned text belongs to the client. An unknown world empties
  // m_pass2, so a spelling from an earlier attempt cannot remain.
  const char* found = seekworldname(world);
  // The server's spelling, bounded by the window's field.
  std::snprintf(sv->m_pass2, sizeof sv->m_pass2, "%s", found ? found : "");
  LogPrintf("SERV %s(%s)\n", world, sv->m_pass2);
  // The pass is a secret: its length only.
  LogPrintf("PASS (%d digits)\n", static_cast<int>(std::strlen(pass)));
  const std::size_t passLen = std::strlen(pass);
  if (world[0] && !found) return EfErrorConst(kErrWorldUnknown), 6;
  if (!world[0] && passLen > 0) return EfErrorConst(kErrPassNoWorld), 6;
  // Length 0 means no pass and the full length is 10, so 1 to 9 digits are an unfinished entry.
  if (passLen >= 1 && passLen <= 9) return EfErrorConst(kErrPassShort), 6;
  if (std::strlen(name) < 3) return EfErrorConst(kErrNameShort), 5;
  if (VulgarNameCheck(name) != 0) return EfErrorConst(kErrNameVulgar), 5;
  // The server has already refused this name, so its error is shown again without another request.
  if (std::strcmp(name, m.rejected) == 0) return EfErrorConst(m.rejectedCode), 5;
  const int r = EfNetLoginPhase(0, 1, 0, 4, 0);
  if (r >= 0) {
    keep(m.rejected, " ");
    m.rejectedCode = 0;
    keep(m.acceptedName, name);
    keep(m.acceptedWorld, world);
    keep(m.acceptedPass, pass);
    return 7;
  }
  const int last = g_pNtSys ? g_pNtSys->getLastError() : 0;
  if (r == -2 || last == kSrvFatal) return -2;
  int next = 6;
  // These two codes make the name itself the problem: it is remembered with its code and the name
  // step reopens. Other errors return to the world step.
  if (last == kSrvBadName || last == kSrvNoWorld) {
    keep(m.rejected, name);
    m.rejectedCode = last;
    next = 5;
    // An empty accepted name cannot equal a new entry, since the name window does not let an empty
    // name through, so the next check asks the server again.
    keep(m.acceptedName, "");
  }
  keep(m.acceptedWorld, "");
  keep(m.acceptedPass, "");
  if (g_pNtSys) g_pNtSys->safeError();
  return next;
}

// The step loop: 7 all accepted, -1 cancelled, -2 abort.
int steps(Make& m) {
  while (m.phaseix != -1 && m.phaseix != kNationStep) {
    const int from = m.phaseix;
    const int dir = runStep(m);
    if (dir == kAbort) return -2;
    // Going back from step 0 gives -1 and ends the loop as a cancel; going forward from step 6
    // gives 7.
    m.phaseix += dir;
    // The name window is closed only when the player leaves the name and world pair, either back
    // to the jobs step or forward to the check.
    if (from == 5 && m.phaseix == 4) g_DuMenuMng.DestroyDrawMenu(kEfNameMenuId);
    if (from == 6 && m.phaseix == 7) {
      g_DuMenuMng.DestroyDrawMenu(kEfNameMenuId);
      m.phaseix = check(m);
      if (m.phaseix == -2) return -2;
    }
    // An accepted pass leaves the substep at 1. If check sends the player back to the world step,
    // it has to begin with the world field again.
    m.substep = 0;
  }
  return m.phaseix;
}

// The nation step: 1 made, -1 back to the race step, -2 abort.
int nation(Make& m) {
  resetPicture(1);
  g_DuMenuMng.CreateDrawMenu(kEfOnePicId, 1, 0);
  CEfTownMenu* town = g_pEfTownMenu;
  if (g_pEfOnePic) g_pEfOnePic->m_ofsreq = town ? town->m_select : 0;
  int dir = 0;
  while (dir == 0) {
    // Each pass of the loop reopens the window, so the outcome is cleared here; the selection
    // stays.
    if (town) town->m_IsEnd = town->m_direction = 0, town->m_oldbuttonNo = -1;
    if (g_pEfPatchSub4) {
      g_pEfPatchSub4->m_mode = 0;
      g_pEfPatchSub4->m_helpno = createFlag() == 1 ? kHelpNation : kHelpNationNoSlot;
    }
    if (g_pEfRaceMenu) g_pEfRaceMenu->DispRace(-1);
    closeNations();
    char id[17];
    // A missing window or a selection out of range shows the first nation's picture.
    EfNationPictureId(town && town->m_select >= 0 && town->m_select < kEfNations ? town->m_select : 0, id);
    g_DuMenuMng.CreateDrawMenu(id, 1, 0);
    if (town && open(kEfTownMenuId)) {
      _EfIdleLoop(&town->m_IsEnd);
    } else {
      _EfIdleLoop(nullptr);
    }
    g_DuMenuMng.DestroyDrawMenu(kEfTownMenuId);
    const bool forward = !town || town->m_direction > 0;
    if (forward) {
      // An answer of 1 leaves dir at 0, so the loop opens the nation window again.
      if (EfYesNoMenuConst2(kYesNoCreate, 0, m.acceptedName) == 1) continue;
      FDtVmAddLobbyOperationRecord(1, 0, 0, reinterpret_cast<const unsigned char*>(m.acceptedName));
      LogPrintf("%d:%d,%s\n", 0, 0, m.acceptedName);
      const int r = EfNetLoginPhase(0, 1, 0, 3, 0);
      if (r < 0) {
        const int last = g_pNtSys ? g_pNtSys->getLastError() : 0;
        if (r == -2 || last == kSrvFatal) return -2;
        // After a failed creation the earlier acceptance no longer counts. The stored answers are
        // emptied so that the same name goes through the server check once more.
        m.phaseix = 0;
        dir = -1;
        keep(m.acceptedName, "");
        keep(m.acceptedWorld, "");
        keep(m.acceptedPass, "");
      } else {
        const unsigned slot = g_pNtSys ? static_cast<unsigned>(g_pNtSys->m_select) : 0;
        // The record takes the world as an unsigned short, so the low 16 bits are kept.
        const int world = g_pNtSys ? g_pNtSys->getWorld(slot) & 0xFFFF : 0;
        const u32 id2 = g_pNtSys ? g_pNtSys->getTZVMID(slot) : 0;
        const char* made = g_pNtSys ? g_pNtSys->getChrName(slot) : nullptr;
        FDtVmAddLobbyOperationRecord(1, static_cast<unsigned short>(world), id2, reinterpret_cast<const unsigned char*>(made));
        LogPrintf("%d:%d,%s\n", world, static_cast<int>(id2), made ? made : "");
        EfOkMenuConst(VmStrGet(kPage, kTextCreated));
        dir = 1;
      }
    } else {
      m.phaseix = 0;
      if (g_pNtSys) {
        // Frees the selected slot, then reloads the list so that the window's entries and the
        // creation flag match it.
        EfClearCharInfo(g_pNtSys->m_select);
        EfLoadCharInfo();
      }
      dir = -1;
    }
  }
  g_DuMenuMng.DestroyDrawMenu(kEfOnePicId);
  EfWaitFrames(kLeaveFrames);
  // The music is faded here only on the way back to the race step; it is left alone after a
  // character was made.
  if (dir < 0) QeMusicServer::FadeOut(kMusicFade);
  effdo();
  clearmenuall();
  EfWaitFrames(kLeaveFrames);
  releasePicture();
  EfReleaseDemo();
  return dir;
}

}  // namespace

// Gives 1 when a character was made, -1 when the player cancelled at the first step and -2 after
// an abort. Coming back from the nation step runs the loop again from the scene set-up.
int CharMakeProcess() {
  // Declared outside the loop so that accepted and rejected names survive a return to the race
  // step.
  Make m;
  // Loaded once for all passes of the loop; each way out unloads it, so a new exit has to do the
  // same.
  LoadNameFilterDict();
  {
    for (;;) {
      m.phaseix = 0;
      m.substep = 0;
      sceneSetUp();
      const int r = steps(m);
      if (r == -2) return abortPath();
      const int race = sel(0), face = sel(1);
      if (g_pMhRozeva) {
        g_pMhRozeva->SetVisible(race, 1, face, 0);
        g_pMhRozeva->SetFlags(kFlagScreen, 0);
      }
      QeMusicServer::Play(r == -1 ? kMusicBack : kMusicOn, kMusicVolume, 0, 0, 0);
      // Same order as the other exits: windows closed, frames waited, then the picture and the
      // demo freed.
      if (r == -1) {
        effdo();
        clearmenuall();
        EfWaitFrames(kLeaveFrames);
        blackScreen();
        releasePicture();
        EfReleaseDemo();
        UnloadNameFilterDict();
        volumesOff();
        return -1;
      }
      effdo();
      EfWaitFrames(kLeaveFrames);
      blackScreen();
      // A result of -1 falls through to the next pass. The nation step has by then closed its
      // windows and freed the picture, which the scene set-up creates anew.
      const int n = nation(m);
      if (n == -2) return abortPath();
      if (n == 1) {
        UnloadNameFilterDict();
        volumesOff();
        return 1;
      }
    }
  }
}
