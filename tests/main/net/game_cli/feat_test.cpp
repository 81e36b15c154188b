// The ability and spell tables: on a zone record without a server, the getters null until each
// table's record has come in this zone connection (and again in the next), the spell bits, a
// later record replacing a table whole, records shorter than their table; against the loopback
// zone server, the tables the log-in brings, and those of the sample installation's zone.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_feat.h"
#include "main/net/game_cli/gc_zone.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"

namespace feattest {

namespace le = console::le;

// A table's record of exactly `size` bytes (header included): byte i of the table is
// first + i.
std::vector<u8> tableRecord(unsigned command, unsigned size, u8 first) {
  std::vector<u8> r(size, 0);
  le::store16(r.data(), static_cast<u16>((command & 0x1FF) | ((size / 4) << 9)));
  for (unsigned i = 4; i < size; ++i) r[i] = static_cast<u8>(first + (i - 4));
  return r;
}

char feed(std::vector<u8>& r) {
  const unsigned id = GP_GAME::at(r.data())->ID();
  GC_ZONE_RECV_FUNC f = pZoneSys ? pZoneSys->pCommandRunTbl2[id] : nullptr;
  EXPECT_NE(f, nullptr) << "command " << id;
  return f ? f(pGlobalNowZone, nullptr, GP_GAME::at(r.data())) : 0;
}

std::vector<u8> bytesOf(const u8* p, std::size_t n) { return p ? std::vector<u8>(p, p + n) : std::vector<u8>{}; }

struct FeatZone : ::testing::Test {
  void SetUp() override {
    gcZoneSendQueOpen(4);
    ASSERT_EQ(gcFeatInit(), 1);
    ASSERT_EQ(gcMagicInit(), 1);
  }
  void TearDown() override { gcZoneSendQueClose(); }
};

TEST(FeatModule, WithoutAZoneConnection) {
  ASSERT_EQ(pGlobalNowZone, nullptr);
  EXPECT_EQ(gcFeatInit(), 0);
  EXPECT_EQ(gcMagicInit(), 0);
  EXPECT_EQ(gcFeatProc(), 1);
  EXPECT_EQ(gcMagicEnd(), 1);
  EXPECT_EQ(gcFeatDataGet(), nullptr);
  EXPECT_EQ(gcFeatCommandDataGet(), nullptr);
  EXPECT_EQ(gcMagicDataGet(), nullptr);
  EXPECT_EQ(gcMagicIsKnown(0), 0);
}

// Each getter is null until its own record has come; then it gives the record's table. A new
// zone connection's set-up forgets them.
TEST_F(FeatZone, GettersAreNullUntilTheirRecordArrives) {
  for (unsigned c : {170u, 171u, 172u}) {
    EXPECT_NE(pZoneSys->pCommandRunTbl2[c], nullptr) << c;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[c], nullptr) << c;
  }
  EXPECT_EQ(gcFeatDataGet(), nullptr);
  EXPECT_EQ(gcFeatCommandDataGet(), nullptr);
  EXPECT_EQ(gcMagicDataGet(), nullptr);
  EXPECT_EQ(gcMagicIsKnown(0), 0) << "no spell is known before the table";

  std::vector<u8> commands = tableRecord(GP_SERV_COMMAND_COMMAND_DATA, 100, 0x10);
  EXPECT_EQ(feed(commands), 1);
  EXPECT_EQ(bytesOf(gcFeatCommandDataGet(), 96), std::vector<u8>(commands.begin() + 4, commands.end()));
  EXPECT_EQ(gcFeatDataGet(), nullptr) << "the ability table has not come";
  EXPECT_EQ(gcMagicDataGet(), nullptr);

  std::vector<u8> abilities = tableRecord(GP_SERV_COMMAND_FEAT_DATA, 24, 0x80);
  EXPECT_EQ(feed(abilities), 1);
  EXPECT_EQ(bytesOf(gcFeatDataGet(), 20), std::vector<u8>(abilities.begin() + 4, abilities.end()));
  std::vector<u8> spells = tableRecord(GP_SERV_COMMAND_MAGIC_DATA, 68, 0x40);
  EXPECT_EQ(feed(spells), 1);
  EXPECT_EQ(bytesOf(gcMagicDataGet(), 64), std::vector<u8>(spells.begin() + 4, spells.end()));

  // The next zone connection starts without them.
  gcZoneSendQueClose();
  gcZoneSendQueOpen(4);
  std::memset(static_cast<void*>(&pGlobalNowZone->FeatSys), 0x77, sizeof pGlobalNowZone->FeatSys);
  std::memset(static_cast<void*>(&pGlobalNowZone->MagicSys), 0x77, sizeof pGlobalNowZone->MagicSys);
  ASSERT_EQ(gcFeatInit(), 1);
  ASSERT_EQ(gcMagicInit(), 1);
  EXPECT_EQ(gcFeatDataGet(), nullptr);
  EXPECT_EQ(gcFeatCommandDataGet(), nullptr);
  EXPECT_EQ(gcMagicDataGet(), nullptr);
}

