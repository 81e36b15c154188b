/*
 * Codes chosen on the keyboard pass through m_assinValues on their way between the live key tables
 * and the settings store. Opening a menu fills that array and turns text input and shortcuts off;
 * HardkeyInputs then keeps a pressed code, the next OnDrawCalc hands it to assign, and closing
 * writes the array out. The item index ties the parts together: table row, label, array entry and
 * offset from the first NU_CONFIG id must agree. The shortcut menu passes its reads and stores on
 * to the keyboard menu, so the pad rows are cleared while either list is open. The layout picture
 * only reads the live rows.
 */
#include "main/windows/settings/key_assign_menus.h"

#include <cstring>

#include "main/core/app.h"
#include "main/render/menu_shape.h"
#include "main/text/nu_common.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/key_emu.h"
#include "main/ui/keys.h"
#include "main/ui/ob_gra.h"
#include "main/windows/settings/option_list.h"
#include "main/windows/settings/settings_windows.h"

namespace {

constexpr int kLabelPage = 11;
constexpr u32 kColour = 0x80808080u;

constexpr u8 ch(char c) { return static_cast<u8>(c); }

// Built at compile time. Digits and capitals have a code equal to their character; the codes from
// 0xBA up are mapped one by one. An entry left at 0 makes assign refuse the key, as with the
// keypad codes 0x60 to 0x69.
struct AsciiTable {
  u8 t[256] = {};
  constexpr AsciiTable() {
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<u8>(c);
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<u8>(c);
    t[0xBA] = ch(':');
    t[0xBB] = ch(';');
    t[0xBC] = ch(',');
    t[0xBD] = ch('-');
    t[0xBE] = ch('.');
    t[0xC0] = ch('@');
    t[0xDB] = ch('[');
    t[0xDD] = ch(']');
    t[0xDE] = ch('^');
    t[0xE2] = ch('\\');
  }
};
// Indexed by the character that AsciiTable gives, not by the key code: '3' gives 23 + 2 = 25 and
// 'C' gives 66 + 2 = 68. '0' is set by itself because its drawing, 32, follows that of '9', 31.
struct KeytopTable {
  s16 t[256] = {};
  constexpr KeytopTable() {
    t['0'] = 32;
    for (int c = '1'; c <= '9'; ++c) t[c] = static_cast<s16>(23 + c - '1');
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<s16>(66 + c - 'A');
    t[','] = 92;
    t['-'] = 320;
    t['.'] = 93;
    t[':'] = 104;
    t[';'] = 410;
    t['<'] = 33;
    t['@'] = 37;
    t['['] = 308;
    t['\\'] = 426;
    t[']'] = 309;
    t['^'] = 401;
    t['_'] = 106;
    // Copies the digit entries, so it must run after they are filled: 240 takes 32 from '0' and
    // 249 takes 31 from '9'.
    for (int c = 240; c <= 249; ++c) t[c] = t['0' + c - 240];
    t[255] = 372;
  }
};
constexpr AsciiTable kAscii;
constexpr KeytopTable kKeytops;

// The no-character key drawn for a code without a key top.
constexpr char kUnknownKey[] = "\x87\xC4";

// The menus' own sounds go through the window manager's sound table, as the list's do.
void playClick() {
  // A sound missing from the table is a null pointer and plays nothing.
  if (int (*play)() = DuGetMenuSounds().click) play();
}
void playBeep() {
  if (int (*play)() = DuGetMenuSounds().beep) play();
}

// The main-row digits have a key-top character, so without this test the shortcut menu would
// assign them like letters.
bool isDigit(u8 code) { return (code >= 0x30 && code <= 0x39) || (code >= 0x60 && code <= 0x69); }
// None of these codes has a key-top character, so assign leaves the items alone in either case;
// this only decides whether the refusal beeps.
bool isSilent(u8 code) { return code == 13 || (code >= 37 && code <= 40); }

}  // namespace

const u8 (&DikAsciiTable)[256] = kAscii.t;
const s16 (&keytopsShapeno)[256] = kKeytops.t;

// The index is the button number less one and the value an index into AssinMenuTable: button 2
// shows item 2, whose default key is A.
const s16 assinKeyinfoTable[21] = {0, 2, 1, 3, 25, 21, 23, 20, 18, 22, 19, 24, 27, 26, 4, 6, 5, 7, 13, 12, -1};

