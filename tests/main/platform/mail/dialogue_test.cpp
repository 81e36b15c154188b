// Dialogues written out by hand, after the examples of RFC 1939 and RFC 5321 (with RFC 2195's
// CRAM-MD5 example): a scripted server on a host socket writes each reply in the pieces the
// case needs, and the client's command lines are compared byte for byte. Also the time-outs,
// on the console's clock: a server silent for 181 s ends the wait with -431, one silent for
// 179 s is still heard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/main/platform/mail/session_fixture.h"

namespace dialoguetest {

using mailsession::MailSessionTest;
using mailsession::ScriptedServer;

// Plays POP3 and SMTP conversations against the mail library, with the test body acting as both
// the client program and the server. A test starts an operation, reads the command off the
// server's socket, writes a reply and polls the matching check function, which answers 0 while it
// is still running, a positive value when done and a negative one on an error. poll and
// answerInPieces drive these checks and step the clock by a field between calls. The session's
// state sits in the global Mail.descriptor, which the tests also read directly. Reading a command
// before answering it keeps the two sides in step.
struct DialogueTest : MailSessionTest {
  // Polls `check` for `fields` fields (or until it answers); its last answer. The stepped clock
  // does not wait for the host's loopback, so each poll gives it a moment.
  static int poll(const std::function<int()>& check, int fields = 30) {
    // A 0 after the loop means the operation was still running when the fields ran out. Callers
    // expect that where the client has sent its next command and waits again; such a poll uses its
    // full count, and 600 fields are about ten seconds at 60 a second, well inside the
    // three-minute time-out.
    int r = 0;
    for (int i = 0; i < fields && r == 0; ++i) {
      r = check();
      if (r == 0) {
        ::usleep(200);
        sceGsSyncV(0);
      }
    }
    return r;
  }
  // Writes the pieces a few fields apart, so that each arrives in a receive of its own.
  static int answerInPieces(ScriptedServer& srv, const std::vector<std::string>& pieces,
                            const std::function<int()>& check) {
    // Carries the answer from one piece to the next. It must still be 0 when another piece is
    // written, or the client took an incomplete reply for a whole one.
    int r = 0;
    for (auto& p : pieces) {
      EXPECT_EQ(r, 0) << "ended before the piece " << p;
      srv.write(p);
      // Ten fields let the client take this piece in before the next is written; without them,
      // pieces could merge into one receive and the split would go untested.
      r = poll(check, 10);
    }
    // An answer given during the last piece is passed on without calling the check again.
    return r ? r : poll(check, 600);
  }
};

TEST_F(DialogueTest, Rfc1939Session) {
  ScriptedServer srv;
  run(
      [&] {
        kvMailSetUserPass("mrose", "tanstaaf");
        // Mode 1 selects APOP, as the command read below shows.
        kvMailSetAuthMode(1);
        const int d = kvMailPOPConnect();
        // A failed ASSERT returns from this lambda, not from the test, so the rest of the dialogue
        // is skipped.
        ASSERT_EQ(d, 0);
        ASSERT_TRUE(srv.accept());
        srv.write("+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>\r\n");
        ASSERT_EQ(poll([&] { return kvMailPOPConnectCheck(d); }, 600), 1);
        // The angle brackets are part of the stamp and must be kept: the APOP digest is the MD5 of
        // the stamp with its brackets, followed by the password.
        EXPECT_STREQ(Mail.descriptor.connection->timeStamp, "<1896.697170952@dbc.mtview.ca.us>");
        ASSERT_EQ(kvMailPOPAuth(d), 0);
        // 45 bytes: "APOP mrose " is 11, the digest in hex 32 and CR LF 2.
        EXPECT_EQ(srv.readExactly(45), "APOP mrose c4c9334bac560ecc979e58001b3e22fb\r\n");
        srv.write("+OK mrose's maildrop has 2 messages (320 octets)\r\n");
        ASSERT_EQ(poll([&] { return kvMailPOPAuthCheck(d); }, 600), 1);

        s32 count = 0, size = 0;
        // count and size are handed over before the server has answered and are filled in during a
        // later check, so they must outlive the whole exchange.
        ASSERT_EQ(kvMailPOPMailNumberInBox(d, &count, &size), 0);
        // The command has a space before its CR LF, hence 7 bytes and not 6; LIST and UIDL below
        // are the same.
        EXPECT_EQ(srv.readExactly(7), "STAT \r\n");
        srv.write("+OK 2 320\r\n");
        ASSERT_EQ(poll([&] { return kvMailPOPMailNumberInBoxCheck(d); }, 600), 1);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(size, 320);

        // A listing whose lines break across receives, once between CR and LF.
        kvMailListRecord list[4] = {};
        s32 n = 0;
        ASSERT_EQ(kvMailPOPGetList(d, list, 4), 0);
        EXPECT_EQ(srv.readExactly(7), "LIST \r\n");
        // The first cut falls inside a number: "12" and "0" must join to 120 and not be taken as a
        // size of 12. The last cut parts the end line's dot from its CR LF, so the answer 1 is due
        // after the fourth piece and not before.
        EXPECT_EQ(answerInPieces(srv, {"+OK 2 messages (320 octets)\r\n1 12", "0\r\n2 200\r", "\n.", "\r\n"},
                                 [&] { return kvMailPOPGetListCheck(d, &n); }),
                  1);
        // The array has room for four; n counts the records received, without the end line.
        ASSERT_EQ(n, 2);
        EXPECT_EQ(list[0].number, 1u);
        EXPECT_EQ(list[0].size, 120u);
        EXPECT_EQ(list[1].number, 2u);
        EXPECT_EQ(list[1].size, 200u);

        kvMailUidlRecord uidl[2] = {};
        ASSERT_EQ(kvMailPOPGetUIDL(d, uidl, 2), 0);
        EXPECT_EQ(srv.readExactly(7), "UIDL \r\n");
        srv.write("+OK\r\n1 whqtswO00WBw418f9t5JxYwZ\r\n2 QhdPYR:00WBw1Ph7x7\r\n.\r\n");
        ASSERT_EQ(poll([&] { return kvMailPOPGetUIDLCheck(d, &n); }, 600), 1);
        EXPECT_STREQ(uidl[0].uid, "whqtswO00WBw418f9t5JxYwZ");
        EXPECT_STREQ(uidl[1].uid, "QhdPYR:00WBw1Ph7x7");

        // The terminator split: the first piece ends in CR LF ".", the second brings CR LF.
        std::vector<char> buffer(1024);
        ASSERT_EQ(kvMailPOPReceiveMail(d, 1), 0);
        // The buffer is handed over in a second call, after the message number and before the
        // server's reply is written.
        kvMailPOPReceiveMailDATA(d, buffer.data(), static_cast<int>(buffer.size()));
        EXPECT_EQ(srv.readExactly(8), "RETR 1\r\n");
        s32 got = 0;
        EXPECT_EQ(answerInPieces(srv, {"+OK 120 octets\r\nSubject: x\r\n\r\nbody\r\n.", "\r\n"},
                                 [&] { return kvMailPOPReceiveMailCheck(d, &got); }),
                  1);
        // got covers the message and its end line but not the +OK line, which goes to replyLine:
        // 10 + 4 + 4 + 2 + 3 = 23 bytes here.
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(got)), "Subject: x\r\n\r\nbody\r\n.\r\n");
        EXPECT_STREQ(Mail.descriptor.replyLine, "+OK 120 octets");

        ASSERT_EQ(kvMailPOPDeleteMail(d, 1), 0);
        EXPECT_EQ(srv.readExactly(8), "DELE 1\r\n");
        srv.write("+OK message 1 deleted\r\n");
        EXPECT_EQ(poll([&] { return kvMailPOPDeleteMailCheck(d); }, 600), 1);
        // Closing is a dialogue too: it is complete when the reply to QUIT has been read, not when
        // kvMailPOPClose returns.
        ASSERT_EQ(kvMailPOPClose(d), 0);
        EXPECT_EQ(srv.readExactly(6), "QUIT\r\n");
        srv.write("+OK dewey POP3 server signing off (maildrop empty)\r\n");
        EXPECT_EQ(poll([&] { return kvMailPOPCloseCheck(d); }, 600), 1);
      },
      srv.port);
}

