// The POP3 client (RFC 1939): the protocol layer, which sends one command on a connection and
// reads its reply in pieces as it arrives, and the session layer, which runs one command on
// the library's descriptor as a start and a Check polled once a frame (docs/mail.md).
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail_internal.h"

namespace mailpop {

// The most one receive asks for when the bytes go to the connection's own receive area. Listings
// and the status line of RETR and TOP are parsed there; once that status line is complete, later
// message pieces go straight to the caller's buffer and this limit no longer applies.
constexpr int kReceiveArea = 512;
constexpr int kListingLineMax = 512;  // a listing line, without its CR LF, fits the command area
// The leading CR LF makes the dot count only at the start of a line. An empty reply still matches,
// because the status line supplies that CR LF: "+OK\r\n.\r\n".
constexpr char kTerm[] = "\r\n.\r\n";

int numberCommand(kvMailConnection* c, const char* word, int number) {
  char text[128];
  kvSprintf(text, sizeof text, "%d", number);
  return __kvMailSendCommand(c, word, text);
}

// A decimal digit run of a listing or status line; saturates instead of wrapping, so that a
// count a server sends stays a count.
void addDigit(u32& v, char ch) {
  const u32 d = static_cast<u32>(ch - '0');
  // The test runs before the multiplication, so v never leaves the range of a positive s32. With v
  // = 214748364, a 7 gives 2147483647 exactly, while an 8 finds the limit lowered to 214748363 and
  // saturates. Once saturated, v stays there for every further digit.
  v = v > (0x7FFFFFFFu - d) / 10 ? 0x7FFFFFFFu : v * 10 + d;
}
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// "number size": the digits before the first space and those after it; other characters are
// skipped and a later space starts the second number again.
void readTwoNumbers(const char* line, int length, u32* first, u32* second) {
  // For "2 200" the space switches the target, giving a = 2 and b = 200. A run of spaces only
  // clears b again, so "2  200" reads the same.
  u32 a = 0, b = 0;
  bool inSecond = false;
  for (int i = 0; i < length; ++i) {
    const char ch = line[i];
    if (ch == ' ') {
      inSecond = true;
      b = 0;
    } else if (isDigit(ch)) {
      addDigit(inSecond ? b : a, ch);
    }
  }
  *first = a;
  *second = b;
}

void readListRecord(const char* line, int length, kvMailListRecord* r) { readTwoNumbers(line, length, &r->number, &r->size); }

// Leading non-digits skipped, the digits up to the next space the number, every later character
// but space, CR and LF the identifier, cut to 71 bytes.
void readUidlRecord(const char* line, int length, kvMailUidlRecord* r) {
  int i = 0;
  while (i < length && !isDigit(line[i])) ++i;
  u32 n = 0;
  for (; i < length && line[i] != ' '; ++i)
    if (isDigit(line[i])) addDigit(n, line[i]);
  int k = 0;
  for (; i < length; ++i) {
    const char ch = line[i];
    if (ch == ' ' || ch == '\r' || ch == '\n') continue;
    // Characters past the limit are dropped but the loop goes on, so k stops at kvMailUidlMax and
    // the ending zero below still needs one more byte in uid.
    if (k < kvMailUidlMax) r->uid[k++] = ch;
  }
  r->uid[k] = 0;
  r->number = n;
}

// The size counts the ending zero: "+OK done" into 5 bytes gives "+OK ". A null reply or a size
// below 1 means the caller does not want the text.
void copyReply(const char* line, int length, char* reply, int size) {
  if (!reply || size < 1) return;
  const int k = length < size - 1 ? length : size - 1;
  std::memcpy(reply, line, static_cast<std::size_t>(k));
  reply[k] = 0;
}

// ---- the multi-line reader ------------------------------------------------------------------

void windowClear(kvMailConnection* c) {
  // The window holds the tail of the previous receive, so it must be empty before a new reply
  // starts; otherwise old bytes could complete a terminator that the new reply never sent.
  std::memset(c->terminator, 0, sizeof c->terminator);
  c->terminatorLength = 0;
}

// One completed receive of a multi-line reply: 1 the reply is complete, 2 more to come, 0 busy,
// -410 or an error. `n` gets the bytes received.
int multiLineStep(kvMailConnection* c, int* n) {
  const int r = __kvMailRecvCheck(c);
  // Zero and errors leave the connection's reply state untouched, so a busy poll can simply be
  // repeated.
  if (r <= 0) return r;
  *n = r;
  // dataBuffer must still point at the place the last receive was started into; each start
  // function sets it for this reason.
  const u8* data = static_cast<const u8*>(c->dataBuffer);
  if (!c->firstData) {
    c->firstData = 1;
    // Only the first byte of the whole reply decides its sign. Later receives may begin with any
    // character of a message, so the sign is kept in the connection rather than looked at again.
    c->replySign = data[0] == '+' ? 1 : -1;
  }
  if (c->replySign > 0) {
    // Room for five old bytes and, on the short path, at most four new ones.
    u8 w[5 + 5];
    int wl = 0;
    if (r >= 5) {
      // Five or more new bytes hold a whole terminator by themselves, so the older window no
      // longer matters.
      std::memcpy(w, data + r - 5, 5);
      wl = 5;
    } else {
      wl = c->terminatorLength;
      std::memcpy(w, c->terminator, static_cast<std::size_t>(wl));
      std::memcpy(w + wl, data, static_cast<std::size_t>(r));
      wl += r;
      if (wl > 5) {
        // Keeps the last five bytes. With "lo\r\n." in the window and "\r\n" just received there
        // are seven; dropping the first two leaves "\r\n.\r\n", which ends the reply.
        std::memmove(w, w + wl - 5, 5);
        wl = 5;
      }
    }
    if (wl == 5 && std::memcmp(w, kTerm, 5) == 0) {
      windowClear(c);
      return 1;
    }
    std::memcpy(c->terminator, w, static_cast<std::size_t>(wl));
    c->terminator[wl] = 0;
    c->terminatorLength = static_cast<u8>(wl);
    return 2;
  }
  // A negative answer is one line: complete at its CR LF, which may straddle two receives.
  bool done;
  // Two or more bytes show their own line end. A single byte needs the one remembered below: after
  // "-ERR\r", a receive of "\n" alone completes the answer.
  if (r >= 2) done = data[r - 2] == '\r' && data[r - 1] == '\n';
  else done = c->terminatorLength > 0 && c->terminator[0] == '\r' && data[0] == '\n';
  c->terminator[0] = static_cast<char>(data[r - 1]);
  c->terminator[1] = 0;
  c->terminatorLength = 1;
  return done ? 1 : 2;
}

// ---- listings -----------------------------------------------------------------------------------

// A listing line: -1 the status line (and for UIDL the end line), -401 a negative answer, 0 a
// line taken or skipped.
int listingLine(kvMailConnection* c, const char* line, int length, bool uidl) {
  const char first = length > 0 ? line[0] : 0;
  if (first == '+') return -1;
  if (first == '-') return KV_MAIL_ERR_POP_NEGATIVE;
  if (first == '.') return uidl ? -1 : 0;
  // Lines beyond the capacity are still read up to the terminator, so the connection is left at
  // the end of the reply and count tells the records stored, not the messages in the box.
  if (c->count >= c->resultSize || !c->firstResult) return 0;  // the array is full: skipped
  if (uidl) {
    auto* r = static_cast<kvMailUidlRecord*>(c->firstResult) + c->count;
    // Clears the bytes after the identifier too, since readUidlRecord writes only up to its ending
    // zero.
    std::memset(r, 0, sizeof *r);
    readUidlRecord(line, length, r);
  } else {
    auto* r = static_cast<kvMailListRecord*>(c->firstResult) + c->count;
    readListRecord(line, length, r);
  }
  ++c->count;
  return 0;
}

// Walks the bytes of one receive, line by line; the unfinished last line waits in the command
// area for the next receive.
int walkListing(kvMailConnection* c, const u8* data, int n, char* reply, int size, bool uidl) {
  // Picks up the unfinished line of the previous receive, so a line may be split anywhere, even
  // between its CR and LF.
  int kept = c->keptLength;
  for (int i = 0; i < n; ++i) {
    const char b = static_cast<char>(data[i]);
    // Only an LF right after a CR ends a line; a lone LF is stored like any other character.
    if (b == '\n' && kept > 0 && c->command[kept - 1] == '\r') {
      const int r = listingLine(c, c->command, kept - 1, uidl);
      if (r == -1 || r == KV_MAIL_ERR_POP_NEGATIVE) copyReply(c->command, kept - 1, reply, size);
      kept = 0;
      // Cleared at once and not just at the end of the walk, because the negative return below
      // leaves without storing kept.
      c->keptLength = 0;
      if (r == KV_MAIL_ERR_POP_NEGATIVE) return r;
      continue;
    }
    // A line of 512 characters still passes: its CR is stored as byte 513, and the LF then ends
    // the line before this test is reached. Any other byte at that point is refused, which keeps
    // the write below within 513 bytes.
    if (kept > kListingLineMax) return KV_MAIL_ERR_POP_REPLY;  // longer than the command area holds
    c->command[kept++] = b;
  }
  c->keptLength = static_cast<u16>(kept);
  return 0;
}

// Remembers where the records go and starts the first receive. The argument stored by the LIST or
// UIDL send chooses the form of the reply: zero or more means one status line, negative means a
// multi-line listing. So the send has to come first, and the record array must stay valid until
// the check is done.
int listingStart(kvMailConnection* c, void* records, int capacity) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->firstResult = records;
  c->resultSize = capacity;
  if (c->argument >= 0) return __kvMailLineStart(c, nullptr, 0);
  c->dataBuffer = c->receive;
  return kvMailBaseRecv(c, c->receive, kReceiveArea);
}

