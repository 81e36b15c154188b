// What the POP3 and SMTP clients share: command lines in the command area, the single-line
// reader, the transfers' checks that note progress, and the session steps' send phase and
// time-out rule (docs/mail.md, "Sessions").
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail_internal.h"

namespace mailsession {

// The areas repeat the sizes of the receive and command arrays in kvMailConnection. The bounds
// tests below rest on them, so an array and its constant have to change together.
constexpr int kReceiveArea = 512;
constexpr int kCommandArea = 516;

// Null counts as empty. The count stops at 517, one more than the command area holds, so an
// overlong text still fails the caller's size test without being read to its end.
std::size_t textLength(const char* s) { return s ? strnlen(s, kCommandArea + 1) : 0; }

}  // namespace mailsession

// Nothing is put between word and argument, so a word that needs a space must bring it. At most
// 514 characters fit beside CR LF. The line is built in the context because the send is
// asynchronous and reads it after this call returns.
int __kvMailSendCommand(kvMailConnection* c, const char* word, const char* argument) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  const std::size_t w = mailsession::textLength(word), a = mailsession::textLength(argument);
  if (w + a + 2 > mailsession::kCommandArea) return KV_MAIL_ERR_COMMAND_SIZE;
  // The argument may not live in the command area (the callers' never do).
  std::memcpy(c->command, word, w);
  if (a) std::memcpy(c->command + w, argument, a);
  c->command[w + a] = '\r';
  c->command[w + a + 1] = '\n';
  return kvMailBaseSend(c, c->command, static_cast<int>(w + a + 2));
}

int __kvMailSendRaw(kvMailConnection* c, const char* text, int length) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  if (!text || length < 0) return KV_MAIL_ERR_NO_BUFFER;
  if (length + 2 > mailsession::kCommandArea) return KV_MAIL_ERR_COMMAND_SIZE;
  // memmove, since the text may already lie in the command area.
  std::memmove(c->command, text, static_cast<std::size_t>(length));
  c->command[length] = '\r';
  c->command[length + 1] = '\n';
  return kvMailBaseSend(c, c->command, length + 2);
}

int __kvMailSendCheck(kvMailConnection* c) {
  const int r = kvMailBaseSendCheck(c);
  if (r > 0) c->progress = 1;
  return r;
}

int __kvMailRecvCheck(kvMailConnection* c) {
  const int r = kvMailBaseRecvCheck(c);
  if (r > 0) c->progress = 1;
  return r;
}

// Just the result's address and size are noted here. The copy is made when the line is complete,
// so the buffer must live until __kvMailLineProgress has answered 1.
int __kvMailLineStart(kvMailConnection* c, char* result, int size) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->resultBuffer = result;
  c->resultSize = size;
  c->count = 0;
  return kvMailBaseRecv(c, c->receive, mailsession::kReceiveArea);
}

// Collects a line over several receives. "+OK" and then CR LF give a count of 3, a second receive
// at offset 3 with room for 509, then a count of 5 and the copied text "+OK".
int __kvMailLineProgress(kvMailConnection* c, int malformed) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = __kvMailRecvCheck(c);
  if (r <= 0) return r;
  if (r > mailsession::kReceiveArea - c->count) return malformed;  // more than was asked for
  c->count += r;
  const int n = c->count;
  if (n >= 2 && c->receive[n - 2] == '\r' && c->receive[n - 1] == '\n') {
    if (c->resultBuffer && c->resultSize > 0) {
      // The copy leaves out CR LF and is cut to leave room for the NUL: a line of 12 bytes gives
      // 10 characters, but 7 in a result of 8 bytes.
      const int k = n - 2 < c->resultSize - 1 ? n - 2 : c->resultSize - 1;
      char* out = static_cast<char*>(c->resultBuffer);
      std::memcpy(out, c->receive, static_cast<std::size_t>(k));
      out[k] = 0;
    }
    return 1;
  }
  if (n >= mailsession::kReceiveArea) return malformed;  // a line longer than the receive area
  return kvMailBaseRecv(c, c->receive + n, mailsession::kReceiveArea - n) == 1 ? 0 : malformed;
}

