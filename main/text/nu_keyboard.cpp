// The USB keyboard poller: press, hold and repeat per key code, the keypad's own codes with
// Num Lock off, and the keypad and cursor keys as axes.
#include "main/text/nu_keyboard.h"

#include <cstring>

#include "main/core/mouse.h"
#include "main/core/util.h"
#include "main/platform/sys/kv_services.h"
#include "main/text/text_input.h"

NuKeyboard* g_nuKeyboard = nullptr;

namespace {

// The library's keypad word (held keypad keys).
enum : u32 {
  kTenNumLock = 0x1,
  kTenDivide = 0x2,
  kTenMultiply = 0x4,
  kTenSubtract = 0x8,
  kTenAdd = 0x10,
  kTenEnter = 0x20,
  kTen1 = 0x40,
  kTen2 = 0x80,
  kTen3 = 0x100,
  kTen4 = 0x200,
  kTen5 = 0x400,
  kTen6 = 0x800,
  kTen7 = 0x1000,
  kTen8 = 0x2000,
  kTen9 = 0x4000,
  kTen0 = 0x8000,
};

// The library's cursor word (held navigation keys) and their codes, bit by bit.
constexpr u8 kCursorCodes[10] = {0x2D, 0x24, 0x21, 0x2E, 0x23, 0x22, 0x27, 0x25, 0x28, 0x26};
enum : u32 { kCurLeft = 0x80, kCurRight = 0x40, kCurDown = 0x100, kCurUp = 0x200 };

// Held keypad keys and their codes, in the order the poll sets them.
struct TenKey {
  u32 bit;
  u8 code;
};
constexpr TenKey kHeldTenKeys[] = {
    {kTen8, 0x68}, {kTen2, 0x62}, {kTen4, 0x64}, {kTen6, 0x66}, {kTen7, 0x67},
    {kTen9, 0x69}, {kTen3, 0x63}, {kTen0, 0x60}, {kTenEnter, 0x0D}, {kTenAdd, 0x6B},
    {kTenSubtract, 0x6D}, {kTenMultiply, 0x6A}, {kTenDivide, 0x6F}, {kTen5, 0x65},
};
// With Num Lock off the library reports a keypad key's navigation code; the keypad key held
// gives it its own code back.
struct NavToTen {
  u8 nav;
  u32 bit;
  u8 code;
};
constexpr NavToTen kNavToTen[] = {
    {0x2D, kTen0, 0x60}, {0x22, kTen3, 0x63}, {0x21, kTen9, 0x69}, {0x24, kTen7, 0x67},
    {0x27, kTen6, 0x66}, {0x25, kTen4, 0x64}, {0x28, kTen2, 0x62}, {0x26, kTen8, 0x68},
};
// Then, the last that applies winning.
constexpr TenKey kTenOverrides[] = {
    {kTenEnter, 0x0D}, {kTenAdd, 0x6B}, {kTenSubtract, 0x6D},
    {kTenMultiply, 0x6A}, {kTenDivide, 0x6F}, {kTen5, 0x65},
};

// The random typing's letters: consonants (0-11), vowels (12-19), symbols (20-24), each with the
// JIS X 0201 kana of the same key on the kana layout.
constexpr u32 kAsciiTbl[25] = {'k', 's', 't', 'n', 'h', 'm', 'y', 'r', 'w', 'h', 'n', 'n', 'a',
                               'u', 'o', 'a', 'i', 'u', 'e', 'o', '(', ')', '~', '-', '^'};
constexpr u32 kKanaTbl[25] = {0xC9, 0xC4, 0xB6, 0xD0, 0xB8, 0xD3, 0xDD, 0xBD, 0xC3, 0xB8, 0xD0, 0xD0, 0xC1,
                              0xC5, 0xD7, 0xC1, 0xC6, 0xC5, 0xB2, 0xD7, 0xAD, 0xAE, 0xA6, 0xCE, 0xCD};
constexpr int kVowelFirst = 12, kSymbolFirst = 20;
constexpr u32 kSpace = 0x20, kEnter = 0x0D, kLetterQ = 0x71;
constexpr int kDebugRandomTyping = 8;
// A chance of n in m.
bool chance(int n, int m) { return qe::rand() % m < n; }

}  // namespace

u32 NuKeyboard::s_lastcode = 0;
bool NuKeyboard::s_siin = false;

NuKeyboard::NuKeyboard(NuPs2TextInput* textInput) : m_textInput(textInput) { clearCaches(); }

