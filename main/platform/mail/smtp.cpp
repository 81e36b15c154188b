// The SMTP client (RFC 5321 with AUTH CRAM-MD5 of RFC 2195): the protocol layer's commands and
// readers, the HELO argument with the platform origin token, and the session layer's connect
// and introduction, envelope, data, final reply and close (docs/mail.md).
#include <cstdlib>
#include <cstring>

#include "console/ee/ee.h"
#include "console/launcher/launcher.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail_internal.h"

namespace mailsmtp {

constexpr int kCommandArea = 516;
constexpr int kEhloReceive = 1024;
constexpr int kPartMax = 16384;
constexpr char kDataTerm[] = "\r\n.\r\n";

// "2" and "3" positive (1), "4" and "5" negative (2), anything else malformed.
int replyClass(char first) {
  if (first == '2' || first == '3') return 1;
  if (first == '4' || first == '5') return 2;
  return KV_MAIL_ERR_SMTP_REPLY;
}

int started(int r) { return __kvMailStarted(r); }
int again(int d, int sent) { return __kvMailAgain(d, sent); }

// A 32-bit developer setting: decimal or 0x hexadecimal; 0 without it or when it is no number.
u32 setting32(const char* name) {
  const auto& settings = console::launcher::options().settings;
  auto it = settings.find(name);
  if (it == settings.end() || it->second.empty()) return 0;
  const char* text = it->second.c_str();
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 0);
  if (!end || *end != 0 || v > 0xFFFFFFFFull || text[0] == '-') return 0;
  return static_cast<u32>(v);
}

bool isSeparator(char ch) { return ch == 0 || ch == '\n' || ch == '\r' || ch == ',' || ch == ';'; }

// The next recipient of the list, its separator cut to NUL in place; null when it is used up.
char* takeRecipient(kvMailDescriptor& s) {
  char* p = static_cast<char*>(s.out1);
  char* end = p + (s.size > 0 ? s.size : 0);
  while (p < end && isSeparator(*p)) ++p;
  char* found = nullptr;
  if (p < end) {
    found = p;
    while (p < end && !isSeparator(*p)) ++p;
    if (p < end) *p++ = 0;
  }
  s.size -= static_cast<s32>(p - static_cast<char*>(s.out1));
  s.out1 = p;
  return found;
}

kvMailDescriptor* session(int d) { return __kvMailSession(d); }

void copyLine(const char* text, int length, char* out, int size) {
  const int k = length < size - 1 ? length : size - 1;
  std::memcpy(out, text, static_cast<std::size_t>(k > 0 ? k : 0));
  out[k > 0 ? k : 0] = 0;
}

int singleLine(int d, kvMailDescriptor& s) { return __kvMailSingleLine(d, s, kvMailSmtpCmdRcvResultSingleLineCheck); }

// The EHLO reply, read with the multi-line reader into the work buffer.
int multiLine(int d, kvMailDescriptor& s) {
  kvMailConnection* c = s.connection;
  if (s.phase == 0) {
    const int r = __kvMailSendPhase(d, s, KV_MAIL_ERR_RESEND_TIMEOUT);
    if (r != 1) return r;
    kvMailSmtpCmdRcvResultMultiLineInit(c);
  }
  if (s.phase == 1) {
    const int r = kvMailSmtpCmdRcvResultMultiLine(c, s.workBuffer, kEhloReceive);
    if (r <= 0) return r;
    s.phase = 2;
  }
  int length = 0;
  const int r = __kvMailAfterRead(d, s, kvMailSmtpCmdRcvResultMultiLineCheck(c, &length), 1);
  if (r == 2) {
    s.phase = 1;  // not yet the last line
    return 0;
  }
  if (r != 1) return r;
  copyLine(c->receive, c->count - 2, s.replyLine, sizeof s.replyLine);
  return replyClass(c->receive[0]);
}