TEST_F(DialogueTest, ListingEdges) {
  ScriptedServer srv;
  run(
      [&] {
        const int d = kvMailPOPConnect();
        ASSERT_EQ(d, 0);
        ASSERT_TRUE(srv.accept());
        srv.write("+OK ready\r\n");
        ASSERT_EQ(poll([&] { return kvMailPOPConnectCheck(d); }, 600), 1);
        EXPECT_STREQ(Mail.descriptor.connection->timeStamp, "") << "no time stamp";
        // APOP without a time stamp is refused before anything is sent.
        kvMailSetAuthMode(1);
        EXPECT_EQ(kvMailPOPAuth(d), KV_MAIL_ERR_NO_TIMESTAMP);
        kvMailSetAuthMode(7);
        // The code is the same one that a reply without a sign gives further down. The read after
        // it shows that neither refusal sent a byte.
        EXPECT_EQ(kvMailPOPAuth(d), KV_MAIL_ERR_POP_REPLY) << "a mode of neither kind";
        EXPECT_EQ(srv.read(100), "");

        // An empty number reads as 0.
        kvMailListRecord list[3] = {};
        s32 n = 0;
        // The refused authentication leaves the connection usable: the same descriptor goes on to
        // a listing.
        ASSERT_EQ(kvMailPOPGetList(d, list, 3), 0);
        EXPECT_EQ(srv.readExactly(7), "LIST \r\n");
        // The first line has nothing before its space and the second nothing after it, giving 0
        // and 200, then 3 and 0. Both still count as records, so n is 2.
        srv.write("+OK\r\n 200\r\n3 \r\n.\r\n");
        ASSERT_EQ(poll([&] { return kvMailPOPGetListCheck(d, &n); }, 600), 1);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(list[0].number, 0u);
        EXPECT_EQ(list[0].size, 200u);
        EXPECT_EQ(list[1].number, 3u);
        EXPECT_EQ(list[1].size, 0u);
        // A negative answer is -401 even with no room in the array.
        ASSERT_EQ(kvMailPOPGetList(d, list, 0), 0);
        EXPECT_EQ(srv.readExactly(7), "LIST \r\n");
        srv.write("-ERR not now\r\n");
        EXPECT_EQ(poll([&] { return kvMailPOPGetListCheck(d, &n); }, 600), KV_MAIL_ERR_POP_NEGATIVE);
        EXPECT_STREQ(Mail.descriptor.replyLine, "-ERR not now");
        // A reply of no sign.
        ASSERT_EQ(kvMailPOPDeleteMail(d, 2), 0);
        EXPECT_EQ(srv.readExactly(8), "DELE 2\r\n");
        // A reply has to start with + or -. This one starts with O, so it is reported as malformed
        // and not as the server's refusal.
        srv.write("OK?\r\n");
        EXPECT_EQ(poll([&] { return kvMailPOPDeleteMailCheck(d); }, 600), KV_MAIL_ERR_POP_REPLY);
        kvMailPOPAbort(d);
      },
      srv.port);
}

