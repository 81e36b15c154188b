// The lobby client object against a scripted lobby server on the peer host: creation, the idle
// poll, connecting, every request with its reply, error replies with and without the key step,
// wrong and corrupted replies, unreachable servers, shutdown and reset, refusals, and deletion
// (also while busy).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/net/lobby_clt/ntlogin.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/lobby_clt/lobby_fixture.h"
#include "tests/main/net/sys_ps2/host_stream.h"

namespace {

using namespace lobbytest;
using Answer = LobbyServer::Answer;

// Gives 32 lower-case digits without separators, the form in which the log is searched for a
// digest.
std::string hex(const std::array<u8, 16>& d) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (u8 b : d) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// Creation fills the object's memory with 0xFF bytes and then sets chosen fields, so a field it
// does not touch reads as all ones. The test checks both kinds, and that text arguments too long
// for their fields are cut.
TEST_F(LobbyTest, CreationFillsWithOnesAndSetsItsFields) {
  online([&] {
    // The count is taken before creation, so that the same number after deletion shows that
    // neither block was lost.
    const int blocks = usedBlocks();
    const std::string longAddress(300, '7');
    NT_TCP_OBJECT* o = LOBBY_CLT_Create(longAddress.c_str(), 54001, "AnAccountOfTwentyOne!", "0123456789abcdef",
                                        "CLIENT01", "Version-Sixteen!");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(usedBlocks(), blocks + 2) << "the object and its work record";
    const lpkt_work* w = o->pPktWork;
    EXPECT_EQ(o->inProgress, NT_TCP_DLL_CREATE);
    EXPECT_EQ(o->use, 2);
    EXPECT_EQ(o->TcpSys.ptcpList, &o->tcpList);
    EXPECT_EQ(o->TcpSys.tcpNum, 1);
    EXPECT_EQ(o->TcpSys.port, 0);
    EXPECT_EQ(o->TcpSys.use, &o->use);
    EXPECT_EQ(o->TcpSys.endf, 0);
    EXPECT_EQ(o->tcpList.status, TCPLISTNON);
    // recvQ holds the free receive buffers and sendEndQ the free send buffers, four each. Later
    // tests count them to see that a request gave back what it took.
    EXPECT_EQ(ringCount(o->tcpList.recvQ), 4u);
    EXPECT_EQ(ringCount(o->tcpList.sendEndQ), 4u);
    EXPECT_EQ(o->tcpList.recvQ.que[o->tcpList.recvQ.popix].bufsize, 4096u);
    EXPECT_EQ(std::string(w->server_ip), std::string(255, '7')) << "at most 255 bytes of the address";
    EXPECT_EQ(static_cast<u8>(w->server_ip[255 + 0]), 0);
    // The 21 characters of the account are cut to 15 and a terminator. The password and client
    // code below are raw bytes without one, hence memcmp.
    EXPECT_STREQ(w->obl_account, "AnAccountOfTwen");
    EXPECT_EQ(std::memcmp(w->passwd, "0123456789abcdef", 16), 0);
    EXPECT_EQ(std::memcmp(w->client_code, "CLIENT01", 8), 0);
    EXPECT_STREQ(w->version_code, "Version-Sixteen");
    EXPECT_EQ(w->server_port, 54001u);
    EXPECT_EQ(w->option, 0u);
    EXPECT_EQ(w->authcodef, 0u);
    EXPECT_EQ(w->err_code, 0u);
    for (u32 v : {w->md5key, w->characters, w->excode_server, w->sumofworld, w->selected_chr, w->nextserver_ip})
      EXPECT_EQ(v, 0xFFFFFFFFu) << "not set by creation";
    EXPECT_EQ(static_cast<u8>(w->friend_passwd[0]), 0xFF);

    EXPECT_EQ(poll(o), 0) << "creation is done at the first poll";
    destroy(o);
    EXPECT_EQ(usedBlocks(), blocks) << "both blocks given back";
  });
}

TEST_F(LobbyTest, AnIdlePollReportsDoneWithoutRunningTheLink) {
  online([&] {
    NT_TCP_OBJECT* o = create();
    ASSERT_EQ(ntTcpSetAdr(&o->tcpList, "127.0.0.1", port), 0);  // waits for the link's next step
    // The first poll completes the creation and the other two find the object idle. None of them
    // may step the link, or the connect queued above would start.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poll(o), 0);
    EXPECT_EQ(o->tcpList.status, TCPLISTNON) << "the queued connect was not taken";
    EXPECT_EQ(server.opened(), 0);
    destroy(o);
  });
}

TEST_F(LobbyTest, ConnectionIsBusyUntilTheLinkIsActive) {
  online([&] {
    NT_TCP_OBJECT* o = create();
    ASSERT_EQ(ntTcpDLLRequestConnection(o), 1);
    EXPECT_EQ(o->inProgress, NT_TCP_DLL_CONNECT);
    // The first poll takes the connect from the queue and leaves the link waiting; the second
    // finds it active and ends the request.
    EXPECT_EQ(poll(o), 1);
    EXPECT_EQ(o->tcpList.status, TCPLISTCONNECTWAIT);
    EXPECT_EQ(poll(o), 0);
    EXPECT_EQ(o->tcpList.status, TCPLISTACTIVE);
    EXPECT_EQ(o->inProgress, NT_TCP_DLL_IDLE);
    // The result is 1 while the link is active and 0 otherwise, as after the shutdown below; it is
    // not an error code.
    EXPECT_EQ(ntTcpDLLCheckError(o), 1);
    EXPECT_EQ(server.opened(), 1);

    // Shut down: done once the link is NON; connected again after it.
    ASSERT_EQ(ntTcpDLLRequestShutDown(o), 1);
    EXPECT_EQ(finish(o), 0);
    EXPECT_EQ(o->tcpList.status, TCPLISTNON);
    EXPECT_EQ(ntTcpDLLCheckError(o), 0);
    ASSERT_EQ(ntTcpDLLRequestConnection(o), 1);
    EXPECT_EQ(finish(o), 0);
    // The server counts connections over its whole life, so the second connect brings the count to
    // 2.
    EXPECT_EQ(server.opened(), 2);
    destroy(o);
  });
}

// Every request: the packet the server receives and what the reply leaves. The key moves by
// one for the request's password field and one for the reply taken. Neither the password nor
// a digest of it reaches the log, with the transport's trace on.
TEST_F(LobbyTest, EachRequestSendsItsPacketAndTakesItsReply) {
  // state is what inProgress must hold while the request runs. size and command are the 32-bit
  // words at offsets 0 and 8 of the packet sent. keySteps is how far md5key moves from before the
  // request until its reply is taken.
  struct Case {
    const char* name;
    std::function<int(void*)> request;
    s32 state;
    u32 command, size;
    Bytes reply;
    u32 keySteps;
  } cases[] = {
      {"log-in", [](void* o) { return ntTcpDLLRequestLobbyLogin(o); }, 3, 38, 136, keyReply(500, 0b1011), 0},
      {"characters", [](void* o) { return ntTcpDLLRequestGetChr(o); }, 4, 31, 44, chrList({chrEntry(7, 2, "Rin")}), 2},
      {"worlds", [](void* o) { return ntTcpDLLRequestQueryWorldList(o); }, 19, 36, 44, worldList(2), 2},
      {"selection", [](void* o) { return ntTcpDLLRequestSelectChr(o, 0); }, 5, 7, 68, nextLogin(), 2},
      {"creation check", [](void* o) { return ntTcpDLLRequestCreateChrPre(o, 1); }, 18, 34, 96, ack(), 2},
      {"creation", [](void* o) { return ntTcpDLLRequestCreateChr(o, 1); }, 16, 33, 144, ack(), 2},
      {"rename", [](void* o) { return ntTcpDLLRequestRenameChr(o, 0); }, 20, 40, 68, ack(), 2},
      {"move", [](void* o) { return ntTcpDLLRequestMoveGMChr(o, 0); }, 21, 43, 68, ack(), 2},
      {"deletion", [](void* o) { return ntTcpDLLRequestDeleteChr(o, 15); }, 17, 20, 52, ack(), 2},
  };
  online([&] {
    eetest::LogCapture log;
    ntTcpSetTrace(1);
    NT_TCP_OBJECT* o = connected();
    ASSERT_EQ(ntTcpDLLRequestOption(o, 1), 1);
    EXPECT_EQ(poll(o), 0);
    // The plain password is searched for from the start; the digest of each request is added as
    // its key becomes known.
    std::vector<std::string> secrets = {"secret"};
    // The cases share one object and build on each other: the log-in must come first, because its
    // reply sets the key from which the others count.
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      server.script({Answer{{k.reply}}});
      // The key is read before the request, which steps it. This older value is the one that went
      // into the packet's digest and is needed again below.
      const u32 key = o->pPktWork->md5key;
      const std::size_t sent = server.packets().size();
      ASSERT_EQ(k.request(o), 1);
      EXPECT_EQ(o->inProgress, k.state);
      EXPECT_EQ(poll(o), 1) << "sent in this poll, answered by the next";
      EXPECT_EQ(poll(o), 0);
      EXPECT_EQ(o->inProgress, NT_TCP_DLL_IDLE);
      const std::vector<Bytes> packets = server.packets();
      ASSERT_EQ(packets.size(), sent + 1);
      EXPECT_EQ(le::load32(packets.back().data()), k.size);
      EXPECT_EQ(le::load32(packets.back().data() + 8), k.command);
      // The log-in replaces the key with the one from its reply, so there is no step from the old
      // value to check.
      if (k.command != 38) {
        EXPECT_EQ(o->pPktWork->md5key, key + k.keySteps);
      }
      EXPECT_EQ(error(o), 0);
      EXPECT_EQ(ringCount(o->tcpList.recvQ), 4u) << "the reply's buffer is back";
      // Rebuilds the digest as the request made it: MD5 over the password followed by the key's
      // four bytes, low byte first.
      if (k.command != 38) secrets.push_back(hex(md5(cat({{'s', 'e', 'c', 'r', 'e', 't'}, u32le(key)}))));
    }
    ntTcpSetTrace(0);
    // With an empty log the search below would succeed without proving anything.
    ASSERT_FALSE(log.lines().empty()) << "the transport's trace was on";
    for (const std::string& s : secrets) EXPECT_EQ(log.lines().find(s), std::string::npos) << s << " in\n" << log.lines();
    // The reply carries 500 and taking it steps the key to 501. The other eight cases add two
    // each, which gives 517.
    EXPECT_EQ(o->pPktWork->md5key, 501u + 16) << "the log-in's key, then eight requests and replies";
    int ex = 0;
    ntTcpDLLGetExCodeServer(o, &ex);
    EXPECT_EQ(ex, 0b1011);
    EXPECT_EQ(o->pPktWork->characters, 1u);
    EXPECT_EQ(o->pPktWork->sumofworld, 2u);
    EXPECT_EQ(o->pPktWork->nextserver_port, 54230u);
    // The deletion, last in the table, asked for index 15 and so replaced the 0 that the requests
    // before it had left.
    EXPECT_EQ(o->pPktWork->selected_chr, 15u);
    destroy(o);
  });
}

