// Logical keys: the four binding tables, the queries and the pad, mouse and keyboard
// predicates.
#include "main/ui/keys.h"

#include <cmath>

#include "main/core/hooks.h"
#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/text/nu_keyboard.h"
#include "main/text/text_input.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_mouse.h"
#include "main/ui/key_emu.h"

namespace {

// ---- state ---------------------------------------------------------------------------

unsigned int globalLevel = 0xFFFF;
// Set by KeyProcessed and cleared by ResetVirtualKey. It is one flag for the whole key layer, not
// one per key.
char s_bResetFlag = 0;
char eventLock = 0;
// Running totals; nothing here sets them back to zero, not even ResetVirtualKey.
int g_keyProcessed[KEY_END] = {};

DuKeyHooks g_hooks;
// Compares each slot with a freshly built DuKeyHooks instead of with null, because language and
// network_unreachable start at working defaults and a null test would count them as installed. A
// slot added to DuKeyHooks needs a line here too, or the check cannot report it.
const char* keyHooksGap() {
  const DuKeyHooks start;
  return QeFirstEmptySlot({{"language", g_hooks.language != start.language},
                           {"network_unreachable", g_hooks.network_unreachable != start.network_unreachable},
                           {"shortcut_assigned", g_hooks.shortcut_assigned != start.shortcut_assigned},
                           {"map_window_open", g_hooks.map_window_open != start.map_window_open},
                           {"map_list_window_open", g_hooks.map_list_window_open != start.map_list_window_open},
                           {"keyboard_settings_open", g_hooks.keyboard_settings_open != start.keyboard_settings_open}});
}
// The variable exists only so that the registration runs during static initialisation; its value
// is not read.
[[maybe_unused]] const bool g_keyHooksListed = QeRegisterHookTable("DuKeyHooks", keyHooksGap);

// Guards the table subscripts of the public functions. It turns away KEY_NULL (-1) and KEY_END
// (166), which is one past the last row.
bool inRange(int key) { return key >= 0 && key < KEY_END; }

bool textInputOn() { return g_nuTextInput && g_nuTextInput->isInputOn(); }

QePad& firstPad() { return pad.pad[0]; }

// ---- pad predicates ------------------------------------------------------------------

char padBit(u64 b, TRGTYPE trg) {
  QePad& p = firstPad();
  // The mask may hold several bits, and one of them being set is enough for a 1.
  switch (trg) {
    case REPT: return (p.rept & b) ? 1 : 0;
    case JUST: return (p.just & b) ? 1 : 0;
    // The answer has to be taken before Off, which removes the bit from the trigger words. A
    // second REPTOFF query in the same frame therefore gets 0, while KEY still sees the button
    // held.
    case REPTOFF: {
      const char r = (p.rept & b) ? 1 : 0;
      p.Off(b);
      return r;
    }
    case JUSTOFF: {
      const char r = (p.just & b) ? 1 : 0;
      p.Off(b);
      return r;
    }
    case KEY: return (p.key & b) ? 1 : 0;
    case JUSTUP: return (p.just_up & b) ? 1 : 0;
  }
  // Reached only by a trigger value outside the enumeration.
  return 0;
}

float padHeld(u64 b) { return (firstPad().key & b) ? 1.0f : 0.0f; }
// Maps 0 to -1.0, 128 to 0.0 and 255 to 127 / 128, about 0.992, so a fully deflected stick falls
// just short of +1.0 on the positive side.
float axis(u16 v) { return (static_cast<float>(v) - 128.0f) / 128.0f; }

// ---- mouse -----------------------------------------------------------------------------

CDuMouse* duMouse() { return g_pDuMouse ? dynamic_cast<CDuMouse*>(g_pDuMouse) : nullptr; }

// The mouse counterpart of padBit. Without a mouse object, or with one that is not a CDuMouse,
// every trigger answers 0.
char mouseBit(int b, TRGTYPE trg) {
  CDuMouse* m = duMouse();
  if (!m) return 0;
  // Consuming a button clears it from all three trigger words at once, so a JUSTOFF also hides a
  // pending repeat and the release. m_key is left alone, and KEY queries still see the button
  // down.
  auto take = [m, b] {
    m->m_just &= ~b;
    m->m_just_up &= ~b;
    m->m_rept &= ~b;
  };
  switch (trg) {
    case REPT: return (m->m_rept & b) ? 1 : 0;
    case JUST: return (m->m_just & b) ? 1 : 0;
    // As in padBit, the state is read first, since take() wipes it.
    case REPTOFF: {
      const char r = (m->m_rept & b) ? 1 : 0;
      take();
      return r;
    }
    case JUSTOFF: {
      const char r = (m->m_just & b) ? 1 : 0;
      take();
      return r;
    }
    case KEY: return (m->m_key & b) ? 1 : 0;
    case JUSTUP: return (m->m_just_up & b) ? 1 : 0;
  }
  return 0;
}

// ---- the binding tables ----------------------------------------------------------------

using Predicate = char (*)(TRGTYPE);
using Source = float (*)();

// A null member means that the key has no source on that device; GetAnalogKey tests for this
// before calling.
struct Direction {
  Source pad;
  Source keyboard;
};

// A key of this class passes under any level with at least one of the low 16 bits set. It also
// contains the bits that GetKey silences during text input.
constexpr u16 kAll = 0xFFFF;

// keykind: the class of every key.
constexpr u16 kKeyKind[KEY_END] = {
    kAll, kAll, kAll, kAll, 0x0008, 0x0008, 0x0010, 0x0010, 0x0004, 0x0004,  // 0-9
    0x0001, 0x0001, 0x0001, kAll, kAll, kAll, 0x0010, kAll, 0x0004, 0x0004,  // 10-19
    0x0002, 0x0000, 0x0002, 0x0000, kAll, 0x0004, kAll, 0x0008, 0x0008, kAll,  // 20-29
    0x003E, 0x003E, kAll, kAll, 0x0020, 0x0000, 0x003E, 0x003E, 0x003E, 0x0001,  // 30-39
    0x0001, 0x0001, 0x0001, 0x003E, 0x003E, 0x003E, 0x003E, 0x003E, 0x0008, 0x0040,  // 40-49
    0x0040, 0x0040, 0x0040, 0x003E, kAll, 0x003E, 0x003E, kAll, 0x003E, kAll,  // 50-59
    0x003E, kAll, 0x003E, kAll, kAll, kAll, kAll, kAll, 0x0008, 0x0008,  // 60-69
    0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0010,  // 70-79
    0x0010, kAll, kAll, kAll, kAll, 0x003E, 0x003E, kAll, kAll, kAll,  // 80-89
    kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll,  // 90-99
    kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll,  // 100-109
    kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll,  // 110-119
    kAll, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, kAll, kAll, kAll,  // 120-129
    kAll, kAll, 0x0001, 0x003E, 0x003E, kAll, kAll, kAll, kAll, 0x003E,  // 130-139
    0x003E, 0x0040, 0x0040, 0x0040, 0x0040, 0x0001, 0x0001, 0x003E, 0x003E, 0x0001,  // 140-149
    0x003E, 0x0001, kAll, kAll, kAll, kAll, kAll, 0x0004, 0x0004, kAll,  // 150-159
    0x0008, 0x0008, 0x0008, 0x0008, 0x0004, 0x0004,  // 160-165
};

// iskeyTable: the pad predicate of every key (null: none).
constexpr Predicate kIsKey[KEY_END] = {
    isLUp, isLDown, isLRight, isLLeft, isALHigh, isALVertical, nullptr, nullptr, nullptr, nullptr,  // 0-9
    nullptr, nullptr, nullptr, isRRight, isRRight, isRDown, isR3, isRUp, isL1, isStart,  // 10-19
    isL1, isWindowUp, isL2, isWindowDown, isR2, isRLeft, isR1, nullptr, isL1, nullptr,  // 20-29
    isR1, isL1, isR2, isL2, isRUp, nullptr, isR1, isRLeft, isSelect, isLUp,  // 30-39
    isLDown, isLRight, isLLeft, isLUp, isLDown, isLRight, isLLeft, isSelect, isL3, isLUp,  // 40-49
    isLDown, isLRight, isLLeft, isRLeft, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 50-59
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, isL3, isKeyWalk,  // 60-69
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, isKeyZoom,  // 70-79
    isKeyFade, nullptr, nullptr, nullptr, nullptr, isScreenShot, isSelect, nullptr, nullptr, nullptr,  // 80-89
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 90-99
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 100-109
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 110-119
    isRUp, nullptr, nullptr, nullptr, nullptr, isR3, isL3, nullptr, nullptr, nullptr,  // 120-129
    nullptr, nullptr, nullptr, isR2, isL2, isAny, nullptr, isL2, isR2, isMouseLButton,  // 130-139
    isMouseRButton, isRLeft, nullptr, isRRight, isRDown, isRRight, isRDown, isRRight, isRDown, isRDown,  // 140-149
    isMouseMButton, nullptr, isR13, isL13, isR2, isL23R23, isRDown, nullptr, nullptr, nullptr,  // 150-159
    nullptr, nullptr, nullptr, nullptr, isKeyZoom, isKeyFade,  // 160-165
};

// directionTable: the pad and keyboard analog sources of every key.
constexpr Direction kDirection[KEY_END] = {
    {getLUp, nullptr}, {getLDown, nullptr}, {getLRight, nullptr}, {getLLeft, nullptr},  // 0-3
    {getlh, getKeyboardNumH}, {getlv, getKeyboardNumV},  // 4-5
    {getrh, getKeyboardDirHNoMenu}, {getrv, getKeyboardDirVNoMenu},  // 6-7
    {getdv, nullptr}, {getdh, nullptr}, {getdv, nullptr}, {getdh, nullptr},  // 8-11
    {nullptr, nullptr}, {getRRight, nullptr}, {getRRight, nullptr}, {getRDown, nullptr},  // 12-15
    {getR3, nullptr}, {getRUp, nullptr}, {getL1, nullptr}, {getStart, nullptr},  // 16-19
    {getL1, nullptr}, {getL2, nullptr}, {getL2, nullptr}, {getR2, nullptr},  // 20-23
    {getR2, nullptr}, {getRLeft, nullptr}, {getR1, nullptr}, {getSelect, nullptr},  // 24-27
    {getL1, nullptr}, {nullptr, nullptr}, {getR1, nullptr}, {getL1, nullptr},  // 28-31
    {getR2, nullptr}, {getL2, nullptr}, {getRUp, nullptr}, {nullptr, nullptr},  // 32-35
    {getR1, nullptr}, {getRLeft, nullptr}, {getSelect, nullptr}, {getLUp, nullptr},  // 36-39
    {getLDown, nullptr}, {getLRight, nullptr}, {getLLeft, nullptr}, {getLUp, nullptr},  // 40-43
    {getLDown, nullptr}, {getLRight, nullptr}, {getLLeft, nullptr}, {getSelect, nullptr},  // 44-47
    {getL3, nullptr}, {getLUp, nullptr}, {getLDown, nullptr}, {getLRight, nullptr},  // 48-51
    {getLLeft, nullptr}, {getRLeft, nullptr}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // 52-65
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // 66-78
    {nullptr, getKeyboardZoom}, {nullptr, getKeyboardZoom},  // 79-80
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // 81-100
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // 101-120
    {getlh, getKeyboardNumH}, {getlv, getKeyboardNumV},  // 121-122
    {getrh, getKeyboardDirHMap}, {getrv, getKeyboardZoomInverted},  // 123-124
    {}, {}, {}, {}, {}, {}, {nullptr, getKeyboardShiftH},  // 125-131
    {}, {}, {}, {}, {}, {}, {}, {getMouseL, nullptr}, {getMouseR, nullptr}, {}, {},  // 132-142
    {getRRight, nullptr}, {getRDown, nullptr}, {}, {}, {}, {}, {},  // 143-149
    {getMouseM, nullptr}, {}, {}, {}, {}, {}, {},  // 150-156
    {getlh, getKeyboardNumH_NOMOUSE}, {getlv, getKeyboardNumV_NOMOUSE},  // 157-158
    {}, {}, {}, {}, {}, {}, {},  // 159-165
};

// iskeyAssinTable's defaults: three keyboard assignment words per key.
struct Assign {
  // Each word has the key code in its low byte and the conditions in its high byte, and 0 marks an
  // empty slot. For example, 0x801B is code 0x1B with condition 0x8000, neither Ctrl nor Alt.
  u16 w[3];
};
// Rows are matched to KEYTYPE by position alone, so an entry must not be added or dropped without
// renumbering the enumeration. Words left out are zero. KEY_CANCEL (row 15) shows two
// alternatives: 0x104E is N with Ctrl or Alt while shortcuts are enabled, and 0x801B is code 0x1B
// without either of them.
constexpr Assign kAssignDefault[KEY_END] = {
    {{0x0026}}, {{0x0028}}, {{0x0027}}, {{0x0025}}, {}, {}, {}, {}, {}, {},  // 0-9
    {}, {}, {}, {}, {{0x1059, 0x000D, 0x000D}}, {{0x104E, 0x801B}}, {{0x1056, 0x8065}},  // 10-16
    {{0x1046, 0x806B}}, {}, {{0x8013}}, {}, {}, {}, {}, {}, {{0x10BD, 0x806D}}, {},  // 17-26
    {{0x10DD}}, {{0x8067}}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},  // 27-42
    {{0x2026}}, {{0x2028}}, {{0x2027}}, {{0x2025}}, {}, {{0x806A}},  // 43-48
    {{0x8026}}, {{0x8028}}, {{0x8027}}, {{0x8025}}, {{0x8010}},  // 49-53
    {{0x1045}}, {{0x1052}}, {{0x1054}}, {{0x1049}}, {{0x1050}}, {{0x1041}}, {{0x1053}},  // 54-60
    {{0x1048}}, {{0x104C}}, {{0x1043}}, {{0x1056}}, {{0x104D}},  // 61-65
    {{0x1059, 0x100D, 0x100D}}, {{0x100D}}, {{0xC06A}}, {{0x105A, 0xC06F}},  // 66-69
    {{0x8070}}, {{0x8071}}, {{0x8072}}, {{0x8073}}, {{0x8074}}, {{0x8075}},  // 70-75
    {{0x8076}}, {{0x8077}}, {{0x8078}},  // 76-78
    {{0x10BE, 0xC021, 0xC069}}, {{0x10BC, 0xC022, 0xC063}}, {{0x8024}},  // 79-81
    {{0x8079}}, {{0x807A}}, {{0x807B}}, {{0x10DB, 0x802C}}, {{0x10DD, 0x8091}}, {},  // 82-87
    {{0x1130}}, {{0x1131}}, {{0x1132}}, {{0x1133}}, {{0x1134}},  // 88-92
    {{0x1135}}, {{0x1136}}, {{0x1137}}, {{0x1138}}, {{0x1139}},  // 93-97
    {{0x0430}}, {{0x0431}}, {{0x0432}}, {{0x0433}}, {{0x0434}},  // 98-102
    {{0x0435}}, {{0x0436}}, {{0x0437}}, {{0x0438}}, {{0x0439}},  // 103-107
    {{0x0230}}, {{0x0231}}, {{0x0232}}, {{0x0233}}, {{0x0234}},  // 108-112
    {{0x0235}}, {{0x0236}}, {{0x0237}}, {{0x0238}}, {{0x0239}},  // 113-117
    {{0x0211}}, {{0x0412}}, {{0x1046, 0x806B}}, {}, {}, {}, {},  // 118-124
    {{0x1056, 0x8065}}, {{0x806A}}, {{0x104A}}, {{0x1057}}, {{0x1044}}, {{0x1047}},  // 125-130
    {{0x8010}}, {{0x2009, 0x2060}}, {}, {}, {}, {{0x806F}}, {}, {}, {}, {}, {{0x806D}}, {},  // 131-142
    {{0x1059, 0x800D, 0x800D}}, {{0x104E, 0x801B}}, {{0x1059, 0x800D, 0x800D}},  // 143-145
    {{0x104E, 0x801B}}, {{0x1059, 0x000D, 0x000D}}, {{0x104E, 0x001B}}, {{0x104E, 0x001B}},  // 146-149
    {}, {{0x0109, 0x0160}}, {{0x1052}}, {{0x1042}}, {{0x0412}}, {{0x1044}}, {{0x0110}},  // 150-156
    {}, {}, {{0x1042}}, {}, {}, {}, {},  // 157-163
    {{0x10BE, 0xC021, 0xC069}}, {{0x10BC, 0xC022, 0xC063}},  // 164-165
};