TEST_F(DialogueTest, Rfc5321SessionWithCramMd5) {
  ScriptedServer srv;
  run(
      [&] {
        kvMailSetUserPass("tim", "tanstaaftanstaaf");
        // The first argument becomes the MAIL FROM address, the second the name the client gives
        // in EHLO.
        kvMailSetMailAddress("Smith@bar.com", "console.tzvm.test");
        kvMailSetSMTPAuthMode(2);
        const int d = kvMailSMTPConnect();
        ASSERT_EQ(d, 0);
        ASSERT_TRUE(srv.accept());
        // One check carries the whole opening: greeting, EHLO, AUTH, challenge and answer. It
        // stays at 0 until the 235 is read, so progress in between shows in the commands that
        // reach the server.
        auto check = [&] { return kvMailSMTPConnectCheck(d); };
        srv.write("220 foo.com Simple Mail Transfer Service Ready\r\n");
        EXPECT_EQ(poll(check, 600), 0);
        EXPECT_EQ(srv.readExactly(24), "EHLO console.tzvm.test\r\n");
        // The last line's CR and LF come apart: the reply is whole only with the LF.
        EXPECT_EQ(answerInPieces(srv, {"250-foo.com greets console.tzvm.test\r\n250-8BITMIME\r\n250-AUTH CRAM-MD5\r\n250 HELP\r"},
                                 check),
                  0);
        EXPECT_EQ(srv.read(50), "") << "nothing before the reply is whole";
        srv.write("\n");
        EXPECT_EQ(poll(check, 600), 0);
        EXPECT_EQ(srv.readExactly(15), "AUTH CRAM-MD5\r\n");
        srv.write("334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n");
        EXPECT_EQ(poll(check, 600), 0);
        // The answer is the base64 form of the user name, a space and 32 hex digits: 3 + 1 + 32 =
        // 36 bytes become 48 characters, and CR LF makes 50.
        EXPECT_EQ(srv.readExactly(50), "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\r\n");
        srv.write("235 Authentication successful\r\n");
        ASSERT_EQ(poll(check, 600), 1);

        // A newline separates the recipients. Each gets a RCPT command of its own, in list order,
        // sent after the 250 to the command before it.
        char list[] = "Jones@foo.com\nBrown@foo.com";
        ASSERT_EQ(kvMailSMTPSendMail(d, list), 0);
        // Two of the lines start with a dot and the text does not end in CR LF, so that any change
        // the client made to the data would show in the comparison below.
        const std::string data = "Blah blah blah...\r\n.not stuffed by the client\r\n...etc. etc. etc.";
        ASSERT_EQ(kvMailSMTPSendMailData(d, data.data(), static_cast<int>(data.size()), 0), 0);
        auto mail = [&] { return kvMailSMTPSendMailCheck(d); };
        EXPECT_EQ(srv.readExactly(26), "MAIL FROM: Smith@bar.com\r\n");
        srv.write("250 OK\r\n");
        EXPECT_EQ(poll(mail, 600), 0);
        EXPECT_EQ(srv.readExactly(24), "RCPT TO: Jones@foo.com\r\n");
        srv.write("250 OK\r\n");
        EXPECT_EQ(poll(mail, 600), 0);
        EXPECT_EQ(srv.readExactly(24), "RCPT TO: Brown@foo.com\r\n");
        srv.write("250 OK\r\n");
        EXPECT_EQ(poll(mail, 600), 0);
        EXPECT_EQ(srv.readExactly(6), "DATA\r\n");
        srv.write("354 Start mail input; end with <CRLF>.<CRLF>\r\n");
        // After the 354 the check answers with the number of data bytes sent; the five bytes of
        // the end line are not counted.
        EXPECT_EQ(poll(mail, 600), static_cast<int>(data.size()));
        // The end line is read here before kvMailSMTPSendMailTerm is called, so it goes out with
        // the data; that call and its check deal with the server's final 250.
        EXPECT_EQ(srv.readExactly(data.size() + 5), data + "\r\n.\r\n") << "the data as handed in, and the end line";
        ASSERT_GE(kvMailSMTPSendMailTerm(d), 0);
        srv.write("250 OK\r\n");
        EXPECT_EQ(poll([&] { return kvMailSMTPSendMailTermCheck(d); }, 600), 1);
        ASSERT_EQ(kvMailSMTPClose(d), 0);
        EXPECT_EQ(srv.readExactly(6), "QUIT\r\n");
        srv.write("221 foo.com Service closing transmission channel\r\n");
        EXPECT_EQ(poll([&] { return kvMailSMTPCloseCheck(d); }, 600), 1);
        EXPECT_EQ(Mail.descriptor.inUse, 0);
      },
      srv.port);
}

