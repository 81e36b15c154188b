// The start-up log-in and the lobby log-in (mode 1) against the in-process platform and lobby
// peers: the lists it fetches, the expansion bits both ways, the version text, a second log-in
// on a live session, the frame budget, the lobby's refusals and faults, the break-off and the
// small queries.
#include <algorithm>
#include <string>

#include "tests/main/net/game_cli/login_fixture.h"

namespace {

using logintest::LobbyTest;
using logintest::mainInput;
using logintest::mainWork;
using logintest::runMode;

bool has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST_F(LobbyTest, PlatformAndLobbyLogInFetchTheListsAndTheExpansions) {
  startLobby();
  runLobby(true, [&] {
    EXPECT_EQ(logintest::g_debugRoots, 1) << "the start-up log-in sets the platform's debug root";
    kvOblCharacter c{};
    ASSERT_EQ(kvOrbilaneGetCharacterInfo(0, &c), 0);
    EXPECT_TRUE(c.Primitive.bValid) << "the platform's lists are loaded";
    logintest::g_expansionDisk = 0b110;
    logintest::g_expansionId = 0b100000;  // bit 0 clear: it stays so
    char version[] = "0123456789ABCDEFGHIJ";
    gcLoginSetVersionString(version);
    const auto r = runMode(NT_MODE_LOGIN);
    ASSERT_EQ(r.result, NT_MODE_LOGIN) << gcLoginGetVmError();
    EXPECT_EQ(gcLoginObjectState(), 2);
    EXPECT_EQ(gcLoginIsConnect(), 0);
    EXPECT_EQ(gcLoginGetTotalCharacters(), 4);
    EXPECT_STREQ(gcLoginGetChrName(0), "Rin");
    EXPECT_STREQ(gcLoginGetChrName(3), "Nix");
    EXPECT_EQ(gcLoginGetWorld(2), 2);
    EXPECT_STREQ(gcLoginGetWorldNameByNo(2), "Second");
    EXPECT_STREQ(gcLoginGetWorldNameByNo(3), "unknown");
    EXPECT_EQ(NtSys.m_CliExCode, 0b111u) << "the base game's bit, then the discs";
    EXPECT_EQ(NtSys.m_SrvExCode, 0b1011u);
    EXPECT_EQ(logintest::g_expansionId, 0b101010u) << "bits 1 and 3 added, bit 0 as it was";
    EXPECT_EQ(std::string(mainInput().version_code), "0123456789ABCDE");
    const auto lines = transcript();
    const auto login = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" login ") != std::string::npos; });
    ASSERT_NE(login, lines.end()) << ::testing::PrintToString(lines);
    for (const char* part : {"by=platform", "version=\"0123456789ABCDE\"", "expansions=0x7 "}) {
      EXPECT_NE(login->find(part), std::string::npos) << part << " in " << *login;
    }
    EXPECT_TRUE(has(lines, "get-characters"));
    EXPECT_TRUE(has(lines, "world-list"));
    // The platform was told the user is on line, with no character yet.
    EXPECT_EQ(kvOrbilaneGetActiveCharacterIndex(), -1);

    // A second log-in on the live session ends in phase 5 and sends nothing.
    const std::size_t before = transcript().size();
    NtSys.modeSet(NT_MODE_LOGIN, 0);
    int maxPhase = 0;
    while (NtSys.modeGet() == kNtModeBusy) {
      NtSys.Proc();
      if (NtSys.m_localPhase > maxPhase && NtSys.m_localPhase < 21) maxPhase = NtSys.m_localPhase;
      sceGsSyncV(0);
    }
    EXPECT_EQ(NtSys.modeGet(), NT_MODE_LOGIN);
    EXPECT_EQ(maxPhase, 5);
    sceGsSyncV(0);
    EXPECT_EQ(transcript().size(), before);

    // The break-off ends the object; a second one does nothing.
    EXPECT_EQ(gcLoginProcBreak(), 1);
    EXPECT_EQ(GcMainSys.pTcpObject, nullptr);
    EXPECT_EQ(gcLoginObjectState(), 0);
    EXPECT_EQ(gcLoginIsConnect(), -1);
    EXPECT_EQ(gcLoginProcBreak(), 1);
  });
}

TEST_F(LobbyTest, LobbyLogInWithThePasswordWithoutThePlatform) {
  startLobby();
  runLobby(false, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN) << gcLoginGetVmError();
    EXPECT_EQ(gcLoginGetTotalCharacters(), 4);
    EXPECT_TRUE(has(transcript(), "by=password"));
    EXPECT_EQ(mainWork().option, 1u) << "password fields carry the digest";
  });
}