int sendEhlo(kvMailConnection* c, bool ehlo) {
  char argument[512];
  kvMailSmtpHeloArgument(argument);
  return ehlo ? kvMailSmtpCmdSndEHLO(c, argument) : kvMailSmtpCmdSndHELO(c, argument);
}

// The CRAM-MD5 answer to the challenge in the reply line ("334 " and Base64), sent as a line.
int sendCramAnswer(kvMailDescriptor& s) {
  const char* p = std::strchr(s.replyLine, ' ');
  p = p ? p + 1 : s.replyLine + std::strlen(s.replyLine);
  while (*p == ' ') ++p;
  const int length = static_cast<int>(std::strlen(p));
  char buffer[512];
  // The decoder writes up to three bytes a group of four letters and a NUL.
  if ((length + 3) / 4 * 3 + 1 > static_cast<int>(sizeof buffer)) return KV_MAIL_ERR_SMTP_NEGATIVE;
  std::memset(buffer, 0, sizeof buffer);
  kvCrmBase64Decode(p, buffer, length);
  int r = kvCram_MD5(buffer, Mail.password, Mail.user, buffer) < 0 ? KV_MAIL_ERR_COMMAND_SIZE : 0;
  if (r == 0) r = kvMailSmtpCmdSnd(s.connection, buffer, static_cast<int>(std::strlen(buffer)));
  __kvMailWipe(buffer, sizeof buffer);
  return started(r);
}

// One part of the message data, at most 16384 bytes, from the work buffer.
int sendPart(kvMailDescriptor& s) {
  const int n = s.delivered < kPartMax ? s.delivered : kPartMax;
  std::memcpy(s.workBuffer, s.out2, static_cast<std::size_t>(n));
  const int more = n == s.delivered ? s.moreData : 1;
  const int r = kvMailSmtpDATASend(s.connection, s.workBuffer, n, more);
  s.step = 36;
  s.phase = 0;
  return started(r);
}

// The received text holds more than one whole line: the last of them is QUIT's reply.
int lastLine(const kvMailConnection* c, int* start) {
  int lines = 0;
  for (int i = 0; i + 1 < c->count; ++i)
    if (c->receive[i] == '\r' && c->receive[i + 1] == '\n') {
      ++lines;
      if (i + 2 < c->count) *start = i + 2;
    }
  return lines;
}

}  // namespace mailsmtp

// ---- the protocol layer ----------------------------------------------------------------------

int kvMailSmtpCmdSndAUTH(kvMailConnection* c, const char* mechanism) { return __kvMailSendCommand(c, "AUTH ", mechanism); }
int kvMailSmtpCmdSndHELO(kvMailConnection* c, const char* argument) { return __kvMailSendCommand(c, "HELO ", argument); }
int kvMailSmtpCmdSndEHLO(kvMailConnection* c, const char* argument) { return __kvMailSendCommand(c, "EHLO ", argument); }
int kvMailSmtpCmdSndMAILFrom(kvMailConnection* c, const char* address) {
  return __kvMailSendCommand(c, "MAIL FROM: ", address);
}
int kvMailSmtpCmdSndRCPTTo(kvMailConnection* c, const char* recipient) {
  return __kvMailSendCommand(c, "RCPT TO: ", recipient);
}
int kvMailSmtpCmdSndDATA(kvMailConnection* c) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->multiLine = 0;
  return __kvMailSendCommand(c, "DATA", nullptr);
}
int kvMailSmtpCmdSndRSET(kvMailConnection* c) { return __kvMailSendCommand(c, "RSET", nullptr); }
int kvMailSmtpCmdSndNOOP(kvMailConnection* c) { return __kvMailSendCommand(c, "NOOP", nullptr); }
int kvMailSmtpCmdSndQUIT(kvMailConnection* c) { return __kvMailSendCommand(c, "QUIT", nullptr); }
int kvMailSmtpCmdSnd(kvMailConnection* c, const char* text, int length) { return __kvMailSendRaw(c, text, length); }
int kvMailSmtpCmdSndCheck(kvMailConnection* c) { return __kvMailSendCheck(c); }

