// The lobby accessors: each forwarder reaches its slot of the lobby client with its arguments
// and returns its answer (the slot's default answer without a lobby client), world names only
// in the lobby client mode, and the web addresses handed to the platform's browser.
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/nt_fakes.h"

namespace {

using nttest::fakes;
using nttest::machine;
using nttest::note;
using nttest::NtTest;

char g_text[] = "text";
u16 g_equipment[8] = {1, 2, 3, 4, 5, 6, 7, 8};
int g_record = 0;
std::string g_world = "Bahamut";

// Every slot notes its call and answers from its arguments.
NtLobbyHooks lobbyFakes() {
  NtLobbyHooks h;
  h.gcLoginGetTotalCharacters = [] {
    note("total");
    return 16;
  };
  h.gcLoginGetChrName = [](u32 c) {
    note("name " + std::to_string(c));
    return g_text;
  };
  h.gcLoginGetChrStatus = [](u32 c) { return note("status " + std::to_string(c)), static_cast<int>(c) + 1; };
  h.gcLoginGetRenameFlag = [](u32 c) { return note("rename " + std::to_string(c)), static_cast<int>(c) + 2; };
  h.gcLoginGetMonsNo = [](u32 c) { return note("mons " + std::to_string(c)), static_cast<int>(c) + 3; };
  h.gcLoginGetJob = [](u32 c) { return note("job " + std::to_string(c)), static_cast<int>(c) + 4; };
  h.gcLoginGetFaceNo = [](u32 c) { return note("face " + std::to_string(c)), static_cast<int>(c) + 5; };
  h.gcLoginGetTownNo = [](u32 c) { return note("town " + std::to_string(c)), static_cast<int>(c) + 6; };
  h.gcLoginGetHair = [](u32 c) { return note("hair " + std::to_string(c)), static_cast<int>(c) + 7; };
  h.gcLoginGetSize = [](u32 c) { return note("size " + std::to_string(c)), static_cast<int>(c) + 8; };
  h.gcLoginGetEuip = [](u32 c) { return note("euip " + std::to_string(c)), g_equipment; };
  h.gcLoginGetWorld = [](u32 c) { return note("world " + std::to_string(c)), static_cast<int>(c) + 9; };
  h.gcLoginGetTZVMID = [](u32 c) { return note("id " + std::to_string(c)), c + 0x10000000u; };
  h.gcLoginGetWorldName = [](u32 c) { return note("worldname " + std::to_string(c)), g_text; };
  h.gcLoginGetArea = [](u32 c) { return note("area " + std::to_string(c)), static_cast<int>(c) + 10; };
  h.gcLoginGetLv = [](u32 c) { return note("lv " + std::to_string(c)), static_cast<int>(c) + 11; };
  h.gcLoginSetChrInfo = [](u32 c, void* info) {
    return note("setinfo " + std::to_string(c) + (info == &g_record ? " record" : " ?")), 21;
  };
  h.gcLoginSetChrName = [](u32 c, char* s) { return note("setname " + std::to_string(c) + " " + s), 22; };
  h.gcLoginSetFriendPasswd = [](u32 c, char* s) {
    return note("setpasswd " + std::to_string(c) + " " + s), 23;
  };
  h.gcLoginSetWorldName = [](u32 c, char* s) { return note("setworld " + std::to_string(c) + " " + s), 24; };
  h.gcLoginSetVersionString = [](char* s) { return note(std::string("setversion ") + s), 25; };
  h.gcLoginSetGMWorldNo = [](int w) { return note("setgmworld " + std::to_string(w)), 26; };
  h.gcLoginGetWorldNameByNo = [](int w) {
    note("worldbyno " + std::to_string(w));
    return w == 0 ? nullptr : g_world.data();
  };
  h.gcLoginGetVmError = [] { return note("error"), 313; };
  h.gcLoginSafeError = [] { return note("safe"), 0; };
  h.gcLoginIsConnect = [] { return note("connect"), 0; };
  h.gcChrMakeSetMonsNo = [](void* r, int v) { note((r == &g_record ? "make mons " : "? ") + std::to_string(v)); };
  h.gcChrMakeSetJob = [](void* r, int v) { note((r == &g_record ? "make job " : "? ") + std::to_string(v)); };
  h.gcChrMakeSetFaceNo = [](void* r, int v) { note((r == &g_record ? "make face " : "? ") + std::to_string(v)); };
  h.gcChrMakeSetTownNo = [](void* r, int v) { note((r == &g_record ? "make town " : "? ") + std::to_string(v)); };
  h.gcChrMakeSetHairNo = [](void* r, int v) { note((r == &g_record ? "make hair " : "? ") + std::to_string(v)); };
  h.gcChrMakeSetSize = [](void* r, int v) { note((r == &g_record ? "make size " : "? ") + std::to_string(v)); };
  return h;
}

class NtLobby : public NtTest {
 protected:
  void SetUp() override {
    NtTest::SetUp();
    g_world = "Bahamut";
    NtSysHooks h = ntGetHooks();
    h.lobby = lobbyFakes();
    ntSetHooks(h);
    NT_DEPLOYMENT d{};
    std::strcpy(d.webHost, "www.example.test");
    ntGameSetDeployment(d);
  }
  // The one address handed over since the last look, and its pattern.
  std::pair<std::string, int> handed() {
    EXPECT_EQ(fakes().urls.size(), 1u);
    if (fakes().urls.empty()) return {"", -1};
    auto u = fakes().urls.back();
    fakes().urls.clear();
    return u;
  }
  static data_file_t record() {
    data_file_t d{};
    std::memcpy(d.name, "Alice", 6);
    d.worldno = 3;
    d.areano = 230;
    d.hasmap = 1;
    d.mainjob = 4;
    d.mainjob_lv = 75;
    d.subjob = 5;
    d.subjob_lv = 37;
    d.country = 2;
    d.hascrysta = 0;
    d.ruler = 1;
    d.attack = 312;
    d.defense = 298;
    d.posx = -120;
    d.posy = 8;
    d.posz = 64;
    d.isparty = 1;
    return d;
  }
};

TEST_F(NtLobby, ForwardersReachTheirSlots) {
  NT_SYS& n = machine(3);
  char s[] = "abc";
  struct Case {
    std::function<long long()> call;
    long long result;
    const char* slotCall;
  };
  const Case cases[] = {
      {[&] { return n.getTotalCharacters(); }, 16, "total"},
      {[&] { return n.getChrStatus(2); }, 3, "status 2"},
      {[&] { return n.getRenameFlag(2); }, 4, "rename 2"},
      {[&] { return n.getMonsNo(2); }, 5, "mons 2"},
      {[&] { return n.getJob(2); }, 6, "job 2"},
      {[&] { return n.getFaceNo(2); }, 7, "face 2"},
      {[&] { return n.getTownNo(2); }, 8, "town 2"},
      {[&] { return n.getHair(2); }, 9, "hair 2"},
      {[&] { return n.getSize(2); }, 10, "size 2"},
      {[&] { return n.getWorld(2); }, 11, "world 2"},
      {[&] { return n.getTZVMID(2); }, 0x10000002, "id 2"},
      {[&] { return n.getArea(2); }, 12, "area 2"},
      {[&] { return n.getLv(2); }, 13, "lv 2"},
      {[&] { return n.setChrInfo(4, &g_record); }, 21, "setinfo 4 record"},
      {[&] { return n.setChrName(4, s); }, 22, "setname 4 abc"},
      {[&] { return n.setFriendPasswd(4, s); }, 23, "setpasswd 4 abc"},
      {[&] { return n.setWorldName(4, s); }, 24, "setworld 4 abc"},
      {[&] { return n.setVersionString(s); }, 25, "setversion abc"},
      {[&] { return n.setGMWorldNo(9); }, 26, "setgmworld 9"},
      {[&] { return n.getLastError(); }, 313, "error"},
      {[&] { return n.safeError(); }, 0, "safe"},
      {[&] { return n.isConnect(); }, 0, "connect"},
      {[&] { return n.terminateTCP(); }, 1, "gcLoginProcBreak"},
      {[&] { return n.setMonsNo(&g_record, 7); }, 1, "make mons 7"},
      {[&] { return n.setJob(&g_record, 3); }, 1, "make job 3"},
      {[&] { return n.setFaceNo(&g_record, 15); }, 1, "make face 15"},
      {[&] { return n.setTownNo(&g_record, 2); }, 1, "make town 2"},
      {[&] { return n.setHair(&g_record, 4); }, 1, "make hair 4"},
      {[&] { return n.setSize(&g_record, 1); }, 1, "make size 1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.slotCall);
    fakes().calls.clear();
    EXPECT_EQ(k.call(), k.result);
    EXPECT_EQ(fakes().calls, std::vector<std::string>{k.slotCall});
  }
  fakes().calls.clear();
  EXPECT_EQ(n.getChrName(1), g_text);
  EXPECT_EQ(n.getEuip(1), g_equipment);
  EXPECT_EQ(n.getWorldName(1), g_text);
  EXPECT_EQ(fakes().calls, (std::vector<std::string>{"name 1", "euip 1", "worldname 1"}));
}

// With the lobby table at its defaults (no lobby client): no characters, no texts, not
// connected, the missing client's error; the creation setters still answer 1.
TEST_F(NtLobby, EmptySlotsGiveNeutralAnswers) {
  ntSetHooks(NtSysHooks{});
  NT_SYS& n = machine(3);
  char s[] = "abc";
  EXPECT_EQ(n.getTotalCharacters(), 0);
  EXPECT_EQ(n.getChrName(0), nullptr);
  EXPECT_EQ(n.getChrStatus(0), 0);
  EXPECT_EQ(n.getRenameFlag(0), 0);
  EXPECT_EQ(n.getMonsNo(0), 0);
  EXPECT_EQ(n.getJob(0), 0);
  EXPECT_EQ(n.getFaceNo(0), 0);
  EXPECT_EQ(n.getTownNo(0), 0);
  EXPECT_EQ(n.getHair(0), 0);
  EXPECT_EQ(n.getSize(0), 0);
  EXPECT_EQ(n.getEuip(0), nullptr);
  EXPECT_EQ(n.getWorld(0), 0);
  EXPECT_EQ(n.getTZVMID(0), 0u);
  EXPECT_EQ(n.getWorldName(0), nullptr);
  EXPECT_EQ(n.getArea(0), 0);
  EXPECT_EQ(n.getLv(0), 0);
  EXPECT_EQ(n.setChrInfo(0, &g_record), 0);
  EXPECT_EQ(n.setChrName(0, s), 0);
  EXPECT_EQ(n.setFriendPasswd(0, s), 0);
  EXPECT_EQ(n.setWorldName(0, s), 0);
  EXPECT_EQ(n.setVersionString(s), 0);
  EXPECT_EQ(n.setGMWorldNo(1), 0);
  EXPECT_EQ(n.getLastError(), 101);
  EXPECT_EQ(n.safeError(), 0);
  EXPECT_EQ(n.isConnect(), -1);
  EXPECT_EQ(n.terminateTCP(), 0);
  EXPECT_EQ(n.setMonsNo(&g_record, 1), 1);
  EXPECT_EQ(n.setSize(&g_record, 1), 1);
  EXPECT_EQ(n.getWorldNameByNo(1), nullptr);
  data_file_t d = record();
  EXPECT_EQ(n.setDataFileParam(&d), 0);
  EXPECT_EQ(n.resetDataFileParam(), 0);
}

TEST_F(NtLobby, WorldNamesOnlyInTheLobbyClientMode) {
  for (int cli : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(cli);
    fakes().calls.clear();
    NT_SYS& n = machine(cli);
    char* name = n.getWorldNameByNo(1);
    if (cli == 3) {
      EXPECT_EQ(name, g_world.data());
      EXPECT_EQ(fakes().calls, std::vector<std::string>{"worldbyno 1"});
    } else {
      EXPECT_EQ(name, nullptr);
      EXPECT_EQ(fakes().calls, std::vector<std::string>{});
    }
  }
}

TEST_F(NtLobby, StrategyPageWithoutACharacter) {
  NT_SYS& n = machine(3);
  n.m_currentMode = 1;
  n.modeSet(2, 0);  // a mode works: the address is built all the same
  ASSERT_EQ(n.modeGet(), 100);
  EXPECT_EQ(n.setDataFileParam(nullptr), 0);
  EXPECT_EQ(handed(), std::make_pair(std::string("http://www.example.test/oblapps/s/tzvm.tactics?a=1"), 0));
  EXPECT_EQ(n.resetDataFileParam(), 0);
  EXPECT_EQ(fakes().urlResets, 1);
}

TEST_F(NtLobby, StrategyPageOfACharacter) {
  const std::string head = "http://www.example.test/oblapps/s/tzvm.tactics?a=Alice&b=";
  const std::string tail = "&c=230&d=1&e=1&f=4&g=75&h=5&i=37&j=2&k=0&l=1&m=312&n=298&x=-120&y=8&z=64";
  NT_SYS& n = machine(3);
  data_file_t d = record();
  EXPECT_EQ(n.setDataFileParam(&d), 0);
  EXPECT_EQ(handed(), std::make_pair(head + "Bahamut" + tail, 1));
  EXPECT_EQ(nttest::countCalls("worldbyno 3"), 1);
  // Without a world name b is empty: a world the list does not have, or outside the lobby
  // client mode.
  d.worldno = 0;
  n.setDataFileParam(&d);
  EXPECT_EQ(handed().first, head + tail);
  d.worldno = 3;
  n.m_climode = 1;
  n.setDataFileParam(&d);
  EXPECT_EQ(handed().first, head + tail);
}

// With a character the address waits for the machine: nothing while a mode works, and a
// waiting result is taken as modeGet takes it. The magazine does the same.
TEST_F(NtLobby, AddressesOfACharacterAndTheMagazineWaitForTheMachine) {
  const std::string magazine = "https://www.example.test/pml/magazine/ethr/etpm01.pml?ref=1";
  NT_SYS& n = machine(3);
  data_file_t d = record();
  n.m_currentMode = 1;
  n.modeSet(2, 0);
  fakes().handler = [](int, s32*, int) { return 0; };
  n.Proc();
  ASSERT_EQ(n.modeGet(), 100);
  EXPECT_EQ(n.setDataFileParam(&d), 0);
  EXPECT_EQ(n.setDataFileParam2(), 0);
  EXPECT_EQ(fakes().urls.size(), 0u) << "nothing while a mode works";
  fakes().handler = nullptr;  // the mode ends in the next step
  n.Proc();
  ASSERT_EQ(n.m_ret, 2);
  n.m_lastmode = 0;
  EXPECT_EQ(n.setDataFileParam2(), 0);
  EXPECT_EQ(handed(), std::make_pair(magazine, 1));
  EXPECT_EQ(n.m_lastmode, 2) << "the waiting result was taken";
  n.m_lastmode = 0;
  EXPECT_EQ(n.setDataFileParam(&d), 0);
  EXPECT_EQ(handed().second, 1);
  EXPECT_EQ(n.m_lastmode, 2);
  n.Proc();  // nothing posted any more
  EXPECT_EQ(n.setDataFileParam2(), 0);
  EXPECT_EQ(handed(), std::make_pair(magazine, 1));
  EXPECT_EQ(n.m_lastmode, 2);
}

// The name and the world's name are query values: everything but the unreserved characters is
// escaped, so neither can end its value or add a parameter.
TEST_F(NtLobby, NamesArePercentEncoded) {
  struct Case {
    std::string name;
    std::string world;
    std::string a, b;
  };
  const Case cases[] = {
      {"Al&c=9", "Ba ha=mut", "Al%26c%3D9", "Ba%20ha%3Dmut"},
      {"a-b._~Z09", "#?/%+", "a-b._~Z09", "%23%3F%2F%25%2B"},
      {"\x82\xA0\x93\xFA", "\x7F\x01", "%82%A0%93%FA", "%7F%01"},
      {"", "", "", ""},
  };
  NT_SYS& n = machine(3);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a);
    data_file_t d = record();
    std::memset(d.name, 0, sizeof d.name);
    std::memcpy(d.name, k.name.data(), k.name.size());
    g_world = k.world;
    n.setDataFileParam(&d);
    const std::string url = handed().first;
    EXPECT_NE(url.find("?a=" + k.a + "&b=" + k.b + "&c=230&"), std::string::npos) << url;
  }
}