// Resets the parsing state once for each reply, before its first receive. It leaves argument
// alone, so it may run after the send that set it.
int listingInit(kvMailConnection* c) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->count = 0;
  c->firstData = 0;
  c->replySign = 0;
  c->keptLength = 0;
  windowClear(c);
  return 0;
}

// Returns 1 when the listing is complete and 0 while more is to come. In the multi-line form it
// starts the next receive itself, so the caller only repeats the check and never the start.
int listingCheck(kvMailConnection* c, s32* count, char* reply, int size, bool uidl) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  if (c->argument >= 0) {
    // One message: a single line "+OK number size" (or "+OK number identifier").
    const int r = __kvMailLineProgress(c, KV_MAIL_ERR_POP_REPLY);
    if (r != 1) return r;
    // At this point count holds the bytes of the line with its CR LF; it is then reused as the
    // number of records. For "+OK 2 200\r\n" it is 11, so length is 9, and skipping the 4 bytes of
    // "+OK " leaves "2 200": number 2, size 200.
    const int length = c->count - 2;
    const char first = c->receive[0];
    c->count = 0;
    if (first == '+') {
      // A reply shorter than "+OK " gives an empty remainder instead of a negative length.
      const int from = length > 4 ? 4 : length;
      if (c->firstResult && c->resultSize > 0) {
        if (uidl) {
          auto* rec = static_cast<kvMailUidlRecord*>(c->firstResult);
          std::memset(rec, 0, sizeof *rec);
          readUidlRecord(c->receive + from, length - from, rec);
        } else {
          readListRecord(c->receive + from, length - from, static_cast<kvMailListRecord*>(c->firstResult));
        }
        c->count = 1;
      }
      if (count) *count = c->count;
      return 1;
    }
    if (first == '-') {
      copyReply(c->receive, length, reply, size);
      // The two commands report a refusal differently here, and a caller of the UIDL check has to
      // test for 2 as well as for errors.
      return uidl ? 2 : KV_MAIL_ERR_POP_NEGATIVE;
    }
    return KV_MAIL_ERR_POP_REPLY;
  }
  int n = 0;
  const int r = multiLineStep(c, &n);
  if (r <= 0) return r;
  // The bytes are walked before r is looked at, because the receive that brings the terminator
  // usually carries the last listing lines as well.
  const int walk = walkListing(c, static_cast<const u8*>(c->dataBuffer), n, reply, size, uidl);
  // Written after every receive, also on an error, so the caller sees how many records are already
  // filled in.
  if (count) *count = c->count;
  if (walk != 0) return walk;
  if (r == 1) return 1;
  return kvMailBaseRecv(c, c->receive, kReceiveArea) == 1 ? 0 : KV_MAIL_ERR_POP_REPLY;
}