void NuKeyboard::clearCaches() {
  std::memset(m_keyCache, 0, sizeof m_keyCache);
  std::memset(m_reptCache, 0, sizeof m_reptCache);
  std::memset(m_justCache, 0, sizeof m_justCache);
}

void NuKeyboard::nuInitKeyboard() { kvKbdInitAPI(); }
void NuKeyboard::nuUninitKeyboard() { kvKbdUninitAPI(); }

int NuKeyboard::startKeyboardThread() {
  m_keyboardID = static_cast<u32>(kvKbdOpen(&kvKeyTable_jp106));
  kvKbdControl(id(), 0, 1);
  return 1;
}

int NuKeyboard::resetKeyboard() {
  kvKbdControl(id(), 0, 1);
  return 1;
}

void NuKeyboard::randomTyping(u32* code, u32* ascii, u32* kana) {
  *code = *ascii = *kana = 0;
  if (chance(10, 20)) {
    int index = -1;
    if (s_siin) {
      // After a consonant a vowel; outside that chance no letter this frame.
      if (chance(8, 10)) index = kVowelFirst + qe::rand() % 8;
      s_siin = false;
    } else if (chance(8, 10)) {
      index = qe::rand() % 15;
      s_siin = true;
    } else {
      index = kSymbolFirst + qe::rand() % 5;
      s_siin = false;
    }
    if (index >= 0) {
      *ascii = kAsciiTbl[index];
      *kana = kKanaTbl[index];
      *code = index < kSymbolFirst ? *ascii - 0x20 : 0;
      if (s_lastcode == kSpace ? chance(10, 15) : chance(10, 40)) *code = kSpace;
    }
  }
  if (g_nuTextInput && g_nuTextInput->hasWorkingString()) {
    if (chance(10, 80)) {
      *code = *ascii = kEnter;
      *kana = 0;
    }
  } else if (s_lastcode == kEnter && chance(10, 50) && g_nuTextInput) {
    g_nuTextInput->onCandidateListEvent(5, 0, 0);
  }
  s_lastcode = *code;
}

void NuKeyboard::onPs2Keyboard() {
  if (m_firstTime) {
    kvKbdFlush(id());
    m_firstTime = false;
  }
  clearCaches();
  // The library answers 0 for a frame that brought no new report; its state record still holds
  // the keys down, so a held key stays held and its repeat counts on (docs/input.md).
  kvKbdUpdate(id());
  u32 code = static_cast<u32>(kvKbdGetKeyCodeLastUpdated(id()));
  u32 ascii = static_cast<u32>(kvKbdGetAsciiCodeLastUpdated(id()));
  u32 kana = static_cast<u32>(kvKbdGetKanaCodeLastUpdated(id()));
  const bool shift = kvKbdTestShiftKeyDown(id()) != 0;
  const bool alt = kvKbdTestRightAltKeyDown(id()) || kvKbdTestLeftAltKeyDown(id());

  const NuTextInputHooks& h = NuTextInputGetHooks();
  if (ascii == kLetterQ) h.clear_debug();
  if (h.debug_word() & kDebugRandomTyping) randomTyping(&code, &ascii, &kana);

  const u32 ten = kvKbdGetTenKeyInfo(id());
  if (shift && code == 0x24) {
    if (ten & kTen7) code = 0x67;
  } else if (!kvKbdTestNumLocked(id())) {
    for (const NavToTen& n : kNavToTen)
      if (code == n.nav && (ten & n.bit)) {
        code = n.code;
        break;
      }
    for (const TenKey& t : kTenOverrides)
      if (ten & t.bit) code = t.code;
  }

  const u32 cursor = kvKbdGetExtraKeyInfo(id());
  for (int b = 0; b < 10; ++b)
    if (cursor & (1u << b)) m_keyCache[kCursorCodes[b]] = 1;
  for (const TenKey& t : kHeldTenKeys)
    if (ten & t.bit) m_keyCache[t.code] = 1;

  if (code >= kCodes) code = 0;  // the caches hold codes 0-254
  const char sh = shift ? 1 : 0, al = alt ? 1 : 0;
  if (code == 0) {
    m_lastCode = 0;
    m_keyRepeat = 0;
  } else if (code != m_lastCode) {
    m_reptCache[code] = m_justCache[code] = m_keyCache[code] = 1;
    m_lastCode = code;
    m_lastAscii = ascii;
    _onKeyDown(code, ascii, kana, sh, al);
  } else if (m_keyRepeat >= kRepeatFrames) {
    m_reptCache[code] = m_keyCache[code] = 1;
    m_lastAscii = ascii;
    _onKeyDown(code, ascii, kana, sh, al);
  } else if (ascii != m_lastAscii) {
    m_keyCache[code] = 1;
    m_keyRepeat = 0;
    m_lastAscii = ascii;
  } else {
    m_keyCache[code] = 1;
    ++m_keyRepeat;
  }
}