// The live assignments: the shortcut configuration rewrites the first word of a row.
Assign iskeyAssinTable[KEY_END] = {};
// Copies the defaults during static initialisation. Before that every row is zero and reads as
// unassigned, and an assignment written earlier would be lost.
[[maybe_unused]] const bool g_assignLoaded = [] {
  for (int k = 0; k < KEY_END; ++k) iskeyAssinTable[k] = kAssignDefault[k];
  return true;
}();

// These keys do not report to the mouse object when they answer in GetKey.
constexpr bool isMacroKey(int key) {
  return key == KEY_MACRO_ONE || key == KEY_MACRO_TWO || key == KEY_MACRO_PAD_ONE || key == KEY_MACRO_PAD_TWO;
}
// These keys report 1 to the mouse object's OnTrgButtons, and the other reporting keys 0.
constexpr bool isMouseKey(int key) { return key == KEY_MOUSEOK || key == KEY_MOUSECANCEL || key == KEY_MOUSEEXTRA; }

// The keyboard's modifiers, asked of it once a query and only when a condition needs them.
struct Modifiers {
  // Must not be null, since the readers below use it untested; keyboardAnswer checks the keyboard
  // before building this.
  const NuKeyboard* kb;
  // -1 means not asked yet. The type is signed char because plain char may be unsigned, and then
  // the test for a negative value would never succeed.
  signed char shift = -1, ctrl = -1, alt = -1;
  bool Shift() { return shift < 0 ? (shift = kb->isShiftDown() ? 1 : 0) : shift; }
  bool Ctrl() { return ctrl < 0 ? (ctrl = kb->isCtrlDown() ? 1 : 0) : ctrl; }
  bool Alt() { return alt < 0 ? (alt = kb->isAltDown() ? 1 : 0) : alt; }
};

