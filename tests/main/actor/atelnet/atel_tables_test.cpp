// The zone's message tables read through the real file manager from files the data tools
// write: each table from its file by language, unscrambled; the monster names by record; files
// that are missing, empty or short leave their tables empty; the look-up by monster number.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/message_table.h"

namespace atel_tables_test {

using Bytes = std::vector<u8>;
constexpr u32 kZone = 101;

class ZoneTables : public fmtest::Fixture {
 protected:
  void TearDown() override {
    g_vmFileManager = nullptr;
    AtelZoneTablesForget();
    WeatherHead = nullptr;
    WeatherHeadSize = 0;
    app.lang_kind = LANGUAGE_JAPANESE;
    Fixture::TearDown();
  }
  // Data file `no` holds `bytes`; numbers not put are missing.
  void file(int no, Bytes bytes) { files_[no] = std::move(bytes); }
  // Every table's file in both languages: entry 0 of table file n reads "t<n>"; the English
  // ones stored scrambled.
  void allTables() {
    for (int base : {kSevMessFileJapanese + static_cast<int>(kZone), kSkillNameFile, kBitNameFile, kEmotionMessFile,
                     kBtlMessFile, kStatusMessFile, kSystemMessFile, kMonWazaMessFile}) {
      file(base, datapack::writeMessageTable({"t" + std::to_string(base)}, false));
      const int english = base == kSevMessFileJapanese + static_cast<int>(kZone) ? kSevMessFileEnglish + static_cast<int>(kZone)
                                                                                  : base + 1;
      file(english, datapack::writeMessageTable({"t" + std::to_string(english)}, true));
    }
    file(kWeatherHeadFile, {1, 0, 1, 0, 1});
  }
  // Runs body with the file manager serving the files put.
  void withFiles(const std::function<void()>& body) {
    const std::string data = root_ + "/host0/data";
    std::vector<std::uint16_t> entries(8000, datapack::numberTableEntry(0, 0));
    int next = 1;
    for (const auto& [no, bytes] : files_) {
      entries[static_cast<std::size_t>(no)] = datapack::numberTableEntry(next / 100 + 1, next % 100);
      ++next;
      putBytes(data + datapack::numberPath(entries[static_cast<std::size_t>(no)], 1), bytes);
    }
    putBytes(data + "/FTABLE.DAT", datapack::fileTable(entries));
    run([&](eetest::Scenario&) {
      AtelZoneTablesForget();
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      body();
      AtelZoneTablesFree();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
    });
  }

