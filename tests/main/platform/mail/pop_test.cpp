// The POP3 client against the mail peer over the IP stack in lockstep: the greeting's time
// stamp, both log-ins, STAT, the listings (also a byte a field, so that every line and the
// terminator arrive split), fetches into a buffer too small, TOP, DELE and QUIT with the
// received-mail counter, and what the faults make of each.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/main/platform/mail/session_fixture.h"

namespace poptest {

using mailsession::MailSessionTest;
using mailsession::aliceMessage;

// Drives POP3 sessions for alice through the calls a console program makes: start a request, poll
// its Check once a field until it stops answering 0, then compare the results with what the peer
// holds. Peers and their faults are started before run(), which takes the server ports from them;
// the dialogue itself lives in the lambda. Expected bytes come from aliceMessage(), the same text
// the fixture stores in the mailbox, passed through stuffed() where the wire form differs. The
// peers outlive run(), so transcripts and mailboxes can still be examined after the console has
// stopped.
struct PopTest : MailSessionTest {};

// RETR into `buffer` through as many buffer-full rounds as it takes; the whole reply.
std::string fetch(int d, int number, std::vector<char>& buffer, int* rounds = nullptr) {
  std::string got;
  // Failures come back as text, so a caller's comparison with the expected message fails and
  // prints the reason.
  if (kvMailPOPReceiveMail(d, number) < 0) return "start failed";
  kvMailPOPReceiveMailDATA(d, buffer.data(), static_cast<int>(buffer.size()));
  int full = 0;
  for (;;) {
    s32 n = 0;
    const int r = MailSessionTest::wait([&] { return kvMailPOPReceiveMailCheck(d, &n); });
    // 1 means the reply is complete and 2 that the buffer is full with more to come. A wait that
    // runs out of fields gives "failed 0", a library error its negative code.
    if (r != 1 && r != 2) return "failed " + std::to_string(r);
    got.append(buffer.data(), static_cast<std::size_t>(n));
    if (r == 1) break;
    EXPECT_EQ(n, static_cast<s32>(buffer.size())) << "a full buffer is delivered whole";
    ++full;
    // The same storage is handed over again, so its bytes must already have been copied into
    // `got`; until a new buffer is given there is nowhere for the rest to go.
    kvMailPOPReceiveMailDATA(d, buffer.data(), static_cast<int>(buffer.size()));
  }
  // Counts only the full buffers; the last delivery, which ends the reply, is not among them.
  if (rounds) *rounds = full;
  return got;
}

// Doubles a dot that opens a line, as POP3 does so that no line of the text can pass for the
// terminator. ".starts" becomes "..starts" and "..and two" becomes "...and two", while dots inside
// a line stay single.
std::string stuffed(const std::string& text) {
  std::string out;
  bool start = true;
  for (char c : text) {
    if (start && c == '.') out += '.';
    out += c;
    start = c == '\n';
  }
  return out;
}

TEST_F(PopTest, SignsInBothWaysAndReadsTheMailboxAByteAField) {
  // Every reply a byte a field: lines, listing lines (between CR and LF too) and the
  // terminator all come in pieces.
  startPeers({"mail:any:byte-at-a-time"});
  // A failed ASSERT leaves only this lambda: run() still shuts the library down, and the checks
  // after it still execute.
  run([&] {
    for (int mode : {1, 0}) {
      SCOPED_TRACE(mode);
      const int d = popSignIn(mode);
      ASSERT_EQ(d, 0);
      // The stamp is taken from the greeting in both modes, although only APOP makes use of it.
      const char* stamp = Mail.descriptor.connection->timeStamp;
      EXPECT_EQ(stamp[0], '<');
      EXPECT_EQ(std::string(stamp).back(), '>');
      EXPECT_NE(std::string(stamp).find("@pop.tzvm.test"), std::string::npos) << stamp;

      s32 count = -1, size = -1;
      const u64 asked = ee::fieldNow();
      ASSERT_EQ(kvMailPOPMailNumberInBox(d, &count, &size), 0);
      ASSERT_EQ(wait([&] { return kvMailPOPMailNumberInBoxCheck(d); }), 1);
      // The literal stands in for any reply with a five-digit total: 13 bytes, hence at least 13
      // fields.
      EXPECT_GE(ee::fieldNow() - asked, std::string("+OK 3 40000\r\n").size()) << "a byte a field";
      EXPECT_EQ(count, 3);
      // STAT and LIST count the stored text, without the doubled dots or the terminator.
      EXPECT_EQ(size, static_cast<s32>(aliceMessage(0).size() + aliceMessage(1).size() + aliceMessage(2).size()));

      kvMailListRecord list[3] = {};
      s32 n = 0;
      ASSERT_EQ(kvMailPOPGetList(d, list, 3), 0);
      ASSERT_EQ(wait([&] { return kvMailPOPGetListCheck(d, &n); }), 1);
      ASSERT_EQ(n, 3);
      for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].number, i + 1);
        EXPECT_EQ(list[i].size, aliceMessage(static_cast<int>(i)).size());
      }
      EXPECT_STREQ(Mail.descriptor.replyLine, "+OK listing follows") << "LIST keeps the status line, not the end";

      kvMailUidlRecord uidl[3] = {};
      ASSERT_EQ(kvMailPOPGetUIDL(d, uidl, 3), 0);
      ASSERT_EQ(wait([&] { return kvMailPOPGetUIDLCheck(d, &n); }), 1);
      ASSERT_EQ(n, 3);
      const auto box = peerSet->mail()->mailbox("alice");
      for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(uidl[i].number, i + 1);
        EXPECT_EQ(uidl[i].uid, box[i].uid);
      }
      EXPECT_STREQ(Mail.descriptor.replyLine, ".") << "UIDL's end line lands in the reply line";

