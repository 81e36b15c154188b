// System configuration: the battery clock to local time, the settings, the development console.
#include <gtest/gtest.h>

#include <cstring>

#include "console/scf/scf.h"

namespace {

using console::scf::Settings;

// Runs the configuration calls against process-wide state: each test installs settings or a log
// sink and reads the result back through the console's own functions. TearDown puts back default
// settings and removes the sink, so a test that configures nothing sees the defaults whatever ran
// before it.
struct ScfTest : ::testing::Test {
  void TearDown() override {
    console::scf::configure(Settings{});
    console::scf::setHostLog(nullptr);
  }
};

// Takes the date and time in reading order and reorders them into the record's layout, seconds
// first and year last. Values are BCD, so 0x12 means 12.
sceCdCLOCK clock(u8 year, u8 month, u8 day, u8 hour, u8 minute, u8 second) {
  return sceCdCLOCK{0, second, minute, hour, 0, day, month, year};
}

// The battery clock runs on Japanese time, so the shift is the zone minus 540 minutes, plus 60 in
// summer. For New York that is -300 - 540 + 60 = -780: 12:00 on 4 July becomes 23:00 on 3 July.
TEST_F(ScfTest, BatteryClockBecomesLocalTime) {
  struct Case {
    const char* name;
    int timezone;
    bool summer;
    sceCdCLOCK in, out;  // BCD
  } cases[] = {
      {"Japan, the default: unchanged", 540, false, clock(0x03, 0x12, 0x01, 0x09, 0x00, 0x00),
       clock(0x03, 0x12, 0x01, 0x09, 0x00, 0x00)},
      {"universal time", 0, false, clock(0x03, 0x12, 0x01, 0x09, 0x00, 0x00),
       clock(0x03, 0x12, 0x01, 0x00, 0x00, 0x00)},
      {"back into the last century", 0, false, clock(0x00, 0x01, 0x01, 0x05, 0x30, 0x59),
       clock(0x99, 0x12, 0x31, 0x20, 0x30, 0x59)},
      {"New York in summer", -300, true, clock(0x03, 0x07, 0x04, 0x12, 0x00, 0x00),
       clock(0x03, 0x07, 0x03, 0x23, 0x00, 0x00)},
      {"half-hour zone on a leap day", 330, false, clock(0x04, 0x02, 0x29, 0x02, 0x00, 0x07),
       clock(0x04, 0x02, 0x28, 0x22, 0x30, 0x07)},
      {"Sydney in summer, into the new year", 600, true, clock(0x03, 0x12, 0x31, 0x22, 0x30, 0x00),
       clock(0x04, 0x01, 0x01, 0x00, 0x30, 0x00)},
      {"summer hour over the end of a short February", 540, true, clock(0x01, 0x02, 0x28, 0x23, 0x15, 0x00),
       clock(0x01, 0x03, 0x01, 0x00, 0x15, 0x00)},
      {"leap February keeps its 29th", 540, true, clock(0x00, 0x02, 0x28, 0x23, 0x15, 0x00),
       clock(0x00, 0x02, 0x29, 0x00, 0x15, 0x00)},
  };
  for (auto& c : cases) {
    Settings s;
    s.timezoneMinutes = c.timezone;
    s.summerTime = c.summer;
    console::scf::configure(s);
    sceCdCLOCK t = c.in;
    t.stat = 0x5A;  // status and pad bytes pass through
    t.pad = 0xA5;
    ASSERT_EQ(sceScfGetLocalTimefromRTC(&t), 1) << c.name;
    sceCdCLOCK want = c.out;
    want.stat = 0x5A;
    want.pad = 0xA5;
    // The message prints in hex because BCD digits then read as the decimal date.
    EXPECT_EQ(std::memcmp(&t, &want, sizeof t), 0)
        << c.name << ": got 20" << std::hex << int(t.year) << "-" << int(t.month) << "-" << int(t.day) << " "
        << int(t.hour) << ":" << int(t.minute) << ":" << int(t.second);
  }
}

TEST_F(ScfTest, InvalidClockRecordsAreLeftAlone) {
  sceCdCLOCK bad[] = {
      clock(0x03, 0x12, 0x01, 0x09, 0x1A, 0x00),  // not BCD
      clock(0x03, 0x13, 0x01, 0x09, 0x00, 0x00),  // month 13
      clock(0x03, 0x02, 0x29, 0x09, 0x00, 0x00),  // 29 February 2003
      clock(0x03, 0x04, 0x31, 0x09, 0x00, 0x00),  // 31 April
      clock(0x03, 0x01, 0x00, 0x09, 0x00, 0x00),  // day 0
      clock(0x03, 0x01, 0x01, 0x24, 0x00, 0x00),  // hour 24
      clock(0x03, 0x01, 0x01, 0x00, 0x00, 0x60),  // second 60
  };
  // Zone 0 would move a valid record back nine hours. Under the default zone a converted record
  // would equal its input, and the byte comparison below would prove nothing.
  Settings s;
  s.timezoneMinutes = 0;
  console::scf::configure(s);
  for (auto& b : bad) {
    sceCdCLOCK t = b;
    EXPECT_EQ(sceScfGetLocalTimefromRTC(&t), 0);
    EXPECT_EQ(std::memcmp(&t, &b, sizeof t), 0);
  }
  EXPECT_EQ(sceScfGetLocalTimefromRTC(nullptr), 0);
}

TEST_F(ScfTest, SettingsDefaultToAJapaneseConsole) {
  EXPECT_EQ(sceScfGetTimezone(), 540);
  EXPECT_EQ(sceScfGetSummerTime(), 0);
  EXPECT_EQ(sceScfGetDateNotation(), SCE_DATE_YYYYMMDD);
  EXPECT_EQ(sceScfGetTimeNotation(), SCE_TIME_24HOUR);
  EXPECT_EQ(sceScfGetLanguage(), SCE_JAPANESE_LANGUAGE);
  EXPECT_EQ(sceScfGetAspect(), SCE_ASPECT_43);
  Settings s;
  s.summerTime = true;
  s.dateNotation = SCE_DATE_DDMMYYYY;
  s.timeNotation = SCE_TIME_12HOUR;
  s.language = SCE_ENGLISH_LANGUAGE;
  s.aspect = SCE_ASPECT_169;
  console::scf::configure(s);
  EXPECT_EQ(sceScfGetSummerTime(), 1);
  EXPECT_EQ(sceScfGetDateNotation(), SCE_DATE_DDMMYYYY);
  EXPECT_EQ(sceScfGetTimeNotation(), SCE_TIME_12HOUR);
  EXPECT_EQ(sceScfGetLanguage(), SCE_ENGLISH_LANGUAGE);
  EXPECT_EQ(sceScfGetAspect(), SCE_ASPECT_169);
}

TEST_F(ScfTest, DevConsoleKeepsAScreenAndLogsItWhenItChanges) {
  std::vector<std::string> log;
  // The line arrives as a view, so the log stores its own string.
  console::scf::setHostLog([&](std::string_view l) { log.emplace_back(l); });
  sceDevConsInit();
  // A console with no columns is refused with 0, which is why a usable id must be above 0.
  EXPECT_EQ(sceDevConsOpen(0x6D00, 0x7A80, 0, 30), 0);
  int id = sceDevConsOpen(0x6D00, 0x7A80, 8, 3);
  ASSERT_GT(id, 0);
  // On 8 columns by 3 rows, "Type: Trap" wraps after "Type: Tr". "PC: 1234" then fills the last
  // row exactly, and that alone must not scroll: the wrap waits for another character.
  sceDevConsPrintf(id, "Type: %s\nPC: %x", "Trap", 0x1234);
  EXPECT_EQ(console::scf::devConsText(id), "Type: Tr\nap\nPC: 1234");
  sceDevConsDraw(id);
  sceDevConsDraw(id);  // unchanged: not logged again
  // The log gets one entry per row, top to bottom.
  EXPECT_EQ(log, (std::vector<std::string>{"Type: Tr", "ap", "PC: 1234"}));
  // A fourth line scrolls the first away.
  sceDevConsPrintf(id, "\nend");
  EXPECT_EQ(console::scf::devConsText(id), "ap\nPC: 1234\nend");
  sceDevConsClear(id);
  sceDevConsLocate(id, 2, 1);
  sceDevConsPutc(id, 'x');
  // Column 99, row 99 becomes column 7, row 2, the last cell. Writing there does not scroll
  // either, so the x stays on row 1.
  sceDevConsLocate(id, 99, 99);  // kept on the screen
  sceDevConsPutc(id, 'y');
  EXPECT_EQ(console::scf::devConsText(id), "\n  x\n       y");
  sceDevConsClose(id);
  EXPECT_EQ(console::scf::devConsText(id), "");
  // No expectation follows; the call only has to return normally.
  sceDevConsPrintf(id, "ignored");  // a closed console takes nothing
}

}  // namespace