// The order is fixed by the settings ids counted from NU_CONFIG_KEYASSIN_MOVEUP and by the label
// table. An item is read from its first row only but written to all of them: item 4 puts its code
// into rows 11, 15, 19 and 23. A default of 0 leaves the item without a key.
const NuAssinMenuRow AssinMenuTable[28] = {
    {{0, -1, -1, -1}, ch('W')},    {{1, -1, -1, -1}, ch('S')},    {{2, -1, -1, -1}, ch('A')},
    {{3, -1, -1, -1}, ch('D')},    {{11, 15, 19, 23}, ch('I')},   {{12, 16, 20, 24}, ch('K')},
    {{13, 17, 21, 25}, ch('J')},   {{14, 18, 22, 26}, ch('L')},   {{31, -1, -1, -1}, 0},
    {{32, -1, -1, -1}, 0},         {{33, -1, -1, -1}, 0},         {{34, -1, -1, -1}, 0},
    {{37, -1, -1, -1}, 0xBE},      {{36, -1, -1, -1}, 0xBC},      {{27, -1, -1, -1}, 0},
    {{28, -1, -1, -1}, 0},         {{29, -1, -1, -1}, 0},         {{30, -1, -1, -1}, 0},
    {{8, -1, -1, -1}, ch('Y')},    {{9, -1, -1, -1}, ch('N')},    {{4, -1, -1, -1}, ch('V')},
    {{5, -1, -1, -1}, ch('R')},    {{6, -1, -1, -1}, ch('H')},    {{7, -1, -1, -1}, ch('F')},
    {{35, -1, -1, -1}, 0xBD},      {{10, -1, -1, -1}, ch('Z')},   {{39, -1, -1, -1}, 0xDD},
    {{38, -1, -1, -1}, 0xDB},
};

// Ordered like the settings ids from NU_CONFIG_SHORTCUT_ATTACK. The first key of an item is the
// one read back, so it must be a real key; the others receive the same code, as the five keys of
// the item with default Y do.
const NuAssinShortcutRow AssinShortcutTable[26] = {
    {{KEY_SHORTCUT_A, -1, -1, -1, -1}, ch('A')},
    {{KEY_SHORTCUT_I, -1, -1, -1, -1}, ch('I')},
    {{KEY_SHORTCUT_M, -1, -1, -1, -1}, ch('M')},
    {{KEY_SHORTCUT_J, -1, -1, -1, -1}, ch('J')},
    {{KEY_SHORTCUT_W, -1, -1, -1, -1}, ch('W')},
    {{KEY_SHORTCUT_B, -1, -1, -1, -1}, ch('B')},
    {{KEY_OK, KEY_SHORTCUT_ENTER, KEY_ARRANGE_OK, KEY_TARGETOK, KEY_MENUOK}, ch('Y')},
    {{KEY_CANCEL, KEY_ARRANGE_CANCEL, KEY_TARGETCANCEL, KEY_MENUCANCEL, KEY_MSGLINESUB}, ch('N')},
    {{KEY_MAINMENU, -1, -1, -1, -1}, 0xBD},
    {{KEY_WINDOWCHANGE, KEY_OPTION, -1, -1, -1}, ch('F')},
    {{KEY_SCREENMODE, -1, -1, -1, -1}, 0xDD},
    {{KEY_SCREENSHOT, -1, -1, -1, -1}, 0xDB},
    {{KEY_WALK, -1, -1, -1, -1}, ch('Z')},
    {{KEY_ZOOMIN, KEY_MAPZOOMIN, -1, -1, -1}, 0xBE},
    {{KEY_ZOOMOUT, KEY_MAPZOOMOUT, -1, -1, -1}, 0xBC},
    {{KEY_SHORTCUT_D, -1, -1, -1, -1}, ch('D')},
    {{KEY_SHORTCUT_G, -1, -1, -1, -1}, ch('G')},
    {{KEY_SHORTCUT_E, -1, -1, -1, -1}, ch('E')},
    {{KEY_SHORTCUT_V, KEY_VIEWSELECT, -1, -1, -1}, ch('V')},
    {{KEY_SHORTCUT_H, -1, -1, -1, -1}, ch('H')},
    {{KEY_SHORTCUT_C, -1, -1, -1, -1}, ch('C')},
    {{KEY_SHORTCUT_S, -1, -1, -1, -1}, ch('S')},
    {{KEY_SHORTCUT_P, -1, -1, -1, -1}, ch('P')},
    {{KEY_SHORTCUT_T, -1, -1, -1, -1}, ch('T')},
    {{KEY_SHORTCUT_L, -1, -1, -1, -1}, ch('L')},
    {{KEY_SHORTCUT_R, -1, -1, -1, -1}, ch('R')},
};