// ---- RETR and TOP -----------------------------------------------------------------------------

int dataInit(kvMailConnection* c) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->count = 0;
  c->firstData = 0;
  c->replySign = 0;
  // multiLine is 0 while the status line is still being collected and 1 once message data flows;
  // dataStart and dataCheck both branch on it.
  c->multiLine = 0;
  windowClear(c);
  return 0;
}

// Starts one receive of a RETR or TOP reply. Until the status line is complete the bytes collect
// in the receive area, appended after those already there; afterwards each call receives directly
// into the buffer it is given. The first buffer is remembered, since dataCheck copies into it
// whatever message data came along with the status line.
int dataStart(kvMailConnection* c, void* buffer, int size) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  if (!buffer || size < 1) return KV_MAIL_ERR_NO_BUFFER;
  if (c->multiLine == 0) {
    if (c->count == 0) {
      // The first line comes into the receive area; what follows it goes to the buffer.
      c->firstResult = buffer;
      c->resultSize = size;
      // In this phase argument holds the size of one request. Capping it at the caller's size
      // ensures that the message bytes which arrive behind the status line fit the buffer.
      c->argument = size < kReceiveArea ? size : kReceiveArea;
      c->command[0] = 0;
      c->dataBuffer = c->receive;
      return kvMailBaseRecv(c, c->receive, c->argument);
    }
    const int room = kReceiveArea - c->count;
    c->dataBuffer = c->receive + c->count;
    return kvMailBaseRecv(c, c->receive + c->count, c->argument < room ? c->argument : room);
  }
  c->dataBuffer = buffer;
  return kvMailBaseRecv(c, buffer, size);
}

int dataCheck(kvMailConnection* c, s32* length, char* reply, int size, bool top) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  int n = 0;
  const int r = multiLineStep(c, &n);
  if (r <= 0) return r;
  if (c->multiLine != 0) {
    // In the data phase the bytes are already in the caller's buffer. They are passed on as
    // received, so the closing dot line is included in the length.
    if (length) *length = n;
    return r;
  }
  const int before = c->count;
  c->count += n;
  int lineEnd = -1;
  // Starts one byte before the new data, so that a CR ending the previous receive is paired with
  // an LF beginning this one. With before = 10 and the CR at 9, the scan starts at 9 and finds the
  // pair.
  for (int i = before > 0 ? before - 1 : 0; i + 1 < c->count; ++i)
    if (c->receive[i] == '\r' && c->receive[i + 1] == '\n') {
      lineEnd = i;
      break;
    }
  if (lineEnd < 0) {
    if (c->count >= kReceiveArea) return KV_MAIL_ERR_POP_REPLY;  // a first line longer than the area
    // The line is still incomplete, so the next receive is started here behind the bytes already
    // held. The caller sees 0 and only has to check again.
    const int room = kReceiveArea - c->count;
    c->dataBuffer = c->receive + c->count;
    return kvMailBaseRecv(c, c->receive + c->count, c->argument < room ? c->argument : room) == 1
               ? 0
               : KV_MAIL_ERR_POP_REPLY;
  }
  const bool positive = c->receive[0] == '+';
  // TOP hands back its status line only when it is a refusal; RETR does so in both cases.
  if (!top || !positive) copyReply(c->receive, lineEnd, reply, size);
  if (!positive) return KV_MAIL_ERR_POP_NEGATIVE;
  // For "+OK\r\nHi\r\n.\r\n" the count is 12 and lineEnd 3, so 7 bytes of message data follow, the
  // end mark included.
  int data = c->count - (lineEnd + 2);
  if (data > c->resultSize) data = c->resultSize;
  std::memcpy(c->firstResult, c->receive + lineEnd + 2, static_cast<std::size_t>(data));
  if (length) *length = data;
  // From here on dataStart receives into the caller's buffer. r is 1 if the terminator came in the
  // same piece and 2 if more is to come; the length may be 0 with a 2.
  c->multiLine = 1;
  return r;
}

// ---- the session layer -----------------------------------------------------------------------------

kvMailDescriptor* session(int d) { return __kvMailSession(d); }