// The conditions of an assignment word's high byte, all of which must hold.
bool conditionsHold(u16 word, Modifiers& m) {
  // A high byte of zero sets no condition, so the word holds under any modifiers. With several
  // bits each one can refuse: 0xC06A has 0x8000 and 0x4000, so it needs Ctrl and Alt up and text
  // input closed.
  const u16 c = word & 0xFF00;
  if ((c & 0x0100) && !m.Shift()) return false;
  if ((c & 0x0200) && !m.Ctrl()) return false;
  if ((c & 0x0400) && !m.Alt()) return false;
  // Unlike 0x1000 below, which takes either key, this one wants Ctrl and Alt together.
  if ((c & 0x0800) && !(m.Ctrl() && m.Alt())) return false;
  // The one condition that looks at the shortcut switch. SetEnableShortcut(0) silences every word
  // carrying it, whatever modifiers are held.
  if ((c & 0x1000) && !((m.Ctrl() || m.Alt()) && IsEnableShortcut())) return false;
  if ((c & 0x2000) && m.Shift()) return false;
  if ((c & 0x4000) && textInputOn()) return false;
  // The opposite of 0x1000's modifier test, so a word carrying both bits could never fire.
  if ((c & 0x8000) && (m.Ctrl() || m.Alt())) return false;
  return true;
}