// An error reply ends the request with its code; only the creation, world-list, rename and move
// requests then step the key once more.
TEST_F(LobbyTest, AnErrorReplyFailsWithItsCodeAndStepsTheKeyWhereItShould) {
  // advances tells whether the error reply itself steps the key, apart from the step made when the
  // request was sent.
  struct Case {
    const char* name;
    std::function<int(void*)> request;
    bool advances;
  } cases[] = {
      {"log-in", [](void* o) { return ntTcpDLLRequestLobbyLogin(o); }, false},
      {"characters", [](void* o) { return ntTcpDLLRequestGetChr(o); }, false},
      {"selection", [](void* o) { return ntTcpDLLRequestSelectChr(o, 0); }, false},
      {"deletion", [](void* o) { return ntTcpDLLRequestDeleteChr(o, 0); }, false},
      {"creation", [](void* o) { return ntTcpDLLRequestCreateChr(o, 0); }, true},
      {"creation check", [](void* o) { return ntTcpDLLRequestCreateChrPre(o, 0); }, true},
      {"worlds", [](void* o) { return ntTcpDLLRequestQueryWorldList(o); }, true},
      {"rename", [](void* o) { return ntTcpDLLRequestRenameChr(o, 0); }, true},
      {"move", [](void* o) { return ntTcpDLLRequestMoveGMChr(o, 0); }, true},
  };
  online([&] {
    NT_TCP_OBJECT* o = connected();
    // Each case gets its own code, 310 to 318, so a code left over from the case before cannot
    // pass for the new one.
    u32 code = 310;
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      server.script({Answer{{errorReply(code)}}});
      const u32 key = o->pPktWork->md5key;
      // The case before ended in an error, yet the request is accepted: a failed request leaves
      // the object ready for another without a reset, as long as the link is up.
      ASSERT_EQ(k.request(o), 1);
      const u32 sent = o->pPktWork->md5key;  // after the request's own field
      EXPECT_EQ(finish(o), -1);
      EXPECT_EQ(error(o), static_cast<int>(code));
      EXPECT_EQ(o->pPktWork->md5key, sent + (k.advances ? 1 : 0));
      // Sending the log-in leaves the key alone; each of the other eight requests steps it by one.
      EXPECT_EQ(sent, key + (k.name == std::string("log-in") ? 0 : 1));
      EXPECT_EQ(o->tcpList.status, TCPLISTACTIVE) << "the link stays up";
      EXPECT_EQ(ringCount(o->tcpList.recvQ), 4u);
      ++code;
    }
    ASSERT_EQ(ntTcpDLLRequestResetError(o), 1);
    EXPECT_EQ(error(o), 0);
    EXPECT_EQ(poll(o), 0);
    destroy(o);
  });
}

