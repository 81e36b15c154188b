// The zone peer's scenario: the parser's refusals (each naming its line), every directive's
// record, the triggers by the client's clock and by session, the sample scenario run through its
// zone change and log-out, and the zone server inside tzvm_peers' set.
#include <gtest/gtest.h>

#include <fstream>

#include "peers/tzvm_peers/peer_set.h"
#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;

TEST(ZoneScenarioParser, RefusalsNameTheLineAndTheFault) {
  const std::string longHex(2 * 257, 'a');
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"bogus", "scenario line 1: unknown directive bogus"},
      {"\n# a comment\nset Nothing 1", "scenario line 3: the log-in record has no field Nothing"},
      {"set ZoneNo", "scenario line 1: the value is missing"},
      {"set ActIndex 1792", "ActIndex: the own character's index is 0-1791"},
      {"set ZoneNo 0x1FFFFFFFF", "ZoneNo: needs a 32-bit number"},
      {"set name \"ABCDEFGHIJKLMNOP\"", "name: at most 15 bytes"},
      {"set MusicNum 1,2,3,4,5,6", "MusicNum: at most 5 numbers"},
      {"set Radoze 00", "Radoze: needs 136 hexadecimal digits"},
      {"set EnterZone 300", "EnterZone: zones of 0-255"},
      {"set name \"abc", "a quoted text does not end"},
      {"set name \"a\\q\"", "unknown escape \\q"},
      {"key 00", "key needs 32 hexadecimal digits"},
      {"seed -1", "seed needs a number of 0-4294967295"},
      {"motd \"" + std::string(1025, 'm') + "\"", "motd: at most 1024 bytes"},
      {"at 100 char-pc ActIndex=1792 UniqueNo=1", "ActIndex: a character's index is 0-1791"},
      {"at 100 char-pc UniqueNo=1", "char-pc needs ActIndex= and UniqueNo="},
      {"at 100 char-pc ActIndex=1 UniqueNo=1 name=\"ABCDEFGHIJKLMNOP\"", "name: at most 15 bytes"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 SubKind=2 name=\"x\"", "name belongs to sub-kind 0"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 GrapIDTbl=1", "GrapIDTbl belongs to sub-kind 1"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 Time=now", "Time belongs to sub-kind 2 to 4"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 SubKind=4 Time=later", "Time: "},
      {"at 0 move x=1", "move needs ActIndex= of 0-1791"},
      {"at 0 move ActIndex=1 Grap=4", "move has no field Grap"},
      {"at 0 remove ActIndex=1 UniqueNo=2", "remove takes ActIndex= of 0-1791 alone"},
      {"every 5 systemmes Number=1", "every's milliseconds needs a number of 16-86400000"},
      {"at 86400001 systemmes", "at's milliseconds needs a number of 0-86400000"},
      {"on NOSUCH systemmes", "on needs a client command"},
      {"on 268 systemmes", "on needs a client command"},
      {"at 0", "the action is missing"},
      {"at 0 dance", "unknown action dance"},
      {"at 0 systemmes Number=1 Number=2", "Number twice"},
      {"at 0 systemmes Foo=1", "systemmes has no field Foo"},
      {"at 100 systemmes Number=1 extra", "a word where NAME=VALUE fields belong: extra"},
      {"at 0 weather WeatherNumber=70000", "WeatherNumber: needs a number of 0-65535"},
      {"at 0 wpos x=1e9", "x: needs a number within 10,000,000"},
      {"at 0 wpos x=nan", "x: needs a number within 10,000,000"},
      {"at 0 event String0=a num=1", "not both"},
      {"at 0 event String0=ABCDEFGHIJKLMNOPQ", "String0: at most 16 bytes"},
      {"at 0 message Data=\"" + std::string(247, 'd') + "\"", "Data: at most 246 bytes"},
      {"at 0 packetcontrol", "packetcontrol's milliseconds is missing"},
      {"at 0 logout 2 10.0.0.1:54100", "loopback addresses (127.x.x.x) only"},
      {"at 0 logout 2 127.0.0.1:0", "a port is 1-65535"},
      {"at 0 logout 2 127.0.0:54100", "needs an address a.b.c.d"},
      {"at 0 logout bogus", "logout needs a state"},
      {"at 0 serverstatus BufStatus=ff", "BufStatus: needs 64 hexadecimal digits"},
      {"at 0 serverstatus Speed=4096", "Speed: needs a number of 0-4095"},
      {"at 0 mission Data=1,2,3,4,5,6,7,8,9", "Data: at most 8 numbers"},
      {"at 0 mission Data=0x100000000", "Data: needs numbers separated by commas"},
      {"at 0 scenarioitem GetItemFlag=-1", "GetItemFlag: needs numbers separated by commas"},
      {"at 0 res kind=1", "res has no field kind"},
      {"fishing 38 39", "fishing's statuses (three) is missing"},
      {"fishing 38 39 256", "fishing's statuses (three) needs a number of 0-255"},
      {"fishing 38 39 0 1", "more than the directive takes"},
      {"at 0 raw 512 00", "raw's command needs a number of 0-511"},
      {"at 0 raw 83 0", "pairs of hexadecimal digits"},
      {"at 0 raw 83 zz", "not hexadecimal"},
      {"at 0 raw 83 " + longHex, "at most 256 bytes"},
      {"fault drop 30", "drop needs a per cent such as 30%"},
      {"fault drop 101%", "drop needs 0-100%"},
      {"fault reorder 9", "reorder's datagrams needs a number of 1-8"},
      {"fault truncate 1400", "truncate's bytes needs a number of 1-1399"},
      {"fault silence 600001", "silence's milliseconds needs a number of 1-600000"},
      {"fault corrupt head times 0", "times needs a number of 1-100000"},
      {"fault corrupt head twice", "after the fault only times N"},
      {"fault oversize size2 times 2", "takes no times"},
      {"fault silence 100 times 2", "takes no times"},
      {"fault corrupt nose", "unknown fault corrupt nose"},
      {"fault", "the fault's kind is missing"},
      {"fault off corrupt", "what corrupt spoils is missing"},
      {"session 0 at 1 systemmes", "session needs a number of 1-1000"},
      {"session 2 set ZoneNo 1", "session N comes before a trigger (at, every or on), not set"},
      {std::string(4097, ' '), "longer than 4096 bytes"},
      {std::string("set name \"a\0b\"", 14), "a zero byte"},
  };
  for (const Case& k : cases) {
    std::string error;
    EXPECT_FALSE(peers::parseZoneScenario(k.text, &error)) << k.text;
    EXPECT_NE(error.find(k.error), std::string::npos) << k.text.substr(0, 80) << "\n-> " << error;
    EXPECT_EQ(error.rfind("scenario line ", 0), 0u) << error;
  }
  std::string many;
  for (int i = 0; i < 1025; ++i) many += "at 0 systemmes\n";
  std::string error;
  EXPECT_FALSE(peers::parseZoneScenario(many, &error));
  EXPECT_EQ(error, "scenario line 1025: more than 1024 triggers");
  EXPECT_FALSE(peers::parseZoneScenario(std::string((1u << 20) + 1, '#'), &error));
  EXPECT_EQ(error, "scenario: more than 1 MiB");
}