void NuKeyboard::_onKeyDown(u32 keyCode, u32 ascii, u32 kana, char shift, char alt) {
  if (m_textInput) m_textInput->onHardkeyEvent(keyCode, ascii, kana, shift, alt);
}

char NuKeyboard::justOff(u32 code) {
  if (code >= kCodes || !m_keyCache[code]) return 0;
  m_keyCache[code] = 0;
  return 1;
}

char NuKeyboard::reptOff(u32 code) {
  if (code >= kCodes || !m_reptCache[code]) return 0;
  m_reptCache[code] = 0;
  return 1;
}

char NuKeyboard::altJustOff(u32 code) {
  if (code >= kCodes || !m_justCache[code] || !isAltDown()) return 0;
  m_justCache[code] = 0;
  return 1;
}
char NuKeyboard::altReptOff(u32 code) { return isAltDown() ? reptOff(code) : 0; }
char NuKeyboard::ctrlJustOff(u32 code) {
  if (code >= kCodes || !m_justCache[code] || !isCtrlDown()) return 0;
  m_justCache[code] = 0;
  return 1;
}
char NuKeyboard::ctrlReptOff(u32 code) { return isCtrlDown() ? reptOff(code) : 0; }

char NuKeyboard::isCtrlDown() const { return kvKbdTestCtrlKeyDown(id()) ? 1 : 0; }
char NuKeyboard::isAltDown() const {
  return kvKbdTestLeftAltKeyDown(id()) || kvKbdTestRightAltKeyDown(id()) ? 1 : 0;
}
char NuKeyboard::isShiftDown() const { return kvKbdTestShiftKeyDown(id()) ? 1 : 0; }

float NuKeyboard::getAnalog(u32 kind) const {
  // While text is typed the cursor keys edit it: only the keypad's axes answer, with Num Lock off.
  if (g_nuTextInput && g_nuTextInput->isInputOn() &&
      (kvKbdTestNumLocked(id()) || !(kind == 1 || kind == 2 || kind == 5 || kind == 6)))
    return 0.0f;
  const u32 ten = kvKbdGetTenKeyInfo(id());
  const u32 cursor = kvKbdGetExtraKeyInfo(id());
  switch (kind) {
    case 1: return (ten & kTen6) ? 1.0f : (ten & kTen4) ? -1.0f : 0.0f;
    case 2: return (ten & kTen8) ? -1.0f : (ten & kTen2) ? 1.0f : 0.0f;
    case 3: return (cursor & kCurLeft) ? -1.0f : (cursor & kCurRight) ? 1.0f : 0.0f;
    case 4: return (cursor & kCurUp) ? -1.0f : (cursor & kCurDown) ? 1.0f : 0.0f;
    case 5:
      if (!isShiftDown()) return 0.0f;
      return (ten & kTen4) ? -1.0f : (ten & kTen6) ? 1.0f : 0.0f;
    case 6:
      if ((ten & kTen9) || kvKbdTestCommonKeyDown(id(), 0x21)) return 1.0f;
      if ((ten & kTen3) || kvKbdTestCommonKeyDown(id(), 0x22)) return -1.0f;
      return 0.0f;
    default: return 0.0f;
  }
}

void NuKeyboard::keyboardTrgClear() {
  std::memset(m_reptCache, 0, sizeof m_reptCache);
  std::memset(m_justCache, 0, sizeof m_justCache);
}

void NuKeyboardInit() {
  NuKeyboard::nuInitKeyboard();
  g_nuKeyboard = new NuKeyboard(g_nuTextInput);
  g_nuKeyboard->startKeyboardThread();
  // The core's common-key test reads the same keyboard.
  if (static_cast<int>(g_nuKeyboard->m_keyboardID) >= 0) qe_kbd_id = static_cast<int>(g_nuKeyboard->m_keyboardID);
}

void NuKeyboardUninit() {
  delete g_nuKeyboard;
  g_nuKeyboard = nullptr;
  NuKeyboard::nuUninitKeyboard();
}

void NuKeyboardIdle() {
  if (g_nuKeyboard) g_nuKeyboard->onPs2Keyboard();
}
