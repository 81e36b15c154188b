// The software keyboard (docs/input-method.md, "The software keyboard").
#include "main/platform/sys/kv_skb.h"

#include "main/platform/sys/kv_fep.h"
#include "main/platform/sys/kv_imm.h"
#include "main/platform/sys/kv_platform.h"

#include <utility>

namespace {

constexpr int kRanges = 20;
constexpr int kControlFirst = 76, kControlLast = 90;

// Control keys of ours and their virtual keys (0: the keyboard's own).
enum : int {
  kKeyEnter = 76, kKeyClose = 77, kKeyBackspace = 78, kKeyDelete = 79, kKeyConvert = 80, kKeyConvertF5 = 81,
  kKeyLeft = 82, kKeyRight = 83, kKeyUp = 84, kKeyDown = 85, kKeyHome = 86, kKeyEnd = 87, kKeySpace = 88,
  kKeyZenkaku = 89, kKeyEscape = 90,
};
constexpr u8 kControlVk[15] = {13, 0, 8, 46, 28, 116, 37, 39, 38, 40, 36, 35, 32, 25, 27};

// keytopChangeTable: the types of the four key-top buttons, the next in the cycle, the input
// method on, katakana, the columns and rows of the grid (the last row the control keys).
struct KeyTop {
  u8 buttons[4];
  u8 next;
  u8 imeOn;
  u8 katakana;
  u8 columns;
  u8 rows;
};
constexpr KeyTop kKeyTops[kvSkbTypes] = {
    {{0, 1, 2, 3}, 1, 1, 0, 10, 6}, {{0, 1, 2, 3}, 2, 1, 1, 10, 6}, {{0, 1, 2, 3}, 3, 0, 0, 10, 6},
    {{0, 1, 2, 3}, 0, 0, 0, 10, 6}, {{4, 4, 5, 5}, 5, 1, 0, 5, 5},  {{4, 4, 5, 5}, 4, 0, 0, 5, 5},
};
// The control row of the full and compact grids.
constexpr u8 kFullControls[10] = {kKeyBackspace, kKeyEnter, kKeySpace, kKeyLeft, kKeyRight,
                                  kKeyConvert, kKeyDelete, kKeyHome, kKeyEnd, kKeyClose};
constexpr u8 kCompactControls[5] = {kKeyBackspace, kKeyEnter, kKeySpace, kKeyConvert, kKeyClose};

// The kana grid by columns (a ka sa ta na ha ma ya ra wa), five rows each; 0 no key.
constexpr u16 kKana[10][5] = {
    {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8}, {0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1},
    {0x82B3, 0x82B5, 0x82B7, 0x82B9, 0x82BB}, {0x82BD, 0x82BF, 0x82C2, 0x82C4, 0x82C6},
    {0x82C8, 0x82C9, 0x82CA, 0x82CB, 0x82CC}, {0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9},
    {0x82DC, 0x82DD, 0x82DE, 0x82DF, 0x82E0}, {0x82E2, 0, 0x82E4, 0, 0x82E6},
    {0x82E7, 0x82E8, 0x82E9, 0x82EA, 0x82EB}, {0x82ED, 0x82F0, 0x82F1, 0x815B, 0},
};
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.,?!@/&()_:;'+";
constexpr char kCompactLetters[] = "ABCDEFGHIJKLMNOPQRST";

struct Skb {
  kvSkbEventFunc send = nullptr;
  bool active = false;
  int type = 0;
  int cursor = 1, cursorSave = 1, cursorCompact = 5;
  int shortCut = 28;
  u8 asciiLow[kRanges], asciiHigh[kRanges];
  u16 sjisLow[kRanges], sjisHigh[kRanges];
  bool control[15];
  unsigned savedConversion = 0, savedSentence = 0;
  int savedOpen = 0;
};
Skb s_skb;

void event(int e, int a = 0, int b = 0) {
  if (s_skb.send) s_skb.send(e, a, b);
}

int keysOf(int type) { return kKeyTops[type].columns * kKeyTops[type].rows; }
bool compact(int type) { return type >= kvSkbCompactKana; }
bool kanaTop(int type) { return type == kvSkbHiragana || type == kvSkbKatakana || type == kvSkbCompactKana; }
bool english(int type) { return type == kvSkbAlphabet || type == kvSkbCompactAlphabet; }

// The control key at a position, or 0.
int controlAt(int type, int position) {
  const KeyTop& k = kKeyTops[type];
  const int index = position - 1 - k.columns * (k.rows - 1);
  if (position < 1 || index < 0 || index >= k.columns) return 0;
  const int key = compact(type) ? kCompactControls[index] : kFullControls[index];
  return key == kKeyConvert && s_skb.shortCut == 116 ? kKeyConvertF5 : key;
}

u16 sjisAt(int type, int position) {
  if (position < 1 || position > keysOf(type) || controlAt(type, position)) return 0;
  const int i = position - 1, cols = kKeyTops[type].columns;
  switch (type) {
    case kvSkbHiragana:
    case kvSkbKatakana: {
      const u16 c = kKana[i % cols][i / cols];
      if (type == kvSkbKatakana && c >= 0x829F && c <= 0x82F1) {
        const u16 k = static_cast<u16>(0x8340 + (c - 0x829F));
        return k >= 0x837F ? static_cast<u16>(k + 1) : k;
      }
      return c;
    }
    case kvSkbCompactKana: return kKana[i / cols][i % cols];
    case kvSkbSymbol: {
      const u16 c = static_cast<u16>(0x8141 + i);
      return c >= 0x817F ? static_cast<u16>(c + 1) : c;
    }
    default: {
      const char* t = type == kvSkbAlphabet ? kLetters : kCompactLetters;
      return i < static_cast<int>(sizeof kLetters) - 1 && t[i] ? static_cast<u16>(static_cast<u8>(t[i])) : 0;
    }
  }
}

bool asciiAllowed(u8 c) {
  for (int i = 0; i < kRanges; ++i)
    if (s_skb.asciiLow[i] <= s_skb.asciiHigh[i] && c >= s_skb.asciiLow[i] && c <= s_skb.asciiHigh[i]) return true;
  return false;
}
bool sjisAllowed(u16 c) {
  for (int i = 0; i < kRanges; ++i)
    if (s_skb.sjisLow[i] <= s_skb.sjisHigh[i] && c >= s_skb.sjisLow[i] && c <= s_skb.sjisHigh[i]) return true;
  return false;
}

void move(int direction) {
  const KeyTop& k = kKeyTops[s_skb.type];
  const int i = s_skb.cursor - 1, cols = k.columns, rows = k.rows;
  int r = i / cols, c = i % cols;
  switch (direction) {
    case 0: r = (r + rows - 1) % rows; break;
    case 1: r = (r + 1) % rows; break;
    case 2: c = (c + cols - 1) % cols; break;
    default: c = (c + 1) % cols; break;
  }
  s_skb.cursorSave = s_skb.cursor;
  s_skb.cursor = r * cols + c + 1;
  event(0, s_skb.cursor);
}

void typeControl(int key) {
  const u8 vk = kControlVk[key - kControlFirst];
  if (key == kKeyClose) {
    kvSkbCloseSoftkey();
    return;
  }
  if (vk) kvImmKeyPushed(vk, 0, 0, 0);
}

}  // namespace

