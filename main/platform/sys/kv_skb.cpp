// The software keyboard (docs/input-method.md, "The software keyboard").
#include "main/platform/sys/kv_skb.h"

#include "main/platform/sys/kv_fep.h"
#include "main/platform/sys/kv_imm.h"
#include "main/platform/sys/kv_platform.h"

#include <iterator>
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
constexpr int kLetterCount = sizeof kLetters - 1;
// The compact grids look at four lines of their syllabary at a time: the kana by columns (ten
// lines), the letters five to a line.
constexpr int kScrollRows = 4;
constexpr int kCompactColumns = 5;
int linesOf(int type) {
  if (type == kvSkbCompactKana) return 10;
  if (type == kvSkbCompactAlphabet) return (kLetterCount + kCompactColumns - 1) / kCompactColumns;
  return 0;
}

// Key-top colours (GS RGBA, red in the low byte).
constexpr u32 kCharColour[kvSkbTypes] = {0x80C0A0E0, 0x80A0E0A0, 0x80E0C0A0, 0x80A0E0E0, 0x80C0A0E0, 0x80E0C0A0};
constexpr u32 kControlColour = 0x80A08060;
constexpr u32 kCursorColour = 0x8000C0FF;
constexpr u32 kRefusedColour = 0x80505050;

// MoveOnTrigger: per type and position, the positions reached by up, down, left and right (0:
// stay). Every grid wraps at its edges; at the compact scroll rows' top and bottom the lines
// scroll first while there are more to see.
struct Moves {
  u8 to[60][4];
};
constexpr Moves movesOf(int columns, int rows) {
  Moves m{};
  for (int i = 0; i < columns * rows; ++i) {
    const int r = i / columns, c = i % columns;
    m.to[i][0] = static_cast<u8>((r + rows - 1) % rows * columns + c + 1);
    m.to[i][1] = static_cast<u8>((r + 1) % rows * columns + c + 1);
    m.to[i][2] = static_cast<u8>(r * columns + (c + columns - 1) % columns + 1);
    m.to[i][3] = static_cast<u8>(r * columns + (c + 1) % columns + 1);
  }
  return m;
}
constexpr Moves kFullMoves = movesOf(10, 6), kCompactMoves = movesOf(kCompactColumns, 5);
const Moves& MoveOnTrigger(int type) { return type >= kvSkbCompactKana ? kCompactMoves : kFullMoves; }

// CursorAdjust: when the layout changes under the cursor (a scroll or other key tops) and the
// key now at `position` is `key` (0: no key), the cursor goes to `target`, or to `alternative`
// when the target has no key either.
struct Adjust {
  u8 position;
  u16 key;
  u8 target, alternative;
};
// The full kana grids: the ya line's two gaps and the wa line's last.
constexpr Adjust kKanaAdjust[] = {{18, 0, 8, 28}, {38, 0, 28, 48}, {50, 0, 49, 40}};
// The compact grids: a gap in the scroll rows goes left, else up (down on the first row).
struct CompactAdjust {
  Adjust a[kScrollRows * (kCompactColumns - 1)];
};
constexpr CompactAdjust compactAdjust() {
  CompactAdjust t{};
  int n = 0;
  for (int r = 0; r < kScrollRows; ++r)
    for (int c = 1; c < kCompactColumns; ++c) {
      const int p = r * kCompactColumns + c + 1;
      t.a[n++] = {static_cast<u8>(p), 0, static_cast<u8>(p - 1),
                  static_cast<u8>(r > 0 ? p - kCompactColumns : p + kCompactColumns)};
    }
  return t;
}
constexpr CompactAdjust kCompactAdjust = compactAdjust();

