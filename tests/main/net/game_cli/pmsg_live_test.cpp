// The message steps that talk to the platform, against the platform peer in-process: the id
// look-up and its retries, the session attempts of a send, the refusals a send hears, the
// sender name of a new header and of a reply, the own-character search, and a receive. Each
// step is driven as the engine drives it, START then CONT once a field. Each case puts the
// zone hooks, the network object and the main work back as it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/lobby_clt/ntlogin.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "tests/main/platform/online/online_fixture.h"

namespace {

using Step = TzOblMsg_STATUS (*)(TzMsg_MsgOperation*, TzOblMsg_MsgOpSTEP);

// A status still at CONTINUE here means the field budget ran out, so a step that hangs shows up as
// a wrong status and not as a test that never ends.
struct Driven {
  TzOblMsg_STATUS status = TZOBLMSG_ST_UNKNOWN;
  int conts = 0;  // CONT calls until the step ended
};

// START, then CONT a field apart while the step answers CONTINUE.
Driven drive(Step step, TzMsg_MsgOperation& op, int maxFields = 4000) {
  Driven d;
  d.status = step(&op, TZPMSG_OP_START);
  // One field passes before each CONT, so conts is also the number of fields waited, which the
  // retry case relies on for its timing. A step that ends at START leaves it at 0.
  while (d.status == TZOBLMSG_ST_CONTINUE && d.conts < maxFields) {
    sceGsSyncV(0);
    ++d.conts;
    d.status = step(&op, TZPMSG_OP_CONT);
  }
  return d;
}

// Starts a platform request and polls its check with the session number that start gave. A
// negative start is a refusal and is returned without waiting, so a caller comparing with 1 sees
// both kinds of failure.
int load(int (*start)(), int (*check)(int)) {
  int s = start();
  if (s < 0) return s;
  return onlinetest::OnlineTest::wait([&] { return check(s); });
}

// A body as the shaping leaves it: title, 0x07, article, 0.
std::vector<u8> body(const char* title, const char* article) {
  // Neither string's own terminator is copied, so the size is both lengths plus 2: "Hi" and
  // "there" give 2 + 1 + 5 + 1 = 9. That size, final 0 included, is what the header has to
  // announce as its Length.
  std::vector<u8> b(title, title + std::strlen(title));
  b.push_back(0x07);
  b.insert(b.end(), article, article + std::strlen(article));
  b.push_back(0);
  return b;
}

// Fixture for steps run against the peer. The steps read process-wide state (hooks, the network
// object, the main work), so SetUp saves it and TearDown restores it; a helper may then overwrite
// it freely inside a case.
class PMsgLiveTest : public onlinetest::OnlineTest {
 protected:
  void SetUp() override {
    savedHooks_ = gcZoneGetHooks();
    // The hooks are changed in a copy of the current set, so those not named here keep their
    // behaviour. The two replaced ones do nothing, which keeps expected refusals from logging or
    // disposing of an error.
    GcZoneHooks h = savedHooks_;
    h.LogPrint = [](const char*) {};
    h.VmErrDispose = [](int) {};
    gcZoneSetHooks(h);
    savedNtSys_ = g_pNtSys;
    savedSelect_ = NtSys.m_select;
    savedMainSysPtr_ = pGcMainSys;
    // The contents are copied as well as the pointer, because selectCharacter clears and rewrites
    // the work area inside GcMainSys itself.
    savedMainSys_ = std::make_unique<GC_MAIN_SYS>(GcMainSys);
    savedNtHooks_ = ntGetHooks();
    NtSysHooks nh = savedNtHooks_;
    nh.lobby.gcLoginGetChrName = gcLoginGetChrName;  // the lobby's list in the main work
    ntSetHooks(nh);
  }
  void TearDown() override {
    // The base teardown goes first, so that whatever it still calls finds the hooks and globals
    // the case ran with.
    OnlineTest::TearDown();
    GcMainSys = *savedMainSys_;
    pGcMainSys = savedMainSysPtr_;
    NtSys.m_select = savedSelect_;
    g_pNtSys = savedNtSys_;
    ntSetHooks(savedNtHooks_);
    gcZoneSetHooks(savedHooks_);
  }
  // The network object with the lobby's character list: `name` is the selected character.
  void selectCharacter(const char* name) {
    // Both pointers are set along with the list because the name is reached through them. Slot 2
    // is selected and slot 0 holds a decoy, so code that took the first character instead of the
    // selected one would yield "Other". The name has to fit character_name, as it is copied
    // without a bound.
    g_pNtSys = &NtSys;
    pGcMainSys = &GcMainSys;
    auto& w = *reinterpret_cast<lpkt_work*>(GcMainSys.work);
    std::memset(&w, 0, sizeof w);
    w.characters = 3;
    NtSys.m_select = 2;
    std::strcpy(w.character_info[0].character_name, "Other");
    std::strcpy(w.character_info[2].character_name, name);
  }
  // Signs Sample01 in with its status loaded (the look-up needs the active handle).
  void onLine(const std::function<void()>& body) {
    run([&] {
      // A failed ASSERT returns from this lambda alone: the body is skipped, but the case carries
      // on after onLine, so a failed sign-in can bring further failures in the transcript counts.
      ASSERT_EQ(bringOnLine(), 28);
      ASSERT_EQ(load(kvOrbilaneLoadMyStatus, kvOrbilaneLoadMyStatusCheck), 1);
      body();
    });
  }
  // The platform transcript lines that contain `what`.
  int transcriptCount(const std::string& what) {
    // Lines are counted, not occurrences, so a request logged on one line counts once. The
    // transcript belongs to peerSet, so this has to be called before a case resets it.
    int n = 0;
    for (const auto& line : peerSet->host().transcript().lines())
      if (line.find(what) != std::string::npos) ++n;
    return n;
  }
  // Prepares an operation for the send step with a finished header. The operation keeps plain
  // pointers to the header and to the vector's storage, so both must outlive it and the vector
  // must not grow meanwhile.
  static void sendTo(TzMsg_MsgOperation& op, u64 receiver, int handle, kvOblMessageHeader* head, std::vector<u8>& b) {
    kvOrbilaneMessageCreateHeader(head, 1, 0x1001, receiver, "Rin", "Hi", 0, handle, 1, 0,
                                  static_cast<u32>(b.size()));
    op.pMsgHead = head;
    op.pMsgBody = b.data();
    op.msgBodySize = static_cast<s32>(b.size());
  }