// The name fills its 16 bytes without a terminating zero: only those 16 are read.
TEST_F(NtLobby, NameIsReadWithinItsSixteenBytes) {
  NT_SYS& n = machine(3);
  data_file_t d = record();
  std::memset(d.name, 'N', sizeof d.name);
  d.worldno = 0x41414141;  // "AAAA" right behind the name
  n.setDataFileParam(&d);
  const std::string url = handed().first;
  EXPECT_NE(url.find("?a=NNNNNNNNNNNNNNNN&b="), std::string::npos) << url;
  EXPECT_EQ(url.find('A'), std::string::npos);
}

// An address longer than its 370-byte buffer is cut within it, at the end of a whole character
// or escape.
TEST_F(NtLobby, LongAddressIsCutWithinItsBuffer) {
  struct Case {
    std::size_t hostLength;
    std::string world;
  };
  const Case cases[] = {{127, std::string(300, '&')}, {127, std::string(300, 'w')}, {100, std::string(250, '&')},
                        {30, std::string(400, '=')}};
  NT_SYS& n = machine(3);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hostLength * 1000 + k.world.size());
    NT_DEPLOYMENT dep{};
    std::memset(dep.webHost, 'h', k.hostLength);
    ntGameSetDeployment(dep);
    g_world = k.world;
    data_file_t d = record();
    n.setDataFileParam(&d);
    const std::string url = handed().first;
    EXPECT_LE(url.size(), 369u);
    EXPECT_GE(url.size(), 367u) << "as much as fits";
    const std::string start = "http://" + std::string(k.hostLength, 'h') + "/oblapps/s/tzvm.tactics?a=Alice&b=";
    ASSERT_EQ(url.substr(0, start.size()), start);
    // Whole escapes only: the value is a run of complete %XX or plain characters.
    const std::string value = url.substr(start.size());
    if (k.world[0] == 'w') {
      EXPECT_EQ(value, std::string(value.size(), 'w'));
    } else {
      ASSERT_EQ(value.size() % 3, 0u) << value;
      for (std::size_t i = 0; i < value.size(); i += 3) ASSERT_EQ(value[i], '%') << i;
    }
  }
  // A host that fills its whole setting without a terminating zero is read within it.
  NT_DEPLOYMENT dep{};
  std::memset(dep.webHost, 'h', sizeof dep.webHost);
  ntGameSetDeployment(dep);
  n.setDataFileParam(nullptr);
  EXPECT_EQ(handed().first, "http://" + std::string(sizeof dep.webHost, 'h') + "/oblapps/s/tzvm.tactics?a=1");
}

// The web host is a setting of the installation, empty unless it is given.
TEST_F(NtLobby, WebHostComesFromTheInstallation) {
  ntGameSetDeployment(NT_DEPLOYMENT{});
  NT_SYS& n = machine(3);
  n.setDataFileParam(nullptr);
  EXPECT_EQ(handed().first, "http:///oblapps/s/tzvm.tactics?a=1");
  n.setDataFileParam2();
  EXPECT_EQ(handed().first, "https:///pml/magazine/ethr/etpm01.pml?ref=1");
}

}  // namespace