TEST_F(DialogueTest, EhloRefusedGreetsAgainWithHelo) {
  ScriptedServer srv;
  run(
      [&] {
        const int d = kvMailSMTPConnect();
        ASSERT_TRUE(srv.accept());
        auto check = [&] { return kvMailSMTPConnectCheck(d); };
        srv.write("220 ready\r\n");
        EXPECT_EQ(poll(check, 600), 0);
        EXPECT_EQ(srv.readExactly(24), "EHLO console.tzvm.test\r\n");
        // A refused EHLO does not end the connect: the client greets again with HELO on the same
        // connection, and a plain 250 to that completes it.
        srv.write("500 Syntax error, command unrecognized\r\n");
        EXPECT_EQ(poll(check, 600), 0);
        EXPECT_EQ(srv.readExactly(24), "HELO console.tzvm.test\r\n");
        srv.write("250 foo.com\r\n");
        EXPECT_EQ(poll(check, 600), 1);
        // A negative greeting.
        kvMailSMTPAbort(d);
        const int e = kvMailSMTPConnect();
        // Drops the aborted session's connection first, so that the server's next writes go to the
        // newly accepted one.
        srv.hangUp();
        ASSERT_TRUE(srv.accept());
        srv.write("554 no service\r\n");
        EXPECT_EQ(poll([&] { return kvMailSMTPConnectCheck(e); }, 600), KV_MAIL_ERR_SMTP_GREETING);
        kvMailSMTPAbort(e);
      },
      srv.port);
}