struct Skb {
  kvSkbEventFunc send = nullptr;
  bool active = false;
  int type = 0;
  int cursor = 1, cursorSave = 1, cursorCompact = 5;
  int scroll = 0;  // the compact grid's first line shown
  int shortCut = 28;
  u8 asciiLow[kRanges], asciiHigh[kRanges];
  u16 sjisLow[kRanges], sjisHigh[kRanges];
  bool control[15];
  bool buttonAllowed[4] = {true, true, true, true};  // the key-top buttons, as last recomputed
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
bool inScrollRows(int type, int position) {
  return compact(type) && position >= 1 && position <= kScrollRows * kCompactColumns;
}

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
    case kvSkbCompactKana: {
      const int line = s_skb.scroll + i / cols;
      return line < 10 ? kKana[line][i % cols] : 0;
    }
    case kvSkbSymbol: {
      const u16 c = static_cast<u16>(0x8141 + i);
      return c >= 0x817F ? static_cast<u16>(c + 1) : c;
    }
    case kvSkbCompactAlphabet: {
      const int at = (s_skb.scroll + i / cols) * cols + i % cols;
      return at < kLetterCount ? static_cast<u16>(static_cast<u8>(kLetters[at])) : 0;
    }
    default: return i < kLetterCount ? static_cast<u16>(static_cast<u8>(kLetters[i])) : 0;
  }
}

bool hasKey(int type, int position) { return controlAt(type, position) || sjisAt(type, position); }

void adjustCursor() {
  const int type = s_skb.type;
  const Adjust* list = nullptr;
  std::size_t n = 0;
  if (type == kvSkbHiragana || type == kvSkbKatakana) list = kKanaAdjust, n = std::size(kKanaAdjust);
  if (compact(type)) list = kCompactAdjust.a, n = std::size(kCompactAdjust.a);
  for (std::size_t i = 0; i < n; ++i) {
    const Adjust& a = list[i];
    if (a.position != s_skb.cursor || hasKey(type, a.position) != (a.key != 0) || sjisAt(type, a.position) != a.key)
      continue;
    s_skb.cursor = hasKey(type, a.target) ? a.target : a.alternative;
    return;
  }
}

// SjisToAsciiTbl: the full-width signs of 0x8140-0x8197 and their ASCII forms (0 none);
// SjisToAsciiTbl2: the full-width digits and letters of 0x824F-0x829A.
constexpr u8 SjisToAsciiTbl[0x58] = {
    ' ', 0,   0,   ',', '.', 0,   ':', ';', '?', '!', 0,   0,   0,   '`', 0,   '^',   // 8140
    0,   '_', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '-', '/', '\\',  // 8150
    '~', 0,   '|', 0,   0,   '\'', '\'', '"', '"', '(', ')', 0,   0,   '[', ']', '{',  // 8160
    '}', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '+', '-', 0,   0,   0,     // 8170
    0,   '=', 0,   '<', '>', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '\\',  // 8180
    '$', 0,   0,   '%', '#', '&', '*', '@',                                         // 8190
};
u8 sjisToAscii(u16 c) {
  if (c >= 0x8140 && c < 0x8140 + sizeof SjisToAsciiTbl) return SjisToAsciiTbl[c - 0x8140];
  if (c >= 0x824F && c <= 0x8258) return static_cast<u8>('0' + (c - 0x824F));
  if (c >= 0x8260 && c <= 0x8279) return static_cast<u8>('A' + (c - 0x8260));
  if (c >= 0x8281 && c <= 0x829A) return static_cast<u8>('a' + (c - 0x8281));
  return 0;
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
  const int type = s_skb.type;
  const int row = (s_skb.cursor - 1) / kKeyTops[type].columns;
  s_skb.cursorSave = s_skb.cursor;
  if (inScrollRows(type, s_skb.cursor) &&
      ((direction == 0 && row == 0 && s_skb.scroll > 0) ||
       (direction == 1 && row == kScrollRows - 1 && s_skb.scroll + kScrollRows < linesOf(type)))) {
    s_skb.scroll += direction == 0 ? -1 : 1;
    adjustCursor();
  } else if (const int to = MoveOnTrigger(type).to[s_skb.cursor - 1][direction]) {
    s_skb.cursor = to;
  }
  event(0, s_skb.cursor);
}

// The first allowed type from `type` on in the cycle.
int allowedFrom(int type) {
  for (int tries = 0; tries < kvSkbTypes && !kvSkbCheckRegulationForKeytop(type); ++tries) type = kKeyTops[type].next;
  return type;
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
  // Off the kana key tops a full-width sign, digit or letter counts as its ASCII form.
  if (!kanaTop(type))
    if (const u8 a = sjisToAscii(character)) return asciiAllowed(a) ? 1 : 0;
  return sjisAllowed(character) ? 1 : 0;
}

