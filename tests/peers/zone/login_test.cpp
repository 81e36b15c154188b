// The zone peer's log-in: the plain datagram's digest, LoginPacketCheck and the ticket against
// the lobby's key for the character or the configured key, refusals that get no answer, the
// log-in record's fields, and a record repeated or given again when the client did not take it.
#include <gtest/gtest.h>

#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;

TEST(ZonePeerLogin, TheModeOneKeyLogsInWithTheRecordAndTheEnteredZones) {
  auto server = startServer("set ZoneNo 101\nset MapNumber 1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  const auto answers = c.exchange();
  ASSERT_EQ(answers.size(), 1u) << joined(*server);
  ASSERT_TRUE(c.loggedIn);
  ASSERT_EQ(c.got.size(), 2u);
  EXPECT_EQ(subId(c.got[0]), GP_SERV_COMMAND_LOGIN);
  EXPECT_EQ(c.got[0].size(), 260u);
  EXPECT_EQ(subId(c.got[1]), GP_SERV_COMMAND_ENTERZONE);
  ASSERT_EQ(c.got[1].size(), 36u);
  for (int z = 0; z < 256; ++z)
    EXPECT_EQ((c.got[1][4 + z / 8] >> (z % 8)) & 1, z == 101 ? 1 : 0) << "zone " << z;
  EXPECT_EQ(count(*server, "zone#1 <- LOGIN unique=1 account=\"Sample01\" ticket=configured -> LOGIN zone=101 map=1"), 1)
      << joined(*server);
  const auto stats = server->peer().sessions();
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].number, 1);
  EXPECT_EQ(stats[0].state, peers::ZoneSessionStats::answered);
  EXPECT_EQ(stats[0].uniqueNo, 1u);

  // The next datagram is enciphered with the certificate: the session is active.
  c.exchange();
  EXPECT_EQ(server->peer().sessions()[0].state, peers::ZoneSessionStats::active);
  EXPECT_EQ(c.errDigest + c.errDecode + c.errStale, 0);
}

TEST(ZonePeerLogin, TheLobbysKeyForTheCharacterComesFirstAndTheConfiguredOneAfterIt) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  peers::ZoneTicket t;
  t.uniqueNo = 7;
  t.account = "Sample01";
  t.character = "Lobbyname";
  t.key = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
  server->host().sessions().putZoneTicket(t);

  Client lobby(*server);
  lobby.unique = 7;
  lobby.name = " ";  // the start-up name without "-name"
  lobby.key = t.key;
  lobby.rekey();
  ASSERT_TRUE(lobby.logIn());
  EXPECT_EQ(count(*server, "zone#1 <- LOGIN unique=7 account=\"Sample01\" ticket=lobby"), 1) << joined(*server);
  // Without a name of the scenario's the record names the lobby's character.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&lobby.login[132])), "Lobbyname");
  lobby.exchange();
  EXPECT_EQ(lobby.errDigest, 0) << "the peer enciphers with the key the ticket matched";
}

// Each zone change derives the key two lobby steps further on: the ticket carries the keys of
// the later entries; a log-in takes its entry's key or a later one's, never an earlier one's
// once a later entry was taken, and a log-in taken again keeps its entry.
TEST(ZonePeerLogin, LaterEntriesSignInWithTheirOwnKeysAndEarlierKeysAreRefusedAfterThem) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  peers::ZoneTicket t;
  t.uniqueNo = 9;
  t.account = "Sample01";
  t.key.fill(0x21);
  for (u8 v : {0x22, 0x23}) t.later.push_back(std::array<u8, 16>{v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v});
  server->host().sessions().putZoneTicket(t);
  struct Step {
    const std::array<u8, 16>* key;
    bool taken;
    const char* noted;
  };
  const std::array<u8, 16> unknown{0x55};
  const Step steps[] = {
      {&t.key, true, "ticket=lobby ->"},
      {&t.later[0], true, "ticket=lobby entry 2 ->"},
      {&t.later[0], true, "ticket=lobby entry 2 ->"},  // the same entry again
      {&t.key, false, "refused: the ticket matches neither"},
      {&unknown, false, "refused: the ticket matches neither"},
      {&t.later[1], true, "ticket=lobby entry 3 ->"},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.noted);
    const int before = count(*server, k.noted);
    Client c(*server);
    c.unique = 9;
    c.key = *k.key;
    c.rekey();
    EXPECT_EQ(c.logIn(2), k.taken) << joined(*server);
    EXPECT_EQ(count(*server, k.noted), before + 1) << joined(*server);
  }
}