// With byte 0 of the spell table 0x05, spells 0 and 2 are known and 1 is not; the last byte's
// top bit is spell 511; numbers outside the table are never known.
TEST_F(FeatZone, SpellBitsCountFromTheLeastSignificantBit) {
  std::vector<u8> spells(68, 0);
  le::store16(spells.data(), static_cast<u16>(GP_SERV_COMMAND_MAGIC_DATA | (68 / 4) << 9));
  spells[4] = 0x05;
  spells[4 + 1] = 0x80;   // spell 15
  spells[4 + 63] = 0x80;  // spell 511
  ASSERT_EQ(feed(spells), 1);
  const struct {
    int spell;
    char known;
  } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {8, 0}, {15, 1}, {510, 0}, {511, 1}, {512, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(gcMagicIsKnown(c.spell), c.known) << c.spell;
}

// A second record of a kind replaces its table whole; a record shorter than its table changes
// nothing and does not mark the table as arrived.
TEST_F(FeatZone, ALaterRecordReplacesTheTableAndAShortOneIsIgnored) {
  std::vector<u8> shortSpells = tableRecord(GP_SERV_COMMAND_MAGIC_DATA, 64, 0x01);
  EXPECT_EQ(feed(shortSpells), 1);
  EXPECT_EQ(gcMagicDataGet(), nullptr);

  std::vector<u8> first = tableRecord(GP_SERV_COMMAND_COMMAND_DATA, 100, 0x01);
  std::vector<u8> second(100, 0);
  le::store16(second.data(), static_cast<u16>(GP_SERV_COMMAND_COMMAND_DATA | (100 / 4) << 9));
  second[4 + 95] = 0xEE;
  EXPECT_EQ(feed(first), 1);
  EXPECT_EQ(feed(second), 1);
  EXPECT_EQ(bytesOf(gcFeatCommandDataGet(), 96), std::vector<u8>(second.begin() + 4, second.end()));
  std::vector<u8> shortCommands = tableRecord(GP_SERV_COMMAND_COMMAND_DATA, 96, 0x55);
  EXPECT_EQ(feed(shortCommands), 1);
  EXPECT_EQ(bytesOf(gcFeatCommandDataGet(), 96), std::vector<u8>(second.begin() + 4, second.end()));
  std::vector<u8> shortAbilities = tableRecord(GP_SERV_COMMAND_FEAT_DATA, 20, 0x55);
  EXPECT_EQ(feed(shortAbilities), 1);
  EXPECT_EQ(gcFeatDataGet(), nullptr);
}

// ---- against the loopback zone server -----------------------------------------------------------

struct FeatLive : zonetest::ZoneLiveTest {
  static bool tablesCame() { return gcFeatDataGet() && gcFeatCommandDataGet() && gcMagicDataGet(); }
};

// The tables the server sends with the log-in reach the getters as it wrote them.
TEST_F(FeatLive, LogInRecordsReachTheGetters) {
  serve("on LOGIN magicdata MagicDataTbl=0x05,0,0x80\n"
        "on LOGIN featdata FeatDataTbl=1,2,3\n"
        "on LOGIN commanddata CommandDataTbl=0x11,0x22\n");
  zone(
      [&] {
        EXPECT_EQ(gcMagicDataGet(), nullptr) << "not before the log-in";
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_TRUE(until(tablesCame)) << dump();
        std::vector<u8> spells(64, 0);
        spells[0] = 0x05;
        spells[2] = 0x80;
        EXPECT_EQ(bytesOf(gcMagicDataGet(), 64), spells);
        EXPECT_EQ(gcMagicIsKnown(2), 1);
        EXPECT_EQ(gcMagicIsKnown(23), 1);
        EXPECT_EQ(gcMagicIsKnown(1), 0);
        std::vector<u8> abilities(20, 0);
        abilities[0] = 1;
        abilities[1] = 2;
        abilities[2] = 3;
        EXPECT_EQ(bytesOf(gcFeatDataGet(), 20), abilities);
        std::vector<u8> commands(96, 0);
        commands[0] = 0x11;
        commands[1] = 0x22;
        EXPECT_EQ(bytesOf(gcFeatCommandDataGet(), 96), commands);
      },
      false);
}

// The sample installation's zone sends the three tables at each log-in, so the running
// program's magic and ability menus have them.
TEST_F(FeatLive, TheSampleZoneSendsTheTablesAtLogIn) {
  std::ifstream in(TZVM_ZONE_SAMPLE);
  ASSERT_TRUE(in) << TZVM_ZONE_SAMPLE;
  std::stringstream text;
  text << in.rdbuf();
  serve(text.str());
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_TRUE(until(tablesCame)) << dump();
        // The sample's character knows spells 1, 3 and 4, and the abilities 16, 17, 100, 128, 129.
        for (int n : {1, 3, 4}) EXPECT_EQ(gcMagicIsKnown(n), 1) << n;
        for (int n : {0, 2, 5}) EXPECT_EQ(gcMagicIsKnown(n), 0) << n;
        const u8* abilities = gcFeatCommandDataGet();
        ASSERT_NE(abilities, nullptr);
        EXPECT_EQ(abilities[2], 0x03);
        EXPECT_EQ(abilities[12], 0x10);
        EXPECT_EQ(abilities[16], 0x03);
      },
      false);
}

}  // namespace feattest