int kvMailSmtpInit(kvMailConnection* c, char* result, int size) { return __kvMailLineStart(c, result, size); }

int kvMailSmtpInitCheck(kvMailConnection* c) {
  const int r = __kvMailLineProgress(c, KV_MAIL_ERR_SMTP_REPLY);
  if (r != 1) return r;
  const int k = mailsmtp::replyClass(c->receive[0]);
  return k == 2 ? KV_MAIL_ERR_SMTP_GREETING : k;
}

int kvMailSmtpCmdRcvResultSingleLine(kvMailConnection* c, char* result, int size) {
  return __kvMailLineStart(c, result, size);
}

int kvMailSmtpCmdRcvResultSingleLineCheck(kvMailConnection* c, int* length) {
  const int r = __kvMailLineProgress(c, KV_MAIL_ERR_SMTP_REPLY);
  if (r != 1) return r;
  if (length) *length = c->count;
  return mailsmtp::replyClass(c->receive[0]);
}

int kvMailSmtpCmdRcvResultMultiLineInit(kvMailConnection* c) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->count = 0;
  std::memset(c->terminator, 0, sizeof c->terminator);
  c->terminatorLength = 0;
  return 0;
}

int kvMailSmtpCmdRcvResultMultiLine(kvMailConnection* c, void* buffer, int size) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->dataBuffer = buffer;
  return kvMailBaseRecv(c, buffer, size);
}

// The reply's last, possibly unfinished line is kept in the command area (count its length);
// the reply is complete once that line is whole and has a space after its code.
int kvMailSmtpCmdRcvResultMultiLineCheck(kvMailConnection* c, int* length) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  const int n = __kvMailRecvCheck(c);
  if (n <= 0) return n;
  if (length) *length = n;
  const char* data = static_cast<const char*>(c->dataBuffer);
  char* kept = c->command;
  int& k = c->count;
  // The last CR LF of the new data whose LF is not the data's last byte.
  int after = -1;
  for (int i = n - 3; i >= 0; --i)
    if (data[i] == '\r' && data[i + 1] == '\n') {
      after = i + 2;
      break;
    }
  auto replace = [&](const char* from, int m) {
    if (m > mailsmtp::kCommandArea) return false;
    std::memmove(kept, from, static_cast<std::size_t>(m));
    k = m;
    return true;
  };
  bool fits = true;
  if (after >= 0) {
    fits = replace(data + after, n - after);
  } else if (k > 0 && kept[k - 1] == '\r' && data[0] == '\n') {
    if (n == 1) {
      fits = k + 1 <= mailsmtp::kCommandArea;
      if (fits) kept[k++] = '\n';
    } else {
      fits = replace(data + 1, n - 1);
    }
  } else if (k >= 2 && kept[k - 2] == '\r' && kept[k - 1] == '\n') {
    fits = replace(data, n);
  } else {
    fits = k + n <= mailsmtp::kCommandArea;
    if (fits) {
      std::memcpy(kept + k, data, static_cast<std::size_t>(n));
      k += n;
    }
  }
  if (!fits) return KV_MAIL_ERR_SMTP_REPLY;  // a reply line longer than the command area
  if (k >= 6 && kept[k - 2] == '\r' && kept[k - 1] == '\n' && kept[3] == ' ') {
    std::memcpy(c->receive, kept, static_cast<std::size_t>(k < 512 ? k : 512));
    if (k > 512) return KV_MAIL_ERR_SMTP_REPLY;
    return 1;
  }
  return 2;
}