// The log-in record's clock: a client clock a server set goes on as it is (a second log-in
// after a zone change); one still counting from the client's start (no server set it yet) is
// put on the service's calendar from the stepped battery clock's start, so the zone comes up
// at the calendar's noon rather than at midnight of 1970.
TEST(ZonePeerLogin, TheRecordsClockGoesOnFromTheClientsOrStartsOnTheCalendar) {
  struct Case {
    u32 clientSec;
    u32 recordSec;
  };
  for (const Case k : {Case{kStartSec + 5, kStartSec + 5}, Case{4, kStartSec + 4}, Case{0, kStartSec},
                       Case{kStartSec, kStartSec}}) {
    SCOPED_TRACE(k.clientSec);
    auto server = startServer("");
    ASSERT_TRUE(server);
    Client c(*server);
    c.sec = k.clientSec;
    c.ms = 250;
    ASSERT_TRUE(c.logIn());
    EXPECT_EQ(le::load32(&c.login[52]), 250u);
    EXPECT_EQ(le::load32(&c.login[56]), k.recordSec);
    EXPECT_EQ(le::load32(&c.login[60]), k.recordSec) << "game time as the clock";
  }
}

TEST(ZonePeerLogin, AClientOfModeOneIsTakenDespiteALobbyTicketForItsNumber) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  peers::ZoneTicket t;
  t.uniqueNo = 1;
  t.key.fill(0x5A);
  server->host().sessions().putZoneTicket(t);
  Client c(*server);  // the zero key
  ASSERT_TRUE(c.logIn());
  EXPECT_EQ(count(*server, "ticket=configured"), 1) << joined(*server);
}

TEST(ZonePeerLogin, AKeyWithAZeroByteKeysAsTheClientsCipherStateKeepsIt) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  peers::ZoneTicket t;
  t.uniqueNo = 3;
  t.key = {9, 8, 7, 6, 0, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3};
  server->host().sessions().putZoneTicket(t);
  Client c(*server);
  c.unique = 3;
  c.key = t.key;
  c.rekey();  // enAcvCreate keeps 9 8 7 6 and zeros after them
  ASSERT_TRUE(c.logIn()) << joined(*server);
  EXPECT_EQ(count(*server, "ticket=lobby"), 1);
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  c.exchange();
  EXPECT_EQ(c.errDigest, 0);
  EXPECT_EQ(count(*server, "<- GAMEOK"), 1) << joined(*server);
}