// Something other than the awaited reply: 101 (103 when the awaited reply is not taken), the
// work record as it was but for the key of the request, and the buffer back on the link.
TEST_F(LobbyTest, AWrongOrDamagedReplyFailsAndHandsItsBufferBack) {
  // One bit of byte 60 is changed. The size and the command at the front stay right, so only the
  // identifier check can turn this reply away.
  Bytes flipped = chrList({chrEntry(1, 1, "A")});
  flipped[60] ^= 0x40;
  // An error reply with a 4-byte body is 28 + 4 = 32 bytes long. It is too short to count as one,
  // so its code 9 must not be reported; the request ends with 101.
  Bytes shortError = packet(4, u32le(9));
  // The table has 16 places. A list of 17 is a well-formed reply that fails only when it is taken,
  // which is why its code is 103 and not 101.
  std::vector<Bytes> seventeen(17, chrEntry(1, 1, "A"));
  struct Case {
    const char* name;
    Bytes reply;
    int code;
  } cases[] = {
      {"the wrong command", ack(), 101},
      {"one changed byte", flipped, 101},
      {"a size under 28", Bytes{20, 0, 0, 0, 'M', 'V', 'Z', 'T', 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 101},
      {"an error reply of 32 bytes", shortError, 101},
      {"17 characters", chrList(seventeen), 103},
  };
  online([&] {
    NT_TCP_OBJECT* o = connected();
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      server.script({Answer{{k.reply}}});
      ASSERT_EQ(ntTcpDLLRequestGetChr(o), 1);
      // Read after the request has made its own step, so an equal value below means that the bad
      // reply did not move the key.
      const u32 key = o->pPktWork->md5key;
      const u32 characters = o->pPktWork->characters;
      EXPECT_EQ(finish(o), -1);
      EXPECT_EQ(error(o), k.code);
      EXPECT_EQ(o->pPktWork->md5key, key);
      EXPECT_EQ(o->pPktWork->characters, characters);
      EXPECT_EQ(ringCount(o->tcpList.recvQ), 4u);
      // The reply must also be gone from the queue of received ones, where the next request could
      // otherwise meet it.
      EXPECT_EQ(ringCount(o->tcpList.recvEndQ), 0u);
    }
    destroy(o);
  });
}