TEST(ZoneScenarioParser, ReadsWordsQuotesCommentsAndBlankLines) {
  std::string error;
  auto s = peers::parseZoneScenario(
      "  # the whole line\n\n\tset name \"A \\\"q\\\" \\x82\\xA0\"   # after it\r\n"
      "seed 0x10\nkey 000102030405060708090a0b0c0d0e0f\nmotd \"hello # not a comment\"\n"
      "fault drop 5% times 3\nfault off\non ACTION systemmes Number=1\non 99 systemmes\n",
      &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s->login[132])), "A \"q\" \x82\xA0");
  EXPECT_EQ(s->seed, 16u);
  EXPECT_EQ(s->key[15], 0x0F);
  EXPECT_EQ(*s->motd, "hello # not a comment");
  ASSERT_EQ(s->faults.size(), 2u);
  EXPECT_EQ(s->faults[0].value, 5u);
  EXPECT_EQ(s->faults[0].times, 3u);
  EXPECT_EQ(s->faults[1].kind, peers::ZoneFault::off);
  ASSERT_EQ(s->triggers.size(), 2u);
  EXPECT_EQ(s->triggers[0].command, static_cast<u32>(GP_CLI_COMMAND_ACTION));
  EXPECT_EQ(s->triggers[1].command, static_cast<u32>(GP_CLI_COMMAND_DIG));
  EXPECT_EQ(peers::zoneClientCommandName(57), "ITEM_LIST");
  EXPECT_EQ(peers::zoneServerCommandName(77), "FRAGMENTS");
  EXPECT_EQ(peers::zoneClientCommandName(1), "1");
}