      std::vector<char> buffer(2048);
      EXPECT_EQ(fetch(d, 2, buffer), stuffed(aliceMessage(1)) + ".\r\n") << "the data as sent, dot-stuffed";
      EXPECT_STREQ(Mail.descriptor.replyLine, ("+OK " + std::to_string(aliceMessage(1).size()) + " octets").c_str());
      // Message 2 is 85 bytes as stored, the number in the status line. Two doubled dots make 87
      // and the terminator 90, which is the length reported here.
      EXPECT_EQ(kvMailPOPReceivedMailLength(d), static_cast<int>(stuffed(aliceMessage(1)).size() + 3));
      ASSERT_EQ(kvMailPOPClose(d), 0);
      EXPECT_EQ(wait([&] { return kvMailPOPCloseCheck(d); }), 1);
      EXPECT_EQ(Mail.descriptor.inUse, 0);
    }
  });
  // Both sign-ins went to the same peers, so one line of each kind shows that mode 1 used APOP and
  // mode 0 USER and PASS.
  EXPECT_EQ(lines("apop \"alice\" +OK").size(), 1u);
  EXPECT_EQ(lines("pass +OK").size(), 1u);
}

TEST_F(PopTest, AMessageLargerThanTheBufferArrivesInRounds) {
  startPeers();
  run([&] {
    const int d = popSignIn();
    ASSERT_EQ(d, 0);
    std::vector<char> buffer(16384);
    int rounds = 0;
    const std::string whole = fetch(d, 3, buffer, &rounds);
    // Two full buffers take 32,768 bytes; the remainder is smaller than a third, so it arrives
    // with the final answer.
    EXPECT_EQ(rounds, 2) << "40,000 bytes and more through 16,384";
    EXPECT_EQ(whole, stuffed(aliceMessage(2)) + ".\r\n");
    EXPECT_EQ(kvMailPOPReceivedMailLength(d), static_cast<int>(whole.size()));
    // A buffer smaller than the first line's receive area: the status line still comes whole.
    std::vector<char> tiny(3);
    // No line of this message starts with a dot, so stuffed() is not needed. Its 53 bytes and the
    // terminator make 56: eighteen full buffers of 3, then 2 bytes.
    EXPECT_EQ(fetch(d, 1, tiny), aliceMessage(0) + ".\r\n");
    kvMailPOPAbort(d);
  });
}