int kvSkbCheckRegulationForKeytop(int type) {
  if (type < 0 || type >= kvSkbTypes) return 0;
  if (compact(type)) {
    // Every line of the syllabary, shown or not.
    for (int line = 0; line < linesOf(type); ++line)
      for (int c = 0; c < kCompactColumns; ++c) {
        const int at = line * kCompactColumns + c;
        const u16 ch = type == kvSkbCompactKana ? kKana[line][c]
                       : at < kLetterCount      ? static_cast<u16>(static_cast<u8>(kLetters[at]))
                                                : 0;
        if (kvSkbCheckRegulation(0, ch, type)) return 1;
      }
    return 0;
  }
  for (int p = 1; p <= keysOf(type); ++p)
    if (!controlAt(type, p) && kvSkbCheckRegulation(0, sjisAt(type, p), type)) return 1;
  return 0;
}

namespace {
// Which of the current key tops' four buttons reach a type with an allowed key.
void recomputeButtons() {
  for (int b = 0; b < 4; ++b) s_skb.buttonAllowed[b] = kvSkbCheckRegulationForKeytop(kKeyTops[s_skb.type].buttons[b]) != 0;
}
}  // namespace

void kvSkbInit(kvSkbEventFunc callback) {
  s_skb = Skb{};
  s_skb.send = callback;
  kvSkbSetInputEnableAll();
  recomputeButtons();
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
  type = allowedFrom(type);
  if (compact(type) != compact(s_skb.type)) {
    // The compact grid keeps its own place.
    std::swap(s_skb.cursor, s_skb.cursorCompact);
  }
  if (s_skb.cursor > keysOf(type)) s_skb.cursor = 1;
  if (type != s_skb.type) s_skb.scroll = 0;
  s_skb.type = type;
  adjustCursor();
  return type;
}

void kvSkbKeyTopChange(int type) {
  type = kvSkbSetKeyBoardTypeId(type);
  recomputeButtons();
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
    if (inScrollRows(type, s_skb.cursor)) {
      // From the compact scroll rows the first press moves to the close key.
      s_skb.cursorSave = s_skb.cursor;
      s_skb.cursor = keysOf(type);
      event(0, s_skb.cursor);
    } else {
      kvSkbCloseSoftkey();
      event(8, kKeyClose);
    }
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
    const int image = kvSkbGetKeyImageChange();
    kvSkbKeyTopChange(kKeyTops[type].next);
    event(8, image);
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

u32 kvSkbGetKeytopColor(int position) {
  const int type = s_skb.type;
  if (!hasKey(type, position)) return 0;
  if (position == s_skb.cursor) return kCursorColour;
  if (const int key = controlAt(type, position))
    return kvSkbCheckRegulation(key, 0, type) ? kControlColour : kRefusedColour;
  return kvSkbCheckRegulation(0, sjisAt(type, position), type) ? kCharColour[type] : kRefusedColour;
}

int kvSkbGetKeyImageReturn() {
  const int type = s_skb.type;
  const bool en = english(type);
  if (!kvSkbCheckRegulation(en ? kKeySpace : kKeyEnter, 0, type)) return kvSkbImageNone;
  return en ? kvSkbImageSpace : kvSkbImageEnter;
}

int kvSkbGetKeyImageChange() { return kvSkbImageMode + allowedFrom(kKeyTops[s_skb.type].next); }

int kvSkbGetKeyImageKeytopMode(int button) {
  if (button < 0 || button >= 4) return kvSkbImageNone;
  const int type = kKeyTops[s_skb.type].buttons[button];
  return (s_skb.buttonAllowed[button] ? kvSkbImageMode : kvSkbImageModeOff) + type;
}

int kvSkbGetKeytopData(int type, kvSkbKeytopData* data) {
  if (type < 0 || type >= kvSkbTypes || !data) return 0;
  const KeyTop& k = kKeyTops[type];
  *data = {};
  data->type = type;
  data->columns = k.columns;
  data->rows = k.rows;
  data->scrollRows = compact(type) ? kScrollRows : 0;
  data->scroll = type == s_skb.type ? s_skb.scroll : 0;
  data->lines = compact(type) ? linesOf(type) : k.rows - 1;
  data->imeOn = k.imeOn;
  data->katakana = k.katakana;
  return 1;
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