// Tries the three words in order and stops at the first that answers. The words are alternatives,
// while the conditions within one word must all hold.
char keyboardAnswer(int key, TRGTYPE trg) {
  const NuKeyboard* kb = g_nuKeyboard;
  const Assign& a = iskeyAssinTable[key];
  // Leaves before any modifier is asked for when there is no keyboard or the row has no assignment
  // at all.
  if (!kb || (a.w[0] | a.w[1] | a.w[2]) == 0) return 0;
  Modifiers m{kb};
  for (u16 word : a.w) {
    // An empty word is skipped and does not end the search: after SetShortcutVkcode clears the
    // first word, the other two still answer.
    if (word == 0 || !conditionsHold(word, m)) continue;
    const u8 code = static_cast<u8>(word);
    char r;
    // The three modifier codes answer only as held keys, from the cached state, so a word such as
    // 0x8010 gives 0 for JUST or REPT. Other codes go to isKeyboard with the trigger unchanged,
    // and REPTOFF and JUSTOFF therefore take their consuming path there.
    switch (code) {
      case 0x10: r = trg == KEY && m.Shift(); break;
      case 0x11: r = trg == KEY && m.Ctrl(); break;
      case 0x12: r = trg == KEY && m.Alt(); break;
      default: r = isKeyboard(code, trg); break;
    }
    // Returning at once leaves the later words untouched, including any triggers a consuming query
    // would have taken.
    if (r) return 1;
  }
  return 0;
}

}  // namespace

