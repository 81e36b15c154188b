// The player configuration on a detached zone record: the 12-byte block's field bits, the flag
// requests (toggle and set) with their marks and SetFlg, the kinds they refuse, the whole-block
// send, the block unchanged until the server's answer, the server's block replacing it (its
// level byte ignored), the GM level before play, and no zone record or no slot.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/game_cli/black_fixture.h"

namespace conf_test {

using Bytes = std::vector<u8>;

SAVE_CONF& block() { return pGlobalNowZone->ConfSys.ConfData; }
Bytes bytesOf(const SAVE_CONF& c) { return Bytes(c.bytes(), c.bytes() + SAVE_CONF::kSize); }
// The 12 bytes with one byte set.
Bytes only(int byte, u8 value) {
  Bytes b(12, 0);
  b[static_cast<std::size_t>(byte)] = value;
  return b;
}

// The one configuration request queued: its ConfData and SetFlg (size 20).
struct Request {
  Bytes conf;
  int setFlg = -1;
};
std::vector<Request> requests() {
  std::vector<Request> out;
  for (const gctest::Sent& s : gctest::requests()) {
    EXPECT_EQ(s.command, GP_CLI_COMMAND_CONFIG);
    EXPECT_EQ(s.size, 20u);
    out.push_back({Bytes(s.bytes.begin() + 4, s.bytes.begin() + 16), s.bytes[16]});
    EXPECT_EQ(Bytes(s.bytes.begin() + 17, s.bytes.end()), Bytes(3, 0)) << "padding";
  }
  return out;
}

class Conf : public ::testing::Test {
 protected:
  void SetUp() override {
    ntTimeSet(1000, 0);
    gcZoneSendQueOpen(8);
    ASSERT_EQ(gcConfInit(), 1);
  }
  void TearDown() override {
    gcZoneSendQueClose();
    is_playing = 0;
    is_netconnected = 0;
  }
};

// Each field's bits as the wire numbers them, from the least significant bit of its byte.
TEST_F(Conf, TheBlocksFieldsSitAtTheirWireBits) {
  struct Case {
    const char* field;
    std::function<void(SAVE_CONF&, unsigned)> set;
    std::function<unsigned(const SAVE_CONF&)> get;
    unsigned max;
    Bytes atMax;
  } cases[] = {
      {"InviteFlg", &SAVE_CONF::SetInviteFlg, &SAVE_CONF::InviteFlg, 1, only(0, 0x01)},
      {"AwayFlg", &SAVE_CONF::SetAwayFlg, &SAVE_CONF::AwayFlg, 1, only(0, 0x02)},
      {"AnonymityFlg", &SAVE_CONF::SetAnonymityFlg, &SAVE_CONF::AnonymityFlg, 1, only(0, 0x04)},
      {"Language", &SAVE_CONF::SetLanguage, &SAVE_CONF::Language, 3, only(0, 0x18)},
      {"GmLevel", &SAVE_CONF::SetGmLevel, &SAVE_CONF::GmLevel, 7, only(0, 0xE0)},
      {"InvisFlg", &SAVE_CONF::SetInvisFlg, &SAVE_CONF::InvisFlg, 1, only(1, 0x01)},
      {"InvulFlg", &SAVE_CONF::SetInvulFlg, &SAVE_CONF::InvulFlg, 1, only(1, 0x02)},
      {"IgnoreFlg", &SAVE_CONF::SetIgnoreFlg, &SAVE_CONF::IgnoreFlg, 1, only(1, 0x04)},
      {"SysMesFilterLevel", &SAVE_CONF::SetSysMesFilterLevel, &SAVE_CONF::SysMesFilterLevel, 3, only(1, 0x18)},
      {"GmNoPrintFlg", &SAVE_CONF::SetGmNoPrintFlg, &SAVE_CONF::GmNoPrintFlg, 1, only(1, 0x20)},
      {"AutoTargetOffFlg", &SAVE_CONF::SetAutoTargetOffFlg, &SAVE_CONF::AutoTargetOffFlg, 1, only(1, 0x40)},
      {"AutoPartyFlg", &SAVE_CONF::SetAutoPartyFlg, &SAVE_CONF::AutoPartyFlg, 1, only(1, 0x80)},
      {"JailNo", &SAVE_CONF::SetJailNo, &SAVE_CONF::JailNo, 255, only(2, 0xFF)},
      {"DammyByte2", &SAVE_CONF::SetDammyByte2, &SAVE_CONF::DammyByte2, 255, only(3, 0xFF)},
      {"MassageFilter", &SAVE_CONF::SetMassageFilter, &SAVE_CONF::MassageFilter, 0xFFFFFFFFu,
       {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"MassageFilter2", &SAVE_CONF::SetMassageFilter2, &SAVE_CONF::MassageFilter2, 0xFFFFFFFFu,
       {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SAVE_CONF conf;
    c.set(conf, c.max);
    EXPECT_EQ(bytesOf(conf), c.atMax) << c.field;
    EXPECT_EQ(c.get(conf), c.max) << c.field;
    // Every other bit set: the field's setter touches only its own.
    SAVE_CONF full;
    std::memset(full.bytes(), 0xFF, SAVE_CONF::kSize);
    c.set(full, 0);
    Bytes want(12, 0xFF);
    for (std::size_t i = 0; i < 12; ++i) want[i] = static_cast<u8>(0xFF & ~c.atMax[i]);
    EXPECT_EQ(bytesOf(full), want) << c.field;
    EXPECT_EQ(c.get(full), 0u) << c.field;
  }
  SAVE_CONF c;
  c.SetMassageFilter(0x11223344);
  EXPECT_EQ(bytesOf(c), (Bytes{0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0})) << "little-endian";
  c.SetGmLevel(9);
  EXPECT_EQ(c.GmLevel(), 1) << "a value wider than its field keeps its low bits";
  EXPECT_EQ(c.bytes()[1], 0) << "and spills into nothing";
}

// gcConfSet asks for the opposite of the block's value, with only the flag's field marked.
TEST_F(Conf, ToggleAsksForTheOppositeOfTheBlock) {
  struct Case {
    int kind;
    std::function<void(SAVE_CONF&, unsigned)> set;
    Bytes mark;
  } cases[] = {
      {GC_CONF_KIND_ANONYMITY, &SAVE_CONF::SetAnonymityFlg, only(0, 0x04)},
      {GC_CONF_KIND_AWAY, &SAVE_CONF::SetAwayFlg, only(0, 0x02)},
      {GC_CONF_KIND_INVITE, &SAVE_CONF::SetInviteFlg, only(0, 0x01)},
      {GC_CONF_KIND_AUTOTARGET, &SAVE_CONF::SetAutoTargetOffFlg, only(1, 0x40)},
      {GC_CONF_KIND_AUTOPARTY, &SAVE_CONF::SetAutoPartyFlg, only(1, 0x80)},
  };
  for (const Case& c : cases) {
    for (unsigned now : {0u, 1u}) {
      block() = SAVE_CONF{};
      std::memset(block().bytes() + 4, 0xAB, 8);  // the masks never travel with a flag
      c.set(block(), now);
      const Bytes before = bytesOf(block());
      EXPECT_EQ(gcConfSet(c.kind), 1) << c.kind;
      const std::vector<Request> r = requests();
      ASSERT_EQ(r.size(), 1u) << c.kind;
      EXPECT_EQ(r[0].conf, c.mark) << c.kind;
      EXPECT_EQ(r[0].setFlg, now ? 2 : 1) << c.kind << " from " << now;
      EXPECT_EQ(bytesOf(block()), before) << "the block waits for the server";
    }
  }
}

TEST_F(Conf, SetMarksTheFieldOfItsKind) {
  struct Case {
    int kind;
    u8 value;
    Bytes mark;
    int setFlg;
  } cases[] = {
      {GC_CONF_KIND_AUTOPARTY, 7, only(1, 0x80), 1},
      {GC_CONF_KIND_AUTOPARTY, 0, only(1, 0x80), 2},
      {GC_CONF_KIND_ANONYMITY, 1, only(0, 0x04), 1},
      {GC_CONF_KIND_AWAY, 255, only(0, 0x02), 1},
      {GC_CONF_KIND_INVITE, 0, only(0, 0x01), 2},
      {GC_CONF_KIND_LANGUAGE, 3, only(0, 0x08), 1},  // the two-bit field gets the value 1
      {GC_CONF_KIND_AUTOTARGET, 1, only(1, 0x40), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gcConfSet2(c.kind, c.value), 1) << c.kind;
    const std::vector<Request> r = requests();
    ASSERT_EQ(r.size(), 1u) << c.kind;
    EXPECT_EQ(r[0].conf, c.mark) << c.kind << " " << int(c.value);
    EXPECT_EQ(r[0].setFlg, c.setFlg) << c.kind << " " << int(c.value);
  }
}

TEST_F(Conf, KindsWithoutARequestAreRefused) {
  block().SetInvisFlg(1);
  block().SetLanguage(2);
  for (int kind : {int{GC_CONF_KIND_LANGUAGE}, int{GC_CONF_KIND_INVIS}, int{GC_CONF_KIND_END}, 8, -1})
    EXPECT_EQ(gcConfSet(kind), 0) << kind;
  for (int kind : {int{GC_CONF_KIND_INVIS}, int{GC_CONF_KIND_END}, 100, -1}) EXPECT_EQ(gcConfSet2(kind, 1), 0) << kind;
  EXPECT_TRUE(requests().empty());
  // The reads: INVIS and unknown kinds read 0; the flag has its own getter.
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_INVIS), 0);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_END), 0);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_LANGUAGE), 2);
  EXPECT_EQ(gcConfInvisGet(), 1);
}

