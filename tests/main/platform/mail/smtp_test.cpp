// The SMTP client against the mail peer over the IP stack in lockstep: the greeting and EHLO
// (split a byte a field, refused so that HELO follows), AUTH CRAM-MD5, the origin token the
// peer checks against the platform connection, the envelope with its recipient list cut in
// place, message data in parts of 16,384 bytes, the final reply and QUIT.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/main/platform/mail/session_fixture.h"

namespace smtptest {

using mailsession::MailSessionTest;

struct SmtpTest : MailSessionTest {
  // A connected and introduced SMTP session; its descriptor, or the failure.
  static int introduce(int authMode = 0) {
    kvMailSetSMTPAuthMode(authMode);
    const int d = kvMailSMTPConnect();
    if (d < 0) return d;
    const int r = wait([&] { return kvMailSMTPConnectCheck(d); });
    return r == 1 ? d : r;
  }
  // One message through the envelope, the data and the final reply; the final reply's result.
  static int sendOne(int d, char* recipients, const std::string& data) {
    if (const int r = kvMailSMTPSendMail(d, recipients); r < 0) return r;
    if (const int r = kvMailSMTPSendMailData(d, data.data(), static_cast<int>(data.size()), 0); r < 0) return r;
    if (const int r = wait([&] { return kvMailSMTPSendMailCheck(d); }); r < 1) return r;
    if (const int r = kvMailSMTPSendMailTerm(d); r < 0) return r;
    return wait([&] { return kvMailSMTPSendMailTermCheck(d); });
  }
  static int quit(int d) {
    if (const int r = kvMailSMTPClose(d); r < 0) return r;
    return wait([&] { return kvMailSMTPCloseCheck(d); });
  }
};

TEST_F(SmtpTest, EhloRefusedFallsBackToHelo) {
  for (const char* fault : {"mail:ehlo:ehlo-refused", "mail:ehlo:code:550"}) {
    SCOPED_TRACE(fault);
    startPeers({fault});
    run([&] {
      const int d = introduce();
      ASSERT_EQ(d, 0);
      EXPECT_EQ(Mail.descriptor.step, 21) << "answered by HELO";
      EXPECT_EQ(quit(d), 1);
    });
    EXPECT_EQ(lines("helo token=none").size(), 1u);
    TearDown();
    SetUp();
  }
}

TEST_F(SmtpTest, ASplitEhloReplyEndsAtItsLastLineAndCramMd5SignsIn) {
  startPeers({"mail:any:byte-at-a-time"});
  run([&] {
    const u64 start = ee::fieldNow();
    const int d = introduce(2);
    ASSERT_EQ(d, 0);
    // The EHLO reply's three lines came a byte a field; the reader waited for the last one.
    EXPECT_GT(ee::fieldNow() - start, 60u);
    EXPECT_STREQ(Mail.descriptor.replyLine, "235 authenticated");
    EXPECT_EQ(quit(d), 1);
  });
  EXPECT_EQ(lines("auth cram-md5 user=\"alice\" 235").size(), 1u);
}

TEST_F(SmtpTest, AWrongSecretIsRefused) {
  startPeers();
  run([&] {
    kvMailSetUserPass("alice", "looking-glass");
    EXPECT_EQ(introduce(2), KV_MAIL_ERR_SMTP_NEGATIVE);
    EXPECT_EQ(std::string(Mail.descriptor.replyLine).rfind("535", 0), 0u);
    kvMailSMTPAbort(0);
    kvMailSetUserPass("bob", "builder");
    EXPECT_EQ(introduce(2), KV_MAIL_ERR_SMTP_NEGATIVE) << "bob's mailbox takes no CRAM-MD5";
    kvMailSMTPAbort(0);
  });
}

TEST_F(SmtpTest, ThreeRecipientsAreCutFromTheListInPlace) {
  startPeers();
  run([&] {
    const int d = introduce();
    ASSERT_EQ(d, 0);
    char list[] = "bob@tzvm.test,carol@tzvm.test;;alice@tzvm.test";
    const std::string data = "Subject: three\r\n\r\nfor all of you";
    EXPECT_EQ(sendOne(d, list, data), 1);
    EXPECT_EQ(std::string(list, sizeof list), std::string("bob@tzvm.test\0carol@tzvm.test\0;alice@tzvm.test\0", sizeof list))
        << "the separator after each recipient became NUL";
    char none[] = ",;\r\n";
    ASSERT_EQ(kvMailSMTPSendMail(d, none), 0);
    EXPECT_EQ(wait([&] { return kvMailSMTPSendMailCheck(d); }), KV_MAIL_ERR_NO_RECIPIENT);
    kvMailSMTPAbort(d);
  });
  EXPECT_EQ(lines(" rcpt ").size(), 3u);
  for (const char* box : {"alice", "bob", "carol"}) {
    const auto m = peerSet->mail()->mailbox(box);
    ASSERT_FALSE(m.empty()) << box;
    EXPECT_EQ(m.back().text, "Subject: three\r\n\r\nfor all of you\r\n");
  }
}

TEST_F(SmtpTest, DataGoesInPartsOf16384AndTheEndLine) {
  startPeers();
  run([&] {
    const int d = introduce();
    ASSERT_EQ(d, 0);
    std::string data = "Subject: long\r\n\r\n";
    while (data.size() < 40000) data += "x";
    data.resize(40000);
    char list[] = "bob@tzvm.test";
    ASSERT_EQ(kvMailSMTPSendMail(d, list), 0);
    ASSERT_EQ(kvMailSMTPSendMailData(d, data.data(), 40000, 0), 0) << "kept for the DATA reply";
    console::sif::clearEvents();
    console::sif::record(true);
    EXPECT_EQ(wait([&] { return kvMailSMTPSendMailCheck(d); }), 40000);
    console::sif::record(false);
    // RCPT TO and DATA, then the parts: the socket layer moves at most 10,368 bytes a send, so
    // each part of 16,384 goes in two; the end line last.
    std::vector<u32> sends;
    for (auto& e : console::sif::events())
      if (e.kind == console::sif::Event::call && e.server == console::iop::kIpSocketServer &&
          e.function == console::iop::kIpSendDma && e.bytes.size() >= 8)
        sends.push_back(static_cast<u32>(e.bytes[4]) | static_cast<u32>(e.bytes[5]) << 8 |
                        static_cast<u32>(e.bytes[6]) << 16 | static_cast<u32>(e.bytes[7]) << 24);
    EXPECT_EQ(sends, (std::vector<u32>{24, 6, 10368, 6016, 10368, 6016, 7232, 5}));
    EXPECT_EQ(kvMailSMTPSendMailTerm(d) >= 0, true);
    EXPECT_EQ(wait([&] { return kvMailSMTPSendMailTermCheck(d); }), 1);
    EXPECT_EQ(quit(d), 1);
  });
  const auto m = peerSet->mail()->mailbox("bob");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text.size(), 40002u);
}