void kvSkbSetInputEnableAll() {
  kvSkbSetInputDisableAll();
  s_skb.asciiLow[0] = 0, s_skb.asciiHigh[0] = 255;
  s_skb.sjisLow[0] = 0, s_skb.sjisHigh[0] = 65535;
  for (bool& c : s_skb.control) c = true;
}

void kvSkbSetInputDisableAll() {
  for (int i = 0; i < kRanges; ++i) {
    s_skb.asciiLow[i] = 255, s_skb.asciiHigh[i] = 0;
    s_skb.sjisLow[i] = 65535, s_skb.sjisHigh[i] = 0;
  }
  for (bool& c : s_skb.control) c = false;
}

namespace {
// Takes the first free range entry (low at its largest, high 0) for [low, high].
template <class T>
int addRange(T (&lows)[kRanges], T (&highs)[kRanges], int largest, int low, int high) {
  if (low < 0 || high > largest || low > high) return 0;
  for (int i = 0; i < kRanges; ++i)
    if (lows[i] == largest && highs[i] == 0) {
      lows[i] = static_cast<T>(low), highs[i] = static_cast<T>(high);
      return 1;
    }
  return 0;
}
}  // namespace

int kvSkbSetInputEnableAscii(int low, int high) { return addRange(s_skb.asciiLow, s_skb.asciiHigh, 255, low, high); }
int kvSkbSetInputEnableSjis(int low, int high) { return addRange(s_skb.sjisLow, s_skb.sjisHigh, 65535, low, high); }

