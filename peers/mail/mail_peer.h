// The mail peer: a POP3 server (RFC 1939: USER and PASS, APOP, STAT, LIST, UIDL, RETR, TOP,
// DELE, RSET, NOOP, QUIT) and an SMTP server (RFC 5321: EHLO with AUTH CRAM-MD5 of RFC 2195,
// HELO, MAIL, RCPT, DATA, RSET, NOOP, QUIT) over one store of mailboxes: what SMTP delivers
// lands in the recipients' POP mailboxes. HELO and EHLO arguments that carry the platform's
// origin token are checked against the platform connection the client holds. See docs/peers.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"

namespace peers {

struct MailMessage {
  std::string uid;   // the UIDL identifier
  std::string text;  // the message, CR LF line ends, not dot-stuffed
};

struct MailPeerOptions {
  // Where the message files of mailbox-message records are found when they are relative.
  std::string directory;
  // The origin token's constants (tzvm_peers --mail-origin); without them the accounts file's
  // mail-origin record, else 0 and 0.
  bool hasOrigin = false;
  std::uint32_t originK1 = 0, originK2 = 0;
};

// The fault kinds: the commands of both servers in lower case ("user", "pass", "apop", "stat",
// "list", "uidl", "retr", "top", "dele", "rset", "noop", "quit", "ehlo", "helo", "auth",
// "mail", "rcpt", "data"), "greeting" for both servers' greetings and "message" for the reply
// to a message's data; "any" for all. Why a parsed fault cannot apply, or empty.
std::string mailFaultProblem(const Fault& f);

// The origin token of a HELO argument ("DOMAIN@" and 22 hexadecimal digits): the address and
// port it names when its CRC-24 checks under the constants.
struct MailOrigin {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};
bool decodeMailOrigin(const std::string& hex, std::uint32_t k1, std::uint32_t k2, MailOrigin* out);
std::uint32_t mailCrc24(const std::uint8_t* bytes, std::size_t n);

class MailPeer {
 public:
  // Reads the mailboxes' message files; nothing and `error` when one cannot be read.
  static std::unique_ptr<MailPeer> make(PeerHost& host, const Accounts& accounts, std::vector<Fault> faults,
                                        const MailPeerOptions& options, std::string* error);
  ~MailPeer();

  StreamService* pop();
  StreamService* smtp();
  // A mailbox as it stands now (any thread); empty for one that does not exist.
  std::vector<MailMessage> mailbox(const std::string& user) const;

  struct Impl;

 private:
  MailPeer() = default;
  std::unique_ptr<Impl> impl_;
};

}  // namespace peers