// ---- hooks -------------------------------------------------------------------------------

void DuKeySetHooks(const DuKeyHooks& hooks) { g_hooks = hooks; }
// Hands out the live table by reference, so a caller that keeps it sees the hooks of a later
// DuKeySetHooks.
const DuKeyHooks& DuKeyGetHooks() { return g_hooks; }
int DuKeyLanguage() { return g_hooks.language(); }

// The language hook is asked on each call, so a change of language reaches the predicates and
// analog sources at their next query.
u64 KeyConfirmButton() { return DuKeyLanguage() == kDuLangJapanese ? kPadRRight : kPadRDown; }
u64 KeyCancelButton() { return DuKeyLanguage() == kDuLangJapanese ? kPadRDown : kPadRRight; }

// ---- queries -----------------------------------------------------------------------------

char GetKey(unsigned int, KEYTYPE key, TRGTYPE trg, int) {
  // Once some key has been processed, triggers of every key are hidden, but held keys can still be
  // read. Movement, which polls with KEY, goes on working.
  if (s_bResetFlag && trg != KEY) return 0;
  if (!inRange(key)) return 0;
  const u16 kind = kKeyKind[key];
  // A key is readable when its class shares a bit with the level. At level 0x0004 a menu key
  // (0x0004) passes and a camera key (0x0010) does not; a key of class 0 passes at no level.
  if (!(kind & globalLevel)) return 0;
  // 0x0041 joins the target and arrange classes. Keys of class 0xFFFF contain both bits, so KEY_OK
  // is silent while text is entered, whereas KEY_MENUUP (0x003E) still answers.
  if ((kind & 0x0041) && textInputOn()) return 0;
  // The pad or mouse predicate goes first, and many keys have none.
  char result = kIsKey[key] ? kIsKey[key](trg) : 0;
  // The keyboard is asked only when the predicate gave 0. If the pad answers a JUSTOFF, the
  // keyboard's own trigger for the key is not consumed.
  if (!result) result = keyboardAnswer(key, trg);
  // Any successful query reports to the mouse object, polls with KEY included, so asking for a key
  // is not free of side effects.
  if (result && !isMacroKey(key)) {
    if (CDuMouse* m = duMouse()) m->OnTrgButtons(isMouseKey(key) ? 1 : 0);
  }
  return result;
}