int kvSkbSetInputEnableControlKey(int key, int on) {
  if (key < kControlFirst || key > kControlLast) return 0;
  s_skb.control[key - kControlFirst] = on != 0;
  return 1;
}

int kvSkbCheckRegulation(int key, u16 character, int type) {
  if (key >= kControlFirst && key <= kControlLast) {
    if (!s_skb.control[key - kControlFirst]) return 0;
    if ((key == kKeyConvert || key == kKeyConvertF5) && kvLanguageGetCurrentCode() != 0) return 0;
    if (key == kKeySpace) return kanaTop(type) ? sjisAllowed(0x8140) : asciiAllowed(' ');
    return 1;
  }
  if (!character) return 0;
  if (character < 0x100) return asciiAllowed(static_cast<u8>(character)) ? 1 : 0;
  return sjisAllowed(character) ? 1 : 0;
}

int kvSkbCheckRegulationForKeytop(int type) {
  if (type < 0 || type >= kvSkbTypes) return 0;
  for (int p = 1; p <= keysOf(type); ++p)
    if (!controlAt(type, p) && kvSkbCheckRegulation(0, sjisAt(type, p), type)) return 1;
  return 0;
}

void kvSkbInit(kvSkbEventFunc callback) {
  s_skb = Skb{};
  s_skb.send = callback;
  kvSkbSetInputEnableAll();
}

void kvSkbUnInit() {}
void kvSkbSwitch(int on) { s_skb.active = on != 0; }
int kvSkbIsActive() { return s_skb.active ? 1 : 0; }
int kvSkbGetKeyBoardTypeId() { return s_skb.type; }
int kvSkbIsCompact() { return compact(s_skb.type) ? 1 : 0; }
int kvSkbPositions(int type) { return type >= 0 && type < kvSkbTypes ? keysOf(type) : 0; }
int kvSkbGetCursorPos() { return s_skb.cursor; }

int kvSkbSetKeyBoardTypeId(int type) {
  if (type < 0 || type >= kvSkbTypes) type = 0;
  for (int tries = 0; tries < kvSkbTypes && !kvSkbCheckRegulationForKeytop(type); ++tries) type = kKeyTops[type].next;
  if (compact(type) != compact(s_skb.type)) {
    // The compact grid keeps its own place.
    std::swap(s_skb.cursor, s_skb.cursorCompact);
  }
  if (s_skb.cursor > keysOf(type)) s_skb.cursor = 1;
  s_skb.type = type;
  return type;
}

void kvSkbKeyTopChange(int type) {
  type = kvSkbSetKeyBoardTypeId(type);
  const KeyTop& k = kKeyTops[type];
  if (k.imeOn) kvFepSetConversionStatus(1, k.katakana ? 1 : 0);
  else kvImmSetOpenStatus(1, 0);
  event(1, type);
}

u16 kvSkbCursorPosToCharSjis(int position) {
  const u16 c = sjisAt(s_skb.type, position);
  if (c && c < 0x100) {
    // Letters and digits in their full-width forms.
    if (c >= '0' && c <= '9') return static_cast<u16>(0x824F + (c - '0'));
    if (c >= 'A' && c <= 'Z') return static_cast<u16>(0x8260 + (c - 'A'));
  }
  return c;
}