TEST_F(PopTest, ListingsStoreNoMoreThanTheArrayHolds) {
  startPeers({"mail:list:split:5"});
  run([&] {
    const int d = popSignIn();
    ASSERT_EQ(d, 0);
    // The sevens mark untouched records. The array has three, but the call is told of two, so the
    // third serves as a guard.
    kvMailListRecord list[3] = {{7, 7}, {7, 7}, {7, 7}};
    s32 n = 0;
    ASSERT_EQ(kvMailPOPGetList(d, list, 2), 0);
    EXPECT_EQ(wait([&] { return kvMailPOPGetListCheck(d, &n); }), 1) << "the rest is skipped, the listing still ends";
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list[1].number, 2u);
    EXPECT_EQ(list[2].number, 7u) << "nothing past the array";
    kvMailPOPAbort(d);
  });
}

TEST_F(PopTest, TopSendsTheHeadAndDeletionsComeOffTheCounterAtQuit) {
  startPeers();
  run([&] {
    kvMailSetOBLFlag(1);
    const s32 received = 5;
    kvMailSetOBLReceivedNumber(&received);
    const int d = popSignIn();
    ASSERT_EQ(d, 0);
    std::vector<char> head(4096);
    // Message 2 with one body line: the headers, the blank line and "A line:", then the
    // terminator, without reaching the dotted lines.
    ASSERT_EQ(kvMailPOPReceiveTOP(d, 2, 1), 0);
    kvMailPOPReceiveTOPDATA(d, head.data(), static_cast<int>(head.size()));
    s32 n = 0;
    ASSERT_EQ(wait([&] { return kvMailPOPReceiveTOPCheck(d, &n); }), 1);
    EXPECT_EQ(std::string(head.data(), static_cast<std::size_t>(n)),
              "From: carol@tzvm.test\r\nSubject: dots\r\n\r\nA line:\r\n.\r\n");
    EXPECT_EQ(Mail.descriptor.phase, 1) << "TOP ends in phase 1";
    EXPECT_EQ(std::string(Mail.descriptor.replyLine).find("octets"), std::string::npos)
        << "TOP keeps a positive first line out of the reply line";
    EXPECT_EQ(kvMailPOPReceiveTOPCheck(d, &n), 1) << "and keeps answering 1";

    for (int m : {1, 3}) {
      ASSERT_EQ(kvMailPOPDeleteMail(d, m), 0);
      EXPECT_EQ(wait([&] { return kvMailPOPDeleteMailCheck(d); }), 1);
    }
    ASSERT_EQ(kvMailPOPDeleteMail(d, 3), 0);
    EXPECT_EQ(wait([&] { return kvMailPOPDeleteMailCheck(d); }), KV_MAIL_ERR_POP_NEGATIVE) << "deleted already";
    EXPECT_EQ(Mail.descriptor.deletedCount, 2) << "a refused deletion is not counted";
    ASSERT_EQ(kvMailPOPClose(d), 0);
    ASSERT_EQ(wait([&] { return kvMailPOPCloseCheck(d); }), 1);
    s32 now = 0;
    kvOrbilaneMailGetOBLReceivedNumber(&now);
    // Five received less the two accepted deletions; the refused third attempt takes nothing off.
    EXPECT_EQ(now, 3);
  });
  const auto box = peerSet->mail()->mailbox("alice");
  ASSERT_EQ(box.size(), 1u) << "QUIT committed the deletions";
  EXPECT_EQ(box[0].text, aliceMessage(1));
}