float GetAnalogKey(unsigned int, KEYTYPE key) {
  if (!inRange(key)) return 0.0f;
  // Only the class is checked here. Neither the flag set by KeyProcessed nor open text input stops
  // an analog read at this point.
  if (!(kKeyKind[key] & globalLevel)) return 0.0f;
  // Holds the character's two movement axes at zero while the zone is unreachable. KEY_MAPHIGH and
  // KEY_MAPVERTICAL use the same sources but are not stopped.
  if ((key == KEY_MOVEHIGH || key == KEY_MOVEVERTICAL) && g_hooks.network_unreachable()) return 0.0f;
  const Direction& d = kDirection[key];
  // Sorts out the missing sources first, so both pointers are valid for the comparison below.
  if (!d.pad && !d.keyboard) return 0.0f;
  if (!d.keyboard) return d.pad();
  if (!d.pad) return d.keyboard();
  const float p = d.pad(), k = d.keyboard();
  // Compares magnitudes but returns the signed value: pad 0.5 against keyboard -1.0 gives -1.0.
  // The chosen source is called again, so a source has to give the same answer twice in a row.
  return std::fabs(p) > std::fabs(k) ? d.pad() : d.keyboard();
}

void KeyProcessed(KEYTYPE key) {
  // The flag is set even for a key outside the table; such a key, KEY_NULL for example, is just
  // not counted.
  s_bResetFlag = 1;
  if (inRange(key)) ++g_keyProcessed[key];
}
int KeyProcessedCount(KEYTYPE key) { return inRange(key) ? g_keyProcessed[key] : 0; }