TEST_F(LobbyTest, AServerThatClosesFailsTheRequestWithTheLinksCode) {
  online([&] {
    NT_TCP_OBJECT* o = connected();
    // The answer has no packet, only the close.
    server.script({Answer{{}, true}});
    ASSERT_EQ(ntTcpDLLRequestSelectChr(o, 0), 1);
    EXPECT_EQ(finish(o), -1);
    EXPECT_EQ(o->tcpList.status, TCPLISTERROR);
    // The link's own code takes precedence here over the client's codes such as 101.
    EXPECT_EQ(error(o), console::iop::kIpErrReset);
    EXPECT_EQ(ntTcpDLLCheckError(o), 0);

    // Reset and connect again.
    ASSERT_EQ(ntTcpDLLRequestResetError(o), 1);
    // Resetting a failed link takes it back to TCPLISTNON, not to an active state, so a new
    // connection has to be requested before anything else can be sent.
    EXPECT_EQ(poll(o), 0);
    EXPECT_EQ(o->tcpList.status, TCPLISTNON);
    EXPECT_EQ(error(o), 0);
    ASSERT_EQ(ntTcpDLLRequestConnection(o), 1);
    EXPECT_EQ(finish(o), 0);
    destroy(o);
  });
}

// A reply cut short by the server's close is no reply, even where the rest of its block (the
// 0xFF the object starts with) is what the server meant to send, so that its identifier checks.
TEST_F(LobbyTest, AReplyCutShortByACloseFailsWithTheLinksCode) {
  online([&] {
    NT_TCP_OBJECT* o = connected();
    // The packet is 28 + 8 = 36 bytes long and its last four are 0xFF. Those are the bytes cut off
    // below, and the unused receive buffer holds the same values, so only the received length
    // shows that the reply is incomplete.
    const Bytes key = packet(5, cat({u32le(0x01020304), u32le(0xFFFFFFFFu)}));
    server.script({Answer{{Bytes(key.begin(), key.end() - 4)}, true}});
    const u32 before = o->pPktWork->md5key;
    ASSERT_EQ(ntTcpDLLRequestLobbyLogin(o), 1);
    EXPECT_EQ(finish(o), -1);
    EXPECT_EQ(error(o), console::iop::kIpErrReset);
    // The key in the part that did arrive must not be stored either: a reply is taken whole or not
    // at all.
    EXPECT_EQ(o->pPktWork->md5key, before) << "nothing of the record taken";
    EXPECT_EQ(ringCount(o->tcpList.recvQ), 4u);
    EXPECT_EQ(ringCount(o->tcpList.recvEndQ), 0u);
    destroy(o);
  });
}