TEST_F(PopTest, RefusalsAndMalformedRepliesHaveTheirCodes) {
  struct Case {
    const char* fault;
    int mode;
    int atConnect, atAuth;
  };
  // The mode picks the log-in that sends the faulted command. An atAuth of 0 is a filler, since
  // that step is skipped when connecting fails.
  const Case cases[] = {
      {"mail:greeting:code:500", 0, KV_MAIL_ERR_POP_NEGATIVE, 0},
      {"mail:greeting:long-line", 0, KV_MAIL_ERR_POP_REPLY, 0},
      {"mail:greeting:drop", 0, KV_MAIL_ERR_CLOSED, 0},
      {"mail:pass:code:500", 0, 1, KV_MAIL_ERR_POP_AUTH},
      {"mail:user:code:500", 0, 1, KV_MAIL_ERR_POP_AUTH},
      {"mail:apop:code:500", 1, 1, KV_MAIL_ERR_POP_AUTH},
      {"mail:pass:close-after:2", 0, 1, KV_MAIL_ERR_CLOSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    startPeers({c.fault});
    run([&] {
      kvMailSetAuthMode(c.mode);
      const int d = kvMailPOPConnect();
      ASSERT_EQ(d, 0);
      EXPECT_EQ(wait([&] { return kvMailPOPConnectCheck(d); }), c.atConnect);
      if (c.atConnect == 1) {
        ASSERT_EQ(kvMailPOPAuth(d), 0);
        EXPECT_EQ(wait([&] { return kvMailPOPAuthCheck(d); }), c.atAuth);
      }
      EXPECT_EQ(Mail.descriptor.inUse, 1) << "the session stays for its caller to end";
      // A failed step does not release the descriptor, so the abort is needed before the session
      // counts as ended.
      kvMailPOPAbort(d);
      EXPECT_EQ(Mail.descriptor.inUse, 0);
    });
    // Gives the next case fresh peers and library state. The closing SetUp also leaves the fixture
    // whole for the TearDown that the framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(PopTest, LongListingLinesAndIdentifiers) {
  startPeers({"mail:uidl:long-uidl", "mail:list:long-line"});
  run([&] {
    const int d = popSignIn();
    ASSERT_EQ(d, 0);
    kvMailUidlRecord uidl[3] = {};
    s32 n = 0;
    ASSERT_EQ(kvMailPOPGetUIDL(d, uidl, 3), 0);
    ASSERT_EQ(wait([&] { return kvMailPOPGetUIDLCheck(d, &n); }), 1);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::strlen(uidl[0].uid), 71u) << "an identifier of 100 characters is cut at 71";
    kvMailListRecord list[3];
    ASSERT_EQ(kvMailPOPGetList(d, list, 3), 0);
    // The failing listing comes last because the session is only aborted after it.
    EXPECT_EQ(wait([&] { return kvMailPOPGetListCheck(d, &n); }), KV_MAIL_ERR_POP_REPLY)
        << "a listing line longer than the command area";
    kvMailPOPAbort(d);
  });
}

TEST_F(PopTest, ACommandTooLongForTheCommandAreaIsNotSent) {
  startPeers();
  run([&] {
    const int d = popSignIn();
    ASSERT_EQ(d, 0);
    kvMailConnection* c = Mail.descriptor.connection;
    // With "USER " and CR LF this would take 527 bytes.
    const std::string long_(520, 'u');
    EXPECT_EQ(kvMailPopCmdSndUSER(c, long_.c_str()), KV_MAIL_ERR_COMMAND_SIZE);
    EXPECT_EQ(kvMailPopCmdSnd(c, long_.c_str(), 515), KV_MAIL_ERR_COMMAND_SIZE);
    const std::string fits(509, 'u');
    EXPECT_EQ(kvMailPopCmdSndUSER(c, fits.c_str()), 1) << "\"USER \", 509 and CR LF fill the 516 bytes";
    // The USER that did fit was sent, but its reply is never read, so the session is aborted
    // rather than closed with QUIT.
    kvMailPOPAbort(d);
  });
}

}  // namespace poptest