// Until the server's block arrives, two toggles ask for the same change, and the second takes
// over the first's queue entry (keys 1, 1).
TEST_F(Conf, RequestsLeaveTheBlockAndALaterOneTakesOverTheQueuedOne) {
  block().SetAwayFlg(0);
  EXPECT_EQ(gcConfSet(GC_CONF_KIND_AWAY), 1);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_AWAY), 0);
  EXPECT_EQ(gcConfSet(GC_CONF_KIND_AWAY), 1);
  std::vector<Request> r = requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].conf, only(0, 0x02));
  EXPECT_EQ(r[0].setFlg, 1);
  // The whole block, edited through gcConfGet, goes out as it stands.
  SAVE_CONF* c = nullptr;
  ASSERT_EQ(gcConfGet(&c), 1);
  ASSERT_EQ(c, &block());
  c->SetMassageFilter(0x80000008u);
  c->SetSysMesFilterLevel(2);
  c->SetLanguage(3);
  EXPECT_EQ(gcConfSend(), 1);
  r = requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].conf, (Bytes{0x18, 0x10, 0, 0, 0x08, 0, 0, 0x80, 0, 0, 0, 0}));
  EXPECT_EQ(r[0].setFlg, 0);
}

// The server's block replaces the kept one whole; its level byte is not read.
TEST_F(Conf, TheServersBlockReplacesTheKeptOne) {
  EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_CONFIG], &RecvConf);
  is_playing = is_netconnected = 1;
  Bytes rec(GP_GAME::kSizeMax, 0);
  le::store16(rec.data(), static_cast<u16>(GP_SERV_COMMAND_CONFIG | (20 / 4) << 9));
  const Bytes conf{0x45, 0x9A, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // GmLevel 2, invite, language 0
  std::copy(conf.begin(), conf.end(), rec.begin() + 4);
  rec[16] = 7;  // the level byte, different
  block().SetAwayFlg(1);
  EXPECT_EQ(RecvConf(pGlobalNowZone, nullptr, GP_GAME::at(rec.data())), 1);
  EXPECT_EQ(bytesOf(block()), conf);
  EXPECT_EQ(gcConfGmLevelGet(), 2);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_INVITE), 1);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_AWAY), 0);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_ANONYMITY), 1);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_AUTOPARTY), 1);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_AUTOTARGET), 0);
  EXPECT_EQ(gcConfSysMesFilterLevelGet(), 3);
  EXPECT_EQ(gcConfInvisGet(), 0);
  // A record without its block is not read.
  GP_GAME::at(rec.data())->SetSize2(3);
  rec[4] = 0;
  EXPECT_EQ(RecvConf(pGlobalNowZone, nullptr, GP_GAME::at(rec.data())), 1);
  EXPECT_EQ(bytesOf(block()), conf);
}