TEST_F(LobbyTest, AnUnreachableServerFailsWithTheLinksCodeOr100) {
  online([&] {
    // Refused: the platform's code.
    NT_TCP_OBJECT* o = create(tcphost::HostStream::closedPort());
    ASSERT_EQ(ntTcpDLLRequestConnection(o), 1);
    EXPECT_EQ(finish(o, 40), -1);
    EXPECT_EQ(error(o), console::iop::kIpErrRefused);
    destroy(o);

    // Never answered: the client's own time-out, no platform code.
    tcphost::HostStream silent(0, 0);
    ASSERT_TRUE(silent.listening());
    // With the listener's queue full, a new connection is neither accepted nor refused, which
    // leaves the client waiting.
    ASSERT_TRUE(silent.fillBacklog());
    o = create(silent.port());
    ASSERT_EQ(ntTcpDLLRequestConnection(o), 1);
    // The limit is far higher than the 40 above because the client's own time-out has to run out
    // first.
    EXPECT_EQ(finish(o, 700), -1);
    // The link holds no platform code in this case, and the error reported falls back to the
    // client's own 100.
    EXPECT_EQ(o->tcpList.sqstatus, 0);
    EXPECT_EQ(error(o), 100);
    destroy(o);
  });
}

TEST_F(LobbyTest, ABusyObjectRefusesEveryRequestButDeletion) {
  online([&] {
    const int blocks = usedBlocks();
    NT_TCP_OBJECT* o = connected();
    // No answer has been scripted, so the object stays busy for the rest of the test.
    ASSERT_EQ(ntTcpDLLRequestGetChr(o), 1);  // the server keeps quiet
    EXPECT_EQ(poll(o), 1);
    lpkt_work copy;
    char digest[16];
    // Holds the calls that must return 0 on a busy object, including those that only copy or
    // compute. ntTcpDLLRequestDeleteObject is left out because it is accepted at any time.
    const std::function<int()> refused[] = {
        [&] { return ntTcpDLLRequestConnection(o); },       [&] { return ntTcpDLLRequestLobbyLogin(o); },
        [&] { return ntTcpDLLRequestGetChr(o); },           [&] { return ntTcpDLLRequestSelectChr(o, 0); },
        [&] { return ntTcpDLLRequestShutDown(o); },         [&] { return ntTcpDLLRequestResetError(o); },
        [&] { return ntTcpDLLRequestOption(o, 1); },        [&] { return ntTcpDLLRequestKeyIncrement(o); },
        [&] { return ntTcpDLLRequestSetWork(o, &copy); },   [&] { return ntTcpDLLRequestGetWork(o, &copy); },
        [&] { return ntTcpDLLRequestMakeMD5(o, digest); },  [&] { return ntTcpDLLRequestCreateChr(o, 0); },
        [&] { return ntTcpDLLRequestDeleteChr(o, 0); },     [&] { return ntTcpDLLRequestCreateChrPre(o, 0); },
        [&] { return ntTcpDLLRequestQueryWorldList(o); },   [&] { return ntTcpDLLRequestRenameChr(o, 0); },
        [&] { return ntTcpDLLRequestMoveGMChr(o, 0); },
    };
    const u32 key = o->pPktWork->md5key;
    for (const auto& r : refused) EXPECT_EQ(r(), 0);
    EXPECT_EQ(o->inProgress, NT_TCP_DLL_GET_CHR);
    EXPECT_EQ(o->pPktWork->md5key, key);
    // The one packet is that of the pending request; the refused calls sent nothing.
    EXPECT_EQ(server.packets().size(), 1u);
    EXPECT_EQ(poll(o), 1) << "still waiting";

    ASSERT_EQ(ntTcpDLLRequestDeleteObject(o), 1);
    // Starts at 99 so that the 0 checked below must have been written by the call. That call also
    // frees the object, and o must not be used after it.
    int stts = 99;
    EXPECT_EQ(ntTcpDLLStatus(o, &stts), 1);
    EXPECT_EQ(stts, 0) << "freed at the first poll";
    EXPECT_EQ(usedBlocks(), blocks);
    // Waits for a vertical sync, so that the server has had time to notice the close before it is
    // asked.
    sceGsSyncV(0);
    EXPECT_EQ(server.closed(), 1) << "the link was closed";
  });
}