u8 kvSkbCursorPosToCharAscii(int position) {
  const u16 c = sjisAt(s_skb.type, position);
  return c < 0x100 ? static_cast<u8>(c) : 0;
}

int kvSkbCursorPosToVirtualKey(int position) {
  const int key = controlAt(s_skb.type, position);
  return key ? kControlVk[key - kControlFirst] : 0;
}

int kvSkbPushed(int position) {
  const int type = s_skb.type;
  const int key = controlAt(type, position);
  if (key) {
    if (!kvSkbCheckRegulation(key, 0, type)) {
      event(5);
      return 0;
    }
    typeControl(key);
    return 1;
  }
  const u16 c = sjisAt(type, position);
  if (!c || !kvSkbCheckRegulation(0, c, type)) {
    event(5);
    return 0;
  }
  if (c < 0x100)
    kvImmKeyTyped(static_cast<u8>(c), 0);
  else
    kvImmInsertSJIS(c);
  return 1;
}

void kvSkbMouseMoved(int position) {
  if (position < 1 || position > keysOf(s_skb.type)) return;
  s_skb.cursorSave = s_skb.cursor;
  s_skb.cursor = position;
  event(0, position);
}

void kvSkbMousePressed(int position) {
  kvSkbMouseMoved(position);
  kvSkbPushed(position);
}

void kvSkbKeyPushed(int, u16 held, u16 pressed) {
  const u16 dirs[4] = {0x1000, 0x4000, 0x8000, 0x2000};
  for (int d = 0; d < 4; ++d)
    if ((pressed | held) & dirs[d] && (pressed & dirs[d])) move(d);
  const int type = s_skb.type;
  if (pressed & 0x40) {
    kvSkbCloseSoftkey();
    event(8, kKeyClose);
  }
  if (pressed & 0x04) {
    event(8, kKeyBackspace);
    if (kvSkbCheckRegulation(kKeyBackspace, 0, type)) typeControl(kKeyBackspace);
  }
  if (pressed & 0x08) {
    const int key = english(type) ? kKeySpace : kKeyEnter;
    if (kvSkbCheckRegulation(key, 0, type)) {
      event(8, key);
      typeControl(key);
    } else {
      event(5);
    }
  }
  if (pressed & 0x01) event(10);
  if (pressed & 0x02) event(11);
  if (pressed & 0x80) {
    const int next = kvSkbSetKeyBoardTypeId(kKeyTops[type].next);
    kvSkbKeyTopChange(next);
    event(8, next);
  }
  if (pressed & 0x10) {
    if (english(type)) {
      if (kvSkbCheckRegulation(kKeyEnter, 0, type)) typeControl(kKeyEnter);
    } else if (kvImmIsInput()) {
      const int key = s_skb.shortCut == 28 ? kKeyConvert : kKeyConvertF5;
      if (kvSkbCheckRegulation(key, 0, type)) {
        event(8, key);
        kvImmKeyPushed(28, 0, 0, 0);  // either shortcut converts
      }
    }
  }
  if (pressed & 0x20) kvSkbPushed(s_skb.cursor);
}

void kvSkbSetConvertShortCut(int key) { s_skb.shortCut = key == 116 ? 116 : 28; }

void kvSkbBackupWnnStatus() {
  kvImmGetConversionStatus(1, &s_skb.savedConversion, &s_skb.savedSentence);
  s_skb.savedOpen = kvImmGetOpenStatus(1);
}

void kvSkbRestoreWnnStatus() {
  kvImmSetConversionStatus(1, s_skb.savedConversion, s_skb.savedSentence);
  kvImmSetOpenStatus(1, s_skb.savedOpen);
}

void kvSkbCloseSoftkey() {
  kvImmSetOpenStatus(1, 0);
  s_skb.active = false;
  event(2);
}

void kvSkbResetForTest() { s_skb = Skb{}; }