  GcZoneHooks savedHooks_;
  NtSysHooks savedNtHooks_;
  NT_SYS* savedNtSys_ = nullptr;
  s32 savedSelect_ = 0;
  GC_MAIN_SYS* savedMainSysPtr_ = nullptr;
  std::unique_ptr<GC_MAIN_SYS> savedMainSys_;
};

// ---- the id look-up -----------------------------------------------------------------------------

TEST_F(PMsgLiveTest, TheIdLookUpRetriesWhatTheServerRefusesForNowSixtyFieldsApart) {
  // The rows with 3 and 4 refusals sit on either side of the retry limit. After three the fourth
  // request succeeds; a fourth refusal is final and its code is kept. Both make four requests with
  // three waits between them, 3 x 60 = 180 fields, so the status tells them apart and not the
  // time. The two rows with a fixed code must end without any such wait.
  struct Case {
    const char* fault;  // "" for none
    TzOblMsg_STATUS status;
    int errorCode;
    int minConts, maxConts;  // CONT calls: three waits of 60 fields take at least 180
  } cases[] = {
      {"", TZOBLMSG_ST_NEXTSTEP, 0, 1, 100},
      {"platform:search-id:transient:3", TZOBLMSG_ST_NEXTSTEP, 0, 180, 400},
      {"platform:search-id:transient:4", TZOBLMSG_ST_NETERR, -5409, 180, 400},
      {"platform:search-id:code:-5323", TZOBLMSG_ST_NOHANDLE, -5323, 1, 100},
      {"platform:search-id:code:-7186", TZOBLMSG_ST_NOHANDLENAME, -7186, 1, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<std::string> faults;
    if (*c.fault) faults.push_back(c.fault);
    // Faults are handed over when the peers start, so each row needs peers of its own; the reset
    // at the end of the loop clears the way for the next row.
    startPeers(faults);
    onLine([&] {
      TzMsg_MsgOperation op;
      op.dstMsgHandle.idInfo.tzvmID.gid = 81;  // Lou of Sample02, world 1
      // The world is in the upper 16 bits and the character's number in the lower ones: 1 << 16 |
      // 11 is 65547.
      op.dstMsgHandle.idInfo.tzvmID.lid = 1u << 16 | 11;
      Driven d = drive(pmsg::_PMsg_GetTargetOblID, op);
      EXPECT_EQ(d.status, c.status);
      EXPECT_EQ(op.errorCode, c.errorCode);
      EXPECT_GE(d.conts, c.minConts);
      EXPECT_LE(d.conts, c.maxConts);
      if (c.status == TZOBLMSG_ST_NEXTSTEP) {
        EXPECT_EQ(op.dstMsgHandle.idInfo.oblID, 0x1002u);
        EXPECT_EQ(op.dstMsgHandle.handleNameNumber, 0);
      }
    });
    // Four is the first request plus three retries. A refusal that is not transient must not be
    // asked again, hence 1.
    EXPECT_EQ(transcriptCount("search-id"), std::strstr(c.fault, "transient") ? 4 : 1);
    peerSet.reset();
  }
}

TEST_F(PMsgLiveTest, AKnownFriendSkipsTheLookUp) {
  startPeers();
  onLine([&] {
    TzMsg_MsgOperation op;
    // The flag and an id already filled in stand for a friend whose id is known. No gid or lid is
    // set, so the step has nothing else to go by.
    op.skipFriendReg = 1;
    op.dstMsgHandle.idInfo.oblID = 0x1002;
    EXPECT_EQ(drive(pmsg::_PMsg_GetTargetOblID, op).status, TZOBLMSG_ST_NEXTSTEP);
    EXPECT_EQ(op.dstMsgHandle.idInfo.oblID, 0x1002u);
  });
  // An unchanged id could also come from a look-up that gave the same answer; the absence of any
  // request rules that out.
  EXPECT_EQ(transcriptCount("search-id"), 0);
}

// ---- sending ------------------------------------------------------------------------------------

TEST_F(PMsgLiveTest, ASendTriesSixtyOneTimesToOpenASession) {
  // Off line: every attempt is refused at once.
  startPeers();
  // This uses run and not onLine, so nobody signs in and opening a session fails at once, with no
  // server involved.
  run([&] {
    std::vector<u8> b = body("Hi", "there");
    alignas(8) kvOblMessageHeader head{};
    TzMsg_MsgOperation op;
    sendTo(op, 0x1002, 0, &head, b);
    Driven d = drive(pmsg::_PMsg_SendMessage, op);
    EXPECT_EQ(d.status, TZOBLMSG_ST_NETERR);
    EXPECT_EQ(d.conts, 61) << "the first attempt at START, 60 more, then the failure";
    EXPECT_EQ(op.errorCode, KV_OBL_ERR_NOT_ONLINE);
  });
  peerSet.reset();

  // On line with every session taken by requests that never end: the send waits until one is
  // given up, then goes out.
  startPeers({"platform:load-friends:silent"});
  onLine([&] {
    std::vector<int> held;
    // The fault leaves these requests unanswered, so each one keeps its session. The loop ends
    // when the library has none left and start turns negative.
    for (int s; (s = kvOrbilaneLoadFriendList()) >= 0;) held.push_back(s);
    ASSERT_FALSE(held.empty());
    std::vector<u8> b = body("Hi", "there");
    alignas(8) kvOblMessageHeader head{};
    TzMsg_MsgOperation op;
    sendTo(op, 0x1002, 0, &head, b);
    TzOblMsg_STATUS st = pmsg::_PMsg_SendMessage(&op, TZPMSG_OP_START);
    // No field passes between these calls. START and 30 CONTs make 31 attempts, well below the 61
    // at which the send would give up, so it must still be trying.
    for (int i = 0; i < 30 && st == TZOBLMSG_ST_CONTINUE; ++i) st = pmsg::_PMsg_SendMessage(&op, TZPMSG_OP_CONT);
    ASSERT_EQ(st, TZOBLMSG_ST_CONTINUE) << "31 attempts refused, still trying";
    // Frees a single session, which is enough for the next attempt to get through. The loop below
    // lets fields pass, since the request now has to travel to the peer and back.
    kvOrbilaneAbortSession(held.back());
    for (int i = 0; i < 4000 && st == TZOBLMSG_ST_CONTINUE; ++i) {
      sceGsSyncV(0);
      st = pmsg::_PMsg_SendMessage(&op, TZPMSG_OP_CONT);
    }
    EXPECT_EQ(st, TZOBLMSG_ST_NEXTSTEP);
    for (int s : held) kvOrbilaneAbortSession(s);
  });
  // The refused attempts failed before anything was sent, so the message reaches the server once
  // and is not delivered twice.
  EXPECT_EQ(transcriptCount("message-send"), 1);
}

TEST_F(PMsgLiveTest, ASendRefusedForTheFriendListIsTold) {
  // Code -5343 alone becomes the FRIEND status, whether it comes from the receiver's own settings
  // or from an injected fault. Another code, such as -5316, stays a network error. In both cases
  // errorCode keeps the number.
  struct Case {
    const char* what;
    const char* fault;
    u64 receiver;
    TzOblMsg_STATUS status;
    int errorCode;
  } cases[] = {
      {"delivered", "", 0x1002, TZOBLMSG_ST_NEXTSTEP, 0},
      {"the receiver takes nothing from us", "", 0x1003, TZOBLMSG_ST_FRIEND, -5343},
      {"the server says so", "platform:message-send:code:-5343", 0x1002, TZOBLMSG_ST_FRIEND, -5343},
      {"any other refusal", "platform:message-send:code:-5316", 0x1002, TZOBLMSG_ST_NETERR, -5316},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> faults;
    if (*c.fault) faults.push_back(c.fault);
    startPeers(faults);
    onLine([&] {
      std::vector<u8> b = body("Hi", "there");
      alignas(8) kvOblMessageHeader head{};
      TzMsg_MsgOperation op;
    sendTo(op, c.receiver, 0, &head, b);
      EXPECT_EQ(drive(pmsg::_PMsg_SendMessage, op).status, c.status);
      EXPECT_EQ(op.errorCode, c.errorCode);
      // Checked for every outcome, refusals included: sessions are few, and one kept by a failed
      // send would be missing for later requests.
      EXPECT_LT(op.sessionId, 0) << "the session is given back";
    });
    peerSet.reset();
  }
}

// ---- headers ------------------------------------------------------------------------------------

TEST_F(PMsgLiveTest, ANewMessageIsSignedWithTheSelectedCharacter) {
  startPeers();
  onLine([&] {
    selectCharacter("Rin");
    std::vector<u8> b = body("Hello", "world");
    alignas(8) kvOblMessageHeader head{};
    TzMsg_MsgOperation op;
    // The header starts zeroed and no header call is made here, so what is checked below was
    // written by the step from the fields of the operation.
    op.pMsgHead = &head;
    op.pMsgBody = b.data();
    op.msgBodySize = static_cast<s32>(b.size());
    op.msgType = 1;
    op.srcMsgHandle.idInfo.oblID = 0x1001;
    std::strcpy(op.srcMsgHandle.handleName, "Alto");  // the handle: not what the receiver sees
    op.dstMsgHandle.idInfo.oblID = 0x1002;
    EXPECT_EQ(drive(pmsg::_PMsg_CreateMessage, op).status, TZOBLMSG_ST_NEXTSTEP);
    EXPECT_STREQ(head.SenderName, "Rin");
    EXPECT_EQ(head.SenderOblId, 0x1001u);
    EXPECT_EQ(head.ReceiverOblId, 0x1002u);
    EXPECT_EQ(head.Length, static_cast<s32>(b.size()));
  });
}

TEST_F(PMsgLiveTest, AFriendAnswerSwapsTheRequestAndAReplyIsANewMessage) {
  // Types 9 and 10 answer a friend request and type 1 is an ordinary reply. All three exchange
  // sender and receiver; what differs is whose name signs the result.
  struct Case {
    int type;
    bool swapped;  // an accept or refuse answers on the request's own header
  } cases[] = {{9, true}, {10, true}, {1, false}};
  startPeers();
  onLine([&] {
    // Signing on loads neither list. The step needs them for the names expected below: the own
    // handle's for an answer, and the friend's for the other side.
    ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneLoadFriendList, kvOrbilaneLoadFriendListCheck), 1);
    selectCharacter("Rin");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.type);
      alignas(8) kvOblMessageHeader head{};
      kvOrbilaneMessageCreateHeader(&head, 2, 0x1002, 0x1001, "Lou", "Be friends", 0, 0, 1, 0, 12);
      // Taken before the step runs, because the step builds its result over the request in the
      // same header.
      const u64 requestId = head.MessageId;
      std::vector<u8> b = body("Re", "ok");
      TzMsg_MsgOperation op;
      op.pMsgHead = &head;
      op.pMsgBody = b.data();
      op.msgBodySize = static_cast<s32>(b.size());
      op.msgType = c.type;
      EXPECT_EQ(drive(pmsg::_PMsg_CreateReplyMessage, op).status, TZOBLMSG_ST_NEXTSTEP);
      EXPECT_EQ(head.SenderOblId, 0x1001u);
      EXPECT_EQ(head.ReceiverOblId, 0x1002u);
      EXPECT_EQ(head.Type, c.type);
      EXPECT_EQ(head.Length, static_cast<s32>(b.size()));
      EXPECT_NE(head.MessageId, requestId);
      EXPECT_STREQ(head.SenderName, c.swapped ? "Alto" : "Rin")
          << "an answer carries the handle name, a reply the character's";
      EXPECT_EQ(op.dstMsgHandle.idInfo.oblID, 0x1002u);
      // The request was signed "Lou", so "Bass" shows that the name is looked up by id and not
      // copied from the header.
      EXPECT_STREQ(op.dstMsgHandle.handleName, "Bass") << "the friend list's name for the sender";
    }
  });
}

