// The peers' accounts file, and the SHA-256 its identifier checks are made with.
#include <cstdio>

#include "console/digest/sha256.h"
#include "tools/datapack/datapack.h"

namespace datapack {

namespace {
// " data=" and the bytes as hex digits; nothing without bytes.
std::string hexData(const std::vector<std::uint8_t>& d) {
  // The empty result lets a caller append this unconditionally: a message with no bytes gets no
  // data field at all, rather than an empty one.
  if (d.empty()) return "";
  static const char* digits = "0123456789abcdef";
  std::string s = " data=";
  for (std::uint8_t b : d) {
    // High half first, so the byte 0x3A becomes "3a".
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}
}  // namespace

namespace {

std::string hex(const std::uint8_t* p, std::size_t n) {
  std::string s;
  // Two digits and the terminating zero that snprintf writes.
  char b[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

// A quoted text: Shift-JIS and other bytes outside printable ASCII as \xNN.
std::string quote(const std::string& s) {
  std::string q = "\"";
  // The loop variable is unsigned so that a byte such as 0x83 compares as 131 and lands in the
  // \xNN branch with two digits. As a negative signed char it would be widened to a long run of F
  // digits when printed.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c == '\n') {
      // A line break inside a text must not end the record, since each record takes one line of
      // the file.
      q += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      // Backslash, x, two digits and the terminating zero. The escape is always two digits long,
      // so 0x83 followed by the letter A gives \x83A, and a reader has to stop after the second
      // digit.
      char b[5];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      q += b;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

// Unsigned only: callers cast signed fields, and a negative one would wrap, -1 printing as
// 18446744073709551615.
std::string num(std::uint64_t v) { return std::to_string(v); }

}  // namespace

std::array<std::uint8_t, 32> sha256(const std::vector<std::uint8_t>& data) {
  return console::digest::sha256(data.data(), data.size());
}

// Builds the whole file in memory, one record per line. Lines indented by two spaces belong to the
// account line above them, so everything of one account has to be appended before the next account
// or any top-level record starts.
std::string accountsText(const AccountsFile& file) {
  std::string t = "# The platform's accounts (docs/peers.md), written by the data tools.\n";
  for (auto& [id, name] : file.worlds) t += "world " + num(static_cast<std::uint64_t>(id)) + " " + quote(name) + "\n";
  // Taking long long lets integer fields of different widths share one cast.
  auto n = [](long long v) { return num(static_cast<std::uint64_t>(v)); };
  for (auto& c : file.searchCharacters) {
    t += "search-character " + quote(c.name) + " world=" + n(c.world) + " id=" + n(c.id) + " zone=" + n(c.zone) +
         " home=" + n(c.home) + " job=" + n(c.job) + " level=" + n(c.level) + " race=" + n(c.race) +
         " status=" + n(c.status) + " party=" + n(c.party);
    // The comment type goes out only together with a comment; with an empty text its value is
    // dropped.
    if (!c.comment.empty()) t += " comment=" + quote(c.comment) + " comment-type=" + n(c.commentType);
    t += "\n";
  }
  for (auto& g : file.populations)
    t += "search-population " + n(g.count) + " world=" + n(g.world) + " first-id=" + n(g.firstId) + " zone=" + n(g.zone) + "\n";
  for (auto& i : file.auctionItems)
    t += "auction-item market=" + n(i.market) + " category=" + n(i.category) + " item=" + n(i.item) + " count=" +
         n(i.count) + " stack=" + n(i.stack) + "\n";
  for (auto& a : file.auctionSales)
    t += "auction-sale market=" + n(a.market) + " item=" + n(a.item) + " price=" + n(a.price) + " time=" + n(a.time) +
         " seller=" + quote(a.seller) + " buyer=" + quote(a.buyer) + (a.stack ? " stack=1" : "") + "\n";
  for (auto& a : file.accounts) {
    t += "account " + quote(a.name) + "\n";
    // The salt is hashed before the identifier, and a check has to join them in the same order to
    // get the same digest. The line below stores the salt and the digest in hex, never the
    // identifier itself.
    std::vector<std::uint8_t> in(a.salt.begin(), a.salt.end());
    in.insert(in.end(), a.identifier.begin(), a.identifier.end());
    auto d = sha256(in);
    t += "  identifier sha256:" + hex(a.salt.data(), a.salt.size()) + ":" + hex(d.data(), d.size()) + "\n";
    t += "  user-id " + num(a.userId) + "\n";
    t += "  user-index " + num(static_cast<std::uint64_t>(a.userIndex)) + "\n";
    t += "  status";
    // A negative handle or character means there is none, and the field is left out instead of
    // being printed as a wrapped number.
    if (a.activeHandle >= 0) t += " handle=" + num(static_cast<std::uint64_t>(a.activeHandle));
    if (a.activeCharacter >= 0) t += " character=" + num(static_cast<std::uint64_t>(a.activeCharacter));
    t += " online-message=" + num(static_cast<std::uint64_t>(a.onlineMessage)) +
         " open=" + num(static_cast<std::uint64_t>(a.open)) + " friend-mode=" + num(static_cast<std::uint64_t>(a.friendMode)) +
         " contents=" + num(static_cast<std::uint64_t>(a.contents)) + (a.online ? " online=1" : "") + "\n";
    for (auto& h : a.handles) {
      t += "  handle " + num(static_cast<std::uint64_t>(h.number)) + " " + quote(h.name) + " id=" + num(h.id) +
           " open=" + num(static_cast<std::uint64_t>(h.open)) + " face=" + num(static_cast<std::uint64_t>(h.face));
      if (!h.memo.empty()) t += " memo=" + quote(h.memo);
      t += "\n";
    }
    for (auto& c : a.characters) {
      t += "  character " + num(static_cast<std::uint64_t>(c.index)) + " " + quote(c.name) +
           " class=" + num(static_cast<std::uint64_t>(c.contentsClass)) + " world=" + num(static_cast<std::uint64_t>(c.world)) +
           " id=" + num(static_cast<std::uint64_t>(c.id)) + " user-id=" + num(c.userId);
      if (c.handle >= 0) t += " handle=" + num(static_cast<std::uint64_t>(c.handle));
      t += "\n";
    }
    // The first pass writes the friends, the second the blacks, with the same fields under a
    // different keyword. Both are vectors of one type, so the conditional refers to the member
    // itself and copies nothing.
    for (int list = 0; list < 2; ++list)
      for (auto& f : list == 0 ? a.friends : a.blacks)
        t += std::string(list == 0 ? "  friend " : "  black ") + num(static_cast<std::uint64_t>(f.number)) +
             " user-id=" + num(f.userId) + " handle=" + num(static_cast<std::uint64_t>(f.handle)) + " name=" + quote(f.name) +
             " handle-id=" + num(f.handleId) + " level=" + num(static_cast<std::uint64_t>(f.level)) +
             " temporary=" + (f.temporary ? "1" : "0") + "\n";
    // The hex data comes last and brings its own leading space, so a message without it ends
    // cleanly after the body or the no-reply mark.
    for (auto& m : a.messages)
      t += "  message from=" + num(m.from) + " from-handle=" + num(static_cast<std::uint64_t>(m.fromHandle)) +
           " from-name=" + quote(m.fromName) + " to-handle=" + num(static_cast<std::uint64_t>(m.toHandle)) +
           " type=" + num(static_cast<std::uint64_t>(m.type)) + " title=" + quote(m.title) + " body=" + quote(m.body) +
           (m.noReply ? " no-reply=1" : "") + hexData(m.data) + "\n";
    if (a.mails) t += "  mail " + num(static_cast<std::uint64_t>(a.mails)) + "\n";
    if (!a.lobbyPassword.empty()) t += "  lobby-password " + quote(a.lobbyPassword) + "\n";
    // The value left out here is 1, not 0: an account with 0 expansions does get a line, and a
    // missing line stands for 1.
    if (a.lobbyExpansions != 1) t += "  lobby-expansions " + num(a.lobbyExpansions) + "\n";
    if (a.lobbySlots) t += "  lobby-slots " + num(static_cast<std::uint64_t>(a.lobbySlots)) + "\n";
    for (auto& l : a.lobbyCharacters) {
      // Hides the outer helper of the same name within this loop.
      auto n = [](int v) { return num(static_cast<std::uint64_t>(v)); };
      t += "  lobby-character name=" + quote(l.name) + " user-id=" + num(l.userId) + " world=" + n(l.world) +
           " id=" + n(l.id) + " status=" + n(l.status) + " renamef=" + n(l.renamef) + (l.gm ? " gm=1" : "") + " model=" + n(l.model) +
           " job=" + n(l.job) + " support-job=" + n(l.supportJob) + " face=" + n(l.face) + " town=" + n(l.town) +
           " hair=" + n(l.hair) + " size=" + n(l.size) + " zone=" + n(l.zone) + " level=" + n(l.level) + " gear=";
      // Commas go between the values without spaces, so the list stays a single field: 5, 0 and 7
      // give gear=5,0,7.
      for (std::size_t i = 0; i < l.gear.size(); ++i) t += (i ? "," : "") + num(l.gear[i]);
      t += "\n";
    }
  }
  // The flag decides, not the numbers, so a pair of zeros is still written when it is set.
  if (file.hasMailOrigin) t += "mail-origin " + num(file.mailOriginK1) + " " + num(file.mailOriginK2) + "\n";
  for (auto& m : file.mailboxes) {
    t += "mailbox " + quote(m.user) + " " + quote(m.password) + (m.apop ? " apop" : "") + (m.cram ? " cram" : "") + "\n";
    // These lines are not indented under their mailbox; the repeated user name ties each one to
    // it.
    for (auto& f : m.files) t += "mailbox-message " + quote(m.user) + " " + quote(f) + "\n";
  }
  return t;
}

}  // namespace datapack