// Replaces the whole mask instead of adding to it, and 0 silences every key. A caller that narrows
// the level for a while should save GetKeyLevel first and put it back.
void SetKeyLevel(unsigned int level) { globalLevel = level; }
unsigned int GetKeyLevel() { return globalLevel; }
char CanIGetKey(unsigned int classes) { return (classes & globalLevel) != 0 ? 1 : 0; }

void ResetVirtualKey() { s_bResetFlag = 0; }

char EventLock(char on) {
  eventLock = on;
  return eventLock;
}
int EventLocked() { return eventLock; }

// Reaches the first pad only; keyboard and mouse triggers stay as they are.
void KeyClear() { firstPad().Clear(); }

u16 GetKeyKind(KEYTYPE key) { return inRange(key) ? kKeyKind[key] : 0; }
// Reads the live table, so a first word changed by SetShortcutVkcode shows up here, not the
// default.
u16 GetKeyAssign(KEYTYPE key, int slot) {
  return inRange(key) && slot >= 0 && slot < 3 ? iskeyAssinTable[key].w[slot] : 0;
}

// Drops the conditions: KEY_NOTICE starts as 0x806A and reads as 0x6A.
u8 GetShortcutVkcode(short key) { return inRange(key) ? static_cast<u8>(iskeyAssinTable[key].w[0]) : 0; }
void SetShortcutVkcode(short key, unsigned char code) {
  if (!inRange(key)) return;
  // Replaces the whole first word, old conditions included. Giving KEY_NOTICE the code 0x4A turns
  // 0x806A into 0x104A, which needs Ctrl or Alt from then on. Slots 1 and 2 keep their words.
  iskeyAssinTable[key].w[0] = code ? static_cast<u16>(0x1000 + code) : 0;
}

// ---- predicates ----------------------------------------------------------------------------

char isLUp(TRGTYPE t) { return padBit(kPadUp, t); }
char isLDown(TRGTYPE t) { return padBit(kPadDown, t); }
char isLRight(TRGTYPE t) { return padBit(kPadRight, t); }
char isLLeft(TRGTYPE t) { return padBit(kPadLeft, t); }
char isRUp(TRGTYPE t) { return padBit(kPadRUp, t); }
// Despite the positional name, the bit follows the language: 0x0020 in Japanese, 0x0040 otherwise.
// isRDown is its mirror, so the two never test the same button.
char isRRight(TRGTYPE t) { return padBit(KeyConfirmButton(), t); }
char isRDown(TRGTYPE t) { return padBit(KeyCancelButton(), t); }
char isRLeft(TRGTYPE t) { return padBit(kPadRLeft, t); }
char isL1(TRGTYPE t) { return padBit(kPadL1, t); }
char isL2(TRGTYPE t) { return padBit(kPadL2, t); }
char isL3(TRGTYPE t) { return padBit(kPadL3, t); }
char isR1(TRGTYPE t) { return padBit(kPadR1, t); }
char isR2(TRGTYPE t) { return padBit(kPadR2, t); }
char isR3(TRGTYPE t) { return padBit(kPadR3, t); }
char isSelect(TRGTYPE t) { return padBit(kPadSelect, t); }
char isStart(TRGTYPE t) { return padBit(kPadStart, t); }
// This bit and the next three lie above the sixteen button bits, at 27 to 30, and the emulation
// rows in key_emu.cpp set them.
char isScreenShot(TRGTYPE t) { return padBit(kPadShotBit, t); }
char isKeyZoom(TRGTYPE t) { return padBit(kPadZoomBit, t); }
char isKeyFade(TRGTYPE t) { return padBit(kPadFadeBit, t); }
char isKeyWalk(TRGTYPE t) { return padBit(kPadWalkBit, t); }