// Sends the command that step stands for. The first send, a resend and the move from USER to PASS
// all come through here, so step must be set before the call. APOP uses the step value 10, which
// falls to the default.
int sendAuthStep(kvMailDescriptor& s) {
  kvMailConnection* c = s.connection;
  switch (s.step) {
    case 1: return kvMailPopCmdSndUSER(c, Mail.user);
    case 2: return kvMailPopCmdSndPASS(c, Mail.password);
    default: return kvMailPopCmdSndAPOP(c, Mail.user, Mail.password);
  }
}

int singleLine(int d, kvMailDescriptor& s) { return __kvMailSingleLine(d, s, kvMailPopCmdRcvResultSingleLineCheck); }
int started(int r) { return __kvMailStarted(r); }
int again(int d, int sent) { return __kvMailAgain(d, sent); }

}  // namespace mailpop

// ---- the protocol layer: commands -------------------------------------------------------------------

int kvMailPopCmdSndUSER(kvMailConnection* c, const char* user) { return __kvMailSendCommand(c, "USER ", user); }
int kvMailPopCmdSndPASS(kvMailConnection* c, const char* password) {
  return __kvMailSendCommand(c, "PASS ", password);
}

int kvMailPopCmdSndAPOP(kvMailConnection* c, const char* user, const char* password) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  if (!user || !password) return KV_MAIL_ERR_NO_BUFFER;
  // MD5 over at most 80 characters of the time stamp and 128 of the secret (RFC 1939 7).
  char joined[80 + 128 + 1];
  // Both lengths are cut to the room reserved in joined, so the two copies cannot run past it.
  const std::size_t ts = strnlen(c->timeStamp, 80), pw = strnlen(password, 128);
  std::memcpy(joined, c->timeStamp, ts);
  std::memcpy(joined + ts, password, pw);
  kvMd5Context md5;
  u8 digest[16];
  kvMd5Init(&md5);
  kvMd5Update(&md5, joined, static_cast<int>(ts + pw));
  kvMd5Final(digest, &md5);
  char argument[128 + 1 + 32 + 1];
  const std::size_t u = strnlen(user, 128);
  std::memcpy(argument, user, u);
  argument[u] = ' ';
  static const char hex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    // Two lower-case digits for each byte, high half first: 0xC4 becomes "c4". With a user name of
    // 128 characters the last digit lands at 160 and the ending zero at 161, the last byte of
    // argument.
    argument[u + 1 + 2 * i] = hex[digest[i] >> 4];
    argument[u + 2 + 2 * i] = hex[digest[i] & 15];
  }
  argument[u + 33] = 0;
  const int r = __kvMailSendCommand(c, "APOP ", argument);
  // The secret, the hash state and the finished argument are cleared from the stack whatever the
  // send returned. This has to come after the send, which reads argument.
  __kvMailWipe(joined, sizeof joined);
  __kvMailWipe(digest, sizeof digest);
  __kvMailWipe(&md5, sizeof md5);
  __kvMailWipe(argument, sizeof argument);
  return r;
}

int kvMailPopCmdSndSTAT(kvMailConnection* c) { return __kvMailSendCommand(c, "STAT ", nullptr); }
int kvMailPopCmdSndQUIT(kvMailConnection* c) { return __kvMailSendCommand(c, "QUIT", nullptr); }
int kvMailPopCmdSndNOOP(kvMailConnection* c) { return __kvMailSendCommand(c, "NOOP", nullptr); }
int kvMailPopCmdSndRSET(kvMailConnection* c) { return __kvMailSendCommand(c, "RSET", nullptr); }

// A negative number asks for all messages, and zero or more for that one. The number is kept in
// argument because listingStart and listingCheck choose the reply's form by it.
int kvMailPopCmdSndLIST(kvMailConnection* c, int number) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->argument = number;
  c->multiLine = 0;
  return number < 0 ? __kvMailSendCommand(c, "LIST ", nullptr) : mailpop::numberCommand(c, "LIST ", number);
}

int kvMailPopCmdSndUIDL(kvMailConnection* c, int number) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->argument = number;
  c->multiLine = 0;
  return number < 0 ? __kvMailSendCommand(c, "UIDL ", nullptr) : mailpop::numberCommand(c, "UIDL ", number);
}

int kvMailPopCmdSndRETR(kvMailConnection* c, int number) { return mailpop::numberCommand(c, "RETR ", number); }
int kvMailPopCmdSndDELE(kvMailConnection* c, int number) { return mailpop::numberCommand(c, "DELE ", number); }

int kvMailPopCmdSndTOP(kvMailConnection* c, int number, int lines) {
  char text[128];
  kvSprintf(text, sizeof text, "%d %d", number, lines);
  return __kvMailSendCommand(c, "TOP ", text);
}

int kvMailPopCmdSnd(kvMailConnection* c, const char* text, int length) { return __kvMailSendRaw(c, text, length); }
int kvMailPopCmdSndCheck(kvMailConnection* c) { return __kvMailSendCheck(c); }

// ---- the protocol layer: replies --------------------------------------------------------------------

int kvMailPopInit(kvMailConnection* c, char* result, int size) { return __kvMailLineStart(c, result, size); }

