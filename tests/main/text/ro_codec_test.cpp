// The common codecs: CRC-32 against published vectors, DOS date and time words, the date,
// time and money texts, the two in-place clean-ups, the packed chat-group names worked by hand
// from the 6-bit table, and the year with the debug clock offset. Local times use the console's
// time-zone setting (Japan, universal time + 9 hours, unless a case says otherwise).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "console/scf/scf.h"
#include "main/platform/sys/kv_services.h"
#include "main/text/ro_codec.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

// Restores the console's settings after a test that changes them.
struct SettingsGuard {
  console::scf::Settings saved = console::scf::settings();
  SettingsGuard() { console::scf::configure({}); }  // Japan, no summer time
  ~SettingsGuard() { console::scf::configure(saved); }
  static void zone(int minutes) {
    console::scf::Settings s;
    s.timezoneMinutes = minutes;
    console::scf::configure(s);
  }
};

// Local (Japan) times used below, as calendar seconds.
constexpr long kDos1980 = 315500400;        // 1980-01-01 00:00:00
constexpr long kMay3Noon = 1051931109;      // 2003-05-03 12:05:09
constexpr long kMay3Midnight = 1051887600;  // 2003-05-03 00:00:00
constexpr long kMay3OnePm = 1051934400;     // 2003-05-03 13:00:00
constexpr long kDec31Morning = 1072839599;  // 2003-12-31 11:59:59
constexpr unsigned long kDos2043 = 2335186799ul;  // 2043-12-31 23:59:59

TEST(RoCodec, Crc32) {
  struct Case {
    const char* what;
    const char* bytes;
    int size;
    u64 crc;
  };
  const char* fox = "The quick brown fox jumps over the lazy dog";
  const Case cases[] = {
      {"the check value of the nine digits", "123456789", 9, 0xFFFFFFFFCBF43926ull},
      {"one letter", "a", 1, 0xFFFFFFFFE8B7BE43ull},
      {"a sentence", fox, static_cast<int>(std::strlen(fox)), 0xFFFFFFFF414FA339ull},
      {"only the bytes counted", "123456789xyz", 9, 0xFFFFFFFFCBF43926ull},
      {"a zero byte is data", "\0", 1, 0xFFFFFFFFD202EF8Dull},
      {"size 0", "123", 0, 0xFFFFFFFF00000000ull},
      {"negative size", "123", -4, 0xFFFFFFFF00000000ull},
      {"no buffer", nullptr, 9, 0xFFFFFFFF00000000ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CRC32(reinterpret_cast<const unsigned char*>(c.bytes), c.size), c.crc);
  }
}

