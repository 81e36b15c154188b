// The mail peer at the line level, as RFC 1939 and RFC 5321 clients talk to it: POP3 sessions
// (USER and PASS, APOP, the listings, RETR and TOP dot-stuffed, DELE committed only by QUIT),
// SMTP sessions (EHLO advertising CRAM-MD5, the RFC 2195 exchange, the envelope, DATA
// dot-unstuffed and delivered to POP mailboxes, the origin token), the faults, the accounts
// records and tzvm_peers' options. What the client makes of it is tested through the mail
// library (tests/main/platform/mail).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "peers/mail/mail_peer.h"
#include "peers/tzvm_peers/peer_set.h"
#include "tests/temp_dir.h"
#include "tools/datapack/datapack.h"

namespace mailpeertest {

using peers::u16;
using peers::u32;
using peers::u8;

std::string hex(const unsigned char* p, std::size_t n) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += std::string{d[p[i] >> 4], d[p[i] & 15]};
  return s;
}

std::string md5Hex(const std::string& text) {
  unsigned char d[16];
  unsigned n = 0;
  EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
  return hex(d, 16);
}

std::string hmacMd5Hex(const std::string& key, const std::string& text) {
  unsigned char d[16];
  unsigned n = 0;
  HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), d, &n);
  return hex(d, 16);
}

