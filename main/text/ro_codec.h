// The windows' common conversions: the CRC-32 checksum, the DOS date and time words, local
// time and the current year, the fixed text forms of dates, times and money amounts, two
// in-place clean-ups of names and received texts, and the 6-bit packing of chat-group names.
// The functions that return text return a static buffer of their own that the next call
// overwrites; a caller that needs two results at once copies the first. Main thread only.
#pragma once

#include "console/ee/types.h"
#include "main/platform/sys/kv_services.h"

// The standard CRC-32 (ZIP, PNG) of size bytes, held in a 64-bit word whose final complement
// covers all 64 bits: the CRC in the low half, all ones in the high half. A size of 0 or less,
// or no buffer, gives 0xFFFFFFFF00000000.
u64 CRC32(const unsigned char* buf, int size);

// The local time of sec as MS-DOS (FAT) date and time words; a null pointer is not written.
void Time2DOS(unsigned long sec, short* date, short* time);

// The calendar seconds as local time of the console's time zone and summer time, in one
// static record (overwritten by each call) whose year counts from 1900.
kvTm* RoLocalTime(long sec);

// The full local year of the platform clock. With the "localtime" debug bit (0x100) set, the
// debug parameter text is read as a number of hours added to the clock first.
int RoGetYear();

// sec as "2003/5/3 12:05:09" (jap set) or "May 3, 2003. 12:05:09pm"; 0 gives the placeholder
// of the form. 64-byte static buffer.
char* RoGetTimeString(int sec, char jap);

// The amount, limited to 0..999,999,999, in comma-separated groups of three digits, with
// "  G" after it when unit is set. 24-byte static buffer.
char* RoGetMoneyString(int price, char unit);

// In place: ASCII capitals after the first byte are lowered, then a small first letter is
// raised ("aLICE" -> "Alice"). A null buffer is left alone.
void RoNameCase(char* buf);

// In place: every byte from 1 to 31 before the terminator becomes a space. A null buffer is
// left alone.
void RoCodeDeleteString(unsigned char* buf);

// The packed form of a name of up to 19 characters: 15 bytes of 6-bit codes (letters keep
// their case, every other character becomes a space) ended by the end code, in a 16-byte
// static buffer whose last byte is 0. A name of 20 or more characters gives 16 zero bytes; a
// null name packs as the empty name.
char* ToCompressStr(const char* str);

// The name in a 15-byte packed field: at most 20 codes are read, up to the first end code,
// and at most 19 characters kept (21-byte static buffer). A null field gives the empty text.
char* FromCompressStr(const char* str);

// The debug switches the year reads; they live with the Ro window set, which stands above
// this component. Installed by start-up (VmInstallHooks).
struct RoCodecHooks {
  bool (*is_debug)(int bits) = nullptr;     // RoIsDebug
  const char* (*debug_param)() = nullptr;  // RoGetDebugParam
};
void RoCodecSetHooks(const RoCodecHooks& hooks);