int kvMailSmtpDATASend(kvMailConnection* c, const void* data, int length, int more) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  if (more == 0 && c->multiLine == -1) return kvMailBaseSend(c, c->command, 5);  // the end line again
  if (!data || length < 1) return KV_MAIL_ERR_NO_BUFFER;
  c->multiLine = more ? 1 : 0;
  c->argument = length;
  c->count = 0;
  c->dataBuffer = const_cast<void*>(data);
  return kvMailBaseSend(c, data, length);
}

// A part goes out whole (the socket layer may take it in pieces); after the last part the end
// line follows, and the part's count is answered once that has gone too.
int kvMailSmtpDATASendCheck(kvMailConnection* c) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = __kvMailSendCheck(c);
  if (r < 1) return r;
  if (c->multiLine == -1) return c->count;
  c->count += r;
  if (c->count < c->argument) {
    const int s = kvMailBaseSend(c, static_cast<const u8*>(c->dataBuffer) + c->count, c->argument - c->count);
    return s < 0 ? s : 0;
  }
  if (c->multiLine == 1) return c->count;
  std::memcpy(c->command, mailsmtp::kDataTerm, 5);
  c->multiLine = -1;
  const int s = kvMailBaseSend(c, c->command, 5);
  return s < 0 ? s : 0;
}

void kvMailSmtpHeloArgument(char* out) {
  std::memset(out, 0, 512);
  if (!Mail.oblFlag) {
    kvSprintf(out, 512, "%s", Mail.domain);
    return;
  }
  // The origin token: the console's own address and port under the CRC-24 and two constants.
  u8 record[20];
  __kvOblGetMyIpAddr(record);
  const u8 six[6] = {record[4], record[5], record[6], record[7], record[2], record[3]};
  const u32 crc = kvDECAACRC24CheckSum(six, 6);
  const u32 address = static_cast<u32>(record[4]) | static_cast<u32>(record[5]) << 8 |
                      static_cast<u32>(record[6]) << 16 | static_cast<u32>(record[7]) << 24;
  const u32 port = static_cast<u32>(record[2]) | static_cast<u32>(record[3]) << 8;
  const u32 words[3] = {address ^ crc ^ mailsmtp::setting32("mail-origin-k1"), port ^ address ^ mailsmtp::setting32("mail-origin-k2"), crc};
  u8 token[12];
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 4; ++b) token[4 * i + b] = static_cast<u8>(words[i] >> (8 * b));
  int at = kvSprintf(out, 512, "%s@", Mail.domain);
  for (int i = 0; i < 11 && at + 2 < 512; ++i) at += kvSprintf(out + at, 512 - at, "%02x", token[i]);
}

// ---- the session layer -------------------------------------------------------------------------

int __kvMailSMTPConnect() { return __kvMailOpenSession(Mail.smtpServer, 20); }

