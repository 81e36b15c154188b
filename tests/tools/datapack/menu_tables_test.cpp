// The spell and ability tables as the writer stores them and the client turns them back: each
// record at its number with its fields where the readers look, every entry scrambled over its
// whole size (not the paged records' shorter span), and bad records refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/ui/ob_com.h"
#include "tools/datapack/menu_records.h"

namespace {

using Bytes = std::vector<u8>;

// Entry n of a stored table, descrambled over `span` bytes as the client does.
Bytes decoded(const Bytes& table, std::size_t size, std::size_t n, std::size_t span) {
  Bytes e(table.begin() + static_cast<long>(n * size), table.begin() + static_cast<long>((n + 1) * size));
  DecodeDUDATA(e.data(), static_cast<int>(span));
  return e;
}

TEST(MenuTables, SpellEntriesSitAtTheirNumbersWithTheirFieldsAndDescrambleWhole) {
  datapack::SpellRecord s;
  s.no = 300;
  s.category = 5;
  s.status = -2;
  s.targetInfo = 0x1234;
  s.skillNumber = 0xBEEF;
  s.mp = 700;
  s.castTime = 9;
  s.recastTime = 250;
  for (int j = 0; j < 16; ++j) s.useLevel[static_cast<std::size_t>(j)] = static_cast<u8>(j * 5 + 1);
  s.iconNo = 77;
  s.name = std::string(19, 'N');  // the longest name that keeps its NUL
  datapack::SpellRecord first;
  first.no = 1;
  first.name = "A";
  Bytes table;
  std::string error;
  ASSERT_TRUE(datapack::writeSpellTable({s, first}, &table, &error)) << error;
  ASSERT_EQ(table.size(), 512u * 64);

  const Bytes e = decoded(table, 64, 300, 64);
  EXPECT_EQ(le::loadS16(e.data()), 300);
  EXPECT_EQ(le::loadS16(e.data() + 2), 5);
  EXPECT_EQ(le::loadS16(e.data() + 4), -2);
  EXPECT_EQ(le::load16(e.data() + 6), 0x1234);
  EXPECT_EQ(le::load16(e.data() + 8), 0xBEEF);
  EXPECT_EQ(le::load16(e.data() + 10), 700);
  EXPECT_EQ(e[12], 9);
  EXPECT_EQ(e[13], 250);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(e[static_cast<std::size_t>(14 + j)], j * 5 + 1) << "job " << j;
  EXPECT_EQ(e[30], 77);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data() + 31)), s.name);
  for (std::size_t i = 50; i < 64; ++i) EXPECT_EQ(e[i], 0) << "byte " << i;
  EXPECT_EQ(e, datapack::spellEntry(s));
  // Stored scrambled: the plain bytes are not what the table holds.
  EXPECT_NE(Bytes(table.begin() + 300 * 64, table.begin() + 301 * 64), e);

  // The last four bytes are scrambled too: the paged records' span (size - 4) leaves them wrong.
  const Bytes shortSpan = decoded(table, 64, 300, 60);
  EXPECT_NE(Bytes(shortSpan.begin() + 60, shortSpan.end()), Bytes(e.begin() + 60, e.end()));

  // Every other entry is empty, entry 0 included.
  for (std::size_t n : {0u, 2u, 299u, 301u, 511u}) EXPECT_EQ(decoded(table, 64, n, 64), Bytes(64, 0)) << n;
  EXPECT_EQ(decoded(table, 64, 1, 64), datapack::spellEntry(first));
}

TEST(MenuTables, AbilityEntriesSitAtTheirNumbersWithTheirFieldsAndDescrambleWhole) {
  datapack::AbilityRecord a;
  a.no = 766;  // the last entry
  a.type = 3;
  a.iconNo = 200;
  a.mp = 0x0102;
  a.recastTime = 0x0304;
  a.targetInfo = 0x0506;
  a.name = std::string(31, 'W');
  Bytes table;
  std::string error;
  ASSERT_TRUE(datapack::writeAbilityTable({a}, &table, &error)) << error;
  ASSERT_EQ(table.size(), 767u * 48);
  const Bytes e = decoded(table, 48, 766, 48);
  EXPECT_EQ(le::load16(e.data()), 766);
  EXPECT_EQ(e[2], 3);
  EXPECT_EQ(e[3], 200);
  EXPECT_EQ(le::load16(e.data() + 4), 0x0102);
  EXPECT_EQ(le::load16(e.data() + 6), 0x0304);
  EXPECT_EQ(le::load16(e.data() + 8), 0x0506);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data() + 10)), a.name);
  for (std::size_t i = 41; i < 48; ++i) EXPECT_EQ(e[i], 0) << "byte " << i;
  EXPECT_EQ(decoded(table, 48, 765, 48), Bytes(48, 0));
}

TEST(MenuTables, BadRecordsAreRefusedWithAReason) {
  auto spell = [](int no, std::string name) {
    datapack::SpellRecord r;
    r.no = static_cast<std::int16_t>(no);
    r.name = std::move(name);
    return r;
  };
  auto ability = [](int no, std::string name) {
    datapack::AbilityRecord r;
    r.no = static_cast<std::uint16_t>(no);
    r.name = std::move(name);
    return r;
  };
  struct Case {
    const char* what;
    std::vector<datapack::SpellRecord> spells;
    std::vector<datapack::AbilityRecord> abilities;
    const char* reason;
  };
  const Case cases[] = {
      {"spell 0", {spell(0, "a")}, {}, "outside"},
      {"spell past the table", {spell(512, "a")}, {}, "outside"},
      {"negative spell", {spell(-1, "a")}, {}, "outside"},
      {"spell twice", {spell(3, "a"), spell(3, "b")}, {}, "twice"},
      {"spell name without room for its NUL", {spell(3, std::string(20, 'x'))}, {}, "longer"},
      {"spell name with a NUL", {spell(3, std::string("a\0b", 3))}, {}, "NUL"},
      {"ability past the table", {}, {ability(767, "a")}, "outside"},
      {"ability name without room for its NUL", {}, {ability(16, std::string(32, 'x'))}, "longer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out;
    std::string error;
    const bool ok = c.spells.empty() ? datapack::writeAbilityTable(c.abilities, &out, &error)
                                     : datapack::writeSpellTable(c.spells, &out, &error);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
