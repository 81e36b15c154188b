// The character modes against the in-process peers: the selection of an attached, an
// unattached and a handle-less character (the platform's status and handle names), the zone
// and search addresses it takes, the zone key hand-over through the set-up, the server's
// close it waits for, the creation's refusal and success, deletion, rename and the list.
#include <algorithm>
#include <set>
#include <string>

#include "tests/main/net/game_cli/login_fixture.h"

namespace {

using logintest::LobbyTest;
using logintest::mainWork;
using logintest::runMode;

// Runs a mode, keeping every phase it passed through.
struct Phases {
  int result = 0;
  std::set<int> seen;
};
Phases runPhases(int mode, int select, int maxFrames = 5000) {
  Phases p;
  NtSys.modeSet(mode, select);
  for (int i = 0; i < maxFrames && NtSys.modeGet() == kNtModeBusy; ++i) {
    if (NtSys.m_currentMode == mode) p.seen.insert(NtSys.m_localPhase);
    NtSys.Proc();
    sceGsSyncV(0);
  }
  p.result = NtSys.modeGet();
  return p;
}

bool passed(const Phases& p, int from, int to) {
  for (int i = from; i <= to; ++i)
    if (p.seen.count(i)) return true;
  return false;
}

int platformIndex(u32 userId) {
  for (int i = 0; i < 64; ++i) {
    kvOblCharacter c{};
    if (kvOrbilaneGetCharacterInfo(i, &c) == 0 && c.Primitive.bValid && c.Primitive.ContentsUserId == userId) return i;
  }
  return -1;
}

TEST_F(LobbyTest, SelectionOfAnAttachedCharacterSetsTheStatusAndHandsOverTheZone) {
  startLobby();
  runLobby(true, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    const Phases p = runPhases(NT_MODE_CHRSELECT, 0);  // Rin, attached to handle 0
    ASSERT_EQ(p.result, NT_MODE_CHRSELECT) << gcLoginGetVmError();
    EXPECT_TRUE(p.seen.count(14) && p.seen.count(15));
    EXPECT_FALSE(passed(p, 16, 21)) << "no attach";
    EXPECT_EQ(kvOrbilaneGetActiveCharacterIndex(), platformIndex(77));
    EXPECT_EQ(kvOrbilaneGetActiveHandleNameNumber(), 0);
    // The zone and search servers of reply 11; the lobby object is gone.
    EXPECT_EQ(GcMainSys.ZoneIP, StrToIP("127.0.0.1"));
    EXPECT_EQ(GcMainSys.ZonePort, htons(kZonePort)) << "network order";
    EXPECT_EQ(GcMainSys.cacheServ, StrToIP("127.0.0.1"));
    EXPECT_EQ(GcMainSys.cachePort, kSearchPort);
    EXPECT_EQ(GcMainSys.pTcpObject, nullptr);
    EXPECT_EQ(gcLoginObjectState(), 0);

    // The set-up computes the key the lobby registered for the character's zone log-in.
    ASSERT_TRUE(logintest::runSetUpToZoneStart());
    EXPECT_EQ(GcMainSys.UniqueNo, 7u);
    EXPECT_STREQ(GcMainSys.sName, "Rin");
    auto ticket = peerSet->host().sessions().zoneTicket(7);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(std::memcmp(ticket->key.data(), GcMainSys.sPass, 16), 0) << "the zone key matches";
    EXPECT_EQ(GcMainSys.ZonePort, htons(kZonePort));
    EXPECT_EQ(GcMainSys.pTcpObject, nullptr);
  });
}

TEST_F(LobbyTest, SelectionOfAnUnattachedCharacterAttachesItFirst) {
  startLobby();
  runLobby(true, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    const int kai = platformIndex(78);
    ASSERT_GE(kai, 0);
    EXPECT_EQ(gcOblAttachedHandleGet2(static_cast<unsigned>(kai)), -1);
    EXPECT_EQ(GcMainSys.oblError, 0) << "the second look-up records nothing";
    const Phases p = runPhases(NT_MODE_CHRSELECT, 1);
    ASSERT_EQ(p.result, NT_MODE_CHRSELECT) << gcLoginGetVmError();
    EXPECT_TRUE(passed(p, 16, 16) && passed(p, 19, 19) && passed(p, 20, 21));
    EXPECT_FALSE(p.seen.count(15)) << "the status is set after the attach";
    EXPECT_EQ(gcOblAttachedHandleGet2(static_cast<unsigned>(kai)), 0) << "the first handle with a free slot";
    EXPECT_EQ(gcOblAttachedHandleGet(static_cast<unsigned>(kai)), 0);
    EXPECT_EQ(kvOrbilaneGetActiveCharacterIndex(), kai);
  });
}