int __kvMailSMTPConnectCheck(int d) {
  kvMailDescriptor* sp = mailsmtp::session(d);
  if (!sp) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailDescriptor& s = *sp;
  kvMailConnection* c = s.connection;
  switch (s.step) {
    case 20: {
      if (s.phase == 0) {
        const int r = kvMailBaseConnectCheck(c);
        if (r <= 0) return r;
        kvMailresetTimer(d);
        s.phase = 10001;
      }
      if (s.phase == 10001) {
        const int r = kvMailSmtpInit(c, s.replyLine, sizeof s.replyLine);
        if (r <= 0) return r;
        s.phase = 2;
      }
      const int r = __kvMailAfterRead(d, s, kvMailSmtpInitCheck(c), 10001);
      if (r != 1) return r;
      kvMailresetTimer(d);
      s.step = 10004;
      [[fallthrough]];
    }
    case 10004: {
      const int r = mailsmtp::sendEhlo(c, true);
      if (r <= 0) return r;
      s.step = 22;
      s.phase = 0;
      kvMailresetTimer(d);
      return 0;
    }
    case 22: {
      const int r = mailsmtp::multiLine(d, s);
      if (r == KV_MAIL_ERR_EMPTY) return mailsmtp::again(d, mailsmtp::sendEhlo(c, true));
      if (r == 1) {
        if (Mail.smtpAuthMode != 2) return 1;
        s.step = 37;
        return __kvMailSMTPConnectCheck(d);
      }
      if (r != 2) return r;
      s.step = 10003;  // EHLO refused: HELO instead
      [[fallthrough]];
    }
    case 10003: {
      const int r = mailsmtp::sendEhlo(c, false);
      if (r <= 0) return r;
      s.step = 21;
      s.phase = 0;
      kvMailresetTimer(d);
      return 0;
    }
    case 21: {
      const int r = mailsmtp::singleLine(d, s);
      if (r == KV_MAIL_ERR_EMPTY) return mailsmtp::again(d, mailsmtp::sendEhlo(c, false));
      return r == 2 ? KV_MAIL_ERR_SMTP_NEGATIVE : r;
    }
    case 37: {
      const int r = kvMailSmtpCmdSndAUTH(c, "CRAM-MD5");
      if (r <= 0) return r;
      s.step = 10005;
      s.phase = 0;
      return 0;
    }
    case 10005: {
      const int r = mailsmtp::singleLine(d, s);
      if (r == KV_MAIL_ERR_EMPTY) return mailsmtp::again(d, kvMailSmtpCmdSndAUTH(c, "CRAM-MD5"));
      if (r == 2) return KV_MAIL_ERR_SMTP_NEGATIVE;
      if (r != 1) return r;
      s.step = 10006;
      s.phase = 0;
      return mailsmtp::sendCramAnswer(s);
    }
    case 10006: {
      const int r = mailsmtp::singleLine(d, s);
      if (r == KV_MAIL_ERR_EMPTY) {
        if (kvMailcheckTimeout(d)) return KV_MAIL_ERR_RESEND_TIMEOUT;
        return mailsmtp::sendCramAnswer(s);  // the challenge is still in the reply line
      }
      return r == 2 ? KV_MAIL_ERR_SMTP_NEGATIVE : r;
    }
    default:
      return KV_MAIL_ERR_FLOW_STATE;
  }
}

int __kvMailSMTPSendMail(int d, char* recipients) {
  kvMailDescriptor* s = mailsmtp::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  if (!recipients) return KV_MAIL_ERR_NO_RECIPIENT;
  s->out1 = recipients;
  s->size = static_cast<s32>(std::strlen(recipients));
  s->step = 23;
  s->messageLength = 0;
  s->recipient = nullptr;
  s->recipientTaken = 0;
  s->dataKept = 0;
  s->phase = 0;
  return mailsmtp::started(kvMailSmtpCmdSndMAILFrom(s->connection, Mail.mailAddress));
}