struct Directive {
  std::string line;
  u16 command;
  std::size_t size;
  std::function<void(const Bytes&)> check;
};

TEST(ZoneScenarioDirectives, EachWritesItsRecord) {
  const Directive directives[] = {
      {"char-pc ActIndex=1025 UniqueNo=0x00100401 x=1.5 y=-2 z=3 dir=64 GrapIDTbl=0x0101,2,3 name=\"Other\" "
       "Hackmove=1 r=255",
       GP_SERV_COMMAND_CHAR_PC, 80,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 0x00100401u);
         EXPECT_EQ(le::load16(&r[8]), 1025);
         EXPECT_EQ(r[10], 0x1F) << "a full report";
         EXPECT_EQ(r[11], 64);
         EXPECT_EQ(le::loadF32(&r[12]), 1.5f);
         EXPECT_EQ(le::loadF32(&r[16]), -2.0f);
         EXPECT_EQ(r[28], 40) << "Speed 4.0 unless given";
         EXPECT_EQ(le::load32(&r[32]) >> 27 & 1, 1u);
         EXPECT_EQ(le::load32(&r[36]) & 0xFF, 255u);
         EXPECT_EQ(le::load16(&r[54]), 0x0101);
         EXPECT_EQ(le::load16(&r[58]), 3);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[72])), "Other");
       }},
      {"char-npc ActIndex=16 UniqueNo=0x01000010 Grap=540 KingFlag=1", GP_SERV_COMMAND_CHAR_NPC, 56,
       [](const Bytes& r) {
         EXPECT_EQ(r[10], 0x07);
         EXPECT_EQ(le::load16(&r[48]) & 7, 0);
         EXPECT_EQ(le::load16(&r[50]), 540);
         EXPECT_EQ(le::load32(&r[24]) >> 16 & 1, 1u);
       }},
      {"char-npc ActIndex=16 UniqueNo=0x01000010 SubKind=1 GrapIDTbl=1,2,3,4,5,6,7,8,9", GP_SERV_COMMAND_CHAR_NPC, 68,
       [](const Bytes& r) {
         EXPECT_EQ(r[10], 0x17);
         EXPECT_EQ(le::load16(&r[48]) & 7, 1);
         EXPECT_EQ(le::load16(&r[66]), 9);
       }},
      {"char-npc ActIndex=20 UniqueNo=0x01000014 SubKind=3 id=0x5F6C6640 Time=1000 EndTime=60 Status=5",
       GP_SERV_COMMAND_CHAR_NPC, 64,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[48]), 3 | 5 << 3);
         EXPECT_EQ(le::load32(&r[52]), 0x5F6C6640u);
         EXPECT_EQ(le::load32(&r[56]), 1000u);
         EXPECT_EQ(le::load16(&r[60]), 60);
       }},
      {"talknum UniqueNo=0x01000010 ActIndex=16 MesNum=0x8005 Type=2", GP_SERV_COMMAND_TALKNUM, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[10]), 0x8005);
         EXPECT_EQ(r[12], 2);
       }},
      {"systemmes Number=5 para=1 para2=0xFFFFFFFF", GP_SERV_COMMAND_SYSTEMMES, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 1u);
         EXPECT_EQ(le::load32(&r[8]), 0xFFFFFFFFu);
         EXPECT_EQ(le::load16(&r[12]), 5);
       }},
      {"message UniqueNo=9 MesNo=7 Attr=16 Data=\"CasUniqueNo 5 TarUniqueNo 7 string2 abc\"", GP_SERV_COMMAND_MESSAGE,
       56,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[10]), 7);
         EXPECT_EQ(r[12], 16);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[13])), "CasUniqueNo 5 TarUniqueNo 7 string2 abc");
       }},
      {"weather StartTime=30 WeatherNumber=6 WeatherOffsetTime=10", GP_SERV_COMMAND_WEATHER, 12,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 30u);
         EXPECT_EQ(le::load16(&r[8]), 6);
         EXPECT_EQ(le::load16(&r[10]), 10);
       }},
      {"music Slot=9 MusicNum=111", GP_SERV_COMMAND_MUSIC, 8,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[4]), 9) << "as written: the client takes the low 3 bits";
         EXPECT_EQ(le::load16(&r[6]), 111);
       }},
      {"event UniqueNo=0x01000010 ActIndex=16 EventNum=1 EventPara=2 Mode=0x20", GP_SERV_COMMAND_EVENT, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[10]), 1);
         EXPECT_EQ(le::load16(&r[14]), 0x20);
       }},
      {"event EventNum=2 String0=ABCDEFGHIJKLMNOP String3=z", GP_SERV_COMMAND_EVENTSTR, 80,
       [](const Bytes& r) {
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16]), 16), "ABCDEFGHIJKLMNOP") << "16 bytes whole";
         EXPECT_EQ(r[64], 'z');
       }},
      {"event EventNum=3 num=1,-2,3", GP_SERV_COMMAND_EVENTNUM, 48,
       [](const Bytes& r) {
         EXPECT_EQ(le::loadS32(&r[12]), -2);
         EXPECT_EQ(le::load16(&r[42]), 3);
       }},
      {"wpos x=1 y=2 z=-3.25 UniqueNo=1 ActIndex=1024 Mode=5 dir=128", GP_SERV_COMMAND_WPOS, 24,
       [](const Bytes& r) {
         EXPECT_EQ(le::loadF32(&r[12]), -3.25f);
         EXPECT_EQ(le::load16(&r[20]), 1024);
         EXPECT_EQ(r[22], 5);
         EXPECT_EQ(r[23], 128);
       }},
      {"packetcontrol 100000", GP_SERV_COMMAND_PACKETCONTROL, 28,
       [](const Bytes& r) { EXPECT_EQ(le::load32(&r[4]), 100000u) << "as written: the client clamps it"; }},
      {"logout oblexit", GP_SERV_COMMAND_LOGOUT, 28,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 5u);
         EXPECT_EQ(le::load32(&r[12]), 0u);
       }},
      {"logout 2 localhost:54230", GP_SERV_COMMAND_LOGOUT, 28,
       [](const Bytes& r) {
         EXPECT_EQ((Bytes{r[8], r[9], r[10], r[11]}), (Bytes{127, 0, 0, 1}));
         EXPECT_EQ(le::load32(&r[12]), 54230u);
       }},
      {"serverstatus server_status=2", GP_SERV_COMMAND_SERVERSTATUS, 56,
       [](const Bytes& r) {
         for (int i = 0; i < 32; ++i) EXPECT_EQ(r[4 + i], 0xFF) << "no status effect in slot " << i;
         EXPECT_EQ(le::load32(&r[36]), 1u) << "the session's own unique number";
         EXPECT_EQ(le::load32(&r[40]) >> 16 & 0xFF, 100u);
         EXPECT_EQ(le::load32(&r[44]) & 0xFFF, 40u) << "Speed 4.0";
         EXPECT_EQ(le::load32(&r[44]) >> 17 & 0xFFF, 40u);
         EXPECT_EQ(r[48], 2);
       }},
      {"serverstatus UniqueNo=7 Speed=45 InvisFlag=1 PetIndex=0x500 BufStatus=" + std::string(62, 'f') + "03",
       GP_SERV_COMMAND_SERVERSTATUS, 56,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[36]), 7u) << "as given";
         EXPECT_EQ(r[35], 3);
         EXPECT_EQ(le::load32(&r[44]) & 0xFFF, 45u);
         EXPECT_EQ(le::load32(&r[44]) >> 15 & 1, 1u);
         EXPECT_EQ(le::load32(&r[52]) >> 3 & 0xFFFF, 0x500u);
       }},
      {"res UniqueNo=0x01000010 ActIndex=16 type=1", GP_SERV_COMMAND_RES, 12,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 0x01000010u);
         EXPECT_EQ(le::load16(&r[8]), 16);
         EXPECT_EQ(le::load16(&r[10]), 1);
       }},
      {"mission Port=0xFFFF Data=0,0,0xFFFFFFFF", GP_SERV_COMMAND_MISSION, 40,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[12]), 0xFFFFFFFFu);
         EXPECT_EQ(le::load16(&r[36]), 0xFFFF);
       }},
      {"scenarioitem GetItemFlag=1,2 LookItemFlag=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9", GP_SERV_COMMAND_SCENARIOITEM, 132,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[8]), 2u);
         EXPECT_EQ(le::load32(&r[128]), 9u);
       }},
      {"raw 93", GP_SERV_COMMAND_AUCTIONHOUSE, 4, [](const Bytes&) {}},
      {"raw 300 0102030405", 300, 12,
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 1);
         EXPECT_EQ(r[8], 5);
         EXPECT_EQ(r[9], 0);
       }},
  };
  for (const Directive& d : directives) {
    SCOPED_TRACE(d.line);
    auto server = startServer("on LOGIN " + d.line + "\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    ASSERT_EQ(c.got.size(), 3u) << joined(*server);
    const Bytes& r = c.got[2];
    EXPECT_EQ(subId(r), d.command);
    EXPECT_EQ(r.size(), d.size);
    d.check(r);
    EXPECT_EQ(count(*server, "zone#1 on LOGIN -> "), 1) << joined(*server);
  }
}