TEST_F(SmtpTest, TheOriginTokenNamesThePlatformConnection) {
  startPeers();
  run([&] {
    char argument[512];
    kvMailSmtpHeloArgument(argument);
    EXPECT_STREQ(argument, "console.tzvm.test") << "without the flag: the domain alone";
    kvMailSetOBLFlag(1);
    // Not on line: the token names no platform connection, so EHLO and HELO are refused.
    EXPECT_EQ(introduce(), KV_MAIL_ERR_SMTP_NEGATIVE);
    kvMailSMTPAbort(0);
    ASSERT_EQ(onlinetest::OnlineTest::bringOnLine(), 28);
    kvMailSmtpHeloArgument(argument);
    const std::string a = argument;
    ASSERT_EQ(a.size(), std::string("console.tzvm.test@").size() + 22) << a;
    EXPECT_EQ(a.rfind("console.tzvm.test@", 0), 0u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef", 18), std::string::npos) << "lower-case hexadecimal";
    // The peer takes the token apart: the platform connection's address and port.
    peers::MailOrigin o;
    ASSERT_TRUE(peers::decodeMailOrigin(a.substr(18), 0x1234ABCDu, 0x0BADF00Du, &o));
    u8 mine[20];
    __kvOblGetMyIpAddr(mine);
    EXPECT_EQ(o.port, static_cast<u16>(mine[2] | mine[3] << 8));
    EXPECT_EQ(o.address, static_cast<u32>(mine[4] | mine[5] << 8 | mine[6] << 16 | mine[7] << 24))
        << "the console's own interface address";
    EXPECT_NE(o.address, 0u);
    EXPECT_FALSE(peers::decodeMailOrigin(a.substr(18), 0x1234ABCCu, 0x0BADF00Du, &o)) << "another K1";
    const int d = introduce();
    ASSERT_EQ(d, 0);
    EXPECT_EQ(quit(d), 1);
  });
  EXPECT_EQ(lines("ehlo token=refused").size(), 1u);
  EXPECT_EQ(lines("ehlo token=ok").size(), 1u);
}

TEST_F(SmtpTest, FinalRepliesAndAnUnreadOneAtQuit) {
  startPeers({"mail:message:code:554"});
  run([&] {
    int d = introduce();
    ASSERT_EQ(d, 0);
    char to[] = "carol@tzvm.test";
    EXPECT_EQ(sendOne(d, to, "Subject: no\r\n\r\nrefused"), KV_MAIL_ERR_SMTP_NEGATIVE);
    EXPECT_STREQ(Mail.descriptor.replyLine, "554 fault");
    EXPECT_EQ(quit(d), 1);
  });
  TearDown();
  SetUp();
  startPeers();
  run([&] {
    const int d = introduce();
    ASSERT_EQ(d, 0);
    char to[] = "carol@tzvm.test";
    ASSERT_EQ(kvMailSMTPSendMail(d, to), 0);
    ASSERT_EQ(kvMailSMTPSendMailData(d, "Subject: x\r\n\r\ny", 16, 0), 0);
    ASSERT_GT(wait([&] { return kvMailSMTPSendMailCheck(d); }), 0);
    // QUIT without reading the final reply: that reply comes first, then QUIT's.
    EXPECT_EQ(quit(d), 1);
    EXPECT_STREQ(Mail.descriptor.replyLine, "221 bye");
  });
  EXPECT_EQ(peerSet->mail()->mailbox("carol").size(), 1u);
}

TEST_F(SmtpTest, FailuresOfTheEnvelope) {
  struct Case {
    const char* fault;
    const char* recipients;
    int result;
  };
  const Case cases[] = {
      {"", "nobody@tzvm.test", KV_MAIL_ERR_SMTP_NEGATIVE},
      {"mail:mail:code:451", "bob@tzvm.test", KV_MAIL_ERR_SMTP_NEGATIVE},
      {"mail:rcpt:drop", "bob@tzvm.test", KV_MAIL_ERR_CLOSED},
      {"mail:data:long-line", "bob@tzvm.test", KV_MAIL_ERR_SMTP_REPLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    startPeers(*c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{});
    run([&] {
      const int d = introduce();
      ASSERT_EQ(d, 0);
      std::string list = c.recipients;
      EXPECT_EQ(sendOne(d, list.data(), "Subject: x\r\n\r\ny"), c.result);
      kvMailSMTPAbort(d);
    });
    TearDown();
    SetUp();
  }
}

}  // namespace smtptest
