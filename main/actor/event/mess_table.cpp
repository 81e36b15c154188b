#include "main/actor/event/mess_table.h"

#include <cstring>

#include "console/bytes/bytes.h"

namespace {

constexpr u32 kHeaderSize = 4;
constexpr u32 kSlotSize = 4;

// Slots that fit in the block at all.
u32 slotRoom(u32 size) { return size < kHeaderSize ? 0 : (size - kHeaderSize) / kSlotSize; }

u32 slot(const u8* block, u32 i) { return le::load32(block + kHeaderSize + kSlotSize * i); }

// The string of slot i when it lies inside the block with its NUL, else null.
const char* stringAt(const u8* block, u32 size, u32 i) {
  u32 off = slot(block, i);
  if (off >= size - kHeaderSize) return nullptr;
  const u8* s = block + kHeaderSize + off;
  u32 room = size - kHeaderSize - off;
  return std::memchr(s, 0, room) ? reinterpret_cast<const char*>(s) : nullptr;
}

}  // namespace

int MessTableCount(const u8* block, u32 size) {
  if (!block) return 0;
  // n entries need slots 0 to n - 1 inside the block, each pointing at or past the end of
  // those slots; the smallest offset seen so far caps n.
  u32 room = slotRoom(size);
  u32 n = 0;
  u32 firstString = room;  // slots before the earliest string seen
  while (n < room) {
    u32 startSlots = slot(block, n) / kSlotSize;
    if (startSlots < firstString) firstString = startSlots;
    if (firstString < n + 1) break;
    ++n;
  }
  return static_cast<int>(n);
}

const char* MessTableEntry(const u8* block, u32 size, s64 i) {
  if (!block || i < 0 || i >= slotRoom(size)) return nullptr;
  u32 n = static_cast<u32>(i) + 1;  // slots 0 to i must all lie before the first string
  for (u32 j = 0; j < n; ++j)
    if (slot(block, j) / kSlotSize < n) return nullptr;
  return stringAt(block, size, static_cast<u32>(i));
}

void MessTable::Set(const u8* block, u32 size) {
  block_ = block;
  size_ = block ? size : 0;
  count_ = MessTableCount(block_, size_);
}

const char* MessTable::Entry(s64 i) const {
  if (i < 0 || i >= count_) return nullptr;
  return stringAt(block_, size_, static_cast<u32>(i));
}

const u8* MessTable::Template(s64 i, u32* room) const {
  const u8* t = reinterpret_cast<const u8*>(Entry(i));
  *room = t ? static_cast<u32>(block_ + size_ - t) : 0;
  return t;
}

u32 MessTableEntryRoom(const u8* block, u32 size, s64 i) {
  const char* s = MessTableEntry(block, size, i);
  return s ? static_cast<u32>(block + size - reinterpret_cast<const u8*>(s)) : 0;
}