TEST(ZoneScenarioDirectives, MoveAndRemoveActOnTheCharacterAsLastReported) {
  auto server = startServer(
      "on LOGIN char-pc ActIndex=1025 UniqueNo=0x401 x=1 y=2 z=3 name=\"Other\"\n"
      "on GAMEOK move ActIndex=1025 z=9 dir=32 Speed=60\n"
      "on CLISTATUS remove ActIndex=1025\n"
      "on ACTION move ActIndex=1025 x=0\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  c.exchange();
  c.request(GP_CLI_COMMAND_CLISTATUS);
  c.exchange();
  c.request(GP_CLI_COMMAND_ACTION, Bytes(8, 0));
  c.exchange();
  const auto pc = c.records(GP_SERV_COMMAND_CHAR_PC);
  ASSERT_EQ(pc.size(), 3u) << joined(*server);
  EXPECT_EQ(pc[1][10], 0x01);
  EXPECT_EQ(le::loadF32(&pc[1][12]), 1.0f) << "what the move leaves stays";
  EXPECT_EQ(le::loadF32(&pc[1][20]), 9.0f);
  EXPECT_EQ(pc[1][11], 32);
  EXPECT_EQ(pc[1][28], 60);
  EXPECT_EQ(pc[2][10], 0x20) << "the removal";
  EXPECT_EQ(le::load32(&pc[2][4]), 0x401u);
  EXPECT_EQ(count(*server, "move: no character at 1025"), 1) << "forgotten once removed\n" << joined(*server);
}

TEST(ZoneScenarioTriggers, AtEveryOnAndSessionFollowTheClientsClockSinceEachLogIn) {
  auto server = startServer(
      "at 500 systemmes Number=1\n"
      "every 1000 systemmes Number=2\n"
      "on GAMEOK systemmes Number=3\n"
      "session 2 at 0 systemmes Number=4\n"
      "at 200 motd \"now\"\n"
      "at 300 fault duplicate times 1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  std::vector<int> numbers;
  auto step = [&](u32 ms) {
    c.advance(ms);
    const std::size_t before = c.got.size();
    const auto answers = c.exchange();
    std::vector<int> n;
    for (std::size_t i = before; i < c.got.size(); ++i)
      if (subId(c.got[i]) == GP_SERV_COMMAND_SYSTEMMES) n.push_back(le::load16(&c.got[i][12]));
    return std::make_pair(n, answers.size());
  };
  EXPECT_EQ(step(200).first, std::vector<int>{});
  EXPECT_EQ(step(100).second, 2u) << "the fault at 300 doubles that datagram";
  EXPECT_EQ(step(200).first, std::vector<int>{1});
  EXPECT_EQ(step(499).first, std::vector<int>{});
  EXPECT_EQ(step(1).first, std::vector<int>{2});
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  EXPECT_EQ(step(100).first, std::vector<int>{3});
  EXPECT_EQ(step(4000).first, std::vector<int>{2}) << "every fires once however long the gap";
  EXPECT_EQ(step(500).first, std::vector<int>{});
  EXPECT_EQ(step(500).first, std::vector<int>{2});
  EXPECT_EQ(count(*server, "zone#1 at 200 motd: 3 bytes"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "zone#1 at 300 fault duplicate times 1"), 1);

  // A second session starts its clock and its triggers again, session 2's too.
  const std::size_t before = c.got.size();
  c.restart();
  ASSERT_TRUE(c.logIn());
  ASSERT_EQ(c.got.size(), before + 3) << "the log-in record, the entered zones and session 2's at 0";
  EXPECT_EQ(le::load16(&c.got.back()[12]), 4);
  EXPECT_EQ(step(500).first, std::vector<int>{1});
  EXPECT_EQ(step(500).first, std::vector<int>{2});
}

TEST(ZoneScenarioSample, LogsInChangesZoneToItselfAndLogsOut) {
  std::string error;
  auto sample = peers::readZoneScenario(TZVM_ZONE_SAMPLE, &error);
  ASSERT_TRUE(sample) << error;
  peers::ZoneServerOptions o;
  o.scenario = *sample;
  auto server = peers::ZoneServer::start(o, &error);
  ASSERT_TRUE(server) << error;
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  const Bytes& r = c.login;
  EXPECT_EQ(le::load32(&r[48]), 101u);
  EXPECT_EQ(le::load16(&r[66]), 1);
  EXPECT_EQ(le::load16(&r[8]), 1024);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[132])), "Sample01");
  EXPECT_EQ(le::loadF32(&r[12]), 16.0f);
  EXPECT_EQ(le::loadF32(&r[20]), -24.0f);
  EXPECT_EQ(r[11], 192);
  EXPECT_EQ(le::load16(&r[98]), 1) << "the opening event";
  EXPECT_EQ(le::load16(&r[104]), 0) << "fine";
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  // The first session, at about a frame's network clock a datagram: a message, system
  // messages, the own character's warp, knock-out, raise offer and raising, the zone change at
  // 4.5 s; the client answers it with NETEND.
  for (int i = 0; i < 60 && c.records(GP_SERV_COMMAND_LOGOUT).empty(); ++i) {
    c.advance(100);
    c.exchange();
  }
  ASSERT_EQ(c.records(GP_SERV_COMMAND_LOGOUT).size(), 1u) << joined(*server);
  EXPECT_EQ(le::load32(&c.records(GP_SERV_COMMAND_LOGOUT)[0][4]), 2u);
  EXPECT_EQ(le::load32(&c.records(GP_SERV_COMMAND_LOGOUT)[0][12]), server->port());
  EXPECT_EQ(c.records(GP_SERV_COMMAND_MESSAGE).size(), 1u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 2u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_WPOS).size(), 1u);
  ASSERT_EQ(c.records(GP_SERV_COMMAND_SERVERSTATUS).size(), 2u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_SERVERSTATUS)[0][48], 2) << "knocked out";
  EXPECT_EQ(c.records(GP_SERV_COMMAND_SERVERSTATUS)[1][48], 0) << "raised";
  EXPECT_EQ(c.records(GP_SERV_COMMAND_RES).size(), 1u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_MISSION).size(), 17u) << "the header and every part";
  c.request(GP_CLI_COMMAND_NETEND, Bytes(4, 0));
  c.exchange();
  // The second session, to the log-out.
  c.restart();
  ASSERT_TRUE(c.logIn());
  for (int i = 0; i < 40 && c.records(GP_SERV_COMMAND_LOGOUT).size() < 2; ++i) {
    c.advance(100);
    c.exchange();
  }
  ASSERT_EQ(c.records(GP_SERV_COMMAND_LOGOUT).size(), 2u) << joined(*server);
  EXPECT_EQ(le::load32(&c.records(GP_SERV_COMMAND_LOGOUT)[1][4]), 1u);
  c.request(GP_CLI_COMMAND_NETEND, Bytes(4, 0));
  c.exchange();
  EXPECT_EQ(count(*server, "zone#1 <- LOGIN unique=1 account=\"Sample01\" ticket=configured"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "zone#1 <- GAMEOK"), 1);
  EXPECT_EQ(count(*server, "zone#1 at 4500 -> LOGOUT zonechange to 127.0.0.1:" + std::to_string(server->port())), 1);
  EXPECT_EQ(count(*server, "zone#1 <- NETEND: closed"), 1);
  EXPECT_EQ(count(*server, "zone#2 <- LOGIN unique=1"), 1);
  EXPECT_EQ(count(*server, "zone#2 at 3000 -> LOGOUT logout"), 1);
  EXPECT_EQ(count(*server, "zone#2 <- NETEND: closed"), 1);
}