int kvMailPopInitCheck(kvMailConnection* c) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = __kvMailLineProgress(c, KV_MAIL_ERR_POP_REPLY);
  if (r != 1) return r;
  const int n = c->count;
  // The shortest greeting accepted is "+OK\r\n", five bytes with the line end.
  if (n < 5) return KV_MAIL_ERR_POP_GREETING;
  if (c->receive[0] == '-') return KV_MAIL_ERR_POP_NEGATIVE;
  if (c->receive[0] != '+') return KV_MAIL_ERR_POP_GREETING;
  // The APOP time stamp: from the first "<" to the next ">", brackets included.
  c->timeStamp[0] = 0;
  const char* open = static_cast<const char*>(std::memchr(c->receive, '<', static_cast<std::size_t>(n - 2)));
  if (open) {
    const char* close = static_cast<const char*>(std::memchr(open, '>', static_cast<std::size_t>(c->receive + n - 2 - open)));
    if (close) {
      // In "+OK ready <1.2@host>" the brackets stand at 10 and 19, so k is 10.
      const std::size_t k = static_cast<std::size_t>(close - open + 1);  // at most 510: fits the 513 bytes
      std::memcpy(c->timeStamp, open, k);
      c->timeStamp[k] = 0;
    }
  }
  return 1;
}

int kvMailPopCmdRcvResultSingleLine(kvMailConnection* c, char* result, int size) {
  return __kvMailLineStart(c, result, size);
}

// Gives 1 for a positive and 2 for a negative answer, both with the whole line received. The
// length counts the CR LF.
int kvMailPopCmdRcvResultSingleLineCheck(kvMailConnection* c, int* length) {
  const int r = __kvMailLineProgress(c, KV_MAIL_ERR_POP_REPLY);
  if (r != 1) return r;
  if (length) *length = c->count;
  if (c->receive[0] == '-') return 2;
  if (c->receive[0] == '+') return 1;
  return KV_MAIL_ERR_POP_REPLY;
}

// Call once for each reply and not for each piece: it forgets the reply's sign and the terminator
// window, which have to last across the pieces.
int kvMailPopCmdRcvResultMultiLineInit(kvMailConnection* c) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->count = 0;
  c->firstData = 0;
  c->replySign = 0;
  mailpop::windowClear(c);
  return 0;
}

// Receives one piece of the reply. The buffer has to stay in place until the matching check, which
// looks for the terminator in it.
int kvMailPopCmdRcvResultMultiLine(kvMailConnection* c, void* buffer, int size) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->dataBuffer = buffer;
  return kvMailBaseRecv(c, buffer, size);
}

int kvMailPopCmdRcvResultMultiLineCheck(kvMailConnection* c, int* length) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  int n = 0;
  const int r = mailpop::multiLineStep(c, &n);
  if (r > 0 && length) *length = n;
  return r;
}

// Only stores the two pointers; the check writes through them when the line is complete, so they
// must stay valid until then. Either may be null.
int kvMailPopCmdRcvResultSTAT(kvMailConnection* c, s32* count, s32* size) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  c->firstResult = count;
  c->secondResult = size;
  return __kvMailLineStart(c, nullptr, 0);
}

int kvMailPopCmdRcvResultSTATCheck(kvMailConnection* c, char* reply, int size) {
  if (!c) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = __kvMailLineProgress(c, KV_MAIL_ERR_POP_REPLY);
  if (r != 1) return r;
  const int length = c->count - 2;
  if (c->receive[0] == '-') {
    mailpop::copyReply(c->receive, length, reply, size);
    return KV_MAIL_ERR_POP_NEGATIVE;
  }
  if (c->receive[0] != '+') return KV_MAIL_ERR_POP_REPLY;
  const int from = length > 4 ? 4 : length;
  u32 messages = 0, octets = 0;
  mailpop::readTwoNumbers(c->receive + from, length - from, &messages, &octets);
  // The digit reader saturates at 0x7FFFFFFF, so the conversion to s32 cannot turn a huge number
  // negative.
  if (c->firstResult) *static_cast<s32*>(c->firstResult) = static_cast<s32>(messages);
  if (c->secondResult) *static_cast<s32*>(c->secondResult) = static_cast<s32>(octets);
  return 1;
}

// For a listing: Init once, the start once, then the check until it returns something other than
// 0.
int kvMailPopCmdRcvResultLISTInit(kvMailConnection* c) { return mailpop::listingInit(c); }
int kvMailPopCmdRcvResultLIST(kvMailConnection* c, kvMailListRecord* records, int capacity) {
  return mailpop::listingStart(c, records, capacity);
}
int kvMailPopCmdRcvResultLISTCheck(kvMailConnection* c, s32* count, char* reply, int size) {
  return mailpop::listingCheck(c, count, reply, size, false);
}
int kvMailPopCmdRcvResultUIDLInit(kvMailConnection* c) { return mailpop::listingInit(c); }
int kvMailPopCmdRcvResultUIDL(kvMailConnection* c, kvMailUidlRecord* records, int capacity) {
  return mailpop::listingStart(c, records, capacity);
}
int kvMailPopCmdRcvResultUIDLCheck(kvMailConnection* c, s32* count, char* reply, int size) {
  return mailpop::listingCheck(c, count, reply, size, true);
}

// For a message: Init once, then a start and a check for each piece. The check returns 2 when a
// piece has been delivered and another start is needed, and 1 with the last one.
int kvMailPopCmdRcvResultRETRInit(kvMailConnection* c) { return mailpop::dataInit(c); }
int kvMailPopCmdRcvResultRETR(kvMailConnection* c, void* buffer, int size) { return mailpop::dataStart(c, buffer, size); }
int kvMailPopCmdRcvResultRETRCheck(kvMailConnection* c, s32* length, char* reply, int size) {
  return mailpop::dataCheck(c, length, reply, size, false);
}
int kvMailPopCmdRcvResultTOPInit(kvMailConnection* c) { return mailpop::dataInit(c); }
int kvMailPopCmdRcvResultTOP(kvMailConnection* c, void* buffer, int size) { return mailpop::dataStart(c, buffer, size); }
int kvMailPopCmdRcvResultTOPCheck(kvMailConnection* c, s32* length, char* reply, int size) {
  return mailpop::dataCheck(c, length, reply, size, true);
}