// The GM level answers only in play on the network, tested before the zone record.
TEST_F(Conf, TheGmLevelIsZeroUntilTheGameIsInPlayOnline) {
  block().SetGmLevel(5);
  struct Case {
    u8 playing, net;
    bool zone;
    int want;
  } cases[] = {{0, 0, true, 0}, {0, 1, true, 0}, {1, 0, true, 0}, {1, 1, true, 5}, {1, 1, false, 0}, {0, 0, false, 0}};
  for (const Case& c : cases) {
    is_playing = c.playing;
    is_netconnected = c.net;
    GC_ZONE* saved = pGlobalNowZone;
    if (!c.zone) pGlobalNowZone = nullptr;
    eetest::LogCapture log;
    EXPECT_EQ(gcConfGmLevelGet(), c.want) << int(c.playing) << int(c.net) << c.zone;
    // Only the read in play without a zone record is reported.
    EXPECT_EQ(log.lines().find("ERR_GOTO") != std::string::npos, c.playing && c.net && !c.zone)
        << int(c.playing) << int(c.net) << c.zone;
    pGlobalNowZone = saved;
  }
}

// Without a zone record everything answers 0 (and gcConfGet stores nothing); without a slot
// nothing is sent and the block stays.
TEST_F(Conf, NoZoneRecordOrNoSlotAnswersZero) {
  gcZoneSendQueClose();
  is_playing = is_netconnected = 1;
  SAVE_CONF* c = reinterpret_cast<SAVE_CONF*>(0x1);
  EXPECT_EQ(gcConfGet(&c), 0);
  EXPECT_EQ(c, reinterpret_cast<SAVE_CONF*>(0x1));
  EXPECT_EQ(gcConfSet(GC_CONF_KIND_AWAY), 0);
  EXPECT_EQ(gcConfSet2(GC_CONF_KIND_AWAY, 1), 0);
  EXPECT_EQ(gcConfSend(), 0);
  EXPECT_EQ(gcConfGet2(GC_CONF_KIND_AWAY), 0);
  EXPECT_EQ(gcConfGmLevelGet(), 0);
  EXPECT_EQ(gcConfInvisGet(), 0);
  EXPECT_EQ(gcConfSysMesFilterLevelGet(), 0);
  EXPECT_EQ(gcConfInit(), 0);

  gcZoneSendQueOpen(2);
  // Fill the queue with other requests (each its own command, so no interval refuses them).
  for (unsigned cmd = 100; GP_GAME* g = gcZoneSendQueSearch(cmd, 0, 0); ++cmd) ASSERT_EQ(gcZoneSendQueSet(g, 8, 0), 1);
  block().SetAwayFlg(1);
  const Bytes before = bytesOf(block());
  EXPECT_EQ(gcConfSet2(GC_CONF_KIND_AWAY, 0), 0);
  EXPECT_EQ(gcConfSend(), 0);
  EXPECT_EQ(bytesOf(block()), before);
  for (const gctest::Sent& s : gctest::requests()) EXPECT_NE(s.command, GP_CLI_COMMAND_CONFIG);
}

}  // namespace conf_test