TEST_F(LobbyTest, ARequestWithoutAFreeSendBufferIsRefusedAndMayBeRepeated) {
  online([&] {
    NT_TCP_OBJECT* o = connected();
    ASSERT_EQ(ntTcpDLLRequestOption(o, 1), 1);
    EXPECT_EQ(poll(o), 0);
    // Set by hand to give the key checks below fixed numbers.
    o->pPktWork->md5key = 40;
    NT_TCP_QUE held[4];
    // Takes all four send buffers, which leaves none for a request.
    for (NT_TCP_QUE& q : held) ASSERT_EQ(ntTcpSendGet(&o->tcpList, &q), 0);
    EXPECT_EQ(ntTcpDLLRequestGetChr(o), 0);
    EXPECT_EQ(ntTcpDLLRequestSelectChr(o, 3), 0);
    // The shutdown is refused as well, because it needs a send buffer like the other two.
    EXPECT_EQ(ntTcpDLLRequestShutDown(o), 0);
    EXPECT_EQ(o->inProgress, NT_TCP_DLL_IDLE);
    // A refused request must leave the key and the selected character untouched. Had the key
    // moved, the repeated request would be made with a different key from the one the server
    // expects.
    EXPECT_EQ(o->pPktWork->md5key, 40u);
    EXPECT_NE(o->pPktWork->selected_chr, 3u);
    EXPECT_EQ(poll(o), 0);

    // The buffers go back to sendEndQ, the queue they were taken from, and the same request is
    // then accepted.
    for (NT_TCP_QUE& q : held) ntTcpPushToQue(&o->tcpList.sendEndQ, &q);
    server.script({Answer{{chrList({})}}});
    ASSERT_EQ(ntTcpDLLRequestGetChr(o), 1);
    EXPECT_EQ(finish(o), 0);
    // One step for the request and one for its reply: 40 + 2 = 42. A list without characters is a
    // valid reply.
    EXPECT_EQ(o->pPktWork->md5key, 42u);
    destroy(o);
  });
}

// Character indices come from the server's list: one outside the table is refused.
TEST_F(LobbyTest, ACharacterIndexOutsideTheTableIsRefused) {
  online([&] {
    NT_TCP_OBJECT* o = connected();
    const u32 key = o->pPktWork->md5key;
    // Valid indices are 0 to 15, so 16 is the first one outside. 0xFFFFFFFF below would be -1 in a
    // signed comparison and slip under an upper limit.
    EXPECT_EQ(ntTcpDLLRequestSelectChr(o, 16), 0);
    EXPECT_EQ(ntTcpDLLRequestCreateChr(o, 0xFFFFFFFF), 0);
    EXPECT_EQ(ntTcpDLLRequestDeleteChr(o, 16), 0);
    EXPECT_EQ(o->inProgress, NT_TCP_DLL_IDLE);
    EXPECT_EQ(o->pPktWork->md5key, key);
    // The refusal comes before a send buffer is taken, so all four are still free.
    EXPECT_EQ(ringCount(o->tcpList.sendEndQ), 4u);
    destroy(o);
  });
}