 private:
  std::map<int, Bytes> files_;
};

std::string entry0(const MessTable& t) { return t.Entry(0) ? t.Entry(0) : "(none)"; }

TEST_F(ZoneTables, EachTableComesFromItsFileByLanguageUnscrambled) {
  allTables();
  const struct {
    LANGUAGE lang;
    int add;
  } langs[] = {{LANGUAGE_JAPANESE, 0}, {LANGUAGE_ENGLISH, 1}};
  withFiles([&] {
    for (const auto& l : langs) {
      SCOPED_TRACE(l.add);
      app.lang_kind = l.lang;
      AtelZoneTablesRead(kZone);
      EXPECT_EQ(ReadCliSysFlag, 1);
      const int sev = (l.add ? kSevMessFileEnglish : kSevMessFileJapanese) + static_cast<int>(kZone);
      EXPECT_EQ(entry0(SevMess), "t" + std::to_string(sev));
      EXPECT_EQ(entry0(SkillName), "t" + std::to_string(kSkillNameFile + l.add));
      EXPECT_EQ(entry0(BitName), "t" + std::to_string(kBitNameFile + l.add));
      EXPECT_EQ(entry0(EmotionMess), "t" + std::to_string(kEmotionMessFile + l.add));
      EXPECT_EQ(entry0(BtlMess), "t" + std::to_string(kBtlMessFile + l.add));
      EXPECT_EQ(entry0(StatusMess), "t" + std::to_string(kStatusMessFile + l.add));
      EXPECT_EQ(entry0(SystemMess), "t" + std::to_string(kSystemMessFile + l.add));
      EXPECT_EQ(entry0(MonWazaMess), "t" + std::to_string(kMonWazaMessFile + l.add));
      // One weather index for both languages, as it is stored.
      ASSERT_EQ(WeatherHeadSize, 5u);
      EXPECT_EQ(WeatherHead[0], 1);
      EXPECT_EQ(SystemMess.data()[3], 0) << "the scramble mark is cleared";
      // Reading again (a zone change) replaces the tables.
      AtelZoneTablesRead(kZone);
      EXPECT_EQ(entry0(SystemMess), "t" + std::to_string(kSystemMessFile + l.add));
      AtelZoneTablesFree();
      EXPECT_EQ(ReadCliSysFlag, 0);
      for (const MessTable* t : {&SevMess, &SkillName, &BitName, &EmotionMess, &BtlMess, &StatusMess, &SystemMess,
                                 &MonWazaMess})
        EXPECT_EQ(t->data(), nullptr);
      EXPECT_EQ(WeatherHead, nullptr);
    }
  });
}

TEST_F(ZoneTables, FilesThatDoNotReadLeaveTheirTablesEmpty) {
  file(kSystemMessFile, {});                                        // empty
  file(kBtlMessFile, datapack::writeMessageTable({"battle"}, true));  // the only good one
  file(kStatusMessFile, {0, 0, 0, 16, 0xFF});                        // mark only: nothing to look up
  withFiles([&] {
    AtelZoneTablesRead(kZone);
    EXPECT_EQ(ReadCliSysFlag, 1);
    EXPECT_EQ(entry0(BtlMess), "battle");
    EXPECT_EQ(SystemMess.data(), nullptr);
    EXPECT_EQ(SevMess.data(), nullptr);
    EXPECT_EQ(SkillName.data(), nullptr);
    EXPECT_EQ(WeatherHead, nullptr);
    EXPECT_EQ(MonName, nullptr);
    EXPECT_EQ(MonNameCount, 0);
    EXPECT_EQ(StatusMess.Entry(0), nullptr);
    EXPECT_EQ(SystemMess.Entry(0), nullptr);
    EXPECT_EQ(GetMonsterName(5), nullptr);
  });
}

TEST_F(ZoneTables, MonsterNamesMatchTheLowTenBitsAndEndInsideTheirRecords) {
  Bytes names = datapack::writeMonsterNameTable({{"Rabbit", 0x0C05}, {"Crab", 0x0005}, {"Bat", 0x3FF}, {"Bee", 17}});
  // A name that fills its whole field, and two stray bytes after the last whole record.
  Bytes full(datapack::kMonsterNameRecordSize, 'W');
  full[24] = 9;
  full[25] = full[26] = full[27] = 0;
  names.insert(names.end(), full.begin(), full.end());
  names.push_back('x');
  names.push_back('y');
  file(kMonNameFileBase + static_cast<int>(kZone), names);
  withFiles([&] {
    AtelZoneTablesRead(kZone);
    EXPECT_EQ(MonNameCount, 5);
    const struct {
      u16 index;
      const char* name;
    } cases[] = {{0x0405, "Rabbit"}, {5, "Rabbit"}, {0x03FF, "Bat"}, {0xFFFF, "Bat"},
                 {17, "Bee"},        {0x0411, "Bee"}, {9, "WWWWWWWWWWWWWWWWWWWWWWW"}, {6, nullptr}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.index);
      const char* got = GetMonsterName(c.index);
      if (!c.name) {
        EXPECT_EQ(got, nullptr);
      } else {
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, c.name);
      }
    }
  });
  EXPECT_EQ(datapack::writeMonsterNameTable({{"Crab", 5}}).size(), datapack::kMonsterNameRecordSize);
}

}  // namespace atel_tables_test
