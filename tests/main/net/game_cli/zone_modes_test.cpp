// The zone hand-over on the network mode machine: the set-up's zone log-in key (the lobby key
// advanced exactly twice), its own lobby object when none is left, the zone log-in wait, the
// leave queries, the zone change and the leaves (with the platform: the command runner too),
// and the error end.
#include <cstring>
#include <string>

#include "tests/main/faq/error_ring.h"
#include "tests/main/net/game_cli/login_fixture.h"
#include "tests/main/net/game_cli/zone_net.h"

namespace {

using logintest::mainInput;
using logintest::mainWork;
using logintest::runMode;
using logintest::runSetUpToZoneStart;

// MD5("secret" || LE32(key)) for the keys below, computed outside the project:
//   python3 -c "import hashlib,struct; print(hashlib.md5(b'secret'+struct.pack('<I',K)).hexdigest())"
struct KeyVector {
  u32 key;
  const char* digest;
};
constexpr KeyVector kSecretDigests[] = {
    {0x1236, "8c1ff41a4d7f07184da061b42bd8a229"},  // 0x1234 + 2
    {0x00000001, "ff28d0c292a948ebaa27496c620edfea"},  // 0xFFFFFFFF + 2
};

std::string hex(const u8* b, int n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

// The work record as the selection leaves it: the zone server from reply 11, the key the
// selection left, the entry chosen.
void selectionLeft(u32 key, u32 option) {
  lpkt_work& w = mainWork();
  std::memset(&w, 0, sizeof w);
  std::strcpy(w.obl_account, "Sample01");
  std::strcpy(w.passwd, "secret");
  std::strcpy(w.server_ip, "127.0.0.1");
  w.option = option;
  w.md5key = key;
  w.selected_chr = 1;
  w.characters = 2;
  std::strcpy(w.character_info[1].character_name, "Kai");
  w.character_info[1].tzvm_id_world = 78;
  GcMainSys.ZoneIP = StrToIP("127.0.0.1");
  GcMainSys.ZonePort = htons(54230);
}

// The log-in parameters a lobby log-in left (the set-up makes its object from them).
char g_account[] = "Sample01";
char g_password[16] = "secret";
char g_address[] = "127.0.0.1";
void loginLeftParameters() {
  lpkt_input& in = mainInput();
  std::memset(&in, 0, sizeof in);
  in.pobl_account = g_account;
  in.ppasswd = g_password;
  in.pserver_ip = g_address;
  in.server_port = 54230;
}

struct ZoneModes : onlinetest::OnlineTest {
  void runConsole(const std::function<void()>& body, bool platform = false) {
    if (!peerSet) startPeers();
    run([&] {
      QeInitHeaps();
      if (platform) {
        ASSERT_EQ(bringOnLine(), 28);
      }
      logintest::networkUp(platform);
      if (!platform) {
        // The zone connection's transport, on the interface set up by hand.
        onlinetest::interfaceUp();
        zonenet::records();
        ASSERT_TRUE(zonenet::udpUp());
      }
      body();
      logintest::forgetNetwork();
      zonenet::down();
    });
  }
};

TEST_F(ZoneModes, SetUpAdvancesTheLobbyKeyExactlyTwiceForTheZoneKey) {
  for (const KeyVector& v : kSecretDigests) {
    SCOPED_TRACE(v.digest);
    runConsole([&] {
      eetest::LogCapture log;
      selectionLeft(v.key - 2, 1);
      loginLeftParameters();
      NtSys.m_currentMode = NT_MODE_CHRSELECT;
      ASSERT_TRUE(runSetUpToZoneStart());
      EXPECT_EQ(hex(reinterpret_cast<const u8*>(GcMainSys.sPass), 16), v.digest);
      for (int i = 16; i < 80; ++i) EXPECT_EQ(GcMainSys.sPass[i], 0);
      EXPECT_EQ(mainWork().md5key, v.key) << "the work record keeps the advanced key";
      EXPECT_EQ(GcMainSys.UniqueNo, 78u);
      EXPECT_STREQ(GcMainSys.sName, "Kai");
      EXPECT_EQ(GcMainSys.pTcpObject, nullptr) << "no lobby object after the set-up";
      EXPECT_EQ(gcLoginObjectState(), 0);
      // Phase 15 opens the zone connection with the main work's address, ports, account and
      // key, and phase 16 waits for its log-in.
      NtSys.Proc();
      sceGsSyncV(0);
      EXPECT_EQ(NtSys.m_localPhase, 16);
      ASSERT_NE(pGlobalNowZone, nullptr);
      const GC_ZONE& z = *pGlobalNowZone;
      EXPECT_EQ(z.step, 1);
      EXPECT_EQ(hex(z.sPass, 16), v.digest);
      EXPECT_EQ(z.MyPort, htons(54090));
      EXPECT_EQ(z.ZoneIP, StrToIP("127.0.0.1"));
      EXPECT_EQ(z.ZonePort, htons(54230));
      EXPECT_STREQ(reinterpret_cast<const char*>(z.sAccunt), "Sample01");
      EXPECT_EQ(z.UniqueNo, 78u);
      EXPECT_EQ(z.SendTimer, 500u) << "five times the send interval until the log-in";
      // The key is a secret: shown masked, never in hexadecimal.
      const std::string& text = log.lines();
      const auto at = text.find("Passwd to Login to Zone\n");
      ASSERT_NE(at, std::string::npos) << text;
      std::string masked;
      for (int i = 0; i < 16; ++i) masked += "**:";
      EXPECT_NE(text.find(masked + "\n", at), std::string::npos);
      EXPECT_EQ(text.find(std::string(v.digest).substr(0, 6)), std::string::npos);
      EXPECT_NE(text.find("gcZoneInit( Num=1 MyPort=54090 ZoneIP=127.0.0.1 ZonePort=54230 pName=Sample01 pcnt=100 )"),
                std::string::npos)
          << "the ports in host order";
      EXPECT_NE(text.find("gcZoneCreate(0 Name Sample01 UniqueNo78 Port54090 Zone127.0.0.1(54230))"), std::string::npos);
    });
  }
}

TEST_F(ZoneModes, SetUpWithoutDigestOptionHandsOverTheRawPassword) {
  runConsole([&] {
    selectionLeft(0x1234, 0);
    loginLeftParameters();
    NtSys.m_currentMode = NT_MODE_CHRSELECT;
    ASSERT_TRUE(runSetUpToZoneStart());
    EXPECT_EQ(std::string(GcMainSys.sPass, 16), std::string("secret\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(mainWork().md5key, 0x1236u) << "the key advances all the same";
  });
}

// The zone log-in is not through until the zone session says so: the phase stays at 16 and the
// zone step runs every frame meanwhile; the budget ends it with 4001, whose disposition logs
// out (mode 12) in place of the failed set-up.
TEST_F(ZoneModes, SetUpWaitsForTheZoneLogInWithinItsBudget) {
  runConsole([&] {
    selectionLeft(10, 1);
    loginLeftParameters();
    NtSys.m_currentMode = NT_MODE_CHRSELECT;
    NtSys.modeSet(NT_MODE_CLIINIT, 0);
    int frames = 0;
    while (NtSys.m_localPhase < 16 && frames < 100) {
      NtSys.Proc();
      sceGsSyncV(0);
      ++frames;
    }
    ASSERT_EQ(NtSys.m_localPhase, 16);  // no zone server answers
    for (int i = 0; i < 50; ++i) {
      NtSys.Proc();
      EXPECT_EQ(NtSys.modeGet(), kNtModeBusy);
      sceGsSyncV(0);
    }
    EXPECT_EQ(NtSys.m_localPhase, 16);
    EXPECT_FALSE(faqtest::reported(4001));
    // The budget: 3600 frames from phase 1 on.
    int more = 0;
    while (NtSys.modeGet() == kNtModeBusy && more < 4000) {
      NtSys.Proc();
      ++more;
    }
    EXPECT_EQ(NtSys.modeGet(), NT_MODE_RAGOUT);
    EXPECT_EQ(faqtest::reportCount(4001), 1);
    EXPECT_EQ(frames + 50 + more, 3601) << frames << " " << more << ": the budget counts from the first frame after phase 0";
  });
}

TEST_F(ZoneModes, SetUpReusesALobbyObjectAndEndsIt) {
  runConsole([&] {
    selectionLeft(0x1234, 1);
    loginLeftParameters();
    // A lobby object left by the log-in (its phases 0 and 1 make it).
    s32 phase = 0;
    while (phase < 3) ASSERT_GE(gcLoginProc(&phase), 0);
    ASSERT_NE(GcMainSys.pTcpObject, nullptr);
    ASSERT_EQ(gcLoginObjectState(), 2);
    NtSys.m_currentMode = NT_MODE_CHRSELECT;
    ASSERT_TRUE(runSetUpToZoneStart());
    EXPECT_EQ(hex(reinterpret_cast<const u8*>(GcMainSys.sPass), 16), kSecretDigests[0].digest);
    EXPECT_EQ(GcMainSys.pTcpObject, nullptr);
    EXPECT_EQ(gcLoginObjectState(), 0);
  });
}

TEST_F(ZoneModes, SetUpWithoutMainWorkReports4001) {
  runConsole([&] {
    pGcMainSys = nullptr;
    s32 phase = 0;
    EXPECT_EQ(gcLoginCliinitProc(&phase), -1);
    EXPECT_TRUE(faqtest::reported(4001));
    pGcMainSys = &GcMainSys;
  });
}

// The leave queries answer once for the kind of leave pending, and nothing without a session.
TEST(LeaveQueries, AnswerOncePerPendingLeave) {
  struct Case {
    u32 flags;
    int zoneChange, logout;
  } cases[] = {
      {0x00, 0, 0},  // no zone session
      {0x01, 0, 0},  // in the zone, nothing pending
      {0x05, 0, 1},  // a log-out
      {0x45, 1, 0},  // a zone change
      {0x85, 0, 0},  // already reported
      {0x41, 0, 0},  // a zone change flag without a pending leave
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    gcZoneEnd();
    if (c.flags) gcZoneSendQueOpen(4);  // a zone record without a server
    gcZoneFlgOrSet(c.flags);
    EXPECT_EQ(gcLoginGetIsZoneChange(), c.zoneChange);
    EXPECT_EQ(gcLoginGetIsLogout(), c.logout);
    EXPECT_EQ(gcLoginGetIsZoneChange(), 0);
    EXPECT_EQ(gcLoginGetIsLogout(), 0) << "once";
    if (c.zoneChange || c.logout) {
      EXPECT_TRUE(gcZoneFlg() & 0x80);
    }
  }
  gcZoneEnd();
}

// A log-out in the zone: the machine takes it over into mode 14, which waits for the session's
// leave and ends the session.
TEST_F(ZoneModes, LogOutWaitsForTheLeaveAndEndsTheSession) {
  runConsole([&] {
    NtSys.m_currentMode = NT_MODE_DATALOAD;
    gcZoneSendQueOpen(4);  // a zone record without a server: flags set by hand
    gcZoneFlgOrSet(0x01);
    NtSys.modeSet(NT_MODE_ZONE, 0);
    NtSys.Proc();
    EXPECT_EQ(NtSys.modeGet(), NT_MODE_ZONE) << "the zone mode is done at once";
    gcZoneFlgOrSet(0x04);  // the server accepted a log-out
    NtSys.Proc();
    EXPECT_EQ(NtSys.m_currentMode, NT_MODE_LOGOUT);
    for (int i = 0; i < 10; ++i) NtSys.Proc();
    EXPECT_EQ(NtSys.modeGet(), kNtModeBusy) << "until the session has left";
    EXPECT_NE(gcZoneFlg(), 0u);
    gcZoneFlgOrSet(0x08);
    NtSys.Proc();
    NtSys.Proc();
    NtSys.Proc();
    EXPECT_EQ(NtSys.modeGet(), NT_MODE_LOGOUT);
    EXPECT_EQ(gcZoneFlg(), 0u) << "the session has ended";
  });
}

TEST_F(ZoneModes, ZoneChangeWaitsForTheRunnerAndTheLeave) {
  runConsole([&] {
    NtSys.m_currentMode = NT_MODE_DATALOAD;
    gcZoneSendQueOpen(4);  // a zone record without a server: flags set by hand
    gcZoneFlgOrSet(0x01);
    NtSys.modeSet(NT_MODE_ZONE, 0);
    NtSys.Proc();
    gcZoneFlgOrSet(0x44);
    NtSys.Proc();
    EXPECT_EQ(NtSys.m_currentMode, NT_MODE_ZONECHANGE);
    EXPECT_EQ(NtSys.m_localPhase, 1) << "the runner is idle";
    for (int i = 0; i < 5; ++i) NtSys.Proc();
    EXPECT_EQ(NtSys.m_localPhase, 1);
    gcZoneFlgOrSet(0x08);
    for (int i = 0; i < 3; ++i) NtSys.Proc();
    EXPECT_EQ(NtSys.modeGet(), NT_MODE_ZONECHANGE);
    EXPECT_EQ(gcZoneFlg(), 0u);
  });
}

// With the platform the leave also clears the platform's active character through the command
// runner, and ends only once the runner is idle and the session has left.
TEST_F(ZoneModes, LeaveWithThePlatformWaitsForTheRunnerAndTheSession) {
  runConsole(
      [&] {
        auto load = [](int (*start)(), int (*check)(int)) {
          const int s = start();
          return s < 0 ? s : wait([&] { return check(s); });
        };
        ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
        ASSERT_EQ(load(kvOrbilaneLoadMyStatus, kvOrbilaneLoadMyStatusCheck), 1);
        ASSERT_EQ(load(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck), 1);
        ASSERT_EQ(kvOrbilaneGetActiveCharacterIndex(), 0);
        NtSys.m_currentMode = NT_MODE_DATALOAD;
        NtSys.m_logoutstts = 1;  // back to the platform: mode 11
        gcZoneSendQueOpen(4);
        gcZoneFlgOrSet(0x01);
        NtSys.modeSet(NT_MODE_ZONE, 0);
        NtSys.Proc();
        gcZoneFlgOrSet(0x04 | 0x08);  // the leave completes at once
        int frames = 0;
        bool runnerSeenBusy = false;
        while (NtSys.modeGet() == kNtModeBusy || frames == 0) {
          NtSys.Proc();
          sceGsSyncV(0);
          if (NtSys.m_currentMode == NT_MODE_TZVMOUT && NtSys.m_localPhase == 1) runnerSeenBusy = true;
          if (++frames > 600) break;
        }
        EXPECT_EQ(NtSys.modeGet(), NT_MODE_TZVMOUT);
        EXPECT_TRUE(runnerSeenBusy) << "the main step waited for the runner";
        EXPECT_GT(frames, 2);
        EXPECT_EQ(OblSysComAllRepeat(), 0);
        EXPECT_EQ(kvOrbilaneGetActiveCharacterIndex(), -1) << "no active character on the platform";
        auto session = peerSet->host().sessions().platformByAccount("Sample01");
        ASSERT_TRUE(session);
      },
      true);
}

TEST_F(ZoneModes, ErrorEndEndsTheSession) {
  runConsole([&] {
    gcZoneSendQueOpen(4);
    gcZoneFlgOrSet(0x01);
    NtSys.m_currentMode = NT_MODE_ZONE;
    EXPECT_EQ(runMode(NT_MODE_RAGOUT).result, NT_MODE_RAGOUT);
    EXPECT_EQ(gcZoneFlg(), 0u);
  });
}

TEST_F(ZoneModes, DataLoadSetsTheFriendWorldWithThePlatform) {
  runConsole(
      [&] {
        mainWork().character_info[1].worldid = 3;
        NtSys.m_select = 1;
        NtSys.m_currentMode = NT_MODE_CLIINIT;
        EXPECT_EQ(runMode(NT_MODE_DATALOAD).result, NT_MODE_DATALOAD);
        EXPECT_EQ(gcFriendWorldNoGet(), 3);
        NtSys.m_currentMode = NT_MODE_CLIINIT;
        EXPECT_EQ(runMode(NT_MODE_DATARELOAD).result, NT_MODE_DATARELOAD);
      },
      true);
}

}  // namespace