// The requests that act at once, and the accessors.
TEST_F(LobbyTest, WorkRequestsAndAccessorsActAtOnce) {
  online([&] {
    NT_TCP_OBJECT* o = create();
    auto w = std::make_unique<lpkt_work>();
    // The copy is made by the request itself; the poll after it only ends the request so that the
    // next one is accepted.
    ASSERT_EQ(ntTcpDLLRequestGetWork(o, w.get()), 1);
    EXPECT_EQ(poll(o), 0);
    EXPECT_EQ(std::memcmp(w.get(), o->pPktWork, sizeof *w), 0);
    w->md5key = 77;
    w->option = 1;
    // The whole record is replaced, not just the two changed fields, which is why it was first
    // read from the object.
    ASSERT_EQ(ntTcpDLLRequestSetWork(o, w.get()), 1);
    EXPECT_EQ(poll(o), 0);
    EXPECT_EQ(o->pPktWork->md5key, 77u);

    char digest[16];
    ASSERT_EQ(ntTcpDLLRequestMakeMD5(o, digest), 1);
    EXPECT_EQ(poll(o), 0);
    // The expected digest is MD5 over the password and key 77 as four bytes, low byte first, the
    // same form that the requests send.
    const auto d = md5(cat({{'s', 'e', 'c', 'r', 'e', 't'}, u32le(77)}));
    EXPECT_EQ(Bytes(digest, digest + 16), Bytes(d.begin(), d.end()));
    EXPECT_EQ(o->pPktWork->md5key, 77u) << "the key stays";
    ASSERT_EQ(ntTcpDLLRequestKeyIncrement(o), 1);
    EXPECT_EQ(poll(o), 0);
    EXPECT_EQ(o->pPktWork->md5key, 78u);

    char code[64];
    // The values 1 to 64 are all different and none is zero, so a copy that stops early or starts
    // at the wrong place shows. The offsets 10 and 20 below give each field its own content.
    for (int i = 0; i < 64; ++i) code[i] = static_cast<char>(i + 1);
    EXPECT_EQ(ntTcpDLLSetAthCode(o, code), 1);
    EXPECT_EQ(o->pPktWork->authcodef, 1u);
    EXPECT_EQ(std::memcmp(o->pPktWork->authcode, code, 64), 0);
    EXPECT_EQ(ntTcpDLLSetPasswd(o, code + 10), 1);
    EXPECT_EQ(std::memcmp(o->pPktWork->passwd, code + 10, 16), 0);
    EXPECT_EQ(ntTcpDLLSetClientCode(o, code + 20), 1);
    EXPECT_EQ(std::memcmp(o->pPktWork->client_code, code + 20, 8), 0);
    EXPECT_EQ(ntTcpDLLSetExCodeClient(o, 0b111), 1);
    EXPECT_EQ(o->pPktWork->excode_client, 0b111u);
    EXPECT_EQ(ntTcpDLLSetGMWorld(o, 12), 1);
    EXPECT_EQ(o->pPktWork->gmworldno, 12u);
    EXPECT_EQ(ntTcpDLLStart(), 1);
    EXPECT_EQ(ntTcpDLLEnd(), 1);
    destroy(o);

    // Through the input record.
    lpkt_input in{"Sample01", "secret\0\0\0\0\0\0\0\0\0", "127.0.0.1", 54001, {'C', 'L', 'I', 'E', 'N', 'T', '0', '1'}, "TZVM"};
    void* made = nullptr;
    // The new object comes back through the pointer, while the return value only says whether the
    // request was accepted.
    ASSERT_EQ(ntTcpDLLRequestCreateObject(&made, &in), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(poll(made), 0);
    EXPECT_STREQ(static_cast<NT_TCP_OBJECT*>(made)->pPktWork->server_ip, "127.0.0.1");
    EXPECT_EQ(static_cast<NT_TCP_OBJECT*>(made)->pPktWork->server_port, 54001u);
    destroy(static_cast<NT_TCP_OBJECT*>(made));
  });
}

}  // namespace
