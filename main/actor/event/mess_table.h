// Name table blocks: the status, skill, bit and monster ability names the zone session reads at
// zone entry, and the zone's event message file.
//
// Layout: a 4-byte header, then 32-bit little-endian offsets; offset[i] is stored at byte
// 4 + 4 i and entry i is the NUL-terminated string at byte 4 + offset[i] of the block.
//
// The blocks come from data files, so nothing in them is trusted. The number of entries is not
// stored; it is the largest n for which all n offset slots lie inside the block and no entry
// of slots 0 to n - 1 starts inside those slots (each of their offsets is at least 4 n): the
// slots end where the first string begins. Entry i exists when i < n and its string, NUL
// included, lies inside the block. A negative or missing entry gives null (the caller writes
// nothing).
#pragma once

#include "console/ee/ee.h"

// Entry i of the block of `size` bytes, or null (block null, i out of range, string not
// terminated inside the block). Checks slots 0 to i: O(i); for repeated look-ups use MessTable.
const char* MessTableEntry(const u8* block, u32 size, s64 i);
// Bytes from the start of entry i to the end of the block (0 when there is no entry i): what a
// reader of the entry may read, codes with 0 argument bytes included.
u32 MessTableEntryRoom(const u8* block, u32 size, s64 i);
// The number of entries of the block by the rule above (0 for null or short blocks).
int MessTableCount(const u8* block, u32 size);

// One name table block with its entry count worked out once, so a look-up is O(1) plus the
// bounded search of its NUL.
class MessTable {
 public:
  MessTable() = default;
  MessTable(const u8* block, u32 size) { Set(block, size); }
  // Takes a block (null to forget it); the block must outlive its use here.
  void Set(const u8* block, u32 size);
  void Clear() { Set(nullptr, 0); }
  const u8* data() const { return block_; }
  u32 size() const { return size_; }
  int Count() const { return count_; }
  // Entry i, or null.
  const char* Entry(s64 i) const;
  // Entry i as a message template: its bytes, and in *room the bytes from it to the end of the
  // block (what the message decoder may read, codes with 0 argument bytes included); null and
  // 0 when there is no entry i.
  const u8* Template(s64 i, u32* room) const;

 private:
  const u8* block_ = nullptr;
  u32 size_ = 0;
  int count_ = 0;
};