// ---- the own character --------------------------------------------------------------------------

TEST_F(PMsgLiveTest, TheOwnCharacterIsSearchedInTheCurrentContentsClassOnly) {
  // This is a reference into the fixture's accounts, so it has to be changed before startPeers for
  // the peers to serve the new list. The third value of an entry is the contents class and the
  // last is the attached handle, with -1 for none.
  auto& a = accounts.accounts[0];
  // A namesake in another contents class comes first; the one in ours is attached to handle 2.
  a.characters = {{0, "Rin", 2, 1, 6, 76, 0}, {1, "Kai", 1, 1, 8, 78, -1}, {3, "Rin", 1, 2, 9, 79, 2}};
  a.activeCharacter = 3;
  struct Case {
    const char* name;
    TzOblMsg_STATUS status;
    int character, handle;
  } cases[] = {{"Rin", TZOBLMSG_ST_NEXTSTEP, 3, 2},
               {"Kai", TZOBLMSG_ST_NOACTHNDL, -2, -1},  // attached to no handle
               {"Nobody", TZOBLMSG_ST_NOACTHNDL, -2, -1},
               {"", TZOBLMSG_ST_NOACTHNDL, -2, -1}};
  startPeers();
  onLine([&] {
    ASSERT_EQ(load(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck), 1);
    // The expectations rest on class 1 being current: in class 2 the other "Rin" would be the
    // right match.
    ASSERT_EQ(kvOrbilaneGetCurrentContentsClass(), 1);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      selectCharacter(c.name);
      TzMsg_MsgOperation op;
      // Preset to no handle, so that the 2 expected for "Rin" has to come from the step.
      op.handleNumber = -1;
      EXPECT_EQ(drive(pmsg::_PMsg_GetOblInfo, op).status, c.status);
      if (c.status == TZOBLMSG_ST_NEXTSTEP) {
        kvOblCharacter ch{};
        // The character found is checked by what its entry holds, not by its number: the namesake
        // has the same name, and the class is what separates the two.
        ASSERT_GE(kvOrbilaneGetCharacterInfo(op.activeCharacter, &ch), 0);
        EXPECT_EQ(ch.Primitive.ContentsClass, 1);
        EXPECT_STREQ(ch.Primitive.Name, "Rin");
        EXPECT_EQ(op.handleNumber, c.handle);
      } else {
        EXPECT_EQ(op.activeCharacter, c.character);
      }
    }
  });
}

