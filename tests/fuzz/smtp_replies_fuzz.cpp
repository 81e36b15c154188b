// What the SMTP client makes of a server's bytes (main/platform/mail/smtp.cpp): a whole session
// (greeting, EHLO or HELO, AUTH CRAM-MD5, MAIL, RCPT for three recipients, DATA, the message in
// parts, the final reply, QUIT) against a scripted server on a connection of no socket
// (tests/fuzz/mail_wire.h). Input: a flag byte (bit 0: AUTH CRAM-MD5; bit 1: the platform-mail
// flag, so the HELO argument carries the origin token; bit 2: a message of 40,000 bytes, else a
// short one; bit 3: QUIT without reading the final reply), then the server's bytes as the wire
// takes them. Whatever arrives: every Check ends with a result of its contract, the data sent
// is never more than the message, no command line goes out longer than the command area, and
// neither the password nor a CRAM-MD5 answer carries it in the clear.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/platform/mail/mail.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/mail_wire.h"

namespace {

constexpr const char* kPassword = "wonderland";
using fuzz::MailWire;

void expectResult(const char* what, int r, int positive) {
  if (r > 0 && r != positive) fuzz::fail("%s answered %d", what, r);
}

bool session(int d, u8 flags) {
  char recipients[] = "bob@tzvm.test,carol@tzvm.test;\r\ndave@tzvm.test";
  std::string message = "Subject: fuzz\r\n\r\n";
  message.resize((flags & 4) ? 40000 : 40, 'x');
  if (kvMailSMTPSendMail(d, recipients) < 0) return false;
  if (kvMailSMTPSendMailData(d, message.data(), static_cast<int>(message.size()), 0) < 0) return false;
  const int sent = MailWire::poll([&] { return kvMailSMTPSendMailCheck(d); });
  if (sent <= 0) return false;
  if (sent > static_cast<int>(message.size())) fuzz::fail("%d data bytes sent of %zu", sent, message.size());
  if (!(flags & 8)) {
    if (kvMailSMTPSendMailTerm(d) < 0) return false;
    const int r = MailWire::poll([&] { return kvMailSMTPSendMailTermCheck(d); });
    expectResult("the final reply", r, 1);
    if (r != 1) return false;
  }
  if (kvMailSMTPClose(d) < 0) return false;
  const int r = MailWire::poll([&] { return kvMailSMTPCloseCheck(d); });
  expectResult("QUIT", r, 1);
  return r == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  fuzz::MailWire wire(in);
  wire.run(kPassword, [&] {
    kvMailSetSMTPAuthMode((flags & 1) ? 2 : 0);
    kvMailSetOBLFlag((flags >> 1) & 1);
    const int d = kvMailSMTPConnect();
    if (d < 0) fuzz::fail("the connect answered %d", d);
    const int r = MailWire::poll([&] { return kvMailSMTPConnectCheck(d); });
    expectResult("the introduction", r, 1);
    if (!(r == 1 && session(d, flags))) kvMailSMTPAbort(d);
  });
  const std::string sent = wire.sent();
  if (sent.find(kPassword) != std::string::npos) fuzz::fail("the password went out in the clear");
  // Every command line fits the 516-byte command area with its CR LF; the message's data,
  // which follows DATA, is not a command.
  const std::size_t dataAt = sent.find("DATA\r\n");
  const std::string commands = sent.substr(0, dataAt);
  for (std::size_t at = 0; at < commands.size();) {
    const std::size_t end = commands.find("\r\n", at);
    const std::size_t length = (end == std::string::npos ? commands.size() : end + 2) - at;
    if (length > 516) fuzz::fail("a command line of %zu bytes went out", length);
    at += length;
  }
  return 0;
}
