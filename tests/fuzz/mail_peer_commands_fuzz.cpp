// The mail peer's reading of what clients send (peers/mail/mail_peer.cpp): command lines of
// POP3 and SMTP in any pieces, the log-ins (USER and PASS, APOP, AUTH CRAM-MD5), the envelope
// and message data, on two connections of no socket to one store, so that what SMTP delivers
// is what POP3 lists and sends. Input: items until it ends or 256 have gone, each a byte (bit
// 0: the SMTP connection, else POP3; bits 1-7: how many bytes, 0 reading as 1) and the bytes.
// Whatever arrives: every answer is whole lines of CR LF, SMTP's none longer than 1,000 bytes
// and POP3's none longer than a line of message data (65,536 bytes and the dot-stuffing's dot),
// the password is never in an answer (unless the client sent its text: answers echo a domain),
// and no delivered message is larger than the 4 MiB bound.
#include <string>
#include <vector>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"
#include "peers/mail/mail_peer.h"
#include "tests/fuzz/fuzz.h"

namespace {

// `echoed`: the client sent the password's text itself (the greeting echoes a domain).
void checkAnswers(const std::vector<u8>& out, std::size_t longest, const char* server, bool echoed) {
  const std::string text(out.begin(), out.end());
  if (!echoed && text.find("wonderland") != std::string::npos) fuzz::fail("the %s server sent the password", server);
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
    fuzz::fail("the %s server sent a line without its CR LF", server);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::size_t length = (end == std::string::npos ? text.size() : end + 2) - at;
    if (length > longest) fuzz::fail("the %s server sent a line of %zu bytes", server, length);
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const peers::Accounts accounts = [] {
    std::string error;
    auto a = peers::parseAccounts("mailbox alice wonderland apop cram\nmailbox bob builder\n", &error);
    if (!a) fuzz::fail("the accounts: %s", error.c_str());
    return *a;
  }();
  fuzz::Input in(data, size);
  peers::PeerHost host;  // not started: the target calls the peer itself
  std::string error;
  auto peer = peers::MailPeer::make(host, accounts, {}, {}, &error);
  if (!peer) fuzz::fail("the mail peer: %s", error.c_str());
  peers::Connection pop(1), smtp(2);
  peer->pop()->onOpen(pop);
  peer->smtp()->onOpen(smtp);
  std::string fed[2];  // what each connection was given
  for (int items = 0; !in.empty() && items < 256; ++items) {
    const u8 head = in.byte();
    const bool isSmtp = head & 1;
    peers::Connection& c = isSmtp ? smtp : pop;
    const auto bytes = in.bytes(head >> 1 ? head >> 1 : 1);
    if (c.closing()) continue;
    fed[isSmtp].append(bytes.begin(), bytes.end());
    const std::size_t before = c.queued().size();
    (isSmtp ? peer->smtp() : peer->pop())->onData(c, bytes.data(), bytes.size());
    if (c.queued().size() < before) fuzz::fail("what was queued shrank");
  }
  const bool echoed = fed[0].find("wonderland") != std::string::npos || fed[1].find("wonderland") != std::string::npos;
  checkAnswers(pop.queued(), 65536 + 3, "POP3", echoed);
  checkAnswers(smtp.queued(), 1000, "SMTP", echoed);
  for (const char* user : {"alice", "bob"})
    for (const auto& m : peer->mailbox(user))
      if (m.text.size() > (4u << 20) + 2) fuzz::fail("a message of %zu bytes was delivered", m.text.size());
  peer->pop()->onClose(pop);
  peer->smtp()->onClose(smtp);
  return 0;
}
