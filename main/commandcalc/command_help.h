// The help texts of the text commands: an index of 128 records {command number s16, offset u16,
// length u16} in one game data file and the texts, without terminators, in the next
// (docs/commands.md, "Help files").
#pragma once

#include "console/ee/types.h"

inline constexpr int kHelpIndexFile = 0x8190;         // Japanese and every language but English
inline constexpr int kHelpIndexFileEnglish = 0x8192;  // English; each text file is the next number
inline constexpr int kHelpIndexRecords = 128;
inline constexpr int kHelpIndexRecordBytes = 6;
inline constexpr int kHelpIndexBytes = kHelpIndexRecords * kHelpIndexRecordBytes;
inline constexpr int kHelpTextMax = 512;

// What the index says of one command's text.
enum class HelpTextFound {
  text,     // offset and length name a text inside the text file
  none,     // no record, or the command's first record has length 0
  tooLong,  // the length is above 512
  outside,  // the text would run past the end of the text file
};
struct HelpTextPlace {
  HelpTextFound found = HelpTextFound::none;
  u16 offset = 0;
  u16 length = 0;
};
// Looks cmd up in the index's bytes (at most the 128 records are read; the first command
// number 0 ends them). textBytes is the text file's size, or negative when it is not known.
HelpTextPlace HelpTextLookup(const u8* index, int indexBytes, int cmd, int textBytes);

// Logs the help text of one command; the length shown, 0 when nothing could be shown, the
// length of a text too long, or the count read when a read came short.
int showHelpText(int cmd_index);