int __kvMailSMTPSendMailCheck(int d) {
  kvMailDescriptor* sp = mailsmtp::session(d);
  if (!sp) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailDescriptor& s = *sp;
  kvMailConnection* c = s.connection;
  switch (s.step) {
    case 23: {
      const int r = mailsmtp::singleLine(d, s);
      if (r == KV_MAIL_ERR_EMPTY) return mailsmtp::again(d, kvMailSmtpCmdSndMAILFrom(c, Mail.mailAddress));
      if (r == 2) return KV_MAIL_ERR_SMTP_NEGATIVE;
      if (r != 1) return r;
      s.recipient = mailsmtp::takeRecipient(s);
      if (!s.recipient) return KV_MAIL_ERR_NO_RECIPIENT;
      s.step = 24;
      s.phase = 0;
      return mailsmtp::started(kvMailSmtpCmdSndRCPTTo(c, s.recipient));
    }
    case 24: {
      const int r = mailsmtp::singleLine(d, s);
      if (r == KV_MAIL_ERR_EMPTY) return mailsmtp::again(d, kvMailSmtpCmdSndRCPTTo(c, s.recipient));
      if (r == 2) return KV_MAIL_ERR_SMTP_NEGATIVE;
      if (r != 1) return r;
      s.step = 10007;
      s.phase = 0;
      s.recipientTaken = 0;
      [[fallthrough]];
    }
    case 10007: {
      // The next recipient is taken once, even when its command has to wait for the socket.
      if (!s.recipientTaken) {
        s.recipient = mailsmtp::takeRecipient(s);
        s.recipientTaken = 1;
      }
      const int r = s.recipient ? kvMailSmtpCmdSndRCPTTo(c, s.recipient) : kvMailSmtpCmdSndDATA(c);
      if (r <= 0) return r;
      s.step = s.recipient ? 24 : 25;
      s.phase = 0;
      return 0;
    }
    case 25: {
      const int r = mailsmtp::singleLine(d, s);
      if (r == KV_MAIL_ERR_EMPTY) return mailsmtp::again(d, kvMailSmtpCmdSndDATA(c));
      if (r == 2) return KV_MAIL_ERR_SMTP_NEGATIVE;
      if (r != 1) return r;
      if (s.dataKept && s.delivered > 0) return mailsmtp::sendPart(s);
      s.step = 36;
      s.phase = 3;  // waiting for the data
      return 0;
    }
    case 36: {
      if (s.phase == 3) return s.sent;
      const int r = kvMailSmtpDATASendCheck(c);
      if (r > 0) {
        kvMailresetTimer(d);
        s.out2 = static_cast<u8*>(s.out2) + r;
        s.delivered -= r;
        s.sent += r;
        s.messageLength += r;
        if (s.delivered > 0) return mailsmtp::sendPart(s);
        s.phase = 3;
        return s.sent;
      }
      if (r == KV_MAIL_ERR_EMPTY) {
        if (kvMailcheckTimeout(d)) return KV_MAIL_ERR_RESEND_TIMEOUT;
        return mailsmtp::sendPart(s);
      }
      if (r == 0) return kvMailcheckTimeout(d) ? KV_MAIL_ERR_RESEND_TIMEOUT : 0;
      return r;
    }
    default:
      return KV_MAIL_ERR_FLOW_STATE;
  }
}

int __kvMailSMTPSendMailData(int d, const void* data, int length, int more) {
  kvMailDescriptor* s = mailsmtp::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  if (!data || length < 1) return KV_MAIL_ERR_NO_BUFFER;
  s->out2 = const_cast<void*>(data);
  s->delivered = length;
  s->sent = 0;
  s->moreData = more ? 1 : 0;
  if (s->step == 23 || s->step == 24 || s->step == 10007 || s->step == 25) {
    s->dataKept = 1;  // until DATA is answered
    return 0;
  }
  if (s->step == 36 && s->phase == 3) return mailsmtp::sendPart(*s);
  return KV_MAIL_ERR_FLOW_STATE;
}

int __kvMailSMTPSendMailTerm(int d) {
  kvMailDescriptor* s = mailsmtp::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  if (s->step != 36 || s->phase != 3) return KV_MAIL_ERR_FLOW_STATE;
  s->step = 39;
  s->phase = 1;
  kvMailresetTimer(d);
  const int r = kvMailSmtpCmdRcvResultSingleLine(s->connection, s->replyLine, sizeof s->replyLine);
  if (r < 0) return r;
  if (r == 1) s->phase = 2;
  u32 record[19] = {};
  if (kvGetSocketStat2(s->connection->socket, record) != 0) return 0;
  return static_cast<s32>(record[2] & 0x7FFFFFFFu);  // the bytes waiting to be read
}

