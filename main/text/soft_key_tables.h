// The software keyboards' constant tables and the conversions both keyboards and the input-method
// driver share: the full keyboard's 13 layouts (_KEYTABLEDATA, KeyTableDataTbl), the compact
// keyboard's character groups, key tops and selection rows, the key-to-code and code-to-event
// rules, and NuSjisToAscii / KigouConvert. Double-byte letters travel as 16-bit values with the
// lead byte in the low 8 bits (the full-width space is 0x4081). Every look-up checks its indices:
// a layout, key, type, group, page or cell outside its table gives nothing.
#pragma once

class NuTextInput;

inline constexpr int kNuKeyboardLayouts = 13;
inline constexpr int kNuKeyboardKeys = 75;  // buttons 8 to 82
inline constexpr int kNuFirstKeyButton = 8;
inline constexpr int kNuBlankKeyShape = 21;
// Shapes a key-top file must hold: every number the tables and the keyboards' windows draw.
extern const int kNuKeyTopShapeCount;

struct _KEYTABLEDATA {
  const char* data;   // 75 key codes, `bytes` bytes each
  const int* shape;   // 75 key-top shape numbers
  int bytes;          // 1 or 2
  int shiftshape;     // the Shift key's picture in the Japanese keyboard
  char special;       // 1: a restricted layout an input mask imposes
  int modeshift;      // the layout Shift goes to
  int modechange;     // the layout the mode-change key goes to
};
extern const _KEYTABLEDATA KeyTableDataTbl[kNuKeyboardLayouts];
// Null outside 0..12.
const _KEYTABLEDATA* NuKeyTableData(int layout);

// A key's code: kind 1 one byte (value the byte as a signed char), kind 2 a double-byte letter.
struct NuSoftKeyCode {
  int kind = 0;
  int value = 0;
};
// The code of button `button` (8..82) of `layout`; with `convert`, a double-byte letter with a
// single-byte form gives that byte. False (out untouched) for no layout, a button outside the
// keys or no place for the result.
bool NuSkbKeyCode(int layout, int button, bool convert, NuSoftKeyCode* out);
// A code as the engine's character event: one byte as event 5, the full-width space as event 5
// with 32, any other double-byte letter as event 6. Nothing for kind 0 or no engine.
void NuSendSoftKeyCode(NuTextInput* engine, const NuSoftKeyCode& code);

// The compact keyboard's tables.
inline constexpr int kNuCSKGroups = 11;
inline constexpr int kNuCSKCells = 10;
inline constexpr int kNuCSKPages = 12;
extern const char NuComWideKana[11][22];
extern const char NuComWideKatakana[11][22];
extern const char NuComWideEisuu[11][22];
extern const char NuComEisuu[11][22];
extern const char NuComByteEisuu[11][22];
extern const char NuComName[11][22];
extern const char NuComNumber[11][22];
extern const char NuComWideKigou[11][22];
extern const char* const NuComEuro[11];
extern const int NuKanaKeytop[11], NuKatakanaKeytop[11], NuEisuuKeytop[11], NuEisuuHankakuKeytop[11],
    NuKigouKeytop[11], NuEuropeKeytop[11], NuByteEisuuKeytop[11], NuNameKeytop[11], NuNumberKeytop[11];
extern const int SelectShapeZekakuKana[12][10], SelectShapeZenkakuKatakana[12][10], SelectShapeEisuuZenkaku[12][10],
    SelectShapeEisuuHankaku[12][10], SelectShapeKigouZenkaku[12][10], SelectShapeKigouEuro[12][10],
    SelectShapeByteEisuuHankaku[12][10], SelectShapeNameHankaku[12][10], SelectShapeNumberHankaku[12][10];

// Character `cell` (1..10) of `group` (1..11) for a keyboard type (14, 15, 16, 32, 33, 34) and
// state (0 NORMAL, 1 SHIFT): kind 1 from a one-byte table, kind 2 from a two-byte one. False for
// a type without a table or an index outside it.
bool NuCSKGroupCode(int type, int state, int group, int cell, NuSoftKeyCode* out);
// The 11 group key tops of a type and state; null for a type without a table.
const int* NuCSKKeytops(int type, int state);
// The 10 shape numbers of selection page `page` (1..12); null for a type without a table or a
// page outside 1..12.
const int* NuCSKSelectShapes(int type, int state, int page);

// NuSjisToAscii's two tables, for single-byte codes 0x20.. and 0xA0.., two bytes lead first.
extern const unsigned char NuSjisTable1[224][2];
extern const unsigned char NuSjisTable2[96][2];

// The single-byte code of a double-byte letter: full-width ASCII forms their ASCII code, kana
// their half-width kana code, anything else (kanji, the yen sign, the font's row 0x85) 0.
unsigned char NuSjisToAscii(int sjisCode);
// The compact keyboard's symbol code: ASCII forms their code, the middle dot 0x5C, kana 0.
char KigouConvert(unsigned short sjisCode);