// Entry i labels item i of AssinMenuTable, so a row moved in one table must move in the other.
const s32 KeyboardCompactVmStrMenuIdxTbl[28] = {78, 79, 81,  80,  90, 91, 93, 92, 82, 83,  85,  84,  123, 122,
                                                86, 87, 89,  88,  94, 95, 96, 97, 98, 99,  100, 124, 128, 127};
const s32 KeyboardShortcutVmStrMenuIdxTbl[26] = {101, 102, 103, 104, 105, 119, 120, 121, 126, 125, 128, 127, 124,
                                                 123, 122, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116};

namespace {

// Fixed shortcut keys an assigned shortcut may take over: (code, key) pairs ended by zeros.
constexpr s16 NoAssinShortcutKeys[][2] = {{0, 0}};

}  // namespace

// The cast also gives null when the global is null or points to another type, so callers need only
// the one test.
NuKeyboardConfigMenu* NuKeyboardMenu() { return dynamic_cast<NuKeyboardConfigMenu*>(g_pNuKeyboardConfigMenu); }
NuShortcutConfigMenu* NuShortcutMenu() { return dynamic_cast<NuShortcutConfigMenu*>(g_pNuShortcutConfigMenu); }

// ---- The interface -----------------------------------------------------------------------

NuKeyboardConfigMenuInterface::NuKeyboardConfigMenuInterface() = default;

void NuKeyboardConfigMenuInterface::setConfig(NU_CONFIG, int) {}
void NuKeyboardConfigMenuInterface::setDefaultConfig() {}
// One code is held at a time: a second key before the next OnDrawCalc replaces the first. A window
// that is not drawn stores 0, so keys typed elsewhere are not assigned later.
void NuKeyboardConfigMenuInterface::HardkeyInputs(unsigned char, unsigned char code, unsigned char, unsigned char) {
  m_keycode = IsDrawWindow() ? code : 0;
}
int NuKeyboardConfigMenuInterface::_getKeyboardValue(int, int) { return 0; }
int NuKeyboardConfigMenuInterface::_getChatPoolValue(int, int) { return 0; }
void NuKeyboardConfigMenuInterface::_cycleNextSetting(int, int, int) {}
int NuKeyboardConfigMenuInterface::_getIcon(int item, int a, int b) {
  _getKeyboardIndex(item);
  _getKeyboardPoolIndex(item);
  (void)a;
  (void)b;
  return 0;
}
int NuKeyboardConfigMenuInterface::_getKeyboardIndex(int item) { return item; }
int NuKeyboardConfigMenuInterface::_getKeyboardPoolIndex(int) { return 0; }

// Text input and shortcuts stay off for the whole visit, so that a key typed to be assigned does
// not also write text or fire a shortcut; closeList turns them on again. Clearing m_keycode drops
// a key left from before the opening.
void NuKeyboardConfigMenuInterface::openList(int itemMax, const s32* labels) {
  m_itemMax = itemMax;
  m_vmStrMenuIdxTbl = labels;
  m_itemNum = 0;
  nu_option_list::Open(m_pParentMCD, m_itemMax, m_startingPos);
  m_keycode = 0;
  if (g_nuTextInput)
    g_nuTextInput->changeMode(NU_INPUTMODE_OFF, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr, nullptr, nullptr,
                              11);
  SetEnableShortcut(0);
}

void NuKeyboardConfigMenuInterface::closeList(NU_CONFIG first) {
  if (g_nuTextInput)
    g_nuTextInput->changeMode(NU_INPUTMODE_INLINESTANDBY, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr,
                              nullptr, nullptr, 11);
  // The store's listeners write into m_assinValues as they go: send a copy.
  u8 codes[kItems];
  std::memcpy(codes, m_assinValues, sizeof codes);
  // All 32 settings are sent, with 0 past the end of the list: the shortcut menu sends its 26
  // codes and then six zeros.
  for (int i = 0; i < kItems; ++i) {
    const bool real = i < m_itemMax;
    SetConfig(static_cast<NU_CONFIG>(first + i), real ? codes[i] : 0);
  }
  SetEnableShortcut(1);
}