// ---- the session layer ----------------------------------------------------------------------------------

int __kvMailPOPConnect() { return __kvMailOpenSession(Mail.popServer, 0); }

// Goes through connecting (phase 0), starting the greeting's receive (1) and reading it (2). A
// finished phase falls through to the next in the same call, while a result of 0 or less leaves
// phase as it is, so the next poll repeats just that step.
int __kvMailPOPConnectCheck(int d) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailConnection* c = s->connection;
  if (s->phase == 0) {
    const int r = kvMailBaseConnectCheck(c);
    if (r <= 0) return r;
    kvMailresetTimer(d);
    s->phase = 1;
  }
  if (s->phase == 1) {
    const int r = kvMailPopInit(c, s->replyLine, sizeof s->replyLine);
    if (r <= 0) return r;
    s->phase = 2;
  }
  return __kvMailAfterRead(d, *s, kvMailPopInitCheck(c), 1);
}

// Mode 0 sends USER and later PASS, mode 1 sends a single APOP; other modes are refused before
// anything is sent.
int __kvMailPOPAuth(int d) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  if (Mail.popAuthMode == 0) {
    s->step = 1;
  } else if (Mail.popAuthMode == 1) {
    if (!s->connection->timeStamp[0]) return KV_MAIL_ERR_NO_TIMESTAMP;  // before anything is sent
    s->step = 10;
  } else {
    return KV_MAIL_ERR_POP_REPLY;
  }
  s->phase = 0;
  return mailpop::started(mailpop::sendAuthStep(*s));
}

int __kvMailPOPAuthCheck(int d) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = mailpop::singleLine(d, *s);
  // KV_MAIL_ERR_EMPTY leads to a resend of the command that step still names, so step must not
  // move on before an answer has been read.
  if (r == KV_MAIL_ERR_EMPTY) return mailpop::again(d, mailpop::sendAuthStep(*s));
  // A refusal of USER, PASS or APOP gives the same error, so the caller cannot tell which one was
  // turned down.
  if (r == 2 || r == KV_MAIL_ERR_POP_NEGATIVE) return KV_MAIL_ERR_POP_AUTH;
  if (r != 1) return r;
  // A positive answer to USER is only half of the login: PASS is sent and the caller goes on
  // polling. The result 1 comes after PASS or APOP.
  if (s->step == 1) {
    s->step = 2;
    s->phase = 0;
    return mailpop::started(mailpop::sendAuthStep(*s));
  }
  return 1;
}

int __kvMailPOPMailNumberInBox(int d, s32* count, s32* size) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->step = 4;
  // The result pointers are kept until the STAT reply is read in a later check, so they must not
  // point to something that goes away in between.
  s->out1 = count;
  s->out2 = size;
  s->phase = 0;
  return mailpop::started(kvMailPopCmdSndSTAT(s->connection));
}

int __kvMailPOPMailNumberInBoxCheck(int d) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailConnection* c = s->connection;
  if (s->phase == 0) {
    const int r = __kvMailSendPhase(d, *s, KV_MAIL_ERR_RESEND_TIMEOUT);
    if (r == KV_MAIL_ERR_EMPTY) return mailpop::again(d, kvMailPopCmdSndSTAT(c));
    if (r != 1) return r;
  }
  // Relies on __kvMailSendPhase having moved phase to 1 once the command is out.
  if (s->phase == 1) {
    const int r = kvMailPopCmdRcvResultSTAT(c, static_cast<s32*>(s->out1), static_cast<s32*>(s->out2));
    if (r <= 0) return r;
    s->phase = 2;
  }
  return __kvMailAfterRead(d, *s, kvMailPopCmdRcvResultSTATCheck(c, s->replyLine, sizeof s->replyLine), 1);
}