// The waits before the log-in request have no frame limit; from phase 14 on a server that never
// answers ends the mode after 3600 frames, with no code: the screens get 113.
TEST_F(LobbyTest, SilentServerEndsTheLogInAfter3600FramesWith113) {
  startLobby({"lobby:silence=login"});
  runLobby(true, [&] {
    NtSys.modeSet(NT_MODE_LOGIN, 0);
    int fromFourteen = 0;
    while (NtSys.modeGet() == kNtModeBusy && fromFourteen < 5000) {
      NtSys.Proc();
      if (NtSys.m_localPhase >= 14 || NtSys.m_currentMode != NT_MODE_LOGIN) ++fromFourteen;
      sceGsSyncV(0);
    }
    EXPECT_EQ(NtSys.modeGet(), NT_MODE_ERR_FAIL);
    EXPECT_EQ(fromFourteen, 3600 + 1) << "3600 counted frames from the log-in request's wait";
    EXPECT_EQ(gcLoginGetVmError(), 113);
  });
}

// Each lobby fault ends the log-in in the error mode with the code the screens report as
// 3000 + code, and leaves the peer's store as it was.
TEST_F(LobbyTest, LobbyFaultsEndTheLogInWithTheirCodes) {
  struct Case {
    const char* fault;
    int code;
    bool orLinkCode = false;  // a closed link may report the link's own (negative) code
  } cases[] = {
      {"lobby:refuse-login=302", 302}, {"lobby:wrong-key", 301},         {"lobby:bad-identifier", 101},
      {"lobby:wrong-reply", 101},      {"lobby:oversize=count", 103},    {"lobby:error=world-list:310", 310},
      {"lobby:drop=login", 101, true}, {"lobby:drop=get-characters", 101, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    startLobby({c.fault});
    const auto before = store();
    runLobby(true, [&] {
      EXPECT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_ERR_FAIL);
      const int code = gcLoginGetVmError();
      if (c.orLinkCode && code < 0) return;
      EXPECT_EQ(code, c.code);
    });
    EXPECT_EQ(store().size(), before.size());
    peerSet.reset();
  }
}

TEST_F(LobbyTest, UnreachableLobbyEndsWithTheConnectionCode) {
  startLobby();
  lobbyPort = 1;  // nothing listens there
  runLobby(false, [&] {
    EXPECT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_ERR_FAIL);
    const int code = gcLoginGetVmError();
    EXPECT_TRUE(code == 100 || code < 0) << code;
  });
}

// The lobby's code is chosen before the platform's.
TEST_F(LobbyTest, ErrorChoicePrefersTheLobbyCode) {
  startLobby({"lobby:wrong-reply"});
  runLobby(true, [&] {
    EXPECT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_ERR_FAIL);
    GcMainSys.oblError = -7171;
    EXPECT_EQ(gcLoginGetError(), 101);
    EXPECT_EQ(gcLoginGetVmError(), 101);
  });
}

TEST_F(LobbyTest, SafeErrorClearsOnlyTheCreationRefusals) {
  startLobby();
  runLobby(false, [&] {
    EXPECT_EQ(gcLoginSafeError(), 0);
    GcMainSys.oblError = 313;
    gcLoginSafeError();
    EXPECT_EQ(GcMainSys.oblError, 313) << "no lobby session";
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    for (int code : {313, 316, 322, 324}) {
      GcMainSys.oblError = code;
      gcLoginSafeError();
      EXPECT_EQ(GcMainSys.oblError, 0) << code;
    }
    GcMainSys.oblError = 314;
    gcLoginSafeError();
    EXPECT_EQ(GcMainSys.oblError, 314);
  });
}

TEST_F(LobbyTest, StartUpLogInRefusesAShortAccountBeforeAnyPlatformCall) {
  startLobby();
  run([&] {
    QeInitHeaps();
    logintest::networkUp(true);
    EXPECT_EQ(gcOblLoginProcLoop("platform.tzvm.test", "ON", "", "Sam"), -1);
    EXPECT_EQ(kvOblconGetConnectionData(), nullptr) << "no connection record was made";
    EXPECT_EQ(peerSet->host().sessions().platformByAccount("Sam"), std::nullopt);
    // A wrong identifier prefix is the platform's refusal.
    NT_DEPLOYMENT d = ntGameDeployment();
    std::strcpy(d.platformIdPrefix, "xx");
    ntGameSetDeployment(d);
    EXPECT_EQ(gcOblLoginProcLoop("platform.tzvm.test", "ON", "", "Sample01"), -1);
    EXPECT_EQ(logintest::g_debugRoots, 0);
    logintest::forgetNetwork();
  });
}

TEST(ConsoleLogIn, EnablesEveryExpansion) {
  logintest::installHooks();
  logintest::g_expansionId = 1;
  EXPECT_EQ(gcOblLoginProcLoopConsole(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(logintest::g_expansionId, 0xFFFFFFFFu);
  ntSetHooks(NtSysHooks{});
}

}  // namespace