void NuKeyboardConfigMenuInterface::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !m_vmStrMenuIdxTbl) return;
  for (int b = 1; b <= nu_option_list::kRows; ++b) {
    // Row 1 shows item m_startingPos: with the list scrolled to 5, row 3 shows item 7. Rows past
    // the last item stay empty.
    const int i = m_startingPos + b - 1;
    if (i < 0 || i >= m_itemMax || i >= kItems) continue;
    DURECT r{};
    w->GetButtonLocate(r, b);
    if (const char* label = VmStrGet(kLabelPage, m_vmStrMenuIdxTbl[i])) nuDrawString(r.left + 64, r.top, label, kColour);
    nuDrawString(r.left + 4, r.top, "[  ]", kColour);
    const u8 code = m_assinValues[i];
    // An item without a key keeps its empty brackets.
    if (!code) continue;
    char top[3] = {static_cast<char>(DikAsciiTable[code]), 0, 0};
    const char* text = top[0] ? top : kUnknownKey;
    // Centres the character 19 to the right of the button's left edge, between the brackets: a
    // text 10 wide starts at 14.
    nuDrawString(r.left + 19 - nuGetStringWidth(text) / 2, r.top, text, kColour);
  }
}

void NuKeyboardConfigMenuInterface::OnKeyDown(short key, short cursor) {
  // Key 5 presses a button in the language menus; here an item takes its key from HardkeyInputs,
  // so the press is dropped.
  if (key == 5) return;
  nu_option_list::Key(m_pParentMCD, m_itemMax, m_startingPos, key, cursor);
}

// Changes m_assinValues only; the live tables get the result when the menu stores it. A code
// without a key-top character changes nothing, and neither does a cursor of 0.
void NuKeyboardConfigMenuInterface::assign(u8 code, short cursor) {
  if (DikAsciiTable[code]) {
    if (cursor > 0 && m_itemMax > 0) {
      const int i = nu_option_list::ItemAt(m_startingPos, cursor, m_itemMax);
      // Pressing the key an item already has takes it away, which is how an item is left without a
      // key.
      if (m_assinValues[i] == code) {
        m_assinValues[i] = 0;
      } else {
        m_assinValues[i] = code;
        // A key serves one item of the list: giving W to item 2 while item 0 holds it sets item 0
        // to 0. The search ends at the first other holder.
        for (int j = 0; j < m_itemMax; ++j)
          if (j != i && m_assinValues[j] == code) {
            m_assinValues[j] = 0;
            break;
          }
      }
      playClick();
    }
  } else if (!isSilent(code)) {
    playBeep();
  }
}

void NuKeyboardConfigMenuInterface::OnDrawCalc(char) {
  // Each key is used once: the code is cleared after assign, or the next frame would see the same
  // key again and toggle it off.
  if (!m_keycode) return;
  const short cursor = m_pParentMCD ? m_pParentMCD->m_CursolNum : 0;
  assign(m_keycode, cursor);
  m_keycode = 0;
}

// ---- The keyboard menu -------------------------------------------------------------------

NuKeyboardConfigMenu::NuKeyboardConfigMenu() {
  // Reading clears the emulation rows, so the store at the end is needed to put the codes back;
  // the starting codes are copied in between.
  keyboardStoreToMenu();
  std::memcpy(m_orignalValues, m_assinValues, sizeof m_orignalValues);
  keyboardStoreToAssin();
}

NuKeyboardConfigMenu::~NuKeyboardConfigMenu() { ReleaseInstance(); }

// Listener for the settings store. The id becomes an item index, so NU_CONFIG_KEYASSIN_MOVEUP + 3
// sets item 3, and ids outside the 32 are ignored. The rows are then rewritten from all the items,
// which also ends the cleared state.
int NuKeyboardConfigMenu::ConfigCallback(NU_CONFIG id, int value, void* user) {
  auto* menu = static_cast<NuKeyboardConfigMenu*>(user);
  const int i = id - NU_CONFIG_KEYASSIN_MOVEUP;
  if (!menu || i < 0 || i >= kItems) return 1;
  menu->m_assinValues[i] = static_cast<u8>(value);
  menu->keyboardStoreToAssin();
  return 1;
}