std::string b64(const std::string& in) {
  std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(in.data()),
                                static_cast<int>(in.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string unb64(const std::string& in) {
  std::string out(in.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(in.data()),
                                static_cast<int>(in.size()));
  out.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
  while (!out.empty() && out.back() == '\0') out.pop_back();  // the padding's zeros
  return out;
}

// A client of ours that speaks lines.
struct Client {
  int fd = -1;
  std::string pending;
  explicit Client(u16 port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Client() { ::close(fd); }
  void send(const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }
  // The next line without its CR LF ("<closed>" at the end of the link).
  std::string line() {
    for (;;) {
      const std::size_t at = pending.find("\r\n");
      if (at != std::string::npos) {
        std::string l = pending.substr(0, at);
        pending.erase(0, at + 2);
        return l;
      }
      char b[4096];
      const ssize_t n = ::recv(fd, b, sizeof b, 0);
      if (n <= 0) return "<closed>";
      pending.append(b, static_cast<std::size_t>(n));
    }
  }
  std::string ask(const std::string& command) {
    send(command + "\r\n");
    return line();
  }
  // A multi-line POP3 answer's lines up to "." (not included).
  std::vector<std::string> listing() {
    std::vector<std::string> out;
    for (std::string l = line(); l != "." && l != "<closed>"; l = line()) out.push_back(l);
    return out;
  }
};

struct MailPeerTest : ::testing::Test {
  std::unique_ptr<peers::PeerSet> set;
  std::filesystem::path dir = testtemp::path("mail_peer");
  datapack::AccountsFile accounts;

  void SetUp() override {
    std::filesystem::create_directories(dir);
    // A file with bare LF line ends and a line starting with a dot.
    std::ofstream(dir / "one.eml") << "Subject: one\n\nfirst line\n.dot line\nlast line\n";
    std::ofstream(dir / "two.eml") << "Subject: two\r\n\r\nbody two\r\n";
    accounts.mailboxes = {{"alice", "wonderland", true, true, {"one.eml", "two.eml"}}, {"bob", "builder", false, false, {}}};
  }
  void start(const std::vector<std::string>& faults = {}) {
    std::string error;
    peers::PeersOptions o;
    o.servers = {{"mail", 0}, {"pop", 0}};
    o.mailDirectory = dir.string();
    for (auto& f : faults) {
      auto parsed = peers::parseFault(f, &error);
      ASSERT_TRUE(parsed) << error;
      ASSERT_EQ(peers::mailFaultProblem(*parsed), "");
      o.faults.push_back(*parsed);
    }
    auto parsed = peers::parseAccounts(datapack::accountsText(accounts), &error);
    ASSERT_TRUE(parsed) << error;
    set = peers::PeerSet::start(o, *parsed, &error);
    ASSERT_TRUE(set) << error;
  }
  u16 pop() const { return set->ports().at("pop"); }
  u16 smtp() const { return set->ports().at("mail"); }
  std::string transcript() const {
    std::string t;
    for (auto& l : set->host().transcript().lines()) t += l + "\n";
    return t;
  }
};

TEST_F(MailPeerTest, Pop3Session) {
  start();
  std::string stamp;
  {
    Client c(pop());
    const std::string greeting = c.line();
    ASSERT_EQ(greeting.rfind("+OK ", 0), 0u);
    stamp = greeting.substr(greeting.find('<'));
    EXPECT_EQ(stamp.back(), '>');
    EXPECT_EQ(c.ask("STAT").rfind("-ERR", 0), 0u) << "not signed in";
    EXPECT_EQ(c.ask("USER alice").rfind("+OK", 0), 0u);
    EXPECT_EQ(c.ask("PASS looking-glass").rfind("-ERR", 0), 0u);
    EXPECT_EQ(c.ask("APOP alice " + md5Hex(stamp + "wonderland")), "+OK maildrop has 2 messages");
    const std::string one = "Subject: one\r\n\r\nfirst line\r\n.dot line\r\nlast line\r\n";
    const std::string two = "Subject: two\r\n\r\nbody two\r\n";
    EXPECT_EQ(c.ask("STAT "), "+OK 2 " + std::to_string(one.size() + two.size())) << "a trailing blank is taken";
    EXPECT_EQ(c.ask("LIST 2"), "+OK 2 " + std::to_string(two.size()));
    EXPECT_EQ(c.ask("LIST 3").rfind("-ERR", 0), 0u);
    EXPECT_EQ(c.ask("LIST").rfind("+OK", 0), 0u);
    EXPECT_EQ(c.listing(), (std::vector<std::string>{"1 " + std::to_string(one.size()), "2 " + std::to_string(two.size())}));
    EXPECT_EQ(c.ask("UIDL").rfind("+OK", 0), 0u);
    const auto uids = c.listing();
    const auto box = set->mail()->mailbox("alice");
    ASSERT_EQ(uids.size(), 2u);
    EXPECT_EQ(uids[0], "1 " + box[0].uid);
    EXPECT_NE(box[0].uid, box[1].uid);
    EXPECT_EQ(c.ask("RETR 1"), "+OK " + std::to_string(one.size()) + " octets");
    EXPECT_EQ(c.listing(), (std::vector<std::string>{"Subject: one", "", "first line", "..dot line", "last line"}))
        << "dot-stuffed, CR LF line ends";
    EXPECT_EQ(c.ask("TOP 1 1").rfind("+OK", 0), 0u);
    EXPECT_EQ(c.listing(), (std::vector<std::string>{"Subject: one", "", "first line"}));
    EXPECT_EQ(c.ask("DELE 1"), "+OK message 1 deleted");
    EXPECT_EQ(c.ask("RETR 1").rfind("-ERR", 0), 0u) << "marked deleted";
    EXPECT_EQ(c.ask("RSET").rfind("+OK", 0), 0u);
    EXPECT_EQ(c.ask("RETR 1").rfind("+OK", 0), 0u);
    c.listing();
    EXPECT_EQ(c.ask("DELE 2").rfind("+OK", 0), 0u);
    EXPECT_EQ(c.ask("NOOP"), "+OK ");
  }  // gone without QUIT: nothing is deleted
  EXPECT_EQ(set->mail()->mailbox("alice").size(), 2u);
  {
    Client c(pop());
    c.line();
    c.ask("USER alice");
    c.ask("PASS wonderland");
    c.ask("DELE 2");
    EXPECT_EQ(c.ask("QUIT").rfind("+OK", 0), 0u);
    EXPECT_EQ(c.line(), "<closed>");
  }
  ASSERT_EQ(set->mail()->mailbox("alice").size(), 1u);
  EXPECT_EQ(set->mail()->mailbox("alice")[0].text.rfind("Subject: one", 0), 0u);
  const std::string t = transcript();
  EXPECT_EQ(t.find("wonderland"), std::string::npos) << t;
  EXPECT_EQ(t.find(md5Hex(stamp + "wonderland")), std::string::npos);
  EXPECT_NE(t.find("quit deleted=1"), std::string::npos);
}

TEST_F(MailPeerTest, SmtpSessionDeliversToPopMailboxes) {
  start();
  {
    Client c(smtp());
    EXPECT_EQ(c.line().rfind("220 ", 0), 0u);
    EXPECT_EQ(c.ask("MAIL FROM:<x@y>").rfind("503", 0), 0u) << "no greeting yet";
    EXPECT_EQ(c.ask("EHLO console.tzvm.test"), "250-smtp.tzvm.test greets console.tzvm.test");
    EXPECT_EQ(c.line(), "250-AUTH CRAM-MD5");
    EXPECT_EQ(c.line(), "250 HELP");
    // RFC 2195: the challenge in Base64, the answer the user, a space and the keyed digest.
    const std::string challengeLine = c.ask("AUTH CRAM-MD5");
    ASSERT_EQ(challengeLine.rfind("334 ", 0), 0u);
    const std::string challenge = unb64(challengeLine.substr(4));
    EXPECT_EQ(challenge.front(), '<');
    EXPECT_EQ(c.ask(b64("alice " + hmacMd5Hex("wonderland", challenge))), "235 authenticated");
    EXPECT_EQ(c.ask("DATA").rfind("503", 0), 0u) << "no envelope";
    EXPECT_EQ(c.ask("MAIL FROM: alice@tzvm.test"), "250 OK") << "the platform's form: no angle brackets";
    EXPECT_EQ(c.ask("RCPT TO: nobody@tzvm.test").rfind("550", 0), 0u);
    EXPECT_EQ(c.ask("RCPT TO:<bob@tzvm.test>"), "250 OK");
    EXPECT_EQ(c.ask("RCPT TO: alice@elsewhere.test"), "250 OK") << "the local part names the mailbox";
    EXPECT_EQ(c.ask("DATA").rfind("354", 0), 0u);
    c.send("Subject: hi\r\n\r\n..a stuffed line\r\nplain\r\n.\r\n");
    EXPECT_EQ(c.line().rfind("250 OK queued as ", 0), 0u);
    EXPECT_EQ(c.ask("QUIT").rfind("221", 0), 0u);
  }
  for (const char* box : {"bob", "alice"}) {
    const auto m = set->mail()->mailbox(box);
    ASSERT_FALSE(m.empty()) << box;
    EXPECT_EQ(m.back().text, "Subject: hi\r\n\r\n.a stuffed line\r\nplain\r\n");
  }
  EXPECT_EQ(set->mail()->mailbox("bob")[0].uid, set->mail()->mailbox("alice")[2].uid) << "one message, two mailboxes";
  const std::string t = transcript();
  EXPECT_EQ(t.find("wonderland"), std::string::npos);
  EXPECT_NE(t.find("auth cram-md5 user=\"alice\" 235"), std::string::npos) << t;
}

TEST_F(MailPeerTest, AuthenticationAndTheOriginToken) {
  start();
  Client c(smtp());
  c.line();
  EXPECT_EQ(c.ask("HELO console.tzvm.test@00112233445566778899aa").rfind("550", 0), 0u) << "no such origin";
  EXPECT_EQ(c.ask("HELO console.tzvm.test@xyz").rfind("550", 0), 0u);
  EXPECT_EQ(c.ask("HELO console.tzvm.test"), "250 smtp.tzvm.test");
  EXPECT_EQ(c.ask("AUTH CRAM-MD5").rfind("503", 0), 0u) << "AUTH after EHLO only";
  c.ask("EHLO console.tzvm.test");
  c.line();
  c.line();
  EXPECT_EQ(c.ask("AUTH PLAIN").rfind("504", 0), 0u);
  c.ask("AUTH CRAM-MD5");
  EXPECT_EQ(c.ask(b64("bob " + hmacMd5Hex("builder", "x"))).rfind("535", 0), 0u) << "bob takes no CRAM-MD5";
  c.ask("AUTH CRAM-MD5");
  EXPECT_EQ(c.ask("*").rfind("501", 0), 0u);
  // A token that checks out names a port: with no platform session on that port, refused.
  const u8 six[6] = {1, 2, 3, 4, 0x39, 0x30};
  const u32 crc = peers::mailCrc24(six, 6);
  const u32 address = 0x04030201u, port = 0x3039u, k1 = 0, k2 = 0;
  const u32 words[3] = {address ^ crc ^ k1, port ^ address ^ k2, crc};
  std::string token;
  for (int i = 0; i < 11; ++i) token += hex(reinterpret_cast<const unsigned char*>(words) + i, 1);
  peers::MailOrigin o;
  ASSERT_TRUE(peers::decodeMailOrigin(token, k1, k2, &o));
  EXPECT_EQ(o.address, address);
  EXPECT_EQ(o.port, port);
  EXPECT_EQ(c.ask("EHLO console.tzvm.test@" + token).rfind("550", 0), 0u);
  token[0] = token[0] == 'a' ? 'b' : 'a';
  EXPECT_FALSE(peers::decodeMailOrigin(token, k1, k2, &o)) << "one digit off";
}

TEST_F(MailPeerTest, FaultsShapeTheAnswers) {
  start({"mail:stat:close-after:4", "mail:list:long-line", "mail:noop:code:421", "mail:rset:silent",
         "mail:ehlo:ehlo-refused", "mail:uidl:byte-at-a-time"});
  {
    Client c(pop());
    c.line();
    c.ask("USER bob");
    c.ask("PASS builder");
    EXPECT_EQ(c.ask("NOOP"), "-ERR fault 421");
    EXPECT_EQ(c.ask("LIST").size(), 4u + 600 + std::string("listing follows").size());
    c.listing();
    c.send("UIDL\r\n");
    EXPECT_EQ(c.line(), "+OK listing follows");
    EXPECT_EQ(c.line(), ".");
    c.send("RSET\r\n");
    c.send("STAT\r\n");
    EXPECT_EQ(c.line(), "<closed>") << "silent from RSET on";
  }
  {
    Client c(pop());
    c.line();
    c.ask("USER bob");
    c.ask("PASS builder");
    c.send("STAT\r\n");
    EXPECT_EQ(c.line(), "<closed>") << "four bytes, then the close";
    EXPECT_EQ(c.pending, "+OK ");
  }
  Client s(smtp());
  s.line();
  EXPECT_EQ(s.ask("EHLO console.tzvm.test").rfind("502", 0), 0u);
  EXPECT_EQ(s.ask("HELO console.tzvm.test"), "250 smtp.tzvm.test");
}

TEST_F(MailPeerTest, FaultsAndRecordsThatDoNotApply) {
  std::string error;
  for (const char* bad : {"mail:any:code:250", "mail:any:code:-1", "mail:retr:close-after:-3"})
    EXPECT_FALSE(peers::parseFault(bad, &error)) << bad;
  struct Case {
    const char* fault;
    const char* problem;
  };
  for (const Case c : {Case{"mail:retr:ehlo-refused", "ehlo-refused applies to ehlo only"},
                       Case{"mail:list:long-uidl", "long-uidl applies to uidl only"},
                       Case{"mail:login:drop", "the mail peer has no command login"},
                       Case{"mail:any:wrong-key", "wrong-key is not a mail fault"}}) {
    auto f = peers::parseFault(c.fault, &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(peers::mailFaultProblem(*f), c.problem);
  }
  EXPECT_FALSE(peers::parsePeersOptions({"--accounts", "a", "--fault", "mail:retr:ehlo-refused"}, &error));
  EXPECT_FALSE(peers::parsePeersOptions({"--accounts", "a", "--fault", "lobby:login:byte-at-a-time"}, &error));
  EXPECT_FALSE(peers::parsePeersOptions({"--accounts", "a", "--mail-origin", "12"}, &error));
  auto o = peers::parsePeersOptions({"--accounts", "a", "--mail-origin", "0x10:20"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->hasMailOrigin);
  EXPECT_EQ(o->mailOriginK1, 16u);
  EXPECT_EQ(o->mailOriginK2, 20u);
  EXPECT_EQ(o->servers.count("mail"), 1u) << "served by default, as ./run.sh starts it";
  EXPECT_EQ(o->servers.at("pop"), 54110);

  struct Text {
    const char* text;
    const char* error;
  };
  for (const Text t : {Text{"mailbox a b\nmailbox a c\n", "accounts line 2: mailbox a twice"},
                       Text{"mailbox-message a f\n", "accounts line 1: mailbox-message for mailbox a, which comes before no mailbox record"},
                       Text{"mailbox a b pop\n", "accounts line 1: mailbox takes apop and cram after its password, not \"pop\""},
                       Text{"mail-origin 1 2\nmail-origin 1 2\n", "accounts line 2: mail-origin twice"},
                       Text{"mailbox a\n", "accounts line 1: expected a mailbox password"}}) {
    EXPECT_FALSE(peers::parseAccounts(t.text, &error));
    EXPECT_EQ(error, t.error);
  }
  auto a = peers::parseAccounts("mail-origin 0x1 2\nmailbox a b cram\nmailbox-message a one.eml\n", &error);
  ASSERT_TRUE(a) << error;
  EXPECT_TRUE(a->mailbox("a")->cram);
  EXPECT_FALSE(a->mailbox("a")->apop);
  EXPECT_EQ(a->mailOriginK1, 1u);

  // A message file that is not there stops the start.
  accounts.mailboxes[1].files = {"missing.eml"};
  auto parsed = peers::parseAccounts(datapack::accountsText(accounts), &error);
  ASSERT_TRUE(parsed);
  peers::PeersOptions po;
  po.servers = {{"pop", 0}};
  po.mailDirectory = dir.string();
  EXPECT_FALSE(peers::PeerSet::start(po, *parsed, &error));
  EXPECT_NE(error.find("missing.eml"), std::string::npos) << error;
}

TEST_F(MailPeerTest, BannerNamesBothServers) {
  start();
  const auto b = set->banner();
  EXPECT_EQ(b[0].rfind("listening mail 127.0.0.1:", 0), 0u);
  EXPECT_EQ(b[1].rfind("listening pop 127.0.0.1:", 0), 0u);
}

}  // namespace mailpeertest