namespace mailpop {

// Starts LIST or UIDL for all messages. Step 12 selects UIDL and any other value LIST; listCheck
// reads the same field to choose the parser and the command to resend.
int listStart(int d, int step, void* records, int capacity) {
  kvMailDescriptor* s = session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->step = step;
  s->out1 = records;
  s->size = capacity;
  s->phase = 0;
  kvMailConnection* c = s->connection;
  const int r = step == 12 ? kvMailPopCmdSndUIDL(c, -1) : kvMailPopCmdSndLIST(c, -1);
  listingInit(c);
  return started(r);
}

int listCheck(int d, s32* count) {
  kvMailDescriptor* s = session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailConnection* c = s->connection;
  const bool uidl = s->step == 12;
  if (s->phase == 0) {
    const int r = __kvMailSendPhase(d, *s, KV_MAIL_ERR_RESEND_TIMEOUT);
    if (r == KV_MAIL_ERR_EMPTY) return again(d, uidl ? kvMailPopCmdSndUIDL(c, -1) : kvMailPopCmdSndLIST(c, -1));
    if (r != 1) return r;
  }
  if (s->phase == 1) {
    const int r = listingStart(c, s->out1, s->size);
    if (r <= 0) return r;
    s->phase = 2;
  }
  // Starts from the records already stored, so a poll that brings nothing new still reports the
  // running count.
  s32 n = c->count;
  const int r = __kvMailAfterRead(d, *s, listingCheck(c, &n, s->replyLine, sizeof s->replyLine, uidl), 1);
  if (count) *count = n;
  return r == 2 ? KV_MAIL_ERR_POP_NEGATIVE : r;
}

int fetchStart(int d, int step, int number, int lines) {
  kvMailDescriptor* s = session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->step = step;
  s->messageLength = 0;
  // Kept, like the line count of TOP, because a resend has to repeat the command with the same
  // numbers.
  s->messageNumber = number;
  if (step == 11) s->lineCount = lines;  // (in the receive flow the line count is its index)
  s->lastResult = 0;
  s->phase = 0;
  kvMailConnection* c = s->connection;
  dataInit(c);
  return started(step == 11 ? kvMailPopCmdSndTOP(c, number, lines) : kvMailPopCmdSndRETR(c, number));
}

// RETR (step 6) and TOP (step 11): the message's pieces go to the caller's buffer through the
// work buffer.
int fetchCheck(int d, s32* length) {
  kvMailDescriptor* s = session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailConnection* c = s->connection;
  const bool top = s->step == 11;
  int result = 0;
  if (s->phase == 0) {
    const int r = __kvMailSendPhase(d, *s, KV_MAIL_ERR_RESEND_TIMEOUT);
    if (r == KV_MAIL_ERR_EMPTY)
      result = again(d, top ? kvMailPopCmdSndTOP(c, s->messageNumber, s->lineCount)
                            : kvMailPopCmdSndRETR(c, s->messageNumber));
    else if (r != 1)
      result = r;
  }
  if (s->phase == 1 && result == 0) {
    if (s->lastResult == 1 || !s->out1 || s->size <= 0) {
      // Done (TOP stays in phase 1), or no room until the caller gives a buffer.
      result = s->lastResult;
    } else {
      // One request is limited by the room left with the caller and by the work buffer, whichever
      // is smaller.
      const int want = s->size < static_cast<s32>(kvMailBufferSize) ? s->size : static_cast<s32>(kvMailBufferSize);
      const int r = top ? kvMailPopCmdRcvResultTOP(c, s->workBuffer, want) : kvMailPopCmdRcvResultRETR(c, s->workBuffer, want);
      if (r < 0) result = r;
      else if (r == 1) s->phase = 2;
    }
  }
  if (s->phase == 2 && result == 0) {
    s32 n = 0;
    const int raw = top ? kvMailPopCmdRcvResultTOPCheck(c, &n, s->replyLine, sizeof s->replyLine)
                        : kvMailPopCmdRcvResultRETRCheck(c, &n, s->replyLine, sizeof s->replyLine);
    const int r = __kvMailAfterRead(d, *s, raw, 1);
    if (r == 1 || r == 2) {
      if (n < 0) n = 0;
      if (n > s->size) n = s->size;  // never more than was asked for; kept in bounds all the same
      std::memcpy(s->out1, s->workBuffer, static_cast<std::size_t>(n));
      s->messageLength += n;
      s->delivered += n;
      s->out1 = static_cast<u8*>(s->out1) + n;
      // out1 and size move with each piece. With a 300-byte buffer, a work buffer at least as
      // large and full receives, the first brings 300 bytes; a 5-byte status line leaves 295 of
      // message and size 5. The next request is for 5 bytes and fills the buffer, which gives
      // result 2.
      s->size -= n;
      if (r == 1) {
        // The message is complete. Both paths then go on returning lastResult on later polls: RETR
        // from phase 4, TOP from the test at the top of phase 1.
        s->phase = top ? 1 : 4;
        s->lastResult = result = 1;
      } else if (s->size <= 0) {
        s->phase = top ? 1 : 4;
        // The buffer is full but the message goes on. Result 2 is repeated until fetchData
        // supplies a new buffer and clears it.
        s->lastResult = result = 2;
      } else {
        // There is room left, so the result stays 0 and the next poll starts another receive.
        s->phase = 1;
      }
    } else {
      result = r;
    }
  } else if (s->phase == 4) {
    result = s->lastResult;
  }
  // Counts the bytes put into the current buffer since the last fetchData; messageLength keeps the
  // total over all buffers.
  if (length) *length = s->delivered;
  return result;
}

// Hands over the next buffer and reopens a transfer that stopped because the last one was full. It
// sends and receives nothing itself. A lastResult of 1 is left alone, so a finished message stays
// finished. A null buffer counts as size 0.
int fetchData(int d, void* buffer, int size, bool top) {
  kvMailDescriptor* s = session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->out1 = buffer;
  s->size = buffer ? size : 0;
  s->delivered = 0;
  if (!top && s->phase == 4 && s->lastResult == 2) {
    s->phase = 1;
    s->lastResult = 0;
  } else if (top && s->lastResult == 2) {
    s->lastResult = 0;
  }
  return 0;
}

}  // namespace mailpop

int __kvMailPOPGetList(int d, kvMailListRecord* records, int capacity) { return mailpop::listStart(d, 5, records, capacity); }
int __kvMailPOPGetListCheck(int d, s32* count) { return mailpop::listCheck(d, count); }
int __kvMailPOPGetUIDL(int d, kvMailUidlRecord* records, int capacity) { return mailpop::listStart(d, 12, records, capacity); }
int __kvMailPOPGetUIDLCheck(int d, s32* count) { return mailpop::listCheck(d, count); }
int __kvMailPOPReceiveMail(int d, int number) { return mailpop::fetchStart(d, 6, number, 0); }
int __kvMailPOPReceiveMailCheck(int d, s32* length) { return mailpop::fetchCheck(d, length); }
int __kvMailPOPReceiveMailDATA(int d, void* buffer, int size) { return mailpop::fetchData(d, buffer, size, false); }