TEST(RoCodec, DosDateAndTime) {
  SettingsGuard guard;
  struct Case {
    const char* what;
    int zone;
    unsigned long sec;
    u16 date, time;
  };
  const Case cases[] = {
      {"the first DOS day", 540, kDos1980, 33, 0},
      {"an odd second is halved downwards", 540, kMay3Noon, 23 << 9 | 5 << 5 | 3, 12 << 11 | 5 << 5 | 4},
      {"the top bits of both words", 540, kDos2043, 63 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
      // The same moment in universal time is 1979-12-31 15:00: the year wraps to 127.
      {"the console's zone, before 1980", 0, kDos1980, 127 << 9 | 12 << 5 | 31, 15 << 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsGuard::zone(c.zone);
    short date = -1, time = -1;
    Time2DOS(c.sec, &date, &time);
    EXPECT_EQ(static_cast<u16>(date), c.date);
    EXPECT_EQ(static_cast<u16>(time), c.time);
    // Either word may be left out.
    short only = -1;
    Time2DOS(c.sec, &only, nullptr);
    EXPECT_EQ(only, date);
    Time2DOS(c.sec, nullptr, &only);
    EXPECT_EQ(only, time);
  }
}

TEST(RoCodec, LocalTimeCountsYearsFrom1900) {
  SettingsGuard guard;
  const kvTm* t = RoLocalTime(kMay3Noon);
  EXPECT_EQ(t->year, 103);
  EXPECT_EQ(t->mon, 4);
  EXPECT_EQ(t->mday, 3);
  EXPECT_EQ(t->hour, 12);
  EXPECT_EQ(t->min, 5);
  EXPECT_EQ(t->sec, 9);
  EXPECT_EQ(RoLocalTime(kMay3Midnight), t) << "one static record";
}

TEST(RoCodec, TimeStrings) {
  SettingsGuard guard;
  struct Case {
    long sec;
    const char* japanese;
    const char* english;
  };
  const Case cases[] = {
      {0, "----/--/-- --:--:--", "--- -- ----. --:--:--"},
      {kMay3Noon, "2003/5/3 12:05:09", "May 3, 2003. 12:05:09pm"},
      {kMay3Midnight, "2003/5/3 0:00:00", "May 3, 2003. 12:00:00am"},
      {kMay3OnePm, "2003/5/3 13:00:00", "May 3, 2003. 1:00:00pm"},
      {kDec31Morning, "2003/12/31 11:59:59", "Dec. 31, 2003. 11:59:59am"},
      {kDos1980, "1980/1/1 0:00:00", "Jan. 1, 1980. 12:00:00am"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sec);
    EXPECT_STREQ(RoGetTimeString(static_cast<int>(c.sec), 1), c.japanese);
    EXPECT_STREQ(RoGetTimeString(static_cast<int>(c.sec), 0), c.english);
  }
  // In universal time noon on 3 May is 03:05:09 in the morning.
  SettingsGuard::zone(0);
  EXPECT_STREQ(RoGetTimeString(static_cast<int>(kMay3Noon), 0), "May 3, 2003. 3:05:09am");
}

TEST(RoCodec, MoneyStrings) {
  struct Case {
    int price;
    char unit;
    const char* text;
  };
  const Case cases[] = {
      {1234567, 1, "1,234,567  G"},  {999, 0, "999"},
      {1000, 0, "1,000"},            {1005, 0, "1,005"},
      {999999, 0, "999,999"},        {1000000, 0, "1,000,000"},
      {1000001, 0, "1,000,001"},     {0, 0, "0"},
      {5, 1, "5  G"},                {-5, 0, "0"},
      {INT_MIN, 1, "0  G"},          {2000000000, 0, "999,999,999"},
      {999999999, 1, "999,999,999  G"}, {INT_MAX, 1, "999,999,999  G"},
  };
  for (const Case& c : cases) EXPECT_STREQ(RoGetMoneyString(c.price, c.unit), c.text) << c.price;
}

TEST(RoCodec, NameCase) {
  struct Case {
    const char* typed;
    const char* cased;
  };
  const Case cases[] = {
      {"aLICE", "Alice"},        {"ALICE", "Alice"},   {"alice", "Alice"},     {"Alice", "Alice"},
      {"9LIVES", "9lives"},      {"Mc-DONALD", "Mc-donald"}, {"x", "X"},      {"", ""},
      {"\xC0" "BC", "\xC0" "bc"},  // other bytes are left alone
      {"@Z[", "@z["},              // the letters' neighbours in the code table are not letters
  };
  for (const Case& c : cases) {
    char buf[32];
    std::strcpy(buf, c.typed);
    RoNameCase(buf);
    EXPECT_STREQ(buf, c.cased) << c.typed;
  }
  RoNameCase(nullptr);
}

TEST(RoCodec, ControlBytesBecomeSpaces) {
  unsigned char buf[] = "a\x01" "b\x1F" "c\x20\x7F\x82\xA0\x0D\x0A\0\x01";
  const std::size_t len = std::strlen(reinterpret_cast<char*>(buf));
  RoCodeDeleteString(buf);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "a b c \x7F\x82\xA0  ");
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(buf)), len);
  EXPECT_EQ(buf[sizeof buf - 2], 0x01) << "nothing after the terminator is touched";
  RoCodeDeleteString(nullptr);
}

std::string hex(const char* bytes, int n) {
  std::string s;
  char two[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(bytes[i]));
    s += two;
  }
  return s;
}