TEST_F(LobbyTest, SelectionWithoutAHandleNameToAttachToFails) {
  startLobby();
  runLobby(
      true,
      [&] {
        ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN) << gcLoginGetVmError();
        EXPECT_EQ(gcOblValiHandleGet(), -1);
        const Phases p = runPhases(NT_MODE_CHRSELECT, 0);
        EXPECT_EQ(p.result, NT_MODE_ERR_FAIL);
        EXPECT_EQ(GcMainSys.oblError, -1);
        EXPECT_EQ(gcLoginGetVmError(), -1);
      },
      "Sample04");
}

TEST_F(LobbyTest, SelectionOfACharacterThePlatformDoesNotKnowFails) {
  startLobby();
  runLobby(true, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    EXPECT_EQ(gcOblChrIndexGetByIx(3), -1) << "Nix";
    EXPECT_EQ(GcMainSys.oblError, -1);
    EXPECT_EQ(runMode(NT_MODE_CHRSELECT, 3).result, NT_MODE_ERR_FAIL);
    EXPECT_EQ(GcMainSys.oblError, -1);
  });
}

// The look-up matches the contents class, the content id and (world << 16 | id) together.
TEST_F(LobbyTest, PlatformCharacterLookUpMatchesAllThreeIds) {
  startLobby();
  runLobby(true, [&] {
    EXPECT_EQ(gcOblChrIndexGet(77, 1, 7), platformIndex(77));
    EXPECT_EQ(gcOblChrIndexGet(77, 1, 8), -1) << "another sub id";
    EXPECT_EQ(gcOblChrIndexGet(77, 2, 7), -1) << "another world";
    EXPECT_EQ(gcOblChrIndexGet(78, 1, 7), -1) << "another content id";
    EXPECT_EQ(gcOblChrIndexGet(79, 2, 9), platformIndex(79));
    EXPECT_EQ(gcOblChrDetach(platformIndex(79)), 0);
    EXPECT_EQ(gcOblAttachedHandleGet2(static_cast<unsigned>(platformIndex(79))), -1);
    EXPECT_EQ(gcOblChrDetach(platformIndex(79)), -1) << "no longer attached";
    EXPECT_EQ(GcMainSys.oblError, -1);
  });
}

// Without the server's close after reply 11 the selection waits, and fails after its budget.
TEST_F(LobbyTest, SelectionNeedsTheServersClose) {
  startLobby({"lobby:keep-open"});
  runLobby(false, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    const Phases p = runPhases(NT_MODE_CHRSELECT, 0, 5000);
    EXPECT_EQ(p.result, NT_MODE_ERR_FAIL);
    EXPECT_FALSE(p.seen.count(4));
    EXPECT_EQ(gcLoginGetVmError(), 113);
  });
}

TEST_F(LobbyTest, SelectionWithoutThePlatformSkipsItsSteps) {
  startLobby();
  runLobby(false, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    const Phases p = runPhases(NT_MODE_CHRSELECT, 2);
    ASSERT_EQ(p.result, NT_MODE_CHRSELECT);
    EXPECT_FALSE(passed(p, 16, 21));
    ASSERT_TRUE(logintest::runSetUpToZoneStart());
    auto ticket = peerSet->host().sessions().zoneTicket(9);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(std::memcmp(ticket->key.data(), GcMainSys.sPass, 16), 0);
  });
}

// The character the screens prepare in the first free entry.
void prepareEntry(u32 slot, const char* name) {
  char n[16] = {}, world[] = "Sample";
  std::snprintf(n, sizeof n, "%s", name);
  gcLoginSetChrName(slot, n);
  gcLoginSetWorldName(slot, world);
  TC_OPERATION_MAKE make{};
  gcChrMakeSetMonsNo(&make, 2);
  gcChrMakeSetFaceNo(&make, 5);
  gcChrMakeSetHairNo(&make, 1);
  gcChrMakeSetTownNo(&make, 1);
  gcLoginSetChrInfo(slot, &make);
}

