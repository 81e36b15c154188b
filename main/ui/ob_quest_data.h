// The text blocks of the quest log, the key items and the mission log: a menu resource that
// begins with its 16-byte name, then an entry count and 20-byte entries {flagIdx, first title,
// second title, first lines, second lines}, the texts stored packed. Offsets are from the
// block's start; every one is checked against the resource's size before use, and an entry
// that points outside or whose texts are not terminated inside the block is dropped (it reads
// as an entry with empty texts and never a set progress bit). Format: docs/formats.md ("Menu
// text blocks").
#pragma once

#include <cstddef>

#include "console/ee/types.h"

inline constexpr int kObQuestHeadSize = 24;   // name (16), terminator (1), padding (3), m_cnt
inline constexpr int kObQuestEntrySize = 20;

// Unpacks a packed text in place (each byte up to the terminator rotated right by
// (position mod 7) + 1 bits); an empty text stays empty.
void UnpackString(char* text);

class ObQuestData {
 public:
  // Checks the block of `size` bytes (the caller's resource, which stays its own and is read
  // and unpacked in place): the count is cut to the entries that fit, each entry checked. 1
  // when the block has its head, else 0 (no entries).
  int SetPointer(u8* block, std::size_t size);
  // Unpacks every kept entry's titles and lines, once (a text two offsets share too).
  void UnpackAll();
  void Reset();

  int Count() const { return m_cnt; }
  bool Valid(int i) const { return i >= 0 && i < m_cnt && m_valid[i]; }
  s32 FlagIdx(int i) const;
  // Texts of a kept entry; "" for a dropped entry or an index outside the block.
  const char* Title(int i) const;
  const char* TitleE(int i) const;
  int MesCount(int i) const;  // lines of the first list
  const char* Mes(int i, int line) const;
  int MesECount(int i) const;
  const char* MesE(int i, int line) const;

  // The progress bit of entry i: flagIdx + base in a set of `words` 32-bit words (least
  // significant bit first). False for a dropped entry and for a bit outside the set.
  static bool GetFlagBit(s32 flagIdx, int base, int* word, u32* mask);
  bool IsFlagSet(int i, int base, const u32* set, int words) const;

  // Drawing, shadowed; colour 0 is the menus' list colour 0. DrawTitle: the first title (the
  // second when the language is neither Japanese nor English). DrawTitleE: the second title
  // (its first 128 bytes) with its first letter in upper case. DrawMessage: the first lines,
  // `step` pixels apart, in the plain colour.
  void DrawTitle(int i, int x, int y, u32 colour) const;
  void DrawTitleE(int i, int x, int y, u32 colour) const;
  void DrawMessage(int i, int x, int y, int step) const;

 private:
  struct Entry {
    s32 flagIdx = -1;
    u32 title = 0, titleE = 0, mes = 0, mesE = 0;  // offsets; the line lists' as checked
  };
  bool text(u32 off) const;   // a terminated text starts at off inside the block
  bool lines(u32 off) const;  // a line list whose count and texts lie inside the block
  int lineCount(u32 list) const;
  const char* line(u32 list, int k) const;
  const char* at(u32 off) const;

  u8* m_block = nullptr;
  std::size_t m_size = 0;
  int m_cnt = 0;
  bool m_unpacked = false;
  // Blocks stay small: the entries past this many are not kept.
  static constexpr int kMaxEntries = 1024;
  Entry m_data[kMaxEntries];
  bool m_valid[kMaxEntries] = {};
};