// The number is kept in the descriptor so that the check can send the same DELE again.
int __kvMailPOPDeleteMail(int d, int number) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->step = 7;
  s->messageNumber = number;
  s->phase = 0;
  return mailpop::started(kvMailPopCmdSndDELE(s->connection, number));
}

int __kvMailPOPDeleteMailCheck(int d) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = mailpop::singleLine(d, *s);
  if (r == KV_MAIL_ERR_EMPTY) return mailpop::again(d, kvMailPopCmdSndDELE(s->connection, s->messageNumber));
  // Only a deletion the server confirmed comes off the received-mail counter at QUIT.
  if (r == 1 && Mail.oblFlag) ++s->deletedCount;
  return r == 2 ? KV_MAIL_ERR_POP_NEGATIVE : r;
}

int __kvMailPOPClose(int d) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->step = 3;
  s->phase = 0;
  return mailpop::started(kvMailPopCmdSndQUIT(s->connection));
}

int __kvMailPOPCloseCheck(int d) {
  kvMailDescriptor* s = mailpop::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = mailpop::singleLine(d, *s);
  if (r == KV_MAIL_ERR_EMPTY) {
    // Unlike the other checks, this one tests the timeout itself before it sends QUIT again.
    if (kvMailcheckTimeout(d)) return KV_MAIL_ERR_TIMEOUT;
    return mailpop::started(kvMailPopCmdSndQUIT(s->connection));
  }
  if (r == 2) return KV_MAIL_ERR_POP_NEGATIVE;  // the connection stays open
  if (r != 1) return r;
  // Read before __releasedesc gives the descriptor up.
  const s32 deleted = Mail.oblFlag ? s->deletedCount : 0;
  kvMailBaseClose(s->connection);
  // Cleared right after the close, so the descriptor is not released with a pointer to a closed
  // connection.
  s->connection = nullptr;
  if (deleted) __kvMailTakeOffReceived(deleted);
  __releasedesc(d);
  return 1;
}

int __kvMailPOPAbort(int d) { return __kvMailDrop(d); }

// ---- the public session operations: each under lock 0 -----------------------------------------------

int kvMailPOPConnect() {
  // The lock object needs a name: it then lives until the inner call has returned, whereas an
  // unnamed one would end with its own statement. The double-underscore functions do not take the
  // lock themselves.
  kvMailLocked l(0);
  return __kvMailPOPConnect();
}
int kvMailPOPConnectCheck(int d) {
  kvMailLocked l(0);
  return __kvMailPOPConnectCheck(d);
}
int kvMailPOPAuth(int d) {
  kvMailLocked l(0);
  return __kvMailPOPAuth(d);
}
int kvMailPOPAuthCheck(int d) {
  kvMailLocked l(0);
  return __kvMailPOPAuthCheck(d);
}
int kvMailPOPMailNumberInBox(int d, s32* count, s32* size) {
  kvMailLocked l(0);
  return __kvMailPOPMailNumberInBox(d, count, size);
}
int kvMailPOPMailNumberInBoxCheck(int d) {
  kvMailLocked l(0);
  return __kvMailPOPMailNumberInBoxCheck(d);
}
int kvMailPOPGetList(int d, kvMailListRecord* records, int capacity) {
  kvMailLocked l(0);
  return __kvMailPOPGetList(d, records, capacity);
}
int kvMailPOPGetListCheck(int d, s32* count) {
  kvMailLocked l(0);
  return __kvMailPOPGetListCheck(d, count);
}
int kvMailPOPGetUIDL(int d, kvMailUidlRecord* records, int capacity) {
  kvMailLocked l(0);
  return __kvMailPOPGetUIDL(d, records, capacity);
}
int kvMailPOPGetUIDLCheck(int d, s32* count) {
  kvMailLocked l(0);
  return __kvMailPOPGetUIDLCheck(d, count);
}
int kvMailPOPReceiveMail(int d, int number) {
  kvMailLocked l(0);
  return __kvMailPOPReceiveMail(d, number);
}
int kvMailPOPReceiveMailCheck(int d, s32* length) {
  kvMailLocked l(0);
  return __kvMailPOPReceiveMailCheck(d, length);
}
int kvMailPOPReceiveMailDATA(int d, void* buffer, int size) {
  kvMailLocked l(0);
  return __kvMailPOPReceiveMailDATA(d, buffer, size);
}
// The TOP operations do their work inside the locked call itself.
int kvMailPOPReceiveTOP(int d, int number, int lines) {
  kvMailLocked l(0);
  // Step 11 marks the transfer as TOP; the shared check reads it to choose the command, the reply
  // reader and the phase after the end.
  return mailpop::fetchStart(d, 11, number, lines);
}
int kvMailPOPReceiveTOPCheck(int d, s32* length) {
  kvMailLocked l(0);
  return mailpop::fetchCheck(d, length);
}
int kvMailPOPReceiveTOPDATA(int d, void* buffer, int size) {
  kvMailLocked l(0);
  return mailpop::fetchData(d, buffer, size, true);
}
int kvMailPOPDeleteMail(int d, int number) {
  kvMailLocked l(0);
  return __kvMailPOPDeleteMail(d, number);
}
int kvMailPOPDeleteMailCheck(int d) {
  kvMailLocked l(0);
  return __kvMailPOPDeleteMailCheck(d);
}
int kvMailPOPClose(int d) {
  kvMailLocked l(0);
  return __kvMailPOPClose(d);
}
int kvMailPOPCloseCheck(int d) {
  kvMailLocked l(0);
  return __kvMailPOPCloseCheck(d);
}
int kvMailPOPAbort(int d) {
  kvMailLocked l(0);
  return __kvMailPOPAbort(d);
}