TEST(ZonePeerLogin, ARefusedRequestGetsNoAnswerAndItsReasonOnce) {
  struct Case {
    const char* what;
    std::function<void(Client&)> spoil;
    const char* noted;
  };
  const Case cases[] = {
      {"a ticket of another key",
       [](Client& c) {
         c.key[0] = 1;
         c.rekey();
       },
       "the ticket does not match the configured key"},
      {"the check byte",
       [](Client& c) {
         Bytes l = c.loginRequest();
         l[4] ^= 1;
         c.loginOverride = l;
       },
       "LoginPacketCheck does not match"},
      {"a short request",
       [](Client& c) {
         Bytes l = c.loginRequest();
         l.resize(88);
         le::store16(l.data(), static_cast<u16>(GP_CLI_COMMAND_LOGIN | 22u << 9));
         c.loginOverride = l;
       },
       "a log-in request of 88 bytes (92 wanted)"},
      {"the account under the ticket",
       [](Client& c) {
         Bytes l = c.loginRequest();
         l[49] = 'X';  // the ticket was made over "Sample01"
         unsigned sum = 0;
         for (int i = 8; i < 92; ++i) sum += l[i];
         l[4] = static_cast<u8>(sum);
         c.loginOverride = l;
       },
       "the ticket does not match"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto server = startServer("");
    ASSERT_TRUE(server);
    Client c(*server);
    k.spoil(c);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.exchange().empty());
    EXPECT_FALSE(c.loggedIn);
    EXPECT_EQ(count(*server, k.noted), 1) << joined(*server);
    EXPECT_EQ(server->peer().sessions().at(0).number, 0);
    // Mended, the same connection logs in.
    c.key = {};
    c.rekey();
    c.loginOverride.reset();
    ASSERT_TRUE(c.logIn()) << joined(*server);
    EXPECT_EQ(count(*server, "zone#1 <- LOGIN"), 1);
  }
}

TEST(ZonePeerLogin, APlainDatagramWhoseDigestDoesNotMatchIsRefused) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client c(*server);
  Bytes d = c.datagram();
  d.back() ^= 0x40;
  EXPECT_TRUE(c.send(d).empty());
  EXPECT_EQ(count(*server, "datagram refused: a plain datagram whose digest does not match"), 1) << joined(*server);
  EXPECT_EQ(server->peer().sessions().at(0).refused, 1u);
  EXPECT_TRUE(c.logIn());
}

TEST(ZonePeerLogin, TheRecordCarriesTheScenarioTheRequestAndTheClientsClock) {
  auto server = startServer(
      "set ZoneNo 101\nset MapNumber 1\nset ActIndex 1024\nset x 16\nset y 0\nset z -24.5\nset dir 192\n"
      "set WeatherNumber 6\nset MusicNum 101,102,103,104,105\nset EventNum 1\nset EventMode 0x80\n"
      "set GroundFlag 1\nset GmLevel 5\nset UpperNetworkMark 9000\nset ConfData 010203040506070809101112\n"
      "set EnterZone 1,101,255\n");
  ASSERT_TRUE(server);
  Client c(*server);
  c.unique = 0x1234;
  c.name = "Zonename";
  c.sec = kStartSec + 5;
  c.ms = 250;
  ASSERT_TRUE(c.logIn());
  const Bytes& r = c.login;
  EXPECT_EQ(le::load32(&r[4]), 0x1234u) << "UniqueNo from the request";
  EXPECT_EQ(le::load16(&r[8]), 1024);
  EXPECT_EQ(r[10], 0x1F);
  EXPECT_EQ(r[11], 192);
  EXPECT_EQ(le::loadF32(&r[12]), 16.0f);
  EXPECT_EQ(le::loadF32(&r[20]), -24.5f);
  EXPECT_EQ(le::load32(&r[24]) >> 15 & 1, 1u);   // GroundFlag
  EXPECT_EQ(le::load32(&r[32]) >> 24 & 7, 5u);   // GmLevel
  EXPECT_EQ(le::load32(&r[48]), 101u);
  EXPECT_EQ(le::load32(&r[52]), 250u) << "the clock the client has";
  EXPECT_EQ(le::load32(&r[56]), kStartSec + 5);
  EXPECT_EQ(le::load32(&r[60]), kStartSec + 5) << "game time as the clock";
  EXPECT_EQ(le::load16(&r[66]), 1);
  EXPECT_EQ(le::load16(&r[86]), 101);
  EXPECT_EQ(le::load16(&r[94]), 105);
  EXPECT_EQ(le::load16(&r[98]), 1);
  EXPECT_EQ(le::load16(&r[102]), 0x80);
  EXPECT_EQ(le::load16(&r[104]), 6);
  EXPECT_EQ(le::load32(&r[128]), 2u) << "LoginState: in the game";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[132])), "Zonename") << "the request's name";
  EXPECT_NE(le::load32(&r[148]) | le::load32(&r[152]), 0u);
  EXPECT_EQ(r[244], 0x01);
  EXPECT_EQ(r[255], 0x12);
  EXPECT_EQ(le::load16(&r[256]), 9000);
  const Bytes e = c.records(GP_SERV_COMMAND_ENTERZONE).at(0);
  EXPECT_EQ(e[4 + 0], 0x02);
  EXPECT_EQ(e[4 + 12], 0x20);
  EXPECT_EQ(e[4 + 31], 0x80);
}