// Silence from the server after a command: the wait ends with -431 once more than three minutes
// passed without a byte, and a reply that comes sooner is read.
TEST_F(DialogueTest, SilenceEndsTheWaitAfterThreeMinutes) {
  // One round of the test: the protocol, how long the server stays silent in milliseconds, and the
  // outcome, where 1 means that the late reply is still read.
  struct Case {
    bool smtp;
    u32 silentMs;
    int result;
  };
  // The silences lie one second either side of the limit of 180000 ms, for both protocols, since
  // each has check functions of its own.
  const Case cases[] = {{false, 179000, 1}, {false, 181000, KV_MAIL_ERR_TIMEOUT},
                        {true, 179000, 1},  {true, 181000, KV_MAIL_ERR_TIMEOUT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.smtp ? "smtp " : "pop ") + std::to_string(c.silentMs));
    ScriptedServer srv;
    run(
        [&] {
          const int d = c.smtp ? kvMailSMTPConnect() : kvMailPOPConnect();
          ASSERT_EQ(d, 0);
          ASSERT_TRUE(srv.accept());
          srv.write(c.smtp ? "220 ready\r\n" : "+OK ready\r\n");
          auto connect = [&] { return c.smtp ? kvMailSMTPConnectCheck(d) : kvMailPOPConnectCheck(d); };
          if (c.smtp) {
            ASSERT_EQ(poll(connect, 600), 0);
            ASSERT_EQ(srv.readExactly(24), "EHLO console.tzvm.test\r\n");
            srv.write("250 ok\r\n");
          }
          ASSERT_EQ(poll(connect, 600), 1);
          s32 count = 0, size = 0;
          char to[] = "bob@tzvm.test";
          auto check = [&] { return c.smtp ? kvMailSMTPSendMailCheck(d) : kvMailPOPMailNumberInBoxCheck(d); };
          // Taken before the command goes out, so it is no later than the start of the library's
          // own wait. This is why a time-out must show more than 180000 ms since this moment.
          const u32 sent = kvGetTickCount();
          ASSERT_EQ(c.smtp ? kvMailSMTPSendMail(d, to) : kvMailPOPMailNumberInBox(d, &count, &size), 0);
          // Takes the command off the socket, so that a later read starts at the recipient's
          // command.
          srv.readExactly(c.smtp ? 28 : 7);
          // The command went; now nothing comes back.
          ASSERT_EQ(poll(check, 10), 0);
          int r = 0;
          // The difference is unsigned and stays right if the tick count wraps. The loop has no
          // host pause, as no bytes are due: 181 s at 60 fields a second are about 10,900 polls,
          // and 200 microseconds each would add over two seconds.
          while (r == 0 && kvGetTickCount() - sent < c.silentMs) {
            r = check();
            if (r == 0) sceGsSyncV(0);
          }
          if (c.result == 1) {
            ASSERT_EQ(r, 0) << "still waiting";
            srv.write(c.smtp ? "250 ok\r\n" : "+OK 0 0\r\n");
            r = poll(check, 600);
            // For SMTP this 250 answers just the first of several commands, so the check stays at
            // 0 and the RCPT line is the proof that the reply was heard.
            if (c.smtp) {
              EXPECT_EQ(r, 0) << "the recipient's command follows";
              EXPECT_EQ(srv.readExactly(24), "RCPT TO: bob@tzvm.test\r\n");
            } else {
              EXPECT_EQ(r, 1);
            }
          } else {
            EXPECT_EQ(r, KV_MAIL_ERR_TIMEOUT);
            EXPECT_GT(kvGetTickCount() - sent, 180000u);
            EXPECT_LT(kvGetTickCount() - sent, 180400u) << "within a few polls past the three minutes";
          }
          c.smtp ? kvMailSMTPAbort(d) : kvMailPOPAbort(d);
        },
        srv.port);
    // The rounds share one test, so the fixture is renewed by hand between them. After the last
    // round this leaves it set up for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

// A server that closes before its reply ends the wait at once (it cannot come any more).
TEST_F(DialogueTest, AServerThatHangsUpEndsTheWaitAtOnce) {
  ScriptedServer srv;
  run(
      [&] {
        const int d = kvMailPOPConnect();
        ASSERT_TRUE(srv.accept());
        srv.write("+OK ready\r\n");
        ASSERT_EQ(poll([&] { return kvMailPOPConnectCheck(d); }, 600), 1);
        ASSERT_EQ(kvMailPOPAuth(d), 0);
        // The command is read before the hang-up, so that the connection ends during the wait for
        // its reply.
        srv.readExactly(12);
        srv.write("+OK");
        srv.hangUp();
        const u32 start = kvGetTickCount();
        EXPECT_EQ(poll([&] { return kvMailPOPAuthCheck(d); }, 600), KV_MAIL_ERR_CLOSED);
        // Two seconds are far below the three-minute limit, so the wait was ended by the closed
        // connection and not by the clock.
        EXPECT_LT(kvGetTickCount() - start, 2000u);
        EXPECT_STREQ(Mail.descriptor.replyLine, "+OK ready") << "the unfinished line is no reply";
        kvMailPOPAbort(d);
      },
      srv.port);
}

}  // namespace dialoguetest
