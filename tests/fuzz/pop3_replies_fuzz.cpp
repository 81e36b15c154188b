// What the POP3 client makes of a server's bytes (main/platform/mail/pop.cpp): a whole session
// (greeting, log-in, STAT, LIST, UIDL, RETR with its continuation, TOP, DELE, QUIT) against a
// scripted server on a connection of no socket (tests/fuzz/mail_wire.h). Input: a flag byte
// (bit 0: APOP, else USER and PASS; bits 1-3: the LIST and UIDL arrays' capacity, 0-7; bits
// 4-5: the RETR buffer's size, 1, 7, 600 or 16,384 bytes), then the server's bytes as the wire
// takes them. Whatever arrives: every Check ends with a result of its contract, counts stay
// within the arrays, lengths within the buffers (host buffers of their exact size, so the
// sanitizer sees a write past them), identifiers end inside their fields, and the password
// never goes out in the clear with APOP.
#include <cstring>
#include <functional>
#include <vector>

#include "main/platform/mail/mail.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/mail_wire.h"

namespace {

constexpr const char* kPassword = "wonderland";
using fuzz::MailWire;

void expectResult(const char* what, int r, std::initializer_list<int> positives) {
  if (r <= 0) return;
  for (int p : positives)
    if (r == p) return;
  fuzz::fail("%s answered %d", what, r);
}

// The session after the greeting; false once a step failed (the session is then ended).
bool session(int d, u8 flags) {
  const int capacity = (flags >> 1) & 7;
  static constexpr int kBufferSizes[4] = {1, 7, 600, 16384};
  const int bufferSize = kBufferSizes[(flags >> 4) & 3];

  if (kvMailPOPAuth(d) < 0) return false;
  int r = MailWire::poll([&] { return kvMailPOPAuthCheck(d); });
  expectResult("the log-in", r, {1});
  if (r != 1) return false;

  s32 count = -7, size = -7;
  if (kvMailPOPMailNumberInBox(d, &count, &size) < 0) return false;
  r = MailWire::poll([&] { return kvMailPOPMailNumberInBoxCheck(d); });
  expectResult("STAT", r, {1});
  if (r != 1) return false;

  std::vector<kvMailListRecord> list(static_cast<std::size_t>(capacity ? capacity : 1));
  if (kvMailPOPGetList(d, capacity ? list.data() : nullptr, capacity) < 0) return false;
  s32 n = -7;
  r = MailWire::poll([&] { return kvMailPOPGetListCheck(d, &n); });
  expectResult("LIST", r, {1});
  if (r != 1) return false;
  if (n < 0 || n > capacity) fuzz::fail("LIST stored %d records in an array of %d", n, capacity);

  std::vector<kvMailUidlRecord> uidl(static_cast<std::size_t>(capacity ? capacity : 1));
  if (kvMailPOPGetUIDL(d, capacity ? uidl.data() : nullptr, capacity) < 0) return false;
  r = MailWire::poll([&] { return kvMailPOPGetUIDLCheck(d, &n); });
  expectResult("UIDL", r, {1});
  if (r != 1) return false;
  if (n < 0 || n > capacity) fuzz::fail("UIDL stored %d records in an array of %d", n, capacity);
  for (int i = 0; i < n; ++i)
    if (!std::memchr(uidl[static_cast<std::size_t>(i)].uid, 0, sizeof uidl[0].uid)) fuzz::fail("identifier %d is not terminated", i);

  // RETR, the buffer given again while it fills (a dozen rounds at most).
  if (kvMailPOPReceiveMail(d, 1) < 0) return false;
  for (int round = 0; round < 12; ++round) {
    std::vector<u8> buffer(static_cast<std::size_t>(bufferSize));
    kvMailPOPReceiveMailDATA(d, buffer.data(), bufferSize);
    s32 length = -7;
    r = MailWire::poll([&] { return kvMailPOPReceiveMailCheck(d, &length); });
    expectResult("RETR", r, {1, 2});
    if (r <= 0) return false;
    if (length < 0 || length > bufferSize) fuzz::fail("RETR delivered %d bytes into %d", length, bufferSize);
    if (r == 1) break;
  }

  std::vector<u8> head(600);
  if (kvMailPOPReceiveTOP(d, 1, 2) < 0) return false;
  kvMailPOPReceiveTOPDATA(d, head.data(), static_cast<int>(head.size()));
  s32 length = -7;
  r = MailWire::poll([&] { return kvMailPOPReceiveTOPCheck(d, &length); });
  expectResult("TOP", r, {1, 2});
  if (r <= 0) return false;
  if (length < 0 || length > static_cast<s32>(head.size())) fuzz::fail("TOP delivered %d bytes into 600", length);

  if (kvMailPOPDeleteMail(d, 1) < 0) return false;
  r = MailWire::poll([&] { return kvMailPOPDeleteMailCheck(d); });
  expectResult("DELE", r, {1});
  if (r != 1) return false;

  if (kvMailPOPClose(d) < 0) return false;
  r = MailWire::poll([&] { return kvMailPOPCloseCheck(d); });
  expectResult("QUIT", r, {1});
  return r == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  fuzz::MailWire wire(in);
  wire.run(kPassword, [&] {
    kvMailSetAuthMode(flags & 1);
    const int d = kvMailPOPConnect();
    if (d < 0) fuzz::fail("the connect answered %d", d);
    const int r = MailWire::poll([&] { return kvMailPOPConnectCheck(d); });
    expectResult("the greeting", r, {1});
    // A session that ended on an error has let its descriptor go; one still waiting is ended
    // here.
    if (!(r == 1 && session(d, flags))) kvMailPOPAbort(d);
  });
  if ((flags & 1) && wire.sent().find(kPassword) != std::string::npos) fuzz::fail("the password went out with APOP");
  return 0;
}