TEST(ZonePeerLogin, ARecordTheClientHasNotYetTakenGoesOutAgainWithTheSameNumbers) {
  // The answer to the first request is lost: the next plain request finds it on its way.
  auto server = startServer("fault drop 100% times 1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  EXPECT_TRUE(c.exchange().empty());
  const auto answers = c.exchange();
  ASSERT_EQ(answers.size(), 1u) << joined(*server);
  ASSERT_TRUE(c.loggedIn);
  EXPECT_EQ(le::load16(&c.login[2]), 1) << "first sent in the peer's datagram 1";
  EXPECT_EQ(Client::head16(answers[0], 0), 2) << "now in datagram 2";
  EXPECT_EQ(count(*server, "<- LOGIN (repeated: the log-in record is on its way)"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "-> LOGIN zone="), 1);
}

TEST(ZonePeerLogin, ARecordTheClientRefusedIsAnsweredAgain) {
  // The first record's index is past the client's table: it refuses the record, takes the
  // datagram and asks again.
  auto server = startServer("fault oversize actindex\n");
  ASSERT_TRUE(server);
  Client c(*server);
  c.exchange();
  EXPECT_EQ(c.refusedLogin, 1);
  EXPECT_FALSE(c.loggedIn);
  ASSERT_TRUE(c.logIn()) << joined(*server);
  EXPECT_EQ(le::load16(&c.login[8]), 0x400);
  EXPECT_EQ(count(*server, "(again: the last record was not taken)"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "oversize: the log-in record's ActIndex 1792"), 1);
}

TEST(ZonePeerLogin, TheTranscriptShowsNeitherKeyNorTicketNorAnEventsPasswordWhichEndsItsWait) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  peers::ZoneTicket t;
  t.uniqueNo = 1;
  t.key = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x17, 0x28, 0x39, 0x4A, 0x5B, 0x6C, 0x7D, 0x8E, 0x9F, 0x10};
  server->host().sessions().putZoneTicket(t);
  Client c(*server);
  c.key = t.key;
  c.rekey();
  const Bytes request = c.loginRequest();
  ASSERT_TRUE(c.logIn());
  Bytes pass(24, 0);
  std::memcpy(&pass[8], "hunter22", 8);  // String, at 12 of the record
  c.request(GP_CLI_COMMAND_PASSWARDS, pass);
  c.exchange();
  EXPECT_EQ(count(*server, "<- PASSWARDS String=********"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "EVENTUCOFF mode=3"), 1) << "the event's wait for the password ends";
  auto hex = [](const u8* p, std::size_t n) {
    std::string h;
    char b[3];
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%02x", p[i]);
      h += b;
    }
    return h;
  };
  const std::string all = joined(*server);
  std::string lower = all;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(all.find("hunter22"), std::string::npos);
  for (std::size_t at : {std::size_t{0}, std::size_t{8}}) {
    EXPECT_EQ(lower.find(hex(t.key.data() + at, 4)), std::string::npos) << "no run of the key";
    EXPECT_EQ(lower.find(hex(&request[64 + at], 4)), std::string::npos) << "no run of the ticket";
    EXPECT_EQ(all.find(std::string(reinterpret_cast<const char*>(t.key.data() + at), 4)), std::string::npos);
    EXPECT_EQ(all.find(std::string(reinterpret_cast<const char*>(&request[64 + at]), 4)), std::string::npos);
  }
}

}  // namespace