void NuKeyboardConfigMenu::keyboardStoreToMenu() {
  // Once the rows are cleared, reading them again would replace every item with 0. The shortcut
  // menu calls this too, so repeated calls do occur.
  if (m_rowsCleared) return;
  for (int i = 0; i < kAssignable; ++i) m_assinValues[i] = GetVkcode(AssinMenuTable[i].rows[0]);
  for (const NuAssinMenuRow& item : AssinMenuTable)
    for (s8 row : item.rows)
      if (row >= 0) SetVkcode(row, 0);
  m_rowsCleared = true;
}

// An item holding 0 leaves its rows without a key. Resetting the flag lets the next
// keyboardStoreToMenu read the rows again.
void NuKeyboardConfigMenu::keyboardStoreToAssin() {
  for (int i = 0; i < kAssignable; ++i)
    for (s8 row : AssinMenuTable[i].rows)
      if (row >= 0) SetVkcode(row, m_assinValues[i]);
  m_rowsCleared = false;
}

void NuKeyboardConfigMenu::setDefaultConfig() {
  for (int i = 0; i < kItems; ++i) m_assinValues[i] = i < kAssignable ? AssinMenuTable[i].defaultCode : 0;
  keyboardStoreToAssin();
}

void NuKeyboardConfigMenu::OnInitialUpdatePrimitive() {
  openList(kAssignable, KeyboardCompactVmStrMenuIdxTbl);
  // Empties the rows for the visit, so that pressing a key to assign it does not also act as a pad
  // button.
  keyboardStoreToMenu();
}

void NuKeyboardConfigMenu::OnDestroyPrimitive() {
  closeList(NU_CONFIG_KEYASSIN_MOVEUP);
  // Fills the rows from the final items and ends the cleared state, whatever the listeners did
  // during closeList.
  keyboardStoreToAssin();
}

void NuKeyboardConfigMenu::OnDrawCalc(char isActive) { NuKeyboardConfigMenuInterface::OnDrawCalc(isActive); }

// ---- The shortcut menu -------------------------------------------------------------------

NuShortcutConfigMenu::NuShortcutConfigMenu() {
  // Goes through the keyboard menu as well when there is one, clearing its rows; the store below
  // fills them again.
  keyboardStoreToMenu();
  std::memcpy(m_orignalValues, m_assinValues, sizeof m_orignalValues);
  keyboardStoreToAssin();
}

NuShortcutConfigMenu::~NuShortcutConfigMenu() { ReleaseInstance(); }

int NuShortcutConfigMenu::ConfigCallback(NU_CONFIG id, int value, void* user) {
  auto* menu = static_cast<NuShortcutConfigMenu*>(user);
  const int i = id - NU_CONFIG_SHORTCUT_ATTACK;
  // Narrower than the keyboard menu's check: the six spare settings after the 26 items are
  // ignored.
  if (!menu || i < 0 || i >= kAssignable) return 1;
  menu->m_assinValues[i] = static_cast<u8>(value);
  menu->keyboardStoreToAssin();
  return 1;
}

// The shortcut keys keep their codes here, since openList already holds shortcuts off; it is the
// pad rows that must be emptied, and the keyboard menu does that.
void NuShortcutConfigMenu::keyboardStoreToMenu() {
  for (int i = 0; i < kAssignable; ++i) m_assinValues[i] = GetShortcutVkcode(AssinShortcutTable[i].keys[0]);
  if (NuKeyboardConfigMenu* k = NuKeyboardMenu()) k->keyboardStoreToMenu();
}