int __kvMailSMTPSendMailTermCheck(int d) {
  kvMailDescriptor* s = mailsmtp::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  if (s->step != 39) return KV_MAIL_ERR_FLOW_STATE;
  kvMailConnection* c = s->connection;
  u32 record[19] = {};
  const int st = kvGetSocketStat2(c->socket, record);
  if (st < 0) return st;
  if (s->phase == 1) {
    const int r = kvMailSmtpCmdRcvResultSingleLine(c, s->replyLine, sizeof s->replyLine);
    if (r <= 0) return r;
    s->phase = 2;
  }
  int length = 0;
  const int r = __kvMailAfterRead(d, *s, kvMailSmtpCmdRcvResultSingleLineCheck(c, &length), 1);
  if (r == 1 || r == 2) s->phase = 3;  // the final reply is read
  if (r == 2) return KV_MAIL_ERR_SMTP_NEGATIVE;
  if (r == 1) return c->receive[0] == '2' ? 1 : KV_MAIL_ERR_SMTP_REPLY;
  return r;
}

int __kvMailSMTPClose(int d) {
  kvMailDescriptor* s = mailsmtp::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  // A final reply not yet read comes before QUIT's own.
  s->unreadReplies = (s->step == 36 && s->phase == 3) || (s->step == 39 && s->phase != 3) ? 1 : 0;
  s->step = 38;
  s->phase = 0;
  return mailsmtp::started(kvMailSmtpCmdSndQUIT(s->connection));
}

int __kvMailSMTPCloseCheck(int d) {
  kvMailDescriptor* s = mailsmtp::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailConnection* c = s->connection;
  int r = mailsmtp::singleLine(d, *s);
  if (r == KV_MAIL_ERR_EMPTY) return mailsmtp::again(d, kvMailSmtpCmdSndQUIT(c));
  if ((r == 1 || r == 2) && s->unreadReplies > 0) {
    int start = 0;
    if (mailsmtp::lastLine(c, &start) < 2) {
      --s->unreadReplies;  // that was the final reply: QUIT's comes next
      s->phase = 1;
      return 0;
    }
    s->unreadReplies = 0;
    mailsmtp::copyLine(c->receive + start, c->count - start - 2, s->replyLine, sizeof s->replyLine);
    r = mailsmtp::replyClass(c->receive[start]);
  }
  if (r == 2) return KV_MAIL_ERR_SMTP_NEGATIVE;
  if (r != 1) return r;
  // The context is gone after the close whatever the socket says: the descriptor goes too.
  const int closed = kvMailBaseClose(c);
  s->connection = nullptr;
  __releasedesc(d);
  return closed < 0 ? closed : 1;
}

int __kvMailSMTPAbort(int d) { return __kvMailDrop(d); }

// ---- the public session operations: each under lock 0 ---------------------------------------------

int kvMailSMTPConnect() {
  kvMailLocked l(0);
  return __kvMailSMTPConnect();
}
int kvMailSMTPConnectCheck(int d) {
  kvMailLocked l(0);
  return __kvMailSMTPConnectCheck(d);
}
int kvMailSMTPSendMail(int d, char* recipients) {
  kvMailLocked l(0);
  return __kvMailSMTPSendMail(d, recipients);
}
int kvMailSMTPSendMailCheck(int d) {
  kvMailLocked l(0);
  return __kvMailSMTPSendMailCheck(d);
}
int kvMailSMTPSendMailData(int d, const void* data, int length, int more) {
  kvMailLocked l(0);
  return __kvMailSMTPSendMailData(d, data, length, more);
}
int kvMailSMTPSendMailTerm(int d) {
  kvMailLocked l(0);
  return __kvMailSMTPSendMailTerm(d);
}
int kvMailSMTPSendMailTermCheck(int d) {
  kvMailLocked l(0);
  return __kvMailSMTPSendMailTermCheck(d);
}
int kvMailSMTPClose(int d) {
  kvMailLocked l(0);
  return __kvMailSMTPClose(d);
}
int kvMailSMTPCloseCheck(int d) {
  kvMailLocked l(0);
  return __kvMailSMTPCloseCheck(d);
}
int kvMailSMTPAbort(int d) {
  kvMailLocked l(0);
  return __kvMailSMTPAbort(d);
}
