// The mail peer's POP3 and SMTP servers over one store of mailboxes (docs/peers.md, "The mail
// peer"). Commands are read a line at a time and answered in order; the faults of docs/peers.md
// change what an answer becomes. The transcript names commands and outcomes, never a password,
// an APOP digest or a CRAM-MD5 answer.
#include "peers/mail/mail_peer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

namespace peers {

namespace {

// Counted in onData with the line end included: 511 bytes and a LF still pass, while 512 bytes
// with no LF yet are skipped up to the next LF.
constexpr std::size_t kCommandLineMax = 512;       // with CR LF (RFC 5321 4.5.3.1.4)
// 4 MiB. Mailbox files read by make are held to the same bound, measured before crlfText adds any
// bytes.
constexpr std::size_t kMessageMax = 4u << 20;      // a delivered message
// Further RCPTs get 452; the recipients accepted before them stay in the transaction.
constexpr std::size_t kRecipientsMax = 100;
constexpr std::size_t kLongLine = 600;
// RFC 1939 allows a unique-id 70 characters at most, so a uid padded to 100 breaks that limit.
constexpr std::size_t kLongUidl = 100;

using Bytes = std::vector<u8>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes over 127 become where char is signed.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ---- digests ---------------------------------------------------------------------------------

std::array<u8, 16> md5(const std::string& data) {
  std::array<u8, 16> d{};
  unsigned n = 0;
  EVP_Digest(data.data(), data.size(), d.data(), &n, EVP_md5(), nullptr);
  return d;
}

// Writes the high nibble first, in lower case: 0xA5 gives "a5". The APOP and CRAM-MD5 checks
// compare this text byte for byte, so a digest sent in upper case does not match.
std::string hex(const u8* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// HMAC-MD5 (RFC 2104).
std::array<u8, 16> hmacMd5(const std::string& key, const std::string& text) {
  // 64 is MD5's block size. A longer key is replaced by its 16-byte digest, and either form is
  // then padded with zeros to a full block.
  std::string k = key.size() > 64 ? std::string(reinterpret_cast<const char*>(md5(key).data()), 16) : key;
  k.resize(64, '\0');
  std::string inner(64, '\0'), outer(64, '\0');
  for (int i = 0; i < 64; ++i) {
    inner[static_cast<std::size_t>(i)] = static_cast<char>(k[static_cast<std::size_t>(i)] ^ 0x36);
    outer[static_cast<std::size_t>(i)] = static_cast<char>(k[static_cast<std::size_t>(i)] ^ 0x5C);
  }
  // The inner digest goes into the outer hash as 16 raw bytes, not as hex; the callers turn only
  // the final result into hex.
  const auto in = md5(inner + text);
  return md5(outer + std::string(reinterpret_cast<const char*>(in.data()), 16));
}

// The position in the string is the six-bit value, for both directions. unbase64 searches it with
// strchr, so it must stay zero-terminated.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& in) {
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    // The casts to u8 keep bytes over 127 from being sign-extended into the neighbouring bits.
    const u32 v = static_cast<u32>(static_cast<u8>(in[i])) << 16 | static_cast<u32>(static_cast<u8>(in[i + 1])) << 8 |
                  static_cast<u8>(in[i + 2]);
    // Takes the 24 bits six at a time from the top: "Man" is 0x4D616E, which splits into 19, 22,
    // 5, 46 and gives "TWFu".
    for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
  }
  // One or two bytes are left over. The missing ones count as zero bits and "=" fills the group to
  // four: "M" gives "TQ==".
  if (i < in.size()) {
    u32 v = static_cast<u32>(static_cast<u8>(in[i])) << 16;
    if (i + 1 < in.size()) v |= static_cast<u32>(static_cast<u8>(in[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// False for a character outside the alphabet or a broken length.
bool unbase64(const std::string& in, std::string* out) {
  // Cleared before decoding starts, so after a false return it may hold the bytes decoded up to
  // the bad character.
  out->clear();
  u32 v = 0;
  // How many low bits of v are not written out yet. Older bits simply shift off the top of v, so v
  // never needs clearing.
  int bits = 0;
  std::size_t i = 0;
  for (; i < in.size() && in[i] != '='; ++i) {
    const char* at = std::strchr(kAlphabet, in[i]);
    // strchr also finds the terminating zero, so without the second test a zero byte in the input
    // would count as value 64.
    if (!at || !in[i]) return false;
    v = v << 6 | static_cast<u32>(at - kAlphabet);
    bits += 6;
    // Two characters give 12 bits: one byte goes out and 4 bits wait for the next character.
    if (bits >= 8) {
      bits -= 8;
      *out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  // Once the first "=" is met, nothing but "=" may follow.
  for (; i < in.size(); ++i)
    if (in[i] != '=') return false;
  return true;
}

// ---- messages --------------------------------------------------------------------------------

// A message file's text with CR LF line ends, ending in CR LF.
std::string crlfText(const std::string& raw) {
  std::string t;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Only a LF without a CR before it gets one, so text that already has CR LF is unchanged:
    // "a\nb" becomes "a\r\nb\r\n".
    if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) t += '\r';
    t += raw[i];
  }
  // An empty file becomes a single CR LF. RETR relies on this ending, as it puts the closing "."
  // line straight after the text.
  if (t.size() < 2 || t.compare(t.size() - 2, 2, "\r\n") != 0) t += "\r\n";
  return t;
}

// Lines that start with "." get another in front (RFC 1939 3).
std::string dotStuffed(const std::string& text) {
  std::string out;
  // Starts true so that a dot at the very beginning of the text is doubled too. Without the
  // doubling, a message line of just "." would end the reply early for the client.
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && c == '.') out += '.';
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

// The head and the first `lines` lines of the body (RFC 1939 7, TOP).
std::string topOf(const std::string& text, long lines) {
  // The first empty line ends the head. A text without one is all head and is returned whole.
  const std::size_t head = text.find("\r\n\r\n");
  if (head == std::string::npos) return text;
  // Steps over the blank line, so it is part of the result even when `lines` is 0.
  std::size_t at = head + 4;
  for (long k = 0; k < lines && at < text.size(); ++k) {
    const std::size_t nl = text.find("\r\n", at);
    // A last line without CR LF counts up to the end of the text, and asking for more lines than
    // the body has gives the whole message.
    at = nl == std::string::npos ? text.size() : nl + 2;
  }
  return text.substr(0, at);
}

// For example "f1-" and eight hex digits. The sequence keeps messages of equal text apart, and the
// kind letter separates file messages ('f') from delivered ones ('d'), whose counters both start
// at 1. QUIT deletes by this uid.
std::string messageUid(char kind, u64 sequence, const std::string& text) {
  const auto d = md5(text);
  return std::string(1, kind) + std::to_string(sequence) + "-" + hex(d.data(), 4);
}

bool number(const std::string& s, long* out) {
  // Nine digits, at most 999999999, fit even a 32-bit long, so the sum below cannot overflow.
  // Signs and blanks are refused, leading zeros are accepted, and *out is untouched on failure.
  if (s.empty() || s.size() > 9) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// Splits at blanks only. Runs of blanks, and blanks at either end, give no empty words; a tab
// stays part of its word.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// The address of "MAIL FROM:..." or "RCPT TO:...": after the colon and any blanks, with or
// without angle brackets (the platform's client writes none).
bool pathArgument(const std::string& line, std::size_t colon, std::string* out) {
  // The caller must have found the colon: with npos the sum would wrap to 0 and the whole line
  // would be read as the address.
  std::size_t i = colon + 1;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string a = line.substr(i);
  while (!a.empty() && a.back() == ' ') a.pop_back();
  if (!a.empty() && a.front() == '<') {
    const std::size_t close = a.find('>');
    if (close == std::string::npos) return false;
    // Whatever follows the ">" is dropped, so parameters after a bracketed address are ignored.
    // "<>" gives an empty address, which is accepted.
    a = a.substr(1, close - 1);
  }
  // Without brackets nothing marks where the address ends, so a blank inside it makes the argument
  // invalid.
  if (a.find(' ') != std::string::npos) return false;
  *out = a;
  return true;
}

// These names serve twice: popLine sorts commands by them and mailFaultProblem accepts them as
// fault kinds. A command missing here would be handled as kind "unknown".
const std::set<std::string>& popKinds() {
  static const std::set<std::string> k = {"user", "pass", "apop", "stat", "list", "uidl",
                                          "retr", "top",  "dele", "rset", "noop", "quit"};
  return k;
}
const std::set<std::string>& smtpKinds() {
  static const std::set<std::string> k = {"ehlo", "helo", "auth", "mail", "rcpt", "data", "rset", "noop", "quit"};
  return k;
}

}  // namespace

// A bitwise CRC, most significant bit first, in a 24-bit register. With n of 0 it returns the
// start value.
u32 mailCrc24(const u8* bytes, std::size_t n) {
  u32 crc = 0xB704CEu;
  for (std::size_t i = 0; i < n; ++i) {
    // The byte enters at the top of the register, bits 16 to 23.
    crc ^= static_cast<u32>(bytes[i]) << 16;
    for (int b = 0; b < 8; ++b) {
      crc <<= 1;
      // Bit 24 is the one just shifted out. The constant has that bit set as well, so the XOR also
      // clears it and crc stays within 24 bits.
      if (crc & 0x1000000u) crc ^= 0x1864CFBu;
    }
  }
  return crc & 0xFFFFFFu;
}

bool decodeMailOrigin(const std::string& text, u32 k1, u32 k2, MailOrigin* out) {
  // Two hex digits for each of 11 bytes: a masked address (4), a masked port (4) and a checksum
  // (3).
  if (text.size() != 22) return false;
  // The twelfth byte stays 0, so the checksum can be read as a 32-bit word with an empty top byte.
  u8 token[12] = {};
  for (std::size_t i = 0; i < 11; ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[2 * i + static_cast<std::size_t>(k)];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;  // lower-case digits only, as the client writes them
      // The first digit is the high one: "1f" gives 1 * 16 + 15 = 31.
      v = v * 16 + d;
    }
    token[i] = static_cast<u8>(v);
  }
  // Reads word w low byte first: the bytes 01 02 00 00 are 0x0201.
  auto word = [&](int w) {
    return static_cast<u32>(token[4 * w]) | static_cast<u32>(token[4 * w + 1]) << 8 |
           static_cast<u32>(token[4 * w + 2]) << 16 | static_cast<u32>(token[4 * w + 3]) << 24;
  };
  // The order matters: the checksum travels unmasked, it is needed to unmask the address, and the
  // address is needed to unmask the port.
  const u32 crc = word(2);
  const u32 address = word(0) ^ crc ^ k1;
  const u32 port = word(1) ^ address ^ k2;
  // The port's word has 32 bits. A value over 16 bits means a damaged token or other keys, and
  // must be caught before the casts below cut it down.
  if (port > 0xFFFF) return false;
  // The checksum covers the plain values, low byte first: port 0x1234 enters as 34 12.
  const u8 six[6] = {static_cast<u8>(address), static_cast<u8>(address >> 8), static_cast<u8>(address >> 16),
                     static_cast<u8>(address >> 24), static_cast<u8>(port), static_cast<u8>(port >> 8)};
  if (mailCrc24(six, 6) != crc) return false;
  // *out is written only once every check has passed.
  out->address = address;
  out->port = static_cast<u16>(port);
  return true;
}

// Returns an empty string when the fault can apply, otherwise the reason it cannot.
std::string mailFaultProblem(const Fault& f) {
  const bool known = f.kind == "any" || f.kind == "greeting" || f.kind == "message" || popKinds().count(f.kind) ||
                     smtpKinds().count(f.kind);
  if (!known) return "the mail peer has no command " + f.kind;
  switch (f.action) {
    case Fault::code:
    case Fault::drop:
    case Fault::silent:
    case Fault::delay:
    case Fault::split:
    case Fault::byteAtATime:
    case Fault::closeAfter:
    case Fault::longLine:
      return {};
    case Fault::ehloRefused:
      // "any" is accepted here because smtpLine looks the fault up under "ehlo", which "any"
      // matches too; the other commands ignore this action.
      return f.kind == "ehlo" || f.kind == "any" ? std::string() : "ehlo-refused applies to ehlo only";
    case Fault::longUidl:
      return f.kind == "uidl" || f.kind == "any" ? std::string() : "long-uidl applies to uidl only";
    default:
      return faultActionName(f.action) + " is not a mail fault";
  }
}

// The state both servers share. The two services hold a pointer back to it, so it must not move;
// MailPeer keeps it on the heap.
struct MailPeer::Impl {
  PeerHost& host;
  std::vector<Fault> faults;
  u32 k1 = 0, k2 = 0;
  struct Box {
    std::string password;
    // Each flag lets the account use that digest log-in. USER and PASS work whatever the flags
    // say.
    bool apop = false, cram = false;
    std::vector<MailMessage> messages;
  };
  mutable std::mutex mu;  // the boxes, against readers on other threads
  // Filled by make. Boxes are not added or removed afterwards; only their message lists change.
  std::map<std::string, Box> boxes;
  // Every greeting stamp, CRAM-MD5 challenge and delivery uses up a value, so a challenge text
  // does not come twice while the peer lives.
  u64 sequence = 1;  // delivered messages and time stamps

  // Forwards the connection events to Impl, adding only which of the two protocols the connection
  // speaks.
  struct Service : StreamService {
    Impl* impl;
    bool isSmtp;
    Service(Impl* i, bool smtp) : impl(i), isSmtp(smtp) {}
    void onOpen(Connection& c) override { isSmtp ? impl->smtpOpen(c) : impl->popOpen(c); }
    void onData(Connection& c, const u8* data, std::size_t size) override { impl->onData(c, data, size, isSmtp); }
    void onClose(Connection& c) override { impl->note(c, isSmtp, "close"); }
  };
  Service popService{this, false}, smtpService{this, true};

  // One connection of either server.
  struct Session {
    // The unfinished line; it carries over from one onData call to the next, since a line may
    // arrive in pieces.
    std::string rx;
    bool discarding = false;  // an overlong line is being skipped
    // POP3
    bool transaction = false;
    // `user` is the name last given with USER, `box` the mailbox signed in to, and `stamp` the
    // text of the greeting that an APOP digest must cover.
    std::string user, box, stamp;
    // A copy: mail delivered during the session does not appear in it, so message numbers hold
    // until the connection ends.
    std::vector<MailMessage> messages;  // the maildrop as the log-in found it
    // Runs parallel to `messages` and must keep its length; true marks a message that QUIT will
    // remove.
    std::vector<bool> deleted;
    // SMTP
    int hello = 0;  // 0 none, 1 HELO, 2 EHLO
    // `authUser` is empty until an AUTH succeeds and then blocks a second one. resetTransaction
    // leaves it alone.
    std::string authUser, challenge;
    // The next line is the answer to the challenge, not a command.
    bool authPending = false;
    bool mail = false;
    std::string from;
    std::vector<std::string> rcpt;
    bool data = false, dataTooBig = false;
    std::string body;
    bool silent = false;  // a silent fault: nothing more is answered
  };

  Impl(PeerHost& h, std::vector<Fault> f) : host(h) {
    for (auto& x : f)
      if (x.peer == "mail") faults.push_back(x);
  }

  // The last match wins, and "any" counts as a match: with a "uidl" fault followed by an "any"
  // fault, UIDL gets the "any" one.
  const Fault* faultFor(const std::string& kind) const {
    const Fault* found = nullptr;
    for (auto& f : faults)
      if (f.kind == kind || f.kind == "any") found = &f;
    return found;
  }

  void note(Connection& c, bool smtp, const std::string& what) {
    host.transcript().add(std::string(smtp ? "smtp#" : "pop#") + std::to_string(c.id()) + " " + what);
  }

  // Valid only after onOpen has put a Session into the connection's state.
  static Session& session(Connection& c) { return *std::static_pointer_cast<Session>(c.state); }

  // ---- answers and their faults ----

  // A fault that stops the command from taking effect answers in its stead: true when it did.
  bool refused(Connection& c, bool smtp, const std::string& kind) {
    const Fault* f = faultFor(kind);
    if (!f) return false;
    // Only these three actions replace the command. The rest return false, so the command runs and
    // `answer` or the command itself applies them.
    switch (f->action) {
      case Fault::code:
        note(c, smtp, kind + " refused (fault)");
        // In SMTP the value is the reply code itself, in POP3 just text: 421 gives "421 fault" or
        // "-ERR fault 421".
        c.send(bytesOf(smtp ? std::to_string(f->value) + " fault\r\n" : "-ERR fault " + std::to_string(f->value) + "\r\n"));
        return true;
      case Fault::drop:
        note(c, smtp, kind + " dropped (fault)");
        c.close();
        return true;
      case Fault::silent:
        note(c, smtp, kind + " unanswered (fault)");
        // Lasts for the rest of the connection: onData still reads lines but no longer acts on
        // them.
        session(c).silent = true;
        return true;
      default:
        return false;
    }
  }

  // Sends an answer as the faults for its kind shape it.
  void answer(Connection& c, bool smtp, const std::string& kind, std::string text) {
    const Fault* f = faultFor(kind);
    if (f && f->action == Fault::longLine) {
      // A line grows past what the client's buffers hold: POP3's status line, SMTP's last line
      // (the one a multi-line reply is judged by).
      std::size_t at = 4;
      if (smtp && text.size() > 2) {
        // The search starts before the final CR LF, so it finds the end of the line before the
        // last. In "250-a\r\n250 b\r\n" it finds 5, and 5 + 2 + 4 = 11 is the place right after
        // "250 ".
        const std::size_t last = text.rfind("\r\n", text.size() - 3);
        at = (last == std::string::npos ? 0 : last + 2) + 4;
      }
      // insert throws for a position past the end, hence the min for very short answers.
      text.insert(std::min(at, text.size()), std::string(kLongLine, 'x'));
    }
    Bytes b = bytesOf(text);
    if (!f) {
      c.send(std::move(b));
      return;
    }
    switch (f->action) {
      case Fault::delay:
        // The bytes are captured by value because the callback runs after this method has
        // returned.
        c.after(static_cast<u32>(f->value), [&c, b] { c.send(b); });
        break;
      case Fault::split: {
        // With an odd length the second piece is the longer one. The cut ignores line ends and may
        // fall inside a CR LF.
        const std::size_t half = b.size() / 2;
        c.sendPaced({Bytes(b.begin(), b.begin() + static_cast<long>(half)), Bytes(b.begin() + static_cast<long>(half), b.end())},
                    static_cast<u32>(f->value));
        break;
      }
      case Fault::byteAtATime: {
        std::vector<Bytes> pieces;
        for (u8 x : b) pieces.push_back(Bytes{x});
        c.sendPaced(std::move(pieces));
        break;
      }
      case Fault::closeAfter:
        // Sends at most this many bytes before closing: with 5, "+OK bye" arrives as "+OK b". A
        // value beyond the length sends the whole answer.
        b.resize(std::min<std::size_t>(b.size(), static_cast<std::size_t>(f->value)));
        c.send(std::move(b));
        c.close();
        break;
      default:
        // Actions that change the text, such as longLine or longUidl, have done so by now, so the
        // result goes out as usual.
        c.send(std::move(b));
        break;
    }
  }

  // ---- lines ----

  void onData(Connection& c, const u8* data, std::size_t size, bool smtp) {
    Session& s = session(c);
    for (std::size_t i = 0; i < size; ++i) {
      const char ch = static_cast<char>(data[i]);
      if (s.discarding) {
        // The LF that ends the overlong line is swallowed too; the next byte begins a fresh line.
        if (ch == '\n') s.discarding = false;
        continue;
      }
      s.rx += ch;
      if (ch == '\n') {
        std::string line = s.rx;
        s.rx.clear();
        line.pop_back();
        // The CR is optional: a line ended by a bare LF is taken as well.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (s.silent) continue;
        if (smtp) smtpLine(c, s, line);
        else popLine(c, s, line);
        // Commands that came in the same packet after a QUIT or a drop fault are not run.
        if (c.closing()) return;
        continue;
      }
      // Message data may be long; a command line may not.
      const std::size_t bound = smtp && s.data ? 65536 : kCommandLineMax;
      // Reached only for bytes other than LF. The refusal goes out as soon as the bound is hit,
      // without waiting for the line to end.
      if (s.rx.size() >= bound) {
        s.rx.clear();
        s.discarding = true;
        if (!s.silent && !(smtp && s.data)) {
          note(c, smtp, "line too long");
          c.send(bytesOf(smtp ? "500 line too long\r\n" : "-ERR line too long\r\n"));
        } else if (smtp && s.data) {
          // A message line is not answered on its own; the flag makes the closing "." give 552.
          s.dataTooBig = true;
        }
      }
    }
  }

  // ---- POP3 ----

  void popOpen(Connection& c) {
    auto s = std::make_shared<Session>();
    s->stamp = "<" + std::to_string(c.id()) + "." + std::to_string(sequence++) + "@pop.tzvm.test>";
    // Must come before the greeting's fault check, because a silent fault sets its flag in the
    // session.
    c.state = s;
    note(c, false, "open");
    if (refused(c, false, "greeting")) return;
    answer(c, false, "greeting", "+OK tzvm POP3 ready " + s->stamp + "\r\n");
  }

  // A message number of the maildrop that is not deleted: its index, else -1.
  static long messageIndex(const Session& s, const std::string& w) {
    long n = 0;
    // Numbers start at 1: in a drop of three, "3" gives 2, while "0" and "4" give -1. The range
    // tests must come first, since they guard the index into `deleted`.
    if (!number(w, &n) || n < 1 || n > static_cast<long>(s.messages.size()) || s.deleted[static_cast<std::size_t>(n - 1)])
      return -1;
    return n - 1;
  }

  // The callers have checked the log-in, so the box exists and the [] below does not create one.
  void signIn(Session& s, const std::string& box) {
    std::lock_guard lk(mu);
    s.box = box;
    s.transaction = true;
    s.messages = boxes[box].messages;
    s.deleted.assign(s.messages.size(), false);
  }

  void popLine(Connection& c, Session& s, const std::string& line) {
    const std::vector<std::string> w = words(line);
    // An empty line gives an empty command, which ends in one of the error answers further down.
    const std::string cmd = w.empty() ? std::string() : lower(w[0]);
    const std::string kind = popKinds().count(cmd) ? cmd : std::string("unknown");
    auto ok = [&](const std::string& text) { answer(c, false, kind, "+OK " + text + "\r\n"); };
    auto err = [&](const std::string& text) { answer(c, false, kind, "-ERR " + text + "\r\n"); };
    // Unknown commands skip the replacing faults, but an "any" fault can still shape their error
    // answer in `answer`.
    if (kind != "unknown" && refused(c, false, kind)) return;
    if (cmd == "quit") {
      int gone = 0;
      // Deletions take effect only here. A connection that ends without QUIT leaves the mailbox as
      // it was.
      if (s.transaction) {
        std::lock_guard lk(mu);
        auto& box = boxes[s.box].messages;
        for (std::size_t i = 0; i < s.messages.size(); ++i)
          if (s.deleted[i]) {
            ++gone;
            const std::string uid = s.messages[i].uid;
            // Removes by uid, not by index, because the live box may have gained or lost messages
            // since the log-in. The count logged is of marked messages, even if another session
            // removed some first.
            box.erase(std::remove_if(box.begin(), box.end(), [&](const MailMessage& m) { return m.uid == uid; }), box.end());
          }
      }
      note(c, false, "quit deleted=" + std::to_string(gone));
      ok("bye");
      c.close();
      return;
    }
    if (!s.transaction) {
      if (cmd == "user" && w.size() == 2) {
        // Kept even when the mailbox is unknown; a following PASS then fails on its own lookup.
        s.user = w[1];
        const bool known = lookupBox(s.user) != nullptr;
        note(c, false, "user " + shown(s.user) + (known ? " +OK" : " -ERR"));
        return known ? ok("send your password") : err("no such mailbox");
      }
      if (cmd == "pass" && w.size() >= 2 && !s.user.empty()) {
        // The password is the rest of the line (it may hold blanks).
        const std::string password = line.substr(line.find_first_not_of(' ', 4));
        const Box* b = lookupBox(s.user);
        // An unknown mailbox and a wrong password get the same answer.
        if (!b || b->password != password) {
          note(c, false, "pass -ERR");
          return err("authentication failed");
        }
        signIn(s, s.user);
        note(c, false, "pass +OK messages=" + std::to_string(s.messages.size()));
        return ok("maildrop has " + std::to_string(s.messages.size()) + " messages");
      }
      if (cmd == "apop" && w.size() == 3) {
        const Box* b = lookupBox(w[1]);
        // The digest covers the greeting's stamp followed directly by the password, as 32
        // lower-case hex digits. A box without the apop flag fails even with the right digest.
        const bool good = b && b->apop && hex(md5(s.stamp + b->password).data(), 16) == w[2];
        if (!good) {
          note(c, false, "apop " + shown(w[1]) + " -ERR");
          return err("authentication failed");
        }
        signIn(s, w[1]);
        note(c, false, "apop " + shown(w[1]) + " +OK messages=" + std::to_string(s.messages.size()));
        return ok("maildrop has " + std::to_string(s.messages.size()) + " messages");
      }
      // Before the log-in every command other than QUIT and a well-formed USER, PASS or APOP ends
      // here, known or not.
      note(c, false, shown(cmd) + " -ERR (not signed in)");
      return err("sign in first");
    }
    if (cmd == "stat" && w.size() == 1) {
      // Octets count the stored text with its CR LF ends, before any dots are doubled. LIST and
      // RETR report sizes the same way.
      std::size_t n = 0, octets = 0;
      for (std::size_t i = 0; i < s.messages.size(); ++i)
        if (!s.deleted[i]) ++n, octets += s.messages[i].text.size();
      note(c, false, "stat " + std::to_string(n) + " " + std::to_string(octets));
      return ok(std::to_string(n) + " " + std::to_string(octets));
    }
    if ((cmd == "list" || cmd == "uidl") && w.size() <= 2) {
      const Fault* f = faultFor(kind);
      const bool longUidl = cmd == "uidl" && f && f->action == Fault::longUidl;
      auto item = [&](std::size_t i) {
        std::string uid = s.messages[i].uid;
        if (longUidl) uid.resize(kLongUidl, 'u');
        // Numbers come from the position in the log-in copy, so they do not close up: with message
        // 2 of three deleted, the list shows 1 and 3.
        return std::to_string(i + 1) + " " + (cmd == "list" ? std::to_string(s.messages[i].text.size()) : uid);
      };
      if (w.size() == 2) {
        const long i = messageIndex(s, w[1]);
        note(c, false, cmd + " " + shown(w[1]) + (i < 0 ? " -ERR" : " +OK"));
        return i < 0 ? err("no such message") : ok(item(static_cast<std::size_t>(i)));
      }
      std::string text = "+OK listing follows\r\n";
      int n = 0;
      for (std::size_t i = 0; i < s.messages.size(); ++i)
        if (!s.deleted[i]) text += item(i) + "\r\n", ++n;
      note(c, false, cmd + " " + std::to_string(n));
      // The whole listing with its final "." line goes through `answer` as one text, so a fault
      // splits, cuts or delays it as a unit.
      return answer(c, false, kind, text + ".\r\n");
    }
    if ((cmd == "retr" && w.size() == 2) || (cmd == "top" && w.size() == 3)) {
      const long i = messageIndex(s, w[1]);
      long lines = 0;
      // An unreadable line count for TOP gets the same answer as a bad message number.
      if (i < 0 || (cmd == "top" && !number(w[2], &lines))) {
        note(c, false, cmd + " " + shown(w[1]) + " -ERR");
        return err("no such message");
      }
      const std::string& text = s.messages[static_cast<std::size_t>(i)].text;
      const std::string sent = cmd == "top" ? topOf(text, lines) : text;
      note(c, false, cmd + " " + w[1] + " +OK octets=" + std::to_string(sent.size()));
      // The octet count is taken before dot-stuffing, so more bytes may travel than it says.
      return answer(c, false, kind, "+OK " + std::to_string(sent.size()) + " octets\r\n" + dotStuffed(sent) + ".\r\n");
    }
    if (cmd == "dele" && w.size() == 2) {
      const long i = messageIndex(s, w[1]);
      note(c, false, "dele " + shown(w[1]) + (i < 0 ? " -ERR" : " +OK"));
      if (i < 0) return err("no such message");
      s.deleted[static_cast<std::size_t>(i)] = true;
      return ok("message " + w[1] + " deleted");
    }
    if (cmd == "rset" && w.size() == 1) {
      // Clears all the marks; nothing has been removed from the mailbox yet, so nothing needs
      // restoring.
      s.deleted.assign(s.messages.size(), false);
      note(c, false, "rset");
      return ok("maildrop has " + std::to_string(s.messages.size()) + " messages");
    }
    if (cmd == "noop" && w.size() == 1) {
      note(c, false, "noop");
      return ok("");
    }
    // Cut to 16 characters so that a long line of junk does not fill the transcript. USER, PASS
    // and APOP after the log-in end here too.
    note(c, false, shown(cmd.substr(0, 16)) + " -ERR (unknown)");
    err("unknown command");
  }

  const Box* lookupBox(const std::string& user) {
    std::lock_guard lk(mu);
    auto it = boxes.find(user);
    // The pointer outlives the lock: a std::map does not move its elements and boxes are not
    // erased. Use it for the password and flags only, as `messages` changes under the lock.
    return it == boxes.end() ? nullptr : &it->second;
  }

  // ---- SMTP ----

  void smtpOpen(Connection& c) {
    // Set before the fault check, as in popOpen.
    c.state = std::make_shared<Session>();
    note(c, true, "open");
    if (refused(c, true, "greeting")) return;
    answer(c, true, "greeting", "220 smtp.tzvm.test ESMTP tzvm ready\r\n");
  }

  // A HELO or EHLO argument: a domain, or a domain with the origin token after its "@", which
  // must name the platform connection this client holds on the host.
  std::string checkOrigin(const std::string& argument) {
    // The last "@" counts, since the token itself holds only hex digits. The result is "none" with
    // no token, which is accepted, "ok", or an empty string for a refusal.
    const std::size_t at = argument.rfind('@');
    if (at == std::string::npos) return "none";
    MailOrigin o;
    if (!decodeMailOrigin(argument.substr(at + 1), k1, k2, &o)) return "";
    // The console's own address is its interface's, which loopback hides; its port is the host
    // port of its platform connection, which the platform peer registered.
    if (o.port == 0 || !host.sessions().platformByClientPort(o.port)) return "";
    return "ok";
  }

  // Clears the message being built but keeps the greeting and the log-in, so a client may send
  // several messages on one connection without a new EHLO.
  void resetTransaction(Session& s) {
    s.mail = false;
    s.from.clear();
    s.rcpt.clear();
    s.data = false;
    s.dataTooBig = false;
    s.body.clear();
  }

  void deliver(Connection& c, Session& s) {
    const std::string text = s.body;
    std::string uid;
    {
      // The lock covers the sequence and the boxes only; the block ends before the transcript and
      // the answer.
      std::lock_guard lk(mu);
      uid = messageUid('d', sequence++, text);
      // RCPT has looked up every name, so [] finds existing boxes. All recipients get the message
      // under the same uid.
      for (auto& r : s.rcpt) boxes[r].messages.push_back({uid, text});
    }
    note(c, true, "message octets=" + std::to_string(text.size()) + " to=" + std::to_string(s.rcpt.size()) + " 250");
    answer(c, true, "message", "250 OK queued as " + uid + "\r\n");
    resetTransaction(s);
  }

  // A line means one of three things, tested in this order: message text after DATA, the answer to
  // an AUTH challenge, or a command. Testing commands first would run message lines as commands.
  void smtpLine(Connection& c, Session& s, const std::string& line) {
    if (s.data) {
      if (line == ".") {
        // A fault of kind "message" strikes at the closing ".": the text is thrown away and no
        // mailbox gets it.
        if (refused(c, true, "message")) return resetTransaction(s);
        if (s.dataTooBig) {
          note(c, true, "message too big 552");
          resetTransaction(s);
          return answer(c, true, "message", "552 message too big\r\n");
        }
        return deliver(c, s);
      }
      // Undoes the sender's dot-stuffing: "..a" becomes ".a". The lone "." has been dealt with
      // above.
      const std::string unstuffed = !line.empty() && line[0] == '.' ? line.substr(1) : line;
      // The 2 is for the CR LF put back below. Once set, the flag stays until the transaction is
      // reset, so a later short line cannot slip into the text.
      if (s.body.size() + unstuffed.size() + 2 > kMessageMax) s.dataTooBig = true;
      if (!s.dataTooBig) s.body += unstuffed + "\r\n";
      return;
    }
    if (s.authPending) {
      // Cleared first, so each challenge gets one answer whatever the outcome; another try needs a
      // new AUTH.
      s.authPending = false;
      std::string decoded;
      if (line == "*") {
        note(c, true, "auth cancelled 501");
        return answer(c, true, "auth", "501 cancelled\r\n");
      }
      bool good = false;
      std::string user;
      if (unbase64(line, &decoded)) {
        // The answer is a user name, a blank and the digest. Splitting at the last blank lets the
        // name hold blanks.
        const std::size_t sp = decoded.rfind(' ');
        if (sp != std::string::npos) {
          user = decoded.substr(0, sp);
          const Box* b = lookupBox(user);
          // The password is the HMAC key and the challenge, in its plain form with brackets, is
          // the text. The digest must be lower-case hex.
          good = b && b->cram && hex(hmacMd5(b->password, s.challenge).data(), 16) == decoded.substr(sp + 1);
        }
      }
      note(c, true, "auth cram-md5 user=" + shown(user) + (good ? " 235" : " 535"));
      if (!good) return answer(c, true, "auth", "535 authentication failed\r\n");
      s.authUser = user;
      return answer(c, true, "auth", "235 authenticated\r\n");
    }
    const std::size_t sp = line.find(' ');
    // The verb ends at the first blank or colon, whichever comes first. With neither, both finds
    // give npos and the whole line is the verb.
    const std::string verb = lower(line.substr(0, std::min(sp, line.find(':'))));
    const std::string kind = smtpKinds().count(verb) ? verb : std::string("unknown");
    auto reply = [&](const std::string& text) { answer(c, true, kind, text + "\r\n"); };
    if (kind != "unknown" && refused(c, true, kind)) return;
    const std::string argument = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    if (verb == "ehlo" || verb == "helo") {
      const std::vector<std::string> w = words(argument);
      if (w.size() != 1) {
        note(c, true, verb + " 501");
        return reply("501 a domain is needed");
      }
      const Fault* f = faultFor("ehlo");
      // Only EHLO is refused, so a client can still go on with HELO.
      if (verb == "ehlo" && f && f->action == Fault::ehloRefused) {
        note(c, true, "ehlo refused 502 (fault)");
        return reply("502 EHLO not here");
      }
      const std::string origin = checkOrigin(w[0]);
      note(c, true, verb + " token=" + (origin.empty() ? "refused 550" : origin));
      // Returns before the reset: a refused origin leaves an earlier greeting and any open
      // transaction in place.
      if (origin.empty()) return reply("550 origin refused");
      resetTransaction(s);
      s.hello = verb == "ehlo" ? 2 : 1;
      if (verb == "helo") return reply("250 smtp.tzvm.test");
      // Repeats only the part before the "@", so the token is not sent back. The last line has a
      // blank after the code, which tells the client the reply ends there.
      return reply("250-smtp.tzvm.test greets " + w[0].substr(0, w[0].find('@')) + "\r\n250-AUTH CRAM-MD5\r\n250 HELP");
    }
    if (verb == "auth") {
      // AUTH needs EHLO, not HELO, and is taken once per connection and outside a transaction.
      // MAIL does not ask for it.
      if (s.hello != 2 || !s.authUser.empty() || s.mail) {
        note(c, true, "auth 503");
        return reply("503 bad sequence of commands");
      }
      // The whole argument must be the mechanism's name, so an AUTH with an initial response gets
      // 504.
      if (lower(argument) != "cram-md5") {
        note(c, true, "auth 504");
        return reply("504 unknown mechanism");
      }
      s.challenge = "<" + std::to_string(c.id()) + "." + std::to_string(sequence++) + "@smtp.tzvm.test>";
      s.authPending = true;
      note(c, true, "auth cram-md5 334");
      return reply("334 " + base64(s.challenge));
    }
    if (verb == "mail") {
      std::string from;
      const std::size_t colon = line.find(':');
      // One MAIL for each transaction: a second is refused until delivery, RSET or a new greeting
      // clears the first.
      if (!s.hello || s.mail) {
        note(c, true, "mail 503");
        return reply("503 bad sequence of commands");
      }
      // Without a colon the compared text is empty and cannot match, so pathArgument is not called
      // with npos.
      if (lower(line.substr(0, colon == std::string::npos ? 0 : colon + 1)) != "mail from:" || !pathArgument(line, colon, &from)) {
        note(c, true, "mail 501");
        return reply("501 MAIL FROM:<address>");
      }
      s.mail = true;
      s.from = from;
      note(c, true, "mail from=" + shown(from) + " 250");
      return reply("250 OK");
    }
    if (verb == "rcpt") {
      std::string to;
      const std::size_t colon = line.find(':');
      if (!s.mail) {
        note(c, true, "rcpt 503");
        return reply("503 bad sequence of commands");
      }
      if (lower(line.substr(0, colon == std::string::npos ? 0 : colon + 1)) != "rcpt to:" || !pathArgument(line, colon, &to)) {
        note(c, true, "rcpt 501");
        return reply("501 RCPT TO:<address>");
      }
      // The domain is ignored: "a@b" and a bare "a" both mean the box "a". The lookup is exact,
      // including upper and lower case.
      const std::string box = to.substr(0, to.find('@'));
      if (!lookupBox(box)) {
        note(c, true, "rcpt " + shown(to) + " 550");
        return reply("550 no such mailbox");
      }
      // Tested after the lookup, so an unknown mailbox gets 550 even when the list is full.
      if (s.rcpt.size() >= kRecipientsMax) {
        note(c, true, "rcpt " + shown(to) + " 452");
        return reply("452 too many recipients");
      }
      s.rcpt.push_back(box);
      note(c, true, "rcpt " + shown(to) + " 250");
      return reply("250 OK");
    }
    // DATA with an argument falls through to the 500 at the end.
    if (verb == "data" && argument.empty()) {
      if (!s.mail || s.rcpt.empty()) {
        note(c, true, "data 503");
        return reply("503 bad sequence of commands");
      }
      // From the next line on, onData uses the larger line bound and smtpLine collects text.
      s.data = true;
      note(c, true, "data 354");
      return reply("354 end data with <CR><LF>.<CR><LF>");
    }
    if (verb == "rset") {
      resetTransaction(s);
      note(c, true, "rset 250");
      return reply("250 OK");
    }
    if (verb == "noop") {
      note(c, true, "noop 250");
      return reply("250 OK");
    }
    if (verb == "quit") {
      note(c, true, "quit 221");
      reply("221 bye");
      // A transaction still open is dropped; mail is delivered only by the closing "." of DATA.
      c.close();
      return;
    }
    note(c, true, shown(verb.substr(0, 16)) + " 500");
    reply("500 unknown command");
  }
};

// Returns null with *error set when a mailbox file cannot be read or is too big; the peer built so
// far is destroyed.
std::unique_ptr<MailPeer> MailPeer::make(PeerHost& host, const Accounts& accounts, std::vector<Fault> faults,
                                         const MailPeerOptions& options, std::string* error) {
  std::unique_ptr<MailPeer> peer(new MailPeer());
  peer->impl_ = std::make_unique<Impl>(host, std::move(faults));
  Impl& m = *peer->impl_;
  m.k1 = options.hasOrigin ? options.originK1 : accounts.mailOriginK1;
  m.k2 = options.hasOrigin ? options.originK2 : accounts.mailOriginK2;
  u64 n = 1;
  for (auto& b : accounts.mailboxes) {
    // Entries with the same user share one box: the last one sets the password and flags, and the
    // messages add up.
    Impl::Box& box = m.boxes[b.user];
    box.password = b.password;
    box.apop = b.apop;
    box.cram = b.cram;
    for (auto& file : b.files) {
      // A relative name is joined to the directory; an absolute one, or any name when no directory
      // is given, is used as it is.
      const std::string path = file.empty() || file[0] == '/' || options.directory.empty() ? file : options.directory + "/" + file;
      // Binary mode keeps the file's own line ends, which crlfText then evens out.
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        *error = "accounts line " + std::to_string(b.line) + ": mailbox " + b.user + ": cannot read " + path;
        return nullptr;
      }
      std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (raw.size() > kMessageMax) {
        *error = "accounts line " + std::to_string(b.line) + ": mailbox " + b.user + ": " + path + " is over 4 MiB";
        return nullptr;
      }
      std::string text = crlfText(raw);
      // The order inside the braces matters: initializers there run left to right, so the uid is
      // made from the text before it is moved away.
      box.messages.push_back({messageUid('f', n++, text), std::move(text)});
    }
  }
  return peer;
}

MailPeer::~MailPeer() = default;

// Both services live inside the peer, so these pointers are good only as long as the peer is.
StreamService* MailPeer::pop() { return &impl_->popService; }
StreamService* MailPeer::smtp() { return &impl_->smtpService; }

// Returns a copy made under the lock, so another thread may call it while mail arrives. An unknown
// user and an empty mailbox both give an empty list.
std::vector<MailMessage> MailPeer::mailbox(const std::string& user) const {
  std::lock_guard lk(impl_->mu);
  auto it = impl_->boxes.find(user);
  return it == impl_->boxes.end() ? std::vector<MailMessage>{} : it->second.messages;
}

}  // namespace peers