TEST(RoCodec, PackedNames) {
  struct Case {
    const char* what;
    const char* name;
    const char* packed;  // the 16 bytes in hexadecimal
    const char* unpacked;
  };
  const Case cases[] = {
      // A 27 = 011011, b 2 = 000010, end 63 = 111111.
      {"capital and small letter", "Ab", "6C2FC000000000000000000000000000", "Ab"},
      // z 26 = 011010, Z 52 = 110100: the last letter of each range.
      {"the ends of the letter ranges", "zZ", "6B4FC000000000000000000000000000", "zZ"},
      {"digits and a hyphen are spaces", "a-1", "07EFBF00000000000000000000000000", "a  "},
      {"the empty name", "", "FC000000000000000000000000000000", ""},
      {"no name packs as the empty name", nullptr, "FC000000000000000000000000000000", ""},
      // 19 letters and the end code fill exactly 15 bytes: the end code is byte 14's low 6 bits.
      {"19 characters", "aaaaaaaaaaaaaaaaaaa", "04104104104104104104104104107F00", "aaaaaaaaaaaaaaaaaaa"},
      {"20 characters pack to zeros", "aaaaaaaaaaaaaaaaaaaa", "00000000000000000000000000000000",
       "```````````````````"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* packed = ToCompressStr(c.name);
    EXPECT_EQ(hex(packed, 16), c.packed);
    char field[16];
    std::memcpy(field, packed, sizeof field);
    EXPECT_STREQ(FromCompressStr(field), c.unpacked);
  }
}

TEST(RoCodec, UnpackingFieldsTheProgramDidNotPack) {
  struct Case {
    const char* what;
    unsigned char field[15];
    const char* name;
  };
  const Case cases[] = {
      // 20 codes of a (000001) and no end code: the 20th character is dropped.
      {"a field without end code",
       {0x04, 0x10, 0x41, 0x04, 0x10, 0x41, 0x04, 0x10, 0x41, 0x04, 0x10, 0x41, 0x04, 0x10, 0x41},
       "aaaaaaaaaaaaaaaaaaa"},
      // A 27 then 53 (110101), one of the codes 53-61 that end the text.
      {"codes 53 to 61 end the text", {0x6F, 0x50, 0xFF, 0xFF}, "A"},
      // A, then 61 (111101), then b.
      {"code 61 ends it too", {0x6F, 0xD0, 0x80}, "A"},
      // 62 (111110) is the space; 0 the grave accent.
      {"space and grave accent", {0xF8, 0x0F, 0xC0}, " `"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(FromCompressStr(reinterpret_cast<const char*>(c.field)), c.name);
  }
  EXPECT_STREQ(FromCompressStr(nullptr), "");
}

// The year of the platform clock, with the debug switches of a test.
struct DebugSwitches {
  static inline int bits = 0;
  static inline const char* param = "";
  static void install() {
    RoCodecHooks h;
    h.is_debug = [](int b) { return (bits & b) != 0; };
    h.debug_param = [] { return param; };
    RoCodecSetHooks(h);
  }
};

TEST(RoCodec, YearOfThePlatformClock) {
  SettingsGuard guard;
  struct Case {
    const char* what;
    int zone;
    long clock;
    int bits;
    const char* param;
    int year;
  };
  constexpr long kNewYearsEveLate = 1072879200;  // 2003-12-31 23:00 in Japan, 14:00 universal
  const Case cases[] = {
      {"no debug bit", 540, kNewYearsEveLate, 0, "2", 2003},
      {"the localtime bit moves the clock by hours", 540, kNewYearsEveLate, 0x100, "2", 2004},
      {"backwards too", 540, kNewYearsEveLate + 3600, 0x100, "-2", 2003},
      {"other bits do not", 540, kNewYearsEveLate, 0x80 | 0x2, "2", 2003},
      {"a parameter that is no number adds nothing", 540, kNewYearsEveLate, 0x100, "soon", 2003},
      {"the number ends at the first non-digit", 540, kNewYearsEveLate, 0x100, "1h30", 2004},
      {"local time, not universal time", 540, kNewYearsEveLate + 3600 * 6, 0, "", 2004},
      {"the same moment in universal time", 0, kNewYearsEveLate + 3600 * 6, 0, "", 2003},
  };
  eetest::Scenario s;
  s.run([&] {
    DebugSwitches::install();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SettingsGuard::zone(c.zone);
      DebugSwitches::bits = c.bits;
      DebugSwitches::param = c.param;
      ASSERT_EQ(kvSetCalendarTime(static_cast<s32>(c.clock)), 1);
      EXPECT_EQ(RoGetYear(), c.year);
    }
    DebugSwitches::bits = 0;
  });
}

}  // namespace