// Stops at the first direction that answers, so a consuming query that finds up leaves down in
// place.
char isALHigh(TRGTYPE t) { return padBit(QE_PAD_LSTICK_UP, t) || padBit(QE_PAD_LSTICK_DOWN, t); }
char isALVertical(TRGTYPE t) { return padBit(QE_PAD_LSTICK_RIGHT, t) || padBit(QE_PAD_LSTICK_LEFT, t); }
// Both buttons must be in the asked state in the same frame. With JUST, holding L1 and then
// pressing L3 gives 0; KEY is the trigger that sees a held pair.
char isL13(TRGTYPE t) { return padBit(kPadL1, t) && padBit(kPadL3, t); }
char isR13(TRGTYPE t) { return padBit(kPadR1, t) && padBit(kPadR3, t); }
char isL23R23(TRGTYPE t) {
  return padBit(kPadL2, t) && padBit(kPadL3, t) && padBit(kPadR2, t) && padBit(kPadR3, t);
}
// R-up is read from the held word whatever the trigger, so JUST means pressing L2 while R-up is
// already down. If R-up is not held, L2 is not tested and a consuming query does not take it.
char isWindowUp(TRGTYPE t) { return (firstPad().key & kPadRUp) && padBit(kPadL2, t); }
char isWindowDown(TRGTYPE t) { return (firstPad().key & kPadRUp) && padBit(kPadR2, t); }
// The mask covers 0x0001 to 0x0800, L2 to Start. The direction pad begins at 0x1000, and the
// emulation-only bits lie higher still, so neither counts.
char isAny(TRGTYPE t) { return t == JUST && (firstPad().just & 0x0FFF) ? 1 : 0; }

char isMouseLButton(TRGTYPE t) { return mouseBit(1, t); }
char isMouseRButton(TRGTYPE t) { return mouseBit(2, t); }
char isMouseMButton(TRGTYPE t) { return mouseBit(4, t); }

char isKeyboard(unsigned int code, TRGTYPE trg) {
  NuKeyboard* kb = g_nuKeyboard;
  // Tested here as well as in keyboardAnswer because this predicate can also be called directly.
  if (!kb) return 0;
  switch (trg) {
    case REPT: return kb->rept(code);
    case JUST: return kb->just(code);
    case REPTOFF: return kb->reptOff(code);
    case JUSTOFF: return kb->justOff(code);
    // Shift (0x10) is read from the keyboard object, the other codes from the common key state.
    // The queries in GetKey never bring 0x10 here, since keyboardAnswer settles it first.
    case KEY: return code == 0x10 ? kb->key(code) : (QeKbd::TestCommonKeyDown(static_cast<int>(code)) ? 1 : 0);
    // Key release is not reported for the keyboard, so JUSTUP can come only from the pad or the
    // mouse.
    case JUSTUP: return 0;
  }
  return 0;
}

// ---- analog sources --------------------------------------------------------------------------

float getlh() { return axis(firstPad().lx); }
float getlv() { return axis(firstPad().ly); }
float getrh() { return axis(firstPad().rx); }
float getrv() { return axis(firstPad().ry); }
float getdh() {
  const u64 k = firstPad().key;
  // Right wins when both directions are held.
  return (k & kPadRight) ? 1.0f : (k & kPadLeft) ? -1.0f : 0.0f;
}
float getdv() {
  const u64 k = firstPad().key;
  // Up wins over down. The sign is the reverse of the sticks: up is +1.0 here but -1.0 in getlv.
  return (k & kPadUp) ? 1.0f : (k & kPadDown) ? -1.0f : 0.0f;
}
float getLUp() { return padHeld(kPadUp); }
float getLDown() { return padHeld(kPadDown); }
float getLRight() { return padHeld(kPadRight); }
float getLLeft() { return padHeld(kPadLeft); }
float getRUp() { return padHeld(kPadRUp); }
// Follows the language like isRRight, so a key's analog value and its trigger come from the same
// button.
float getRRight() { return padHeld(KeyConfirmButton()); }
float getRDown() { return padHeld(KeyCancelButton()); }
float getRLeft() { return padHeld(kPadRLeft); }
float getL1() { return padHeld(kPadL1); }
float getL2() { return padHeld(kPadL2); }
float getL3() { return padHeld(kPadL3); }
float getR1() { return padHeld(kPadR1); }
float getR2() { return padHeld(kPadR2); }
float getR3() { return padHeld(kPadR3); }
float getStart() { return padHeld(kPadStart); }
float getSelect() { return padHeld(kPadSelect); }
// The mouse buttons have no analog value. These stand in the source table as pad sources, and
// GetAnalogKey gives 0.0 for the mouse keys.
float getMouseL() { return 0.0f; }
float getMouseR() { return 0.0f; }
float getMouseM() { return 0.0f; }