// ---- listing and receiving ----------------------------------------------------------------------

TEST_F(PMsgLiveTest, AListedMessageIsReceivedAndAVanishedOneEndsWithoutACode) {
  // Code -5326 means the message is gone from the server: the receive still fails, but errorCode
  // stays 0 so there is no code to show. With -5316 the same status comes with its code.
  struct Case {
    const char* fault;
    TzOblMsg_STATUS status;
    int errorCode;
  } cases[] = {{"", TZOBLMSG_ST_NEXTSTEP, 0},
               {"platform:message-receive:code:-5326", TZOBLMSG_ST_NETERR, 0},
               {"platform:message-receive:code:-5316", TZOBLMSG_ST_NETERR, -5316}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<std::string> faults;
    if (*c.fault) faults.push_back(c.fault);
    startPeers(faults);
    onLine([&] {
      TzMsg_MsgOperation list;
      ASSERT_EQ(drive(pmsg::_PMsg_CheckMessage, list).status, TZOBLMSG_ST_NEXTSTEP);
      ASSERT_EQ(kvOrbilaneMessageIsValid(&list.filePar.msgHdr[0]), 1);
      // The slot after the last listed message is invalid, which is how a reader of the list finds
      // its end; here the box holds one message.
      EXPECT_EQ(kvOrbilaneMessageIsValid(&list.filePar.msgHdr[1]), 0);
      alignas(8) kvOblMessageHeader head = list.filePar.msgHdr[0];
      // The operation is given no buffer size, so the buffer must hold the Length bytes the header
      // announces. The extra byte is zero and ends the text even if the body fills its whole
      // length.
      std::vector<u8> text(static_cast<std::size_t>(head.Length) + 1);
      TzMsg_MsgOperation op;
      op.pMsgHead = &head;
      op.pMsgBody = text.data();
      EXPECT_EQ(drive(pmsg::_PMsg_RecvMessage, op).status, c.status);
      EXPECT_EQ(op.errorCode, c.errorCode);
      if (c.status == TZOBLMSG_ST_NEXTSTEP) {
        kvOblMessageBodyInfo info;
        ASSERT_EQ(kvOrbilaneMessageGetBodyInfo(&head, text.data(), &info), 1);
        EXPECT_STREQ(info.Title, "Hello");
        EXPECT_STREQ(info.pArticle, "First message");
      }
    });
    peerSet.reset();
  }
}

}  // namespace