void NuShortcutConfigMenu::keyboardStoreToAssin() {
  for (int i = 0; i < kAssignable; ++i)
    for (s16 key : AssinShortcutTable[i].keys)
      if (key >= 0) SetShortcutVkcode(key, m_assinValues[i]);
  // A fixed key gives up its code while one of the 26 items uses it and gets it back otherwise.
  // The table holds only its end pair, so the loop stops at once.
  for (const auto& pair : NoAssinShortcutKeys) {
    if (pair[0] == 0 && pair[1] == 0) break;
    bool used = false;
    for (int i = 0; i < kAssignable; ++i) used = used || m_assinValues[i] == static_cast<u8>(pair[0]);
    SetShortcutVkcode(pair[1], used ? 0 : static_cast<u8>(pair[0]));
  }
  if (NuKeyboardConfigMenu* k = NuKeyboardMenu()) k->keyboardStoreToAssin();
}

void NuShortcutConfigMenu::setDefaultConfig() {
  for (int i = 0; i < kItems; ++i) m_assinValues[i] = i < kAssignable ? AssinShortcutTable[i].defaultCode : 0;
  keyboardStoreToAssin();
}

// Asks the live shortcut keys rather than m_assinValues, so edits in an open menu count only once
// stored. The first key speaks for the item because a store gives all its keys the same code.
char NuShortcutConfigMenu::isShortcutAssined(unsigned char code) {
  for (const NuAssinShortcutRow& item : AssinShortcutTable)
    if (GetShortcutVkcode(item.keys[0]) == code) return 1;
  return 0;
}

void NuShortcutConfigMenu::OnInitialUpdatePrimitive() {
  openList(kAssignable, KeyboardShortcutVmStrMenuIdxTbl);
  // The read below fills 26 entries; this leaves the spare ones at 0.
  std::memset(m_assinValues, 0, sizeof m_assinValues);
  keyboardStoreToMenu();
}

void NuShortcutConfigMenu::OnDestroyPrimitive() {
  closeList(NU_CONFIG_SHORTCUT_ATTACK);
  keyboardStoreToAssin();
}

void NuShortcutConfigMenu::OnDrawCalc(char isActive) {
  // Must come before the shared handler, which would accept a main-row digit. Clearing the code
  // keeps the beep from repeating each frame.
  if (m_keycode && isDigit(m_keycode)) {
    playBeep();
    m_keycode = 0;
    return;
  }
  NuKeyboardConfigMenuInterface::OnDrawCalc(isActive);
}

// ---- The key layout picture --------------------------------------------------------------

NuKeyLayoutMenu::NuKeyLayoutMenu() = default;
NuKeyLayoutMenu::~NuKeyLayoutMenu() { ReleaseInstance(); }

// Looks the drawings up once, at opening, so a later change of keys shows when the picture is next
// opened. Button 1, for example, is item 0: its code W gives the character 'W' and drawing 66 + 22
// = 88.
void NuKeyLayoutMenu::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->DisableDrawButtonALL();
  std::memset(m_assinValues, 0, sizeof m_assinValues);
  for (int b = 0; b < kButtons && assinKeyinfoTable[b] >= 0; ++b) {
    const int item = assinKeyinfoTable[b];
    const u8 code = GetVkcode(AssinMenuTable[item].rows[0]);
    m_assinValues[b] = static_cast<u16>(keytopsShapeno[DikAsciiTable[code]]);
  }
  // In another language the name is null, no shapes are found and OnDrawPrimitive draws nothing.
  const char* name = app.lang_kind == LANGUAGE_ENGLISH    ? "menu    key1topu"
                     : app.lang_kind == LANGUAGE_JAPANESE ? "menu    key1top "
                                                          : nullptr;
  QeYshRes* res = name ? FindMenuShapeFile(name) : nullptr;
  m_pKeytopShapes = res ? QeShapeFile(res) : nullptr;
}

void NuKeyLayoutMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !m_pKeytopShapes || !w->m_pMD) return;
  // The limit keeps the index inside m_assinValues when the layout has more than 32 buttons.
  const int buttons = w->m_pMD->m_ButtonNum < kButtons ? w->m_pMD->m_ButtonNum : kButtons;
  for (int b = 1; b <= buttons; ++b) {
    // 0 means no key or no drawing for it, and a button past the end of assinKeyinfoTable; these
    // show the blank key.
    const u16 n = m_assinValues[b - 1] ? m_assinValues[b - 1] : kBlankKey;
    QeMenuShape* shape = (*m_pKeytopShapes)[n];
    if (!shape) continue;
    DURECT r{};
    w->GetButtonLocate(r, b);
    shape->Draw(r.left, r.top, kColour, 0, 0);
  }
}