int __kvMailOpenSession(const u8* server, s32 step) {
  const int d = __kvMailTakeDescriptor();
  if (d < 0) return d;
  kvMailDescriptor& s = Mail.descriptor;
  s.step = step;
  const int r = kvMailBaseConnect(&s.connection, server);
  if (r < 0) {
    // kvMailBaseConnect writes the pointer on success alone, so it is cleared here before the
    // descriptor goes back.
    s.connection = nullptr;
    __releasedesc(d);
    return r;
  }
  s.phase = 0;
  s.workBuffer = ee::ptr<char>(kvMailInternalUseBuffer, kvMailBufferSize);
  kvMailresetTimer(d);
  return d;
}

bool __kvMailServerClosed(kvMailConnection* c) {
  u32 record[19] = {};
  // A status that cannot be read counts as not closed. The caller then goes on trying until its
  // time-out.
  if (!c || kvGetSocketStat2(c->socket, record) != 0) return false;
  return (record[0] == 3 || record[0] == 4) && record[2] == 0;
}

int __kvMailSendPhase(int d, kvMailDescriptor& s, int timeout) {
  const int r = __kvMailSendCheck(s.connection);
  if (r > 0) {
    kvMailresetTimer(d);
    s.phase = 1;
    return 1;
  }
  // The clock is asked just while the send is busy, so a send that completes late still counts as
  // done.
  if (r == 0) return kvMailcheckTimeout(d) ? timeout : 0;
  return r;
}

int __kvMailAfterRead(int d, kvMailDescriptor& s, int result, int restart) {
  // Progress is taken first: bytes that have just moved restart the clock before any time-out test
  // below can look at it.
  if (s.connection && s.connection->progress) {
    s.connection->progress = 0;
    kvMailresetTimer(d);
  }
  if (result == KV_MAIL_ERR_EMPTY) {
    if (__kvMailServerClosed(s.connection)) return KV_MAIL_ERR_CLOSED;
    if (kvMailcheckTimeout(d)) return KV_MAIL_ERR_TIMEOUT;
    s.phase = restart;
    return 0;
  }
  if (result == 0 && kvMailcheckTimeout(d)) return KV_MAIL_ERR_TIMEOUT;
  return result;
}

int __kvMailSingleLine(int d, kvMailDescriptor& s, int (*check)(kvMailConnection*, int*)) {
  kvMailConnection* c = s.connection;
  if (s.phase == 0) {
    const int r = __kvMailSendPhase(d, s, KV_MAIL_ERR_RESEND_TIMEOUT);
    if (r != 1) return r;
    // The wipe waits until the send has completed, because the transfer reads the line straight
    // from this area.
    if (s.step == 2 || s.step == 10 || s.step == 10006) __kvMailWipe(c->command, sizeof c->command);
  }
  if (s.phase == 1) {
    const int r = __kvMailLineStart(c, s.replyLine, sizeof s.replyLine);
    // A start that is still busy leaves phase 1 in place, and the next call tries it again without
    // sending the command a second time.
    if (r <= 0) return r;
    s.phase = 2;
  }
  int length = 0;
  return __kvMailAfterRead(d, s, check(c, &length), 1);
}

int __kvMailDrop(int d) {
  kvMailDescriptor* s = __kvMailDescriptor(d);
  if (!s || !s->inUse) return KV_MAIL_ERR_NO_CONTEXT;
  int r = 0;
  if (s->connection) r = kvMailBaseClose(s->connection);
  s->connection = nullptr;
  if (s->messageList && Mail.uidlFree) Mail.uidlFree(s->messageList);
  s->messageList = nullptr;
  // The flags lie in the same block as the message list, so the pointer is cleared and not freed.
  s->receiveFlags = nullptr;
  __releasedesc(d);
  return r;
}