TEST(ZonePeerSet, TzvmPeersServesTheZoneWithTheLobbysTickets) {
  std::string error;
  const std::string path = ::testing::TempDir() + "zone_set.zs";
  {
    std::ofstream out(path);
    out << "set ZoneNo 101\n";
  }
  auto options = peers::parsePeersOptions({"--accounts", "a.txt", "--server", "zone=127.0.0.1:0", "--server",
                                           "lobby=127.0.0.1:0", "--server", "platform=127.0.0.1:0",
                                           "--zone-scenario", path},
                                          &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->servers.count("zone"), 1u);
  EXPECT_EQ(options->zoneScenarioFile, path);
  auto set = peers::PeerSet::start(*options, peers::Accounts{}, &error);
  ASSERT_TRUE(set) << error;
  ASSERT_NE(set->zone(), nullptr);
  const u16 zone = set->ports().at("zone");
  EXPECT_EQ(set->zone()->port(), zone);
  const auto banner = set->banner();
  EXPECT_EQ(std::count(banner.begin(), banner.end(), "listening zone 127.0.0.1:" + std::to_string(zone)), 1);
  peers::ZoneTicket t;
  t.uniqueNo = 1;
  t.character = "Sample01";
  t.key.fill(0x3C);
  set->host().sessions().putZoneTicket(t);
  Client c(zone, set->lockstepPort());
  c.key = t.key;
  c.rekey();
  ASSERT_TRUE(c.logIn());
  std::string all;
  for (auto& l : set->host().transcript().lines()) all += l + "\n";
  EXPECT_NE(all.find("zone#1 <- LOGIN unique=1 account=\"Sample01\" ticket=lobby -> LOGIN zone=101"), std::string::npos)
      << all;

  // A scenario that does not read stops the set.
  {
    std::ofstream out(path);
    out << "set ZoneNo\n";
  }
  EXPECT_FALSE(peers::PeerSet::start(*options, peers::Accounts{}, &error));
  EXPECT_NE(error.find(path + ": scenario line 1: the value is missing"), std::string::npos) << error;
  EXPECT_FALSE(peers::parsePeersOptions({"--accounts", "a.txt", "--zone-scenario"}, &error));
}

}  // namespace