// A creation step the server refuses (316: the name is taken) ends with the code for the
// screens, the lobby's error reset, the work record refreshed (with the key the refusal
// advanced, so the next request's digest checks) and the peer's store unchanged.
TEST_F(LobbyTest, PreCreationRefusedWith316ThenCreatedUnderAFreeName) {
  startLobby();
  runLobby(true, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    const auto before = store();
    const u32 slot = static_cast<u32>(gcLoginGetTotalCharacters());
    prepareEntry(slot, "Rin");
    const u32 key = mainWork().md5key;
    EXPECT_EQ(runMode(NT_MODE_CHRCREATEPRE, static_cast<int>(slot)).result, NT_MODE_ERR_FAIL);
    EXPECT_EQ(GcMainSys.oblError, 316);
    EXPECT_EQ(gcLoginGetError(), 0) << "the object's error is reset";
    EXPECT_EQ(mainWork().err_code, 0u);
    EXPECT_EQ(mainWork().md5key, key + 2) << "the request and the error reply each took a key";
    EXPECT_EQ(gcLoginGetVmError(), 316);
    EXPECT_EQ(store().size(), before.size());
    // The screens clear the refusal and try again under a free name.
    gcLoginSafeError();
    EXPECT_EQ(GcMainSys.oblError, 0);
    NtSys.m_currentMode = NT_MODE_CHRLIST;
    prepareEntry(slot, "Zed");
    ASSERT_EQ(runMode(NT_MODE_CHRCREATEPRE, static_cast<int>(slot)).result, NT_MODE_CHRCREATEPRE)
        << gcLoginGetVmError();
    ASSERT_EQ(runMode(NT_MODE_CHRCREATE, static_cast<int>(slot)).result, NT_MODE_CHRCREATE) << gcLoginGetVmError();
    ASSERT_EQ(runMode(NT_MODE_CHRLIST).result, NT_MODE_CHRLIST);
    EXPECT_EQ(gcLoginGetTotalCharacters(), static_cast<int>(slot) + 1);
    EXPECT_STREQ(gcLoginGetChrName(slot), "Zed");
    EXPECT_EQ(gcLoginGetEuip(slot)[0], 0x020B);
    EXPECT_EQ(store().size(), before.size() + 1);
  });
}

TEST_F(LobbyTest, CreationRefusedWith316LeavesTheStore) {
  startLobby({"lobby:error=create:316"});
  runLobby(false, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    const auto before = store();
    const u32 slot = static_cast<u32>(gcLoginGetTotalCharacters());
    prepareEntry(slot, "Zed");
    ASSERT_EQ(runMode(NT_MODE_CHRCREATEPRE, static_cast<int>(slot)).result, NT_MODE_CHRCREATEPRE);
    const u32 key = mainWork().md5key;
    EXPECT_EQ(runMode(NT_MODE_CHRCREATE, static_cast<int>(slot)).result, NT_MODE_ERR_FAIL);
    EXPECT_EQ(GcMainSys.oblError, 316);
    EXPECT_EQ(gcLoginGetError(), 0);
    EXPECT_EQ(mainWork().md5key, key + 2);
    EXPECT_EQ(store().size(), before.size());
  });
}

TEST_F(LobbyTest, RenameAndDeleteChangeTheStore) {
  startLobby();
  runLobby(false, [&] {
    ASSERT_EQ(runMode(NT_MODE_LOGIN).result, NT_MODE_LOGIN);
    char name[] = "Kaito";
    gcLoginSetChrName(1, name);
    ASSERT_EQ(runMode(NT_MODE_RENAMECHR, 1).result, NT_MODE_RENAMECHR) << gcLoginGetVmError();
    EXPECT_EQ(store()[1].name, "Kaito");
    // Rin may not be renamed (renamef 0): refused, the store as it was.
    gcLoginSetChrName(0, name);
    EXPECT_EQ(runMode(NT_MODE_RENAMECHR, 0).result, NT_MODE_ERR_FAIL);
    EXPECT_NE(GcMainSys.oblError, 0);
    EXPECT_EQ(store()[0].name, "Rin");
    NtSys.m_currentMode = NT_MODE_CHRLIST;
    ASSERT_EQ(runMode(NT_MODE_CHRDELETE, 3).result, NT_MODE_CHRDELETE) << gcLoginGetVmError();
    EXPECT_EQ(store().size(), 3u);
    ASSERT_EQ(runMode(NT_MODE_CHRLIST).result, NT_MODE_CHRLIST);
    EXPECT_EQ(gcLoginGetTotalCharacters(), 3);
  });
}

}  // namespace
