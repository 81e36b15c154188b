// The zone's message tables: the zone's numbered server talk (SevMess) and monster names
// (MonName), read by the zone set-up, and the eight general tables read by ItemNameDataRead.
// Every table is one whole data file held in one block and freed at the zone log-out; a file
// that does not read leaves its table empty. The blocks are name-table blocks
// (docs/message-tables.md), read only through MessTable, which keeps every look-up inside the
// block. docs/zone-session.md.
#pragma once

#include "console/ee/ee.h"
#include "main/actor/event/mess_table.h"

// File numbers ("language" adds 0 for Japanese, 1 for English).
inline constexpr int kSevMessFileJapanese = 6120;  // + zone number
inline constexpr int kSevMessFileEnglish = 6420;   // + zone number
inline constexpr int kMonNameFileBase = 6720;      // + zone number
inline constexpr int kSkillNameFile = 7020;        // + language
inline constexpr int kBitNameFile = 7022;
inline constexpr int kEmotionMessFile = 7024;
inline constexpr int kBtlMessFile = 7026;
inline constexpr int kStatusMessFile = 7028;
inline constexpr int kSystemMessFile = 7030;
inline constexpr int kWeatherHeadFile = 7032;      // one file for both languages
inline constexpr int kMonWazaMessFile = 7034;

// MONSTERNAME: one 28-byte record of the monster name table: the name (Shift-JIS, 24 bytes,
// NUL-terminated within the field) and the monster number in the low 10 bits of a u32.
namespace monster_name_rec {
inline constexpr u32 kName = 0;
inline constexpr u32 kNameSize = 24;
inline constexpr u32 kNum = 24;
inline constexpr u32 kSize = 28;
}  // namespace monster_name_rec

// The tables the zone set-up reads (SkillName, BitName, StatusMess and MonWazaMess are the
// event message decoder's, main/actor/event/event_mess.h; WeatherHead the event scripts',
// main/actor/event/event_state.h).
extern MessTable SevMess;
extern MessTable EmotionMess;
extern MessTable BtlMess;
extern MessTable SystemMess;
extern u8* MonName;        // MonNameCount records of 28 bytes; null when none
extern s32 MonNameCount;
extern char ReadCliSysFlag;  // the zone's message and name tables are loaded

// Reads the eight general tables (file 7020 + language and on, WeatherHead from 7032 for both
// languages), each whole into one block, unscrambled when its byte 3 is 16. A file that does
// not read (missing, empty, no memory, short read) leaves its table empty.
void ItemNameDataRead();
// The zone's tables: SevMess (6120 / 6420 + zoneNo, unscrambled), MonName (6720 + zoneNo; a
// name that fills its field is cut to 23 bytes), then ItemNameDataRead; ReadCliSysFlag = 1.
void AtelZoneTablesRead(u32 zoneNo);
// Frees every table AtelZoneTablesRead read and clears ReadCliSysFlag and MonNameCount.
void AtelZoneTablesFree();

// The name of the first record of MonName whose number agrees with index in the low 10 bits,
// or null.
const char* GetMonsterName(u16 index);
// Takes a monster name table of `size` bytes (a file's bytes) for MonName: the number of whole
// records, each name cut to 23 bytes and a NUL when it fills its field; stray bytes after the
// last whole record are not used.
s32 AtelMonNameTake(u8* block, u32 size);

// A boot starts with no tables: the blocks of an earlier boot in the same process lived in
// heaps this boot reset, so they are forgotten, not freed.
void AtelZoneTablesForget();
