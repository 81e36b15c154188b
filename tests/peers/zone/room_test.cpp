// The zone peer's room: the layout request answered with the piece's attributes laid out at the
// asked place and the operation's result, refusals for a place without the piece, and the
// log-in fields a later session takes (a zone change into the room).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;

// GP_CLI_MYROOM_LAYOUT after the header: item, slot, x, y, z, v.
Bytes layout(u16 item, u8 slot, int x, int y, int z, int v) {
  Bytes b(8, 0);
  b[0] = static_cast<u8>(item);
  b[1] = static_cast<u8>(item >> 8);
  b[2] = slot;
  b[3] = static_cast<u8>(x), b[4] = static_cast<u8>(y), b[5] = static_cast<u8>(z), b[6] = static_cast<u8>(v);
  return b;
}

TEST(ZonePeerRoom, LayoutRequestsLayThePieceOut) {
  // A cup in room place 2 (step 0, not laid out) and a pot in place 3 growing (step 4).
  const std::string items =
      "on LOGIN itemattr Category=1 ItemIndex=2 ItemNo=0x81 ItemNum=1 Attr=000000000000000000000000000000000000000000000000\n"
      "on LOGIN itemattr Category=1 ItemIndex=3 ItemNo=0x83 ItemNum=1 Attr=044001000100050000000000000000000000000000000000\n";
  struct Case {
    const char* what;
    Bytes request;
    bool laid;
    u32 result;
    const char* noted;
  } cases[] = {
      {"the cup one cell on", layout(0x81, 2, 3, 7, 4, 1), true, 0, "<- MYROOM_LAYOUT MyroomItemNo=129 MyroomItemIndex=2 x=3 y=7 z=4 v=1"},
      {"the pot keeps its step", layout(0x83, 3, -1, 0, 2, 0), true, 0, "x=-1"},
      {"another item than the place holds", layout(0x84, 2, 0, 0, 0, 0), false, 5, "no piece 132 in room place 2"},
      {"an empty place", layout(0x81, 9, 0, 0, 0, 0), false, 5, "room place 9"},
      {"place 200", layout(0x81, 200, 0, 0, 0, 0), false, 5, "room place 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(items);
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    client.exchange();
    const std::size_t before = client.records(GP_SERV_COMMAND_ITEM_ATTR).size();
    client.request(GP_CLI_COMMAND_MYROOM_LAYOUT, c.request);
    client.exchange();
    const std::vector<Bytes> attrs = client.records(GP_SERV_COMMAND_ITEM_ATTR);
    ASSERT_EQ(attrs.size(), before + (c.laid ? 1u : 0u));
    if (c.laid) {
      const Bytes& a = attrs.back();
      EXPECT_EQ(a[14], 1);
      EXPECT_EQ(a[15], c.request[2]);
      EXPECT_EQ(a[17 + 1] & 0x40, 0x40) << "laid out";
      for (int i = 0; i < 4; ++i) EXPECT_EQ(a[17 + 6 + i], c.request[3 + i]);
      if (c.request[2] == 3) {
        EXPECT_EQ(a[17], 4) << "the growth step stays";
      }
    }
    const std::vector<Bytes> ops = client.records(GP_SERV_COMMAND_MYROOM_OPERATION);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(le::load32(&ops[0][8]), c.result);
    EXPECT_GE(count(*server, c.noted), 1) << joined(*server);
  }
}

TEST(ZonePeerRoom, ALaterSessionTakesItsOwnLogInFields) {
  auto server = startServer("set MapNumber 1\nsession 2 set MyroomMapNumber 253\nsession 2 set MyRoomFlag 1\n");
  ASSERT_TRUE(server);
  u16 maps[2] = {};
  u8 flags[2] = {};
  for (int i = 0; i < 2; ++i) {
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    const std::vector<Bytes> login = client.records(GP_SERV_COMMAND_LOGIN);
    ASSERT_EQ(login.size(), 1u);
    maps[i] = le::load16(&login[0][170]);
    flags[i] = login[0][168];
  }
  EXPECT_EQ(maps[0], 0) << "the first session as the scenario sets it";
  EXPECT_EQ(maps[1], 253);
  EXPECT_EQ(flags[1], 1);
  std::string error;
  EXPECT_FALSE(peers::parseZoneScenario("session 2 set NoSuchField 1\n", &error));
  EXPECT_FALSE(peers::parseZoneScenario("session 2 set MyroomMapNumber 70000\n", &error));
}

std::string fileText(const char* path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The sample's way home: a talk to the residence door (0x01000020) sends the player home
// (`logout myroom`, to this server itself) and the log-in after it is into the room, the own
// one or, with room_rented.zs after the sample, the rented one; the log-in after the room's
// (the door's exit) is the sample's zone again. Without the talk a second log-in is the zone's.
TEST(ZonePeerRoom, TheResidenceDoorSendsThePlayerHomeAndTheNextLogInIsTheZone) {
  struct Case {
    const char* what;
    std::string text;
    bool talk;
    u16 roomMap;
    u8 roomFlag;
  } cases[] = {
      {"own room", fileText(TZVM_ZONE_SAMPLE), true, 253, 1},
      {"rented room", fileText(TZVM_ZONE_SAMPLE) + fileText(TZVM_ZONE_ROOM_RENTED), true, 10, 0},
      {"no talk", fileText(TZVM_ZONE_SAMPLE), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(c.text);
    ASSERT_TRUE(server);
    Bytes login[3];
    std::vector<Bytes> room;
    std::vector<Bytes> logout;
    for (Bytes& l : login) {
      Client client(*server);
      ASSERT_TRUE(client.logIn());
      l = client.login;
      if (&l == &login[0] && c.talk) {
        Bytes talk(12, 0);
        le::store32(&talk[0], 0x01000020);  // the target
        client.request(GP_CLI_COMMAND_ACTION, talk);  // action kind 0: a talk
        client.advance(100);
        client.exchange();
        logout = client.records(GP_SERV_COMMAND_LOGOUT);
      }
      if (&l == &login[1]) room = client.records(GP_SERV_COMMAND_ITEM_ATTR);
    }
    for (int i : {0, 2}) {
      EXPECT_EQ(le::load32(&login[i][128]), 2u) << i << ": the game";
      EXPECT_EQ(le::load16(&login[i][66]), 1) << i << ": the sample's map";
      EXPECT_EQ(le::load16(&login[i][98]), 1) << i << ": the opening event";
    }
    // The laid-out table, cup and pot of the room storage (container 1, byte 1 bit 6).
    int laid = 0;
    for (const Bytes& a : room)
      if (a[14] == 1 && (a[17 + 1] & 0x40)) ++laid;
    if (!c.talk) {
      EXPECT_EQ(le::load32(&login[1][128]), 2u) << "the zone again";
      EXPECT_EQ(le::load16(&login[1][66]), 1);
      EXPECT_EQ(laid, 0);
      continue;
    }
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(le::load32(&logout[0][4]), 3u) << "myroom";
    EXPECT_EQ(logout[0][8], 127) << "to this server itself";
    EXPECT_NE(le::load32(&logout[0][12]), 0u);
    EXPECT_EQ(le::load32(&login[1][128]), 1u) << "the room";
    EXPECT_EQ(le::load16(&login[1][66]), 234) << "the room's town";
    EXPECT_EQ(le::load16(&login[1][170]), c.roomMap);
    EXPECT_EQ(login[1][168], c.roomFlag);
    EXPECT_EQ(le::load16(&login[1][98]), 0) << "no opening event in the room";
    EXPECT_EQ(laid, 3);
  }
}

// The character's status for the job change: HP 200, job 1 level 1 with the support job 2
// level 1, nation 0 and residence 1 (the fields a job change must keep); the room's record
// gives job 1 level 1, job 2 level 1 and job 5 level 3.
const char kJobs[] =
    "set Radoze 0000000000000000000000000001010000030000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001000000\n"
    "on CLISTATUS raw 97 C800000032000000010102010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000010000\n";

struct Jobs {
  int main, mainLevel, support, supportLevel;
  bool operator==(const Jobs&) const = default;
};
Jobs jobsOf(const Bytes& status) { return {status[12], status[13], status[14], status[15]}; }

// A client logged in that has asked for its status (the scenario's answers it).
void askStatus(Client& client) {
  client.exchange();
  client.request(GP_CLI_COMMAND_CLISTATUS);
  client.exchange();
}

// MYROOM_JOB sets the session's jobs (0 keeps one) with each job's level from the room's record
// (1 for a job it has none for), and the client status goes out again with them, keeping the
// rest of the last one sent, then its second half; the operation's result follows. A job past
// 15 or a main job that is also the support job is refused: the status goes out unchanged and
// no result.
TEST(ZonePeerRoom, TheJobChangeSendsTheStatusWithTheNewJobs) {
  struct Case {
    const char* what;
    u8 main, support;
    Jobs jobs;
    bool done;
    const char* noted;
  } cases[] = {
      {"the main job", 5, 0, {5, 3, 2, 1}, true, "-> CLISTATUS mjob_no=5 mjob_lv=3 sjob_no=2 sjob_lv=1"},
      {"the support job", 0, 5, {1, 1, 5, 3}, true, "sjob_no=5 sjob_lv=3"},
      {"the two exchanged", 2, 1, {2, 1, 1, 1}, true, "mjob_no=2"},
      {"a job without a level", 7, 0, {7, 1, 2, 1}, true, "mjob_no=7 mjob_lv=1"},
      {"job 16", 16, 0, {1, 1, 2, 1}, false, "no job 16: refused"},
      {"support job 200", 0, 200, {1, 1, 2, 1}, false, "no job 200: refused"},
      {"the support job as the main", 2, 0, {1, 1, 2, 1}, false, "job 2 as both the main and the support job: refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(kJobs);
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    askStatus(client);
    const std::size_t before = client.records(GP_SERV_COMMAND_CLISTATUS).size();
    const std::size_t halves = client.records(GP_SERV_COMMAND_CLISTATUS2).size();
    ASSERT_GE(before, 1u);
    client.request(GP_CLI_COMMAND_MYROOM_JOB, Bytes{c.main, c.support});
    client.exchange();
    const std::vector<Bytes> status = client.records(GP_SERV_COMMAND_CLISTATUS);
    ASSERT_EQ(status.size(), before + 1);
    EXPECT_EQ(jobsOf(status.back()), c.jobs);
    EXPECT_EQ(le::load32(&status.back()[4]), 200u) << "the rest of the status as the scenario's";
    EXPECT_EQ(status.back()[81], 1) << "the residence kept";
    EXPECT_EQ(client.records(GP_SERV_COMMAND_CLISTATUS2).size(), halves + (c.done ? 1u : 0u));
    const std::vector<Bytes> ops = client.records(GP_SERV_COMMAND_MYROOM_OPERATION);
    EXPECT_EQ(ops.size(), c.done ? 1u : 0u);
    if (!ops.empty()) EXPECT_EQ(le::load32(&ops[0][8]), 0u);
    EXPECT_EQ(count(*server, c.noted), 1) << joined(*server);
  }
}

// After a change the scenario's status records carry the new jobs, a second change starts from
// them, and the character keeps them into its next log-in (a zone change): the room's record in
// that log-in names them too.
TEST(ZonePeerRoom, TheChangedJobsStayForTheStatusAndTheNextLogIn) {
  auto server = startServer(kJobs);
  ASSERT_TRUE(server);
  {
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    askStatus(client);
    client.request(GP_CLI_COMMAND_MYROOM_JOB, Bytes{5, 0});
    client.exchange();
    askStatus(client);
    const std::vector<Bytes> status = client.records(GP_SERV_COMMAND_CLISTATUS);
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(jobsOf(status[status.size() - 2]), (Jobs{5, 3, 2, 1})) << "the peer's own answer";
    EXPECT_EQ(jobsOf(status.back()), (Jobs{5, 3, 2, 1})) << "the scenario's";
    client.request(GP_CLI_COMMAND_MYROOM_JOB, Bytes{1, 0});
    client.exchange();
    EXPECT_EQ(jobsOf(client.records(GP_SERV_COMMAND_CLISTATUS).back()), (Jobs{1, 1, 2, 1}));
    client.request(GP_CLI_COMMAND_MYROOM_JOB, Bytes{0, 5});
    client.exchange();
    EXPECT_EQ(jobsOf(client.records(GP_SERV_COMMAND_CLISTATUS).back()), (Jobs{1, 1, 5, 3}));
  }
  Client next(*server);
  ASSERT_TRUE(next.logIn());
  EXPECT_EQ(next.login[176 + 4], 1) << "the room's record: main job";
  EXPECT_EQ(next.login[176 + 7], 5) << "support job";
  askStatus(next);
  const std::vector<Bytes> status = next.records(GP_SERV_COMMAND_CLISTATUS);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(jobsOf(status.front()), (Jobs{1, 1, 5, 3}));
  EXPECT_EQ(jobsOf(status.back()), (Jobs{1, 1, 5, 3}));

  // Another server: a log-in without a change keeps the scenario's jobs.
  auto fresh = startServer(kJobs);
  ASSERT_TRUE(fresh);
  Client other(*fresh);
  ASSERT_TRUE(other.logIn());
  EXPECT_EQ(other.login[176 + 4], 0);
  askStatus(other);
  EXPECT_EQ(jobsOf(other.records(GP_SERV_COMMAND_CLISTATUS).front()), (Jobs{1, 1, 0, 0})) << "the peer's own: job 1";
  EXPECT_EQ(jobsOf(other.records(GP_SERV_COMMAND_CLISTATUS).back()), (Jobs{1, 1, 2, 1}));
}

// `home` takes what `session N` takes; nothing else.
TEST(ZonePeerRoom, HomeLinesAreTriggersAndLogInFields) {
  std::string error;
  EXPECT_TRUE(peers::parseZoneScenario("home set MyRoomFlag 1\nhome at 100 systemmes Number=2\n", &error)) << error;
  EXPECT_FALSE(peers::parseZoneScenario("home shop 0 1 10\n", &error));
  EXPECT_NE(error.find("home) comes before a trigger"), std::string::npos) << error;
  EXPECT_FALSE(peers::parseZoneScenario("home set NoSuchField 1\n", &error));
}

}  // namespace
