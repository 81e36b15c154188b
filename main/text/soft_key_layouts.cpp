// The look-ups over the software keyboards' tables (soft_key_tables.cpp) and the two
// conversions of double-byte letters to single-byte codes.
#include "main/text/soft_key_tables.h"

#include "main/text/text_input.h"

namespace {

// The low 8 bits take the lead byte, so the bytes 0x81, 0x40 read as 0x4081. Without the unsigned
// casts a byte from 0x80 up could sign-extend and set every higher bit.
int word(const char* p) { return static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8; }

// The group table of a type and state: its rows and whether it holds one byte per cell.
struct GroupTable {
  const char* (*row)(int group) = nullptr;
  bool oneByte = false;
};

// Gives each 11 by 22 table a function of the same signature as euroRow, whose table is an array
// of pointers instead. The group is not checked here.
template <const char (&T)[11][22]>
const char* rowOf(int group) {
  return T[group];
}
const char* euroRow(int group) { return NuComEuro[group]; }

// Only state 1 counts as shifted; any other state reads as normal. Type 15 is the one case where
// the shift also changes the cell width, so it picks a whole GroupTable. Types 32 to 34 ignore the
// state.
GroupTable groupTable(int type, int state) {
  const bool shift = state == 1;
  switch (type) {
    case 14: return {shift ? rowOf<NuComWideKatakana> : rowOf<NuComWideKana>, false};
    case 15: return shift ? GroupTable{rowOf<NuComEisuu>, true} : GroupTable{rowOf<NuComWideEisuu>, false};
    case 16: return {shift ? euroRow : rowOf<NuComWideKigou>, false};
    case 32: return {rowOf<NuComName>, true};
    case 33: return {rowOf<NuComNumber>, true};
    case 34: return {rowOf<NuComByteEisuu>, true};
    default: return {};
  }
}

}  // namespace

const _KEYTABLEDATA* NuKeyTableData(int layout) {
  return layout >= 0 && layout < kNuKeyboardLayouts ? &KeyTableDataTbl[layout] : nullptr;
}

bool NuSkbKeyCode(int layout, int button, bool convert, NuSoftKeyCode* out) {
  const _KEYTABLEDATA* t = NuKeyTableData(layout);
  // Button 8 is key 0 and button 82 key 74, so a button below 8 gives a negative key and is
  // refused below.
  const int key = button - kNuFirstKeyButton;
  if (!t || !out || key < 0 || key >= kNuKeyboardKeys) return false;
  if (t->bytes == 1) {
    *out = {1, static_cast<signed char>(t->data[key])};
    return true;
  }
  const int letter = word(t->data + 2 * key);
  // 0 means no single-byte form, in which case the letter stays double-byte even with convert set.
  const unsigned char a = convert ? NuSjisToAscii(letter) : 0;
  *out = a ? NuSoftKeyCode{1, static_cast<signed char>(a)} : NuSoftKeyCode{2, letter};
  return true;
}

void NuSendSoftKeyCode(NuTextInput* engine, const NuSoftKeyCode& code) {
  if (!engine) return;
  // The value was stored as a signed char; the cast restores the byte, so -79 goes out as 0xB1.
  if (code.kind == 1)
    engine->onSoftKeyEvent(5, static_cast<unsigned char>(code.value), 0);
  else if (code.kind == 2 && code.value == 0x4081)
    engine->onSoftKeyEvent(5, 32, 0);
  else if (code.kind == 2)
    engine->onSoftKeyEvent(6, static_cast<unsigned int>(code.value), 0);
}

bool NuCSKGroupCode(int type, int state, int group, int cell, NuSoftKeyCode* out) {
  const GroupTable t = groupTable(type, state);
  // This must come before the row call, which would otherwise go through a null pointer or index
  // outside the table.
  if (!t.row || !out || group < 1 || group > kNuCSKGroups || cell < 1 || cell > kNuCSKCells) return false;
  const char* r = t.row(group - 1);
  *out = t.oneByte ? NuSoftKeyCode{1, static_cast<signed char>(r[cell - 1])} : NuSoftKeyCode{2, word(r + 2 * (cell - 1))};
  return true;
}

const int* NuCSKKeytops(int type, int state) {
  const bool shift = state == 1;
  switch (type) {
    case 14: return shift ? NuKatakanaKeytop : NuKanaKeytop;
    case 15: return shift ? NuEisuuHankakuKeytop : NuEisuuKeytop;
    case 16: return shift ? NuEuropeKeytop : NuKigouKeytop;
    case 32: return NuNameKeytop;
    case 33: return NuNumberKeytop;
    case 34: return NuByteEisuuKeytop;
    default: return nullptr;
  }
}

const int* NuCSKSelectShapes(int type, int state, int page) {
  if (page < 1 || page > kNuCSKPages) return nullptr;
  const bool shift = state == 1;
  const int(*t)[10] = nullptr;
  switch (type) {
    case 14: t = shift ? SelectShapeZenkakuKatakana : SelectShapeZekakuKana; break;
    case 15: t = shift ? SelectShapeEisuuHankaku : SelectShapeEisuuZenkaku; break;
    case 16: t = shift ? SelectShapeKigouEuro : SelectShapeKigouZenkaku; break;
    case 32: t = SelectShapeNameHankaku; break;
    case 33: t = SelectShapeNumberHankaku; break;
    case 34: t = SelectShapeByteEisuuHankaku; break;
    default: return nullptr;
  }
  return t[page - 1];
}

unsigned char NuSjisToAscii(int sjisCode) {
  // Refused before the search, so these give 0 whatever the tables hold; the low byte is the lead
  // byte.
  if (sjisCode == 0x8F81 || (sjisCode & 0xFF) == 0x85) return 0;
  // The position is the code: a match at entry 0x21 gives 0x41. This table is searched first, so
  // it wins over the second.
  for (int i = 0; i < 224; ++i)
    if ((NuSjisTable1[i][0] | NuSjisTable1[i][1] << 8) == sjisCode) return static_cast<unsigned char>(0x20 + i);
  for (int i = 0; i < 96; ++i)
    if ((NuSjisTable2[i][0] | NuSjisTable2[i][1] << 8) == sjisCode) return static_cast<unsigned char>(0xA0 + i);
  return 0;
}

char KigouConvert(unsigned short sjisCode) {
  const unsigned char a = NuSjisToAscii(sjisCode);
  // Tested ahead of the range below, which would turn 0xA5 into 0.
  if (a == 0xA5) return 0x5C;
  if ((a >= 0x01 && a <= 0x1C) || a == 0x8C || a == 0x9C || a >= 0xA1) return 0;
  return static_cast<char>(a);
}
