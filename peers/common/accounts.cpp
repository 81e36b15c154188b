// The accounts file: one record a line, words and quoted texts (docs/peers.md).
#include "peers/common/accounts.h"

#include "peers/common/line_words.h"

#include <openssl/sha.h>

#include <cstring>
#include <set>

namespace peers {

namespace {

using Token = LineWord;

// Thrown by the helpers below and caught in parseAccounts, which puts the line number before
// `why`. A `line` of 0 stands for the line being read.
struct LineError {
  std::string why;
  int line = 0;  // when the fault lies on an earlier line than the one being read
};

bool tokenize(const std::string& line, std::vector<Token>* out, std::string* why) {
  return splitLine(line, false, out, why);
}

// Reads a decimal number, or a hexadecimal one after 0x or 0X: "0x1F" gives 1, then 1 * 16 + 15 =
// 31. Signs, spaces and an empty text fail. A leading zero does not mean octal, so "010" is ten.
// On failure `*out` keeps its old value.
bool number(const std::string& s, std::uint64_t max, std::uint64_t* out) {
  if (s.empty()) return false;
  std::uint64_t v = 0;
  std::size_t i = 0;
  int base = 10;
  // The size test leaves a bare "0x" to the decimal branch, where the x is no digit and the text
  // fails instead of giving 0.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (v > (max - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return false;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  *out = v;
  return true;
}

// Needs exactly two digits a byte, without a prefix or separators. Bytes before a bad digit are
// already written when it answers false, so a caller must drop the whole target on failure; the
// callers here do so by throwing.
bool hexBytes(const std::string& s, std::uint8_t* out, std::size_t n) {
  if (s.size() != 2 * n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t v = 0;
    // The prefix makes number() read the pair as hexadecimal: "4f" becomes "0x4f", which is 79.
    if (!number("0x" + s.substr(2 * i, 2), 255, &v)) return false;
    out[i] = static_cast<std::uint8_t>(v);
  }
  return true;
}

// The largest 44-bit value, 17592186044415; it bounds the user and handle ids of accounts, friends
// and messages.
constexpr std::uint64_t kId44 = (std::uint64_t{1} << 44) - 1;

// The NAME=VALUE pairs of a record after its leading words; each name at most once, every
// name one the record knows.
class Pairs {
 public:
  // Checks all the names at once, before a value is read, so a misspelt optional field is an error
  // and does not silently become its default. `from` is the count of leading words, the record
  // name included.
  Pairs(const std::vector<Token>& t, std::size_t from, std::set<std::string> known) {
    for (std::size_t i = from; i < t.size(); ++i) {
      if (t[i].key.empty()) throw LineError{"expected NAME=VALUE, found \"" + t[i].value + "\""};
      if (!known.count(t[i].key)) throw LineError{"unknown field " + t[i].key};
      if (!values_.emplace(t[i].key, t[i].value).second) throw LineError{"field " + t[i].key + " twice"};
    }
  }
  bool has(const std::string& k) const { return values_.count(k) != 0; }
  // An absent field gives `dflt` as it stands, without a range check, so a default may lie outside
  // the field's range. The value is converted at each call; a malformed number is therefore found
  // only when its field is asked for.
  std::uint64_t num(const std::string& k, std::uint64_t max, std::uint64_t dflt, bool required = false) const {
    auto it = values_.find(k);
    if (it == values_.end()) {
      if (required) throw LineError{"field " + k + " is missing"};
      return dflt;
    }
    std::uint64_t v = 0;
    if (!number(it->second, max, &v)) throw LineError{"field " + k + " needs a number 0-" + std::to_string(max)};
    return v;
  }
  // `required` asks only that the field be there: a present but empty text passes, and a caller
  // that needs content tests for it. The limit counts bytes, not characters.
  std::string text(const std::string& k, std::size_t max, bool required = false) const {
    auto it = values_.find(k);
    if (it == values_.end()) {
      if (required) throw LineError{"field " + k + " is missing"};
      return {};
    }
    if (it->second.size() > max) throw LineError{"field " + k + " is longer than " + std::to_string(max) + " bytes"};
    return it->second;
  }

 private:
  std::map<std::string, std::string> values_;
};

// Reads the positional word at `i`; word 0 is the record name. A NAME=VALUE token in that place
// counts as a missing word, so named fields cannot stand before the positional ones.
std::uint64_t word(const std::vector<Token>& t, std::size_t i, std::uint64_t max, const char* what) {
  if (i >= t.size() || !t[i].key.empty()) throw LineError{std::string("expected ") + what};
  std::uint64_t v = 0;
  if (!number(t[i].value, max, &v)) throw LineError{std::string(what) + " needs a number 0-" + std::to_string(max)};
  return v;
}

// Unlike Pairs::text, this refuses an empty text, so a quoted empty name does not pass as a
// positional word.
std::string text(const std::vector<Token>& t, std::size_t i, std::size_t max, const char* what) {
  if (i >= t.size() || !t[i].key.empty()) throw LineError{std::string("expected ") + what};
  if (t[i].value.empty() || t[i].value.size() > max)
    throw LineError{std::string(what) + " needs 1-" + std::to_string(max) + " bytes"};
  return t[i].value;
}

// `n` counts the record name too: a record with one value passes 2. Records that end in named
// fields leave this check to Pairs.
void noMore(const std::vector<Token>& t, std::size_t n) {
  if (t.size() > n) throw LineError{"unexpected \"" + t[n].value + "\""};
}

// lobby-character name=TEXT user-id=N world=N [id=N] [status=N] [renamef=N] [gm=0|1] [make=HEX]
// [model=N] [job=N] [support-job=N] [face=N] [town=N] [hair=N] [size=N] [zone=N] [level=N]
// [gear=N,N,N,N,N,N,N,N]: the make record is `make` (96 bytes in hexadecimal, zeros without
// it) with the named fields written over it, and its world number is the character's world.
LobbyCharacter lobbyCharacter(const std::vector<Token>& t, int lineNo) {
  Pairs p(t, 1, {"name", "user-id", "world", "id", "status", "renamef", "gm", "make", "model", "job", "support-job", "face",
                 "town", "hair", "size", "zone", "level", "gear"});
  LobbyCharacter c;
  c.line = lineNo;
  c.name = p.text("name", 15, true);
  // The required name may still be an empty text, which Pairs::text lets through.
  if (c.name.empty()) throw LineError{"field name needs 1-15 bytes"};
  c.userId = static_cast<std::uint32_t>(p.num("user-id", 0xFFFFFFFFu, 0, true));
  c.world = static_cast<int>(p.num("world", 65535, 0, true));
  c.id = static_cast<int>(p.num("id", 65535, 0));
  c.status = static_cast<int>(p.num("status", 65535, 0));
  c.renamef = static_cast<int>(p.num("renamef", 65535, 0));
  c.gm = static_cast<int>(p.num("gm", 1, 0));
  if (p.has("make") && !hexBytes(p.text("make", 192), c.make.data(), c.make.size()))
    throw LineError{"field make needs 192 hexadecimal digits"};
  // Writes only when the field was given, so that a byte from `make` survives an absent field. The
  // `make` bytes must be in place before the first of these writes.
  auto put8 = [&](const char* k, std::size_t at) {
    if (p.has(k)) c.make[at] = static_cast<std::uint8_t>(p.num(k, 255, 0));
  };
  // Stores the low byte first: world 300 is 0x012C, so make[10] becomes 0x2C and make[11] becomes
  // 0x01.
  auto put16 = [&](std::size_t at, std::uint64_t v) {
    c.make[at] = static_cast<std::uint8_t>(v);
    c.make[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  if (p.has("model")) put16(0, p.num("model", 65535, 0));
  put8("job", 2);
  put8("support-job", 3);
  if (p.has("face")) put16(4, p.num("face", 65535, 0));
  put8("town", 6);
  put8("hair", 8);
  put8("size", 9);
  // Written without a test, as the world is a required field: the world bytes in `make` never
  // count, and the record agrees with `c.world`.
  put16(10, static_cast<std::uint64_t>(c.world));
  put8("zone", 28);
  put8("level", 29);
  if (p.has("gear")) {
    const std::string g = p.text("gear", 200);
    std::size_t at = 0;
    for (int i = 0; i < 8; ++i) {
      std::size_t comma = g.find(',', at);
      const bool last = i == 7;
      // The first seven numbers must be followed by a comma and the eighth must not, so seven
      // numbers fail at i = 6 and nine fail at i = 7. An empty entry, as in "1,,2", passes here
      // and fails in number().
      if (last != (comma == std::string::npos)) throw LineError{"field gear needs 8 numbers 0-65535, comma-separated"};
      std::uint64_t v = 0;
      if (!number(g.substr(at, last ? std::string::npos : comma - at), 65535, &v))
        throw LineError{"field gear needs 8 numbers 0-65535, comma-separated"};
      // The eight numbers fill bytes 12 to 27 (i = 7 goes to 26 and 27) and end just before the
      // zone byte at 28.
      put16(12 + 2 * static_cast<std::size_t>(i), v);
      at = comma + 1;
    }
  }
  return c;
}

}  // namespace

// Compares names byte for byte, so upper and lower case differ. The pointer leads into `accounts`
// and holds only as long as that list is not changed.
const Account* Accounts::find(const std::string& name) const {
  for (auto& a : accounts)
    if (a.name == name) return &a;
  return nullptr;
}

Account* Accounts::find(const std::string& name) {
  for (auto& a : accounts)
    if (a.name == name) return &a;
  return nullptr;
}

const Mailbox* Accounts::mailbox(const std::string& user) const {
  for (auto& m : mailboxes)
    if (m.user == user) return &m;
  return nullptr;
}

// A parsed file has no account with user id 0, since finishAccount refuses it, so looking up 0 in
// one finds nothing.
Account* Accounts::findUser(std::uint64_t userId) {
  for (auto& a : accounts)
    if (a.userId == userId) return &a;
  return nullptr;
}

// Hashes the 16 raw salt bytes followed by the identifier's bytes, with no separator or
// terminator. The salt goes in as bytes, not as the 32 digits the file shows, and a digest written
// to the file must be made in the same way.
std::array<std::uint8_t, 32> identifierDigest(const std::array<std::uint8_t, 16>& salt,
                                              const std::string& identifier) {
  std::vector<std::uint8_t> in(salt.begin(), salt.end());
  in.insert(in.end(), identifier.begin(), identifier.end());
  std::array<std::uint8_t, 32> d{};
  SHA256(in.data(), in.size(), d.data());
  return d;
}

// An account without an identifier matches nothing, whatever its digest field holds.
bool identifierMatches(const Account& a, const std::string& identifier) {
  if (!a.hasIdentifier) return false;
  auto d = identifierDigest(a.salt, identifier);
  // Collects the differences of all 32 bytes and tests them once at the end, so the loop takes the
  // same number of steps wherever the first difference lies. An early return would give that up.
  unsigned diff = 0;
  for (std::size_t i = 0; i < d.size(); ++i) diff |= d[i] ^ a.digest[i];
  return diff == 0;
}

// Reads the text line by line and stops at the first fault: the result is then empty and `*error`
// names the line, so `error` must point to a string. Checks that need only earlier lines run at
// once; those that depend on later records wait for the end of the account or of the file.
std::optional<Accounts> parseAccounts(const std::string& text_, std::string* error) {
  Accounts out;
  std::size_t pos = 0;
  int lineNo = 0;
  // The account that the account records apply to, null until the first one. World, mail, search
  // and auction records leave it alone, so they may stand between the records of an account.
  Account* cur = nullptr;
  // Runs once an account's records are all read, because a character or message may come before
  // the handle it names. Each fault carries the line of its own record, as the reader has moved on
  // by then.
  auto finishAccount = [&](Account* a) {
    if (!a) return;
    if (!a->hasIdentifier) throw LineError{"account " + a->name + " has no identifier", a->line};
    // 0 doubles as "not given", so an explicit user-id 0 is refused here as well.
    if (a->userId == 0) throw LineError{"account " + a->name + " has no user-id", a->line};
    std::set<int> handles;
    for (auto& h : a->handles) handles.insert(h.number);
    std::map<int, int> perHandle;
    for (auto& c : a->characters) {
      // A character without a handle field has -1 and needs no handle; handle 0 is a real number
      // and is checked.
      if (c.handle < 0) continue;
      if (!handles.count(c.handle))
        throw LineError{"character " + std::to_string(c.index) + " names handle " + std::to_string(c.handle) +
                            ", which account " + a->name + " does not have",
                        c.line};
      // A new map entry starts at 0, so the ninth character of a handle makes the count 9 and is
      // the one reported.
      if (++perHandle[c.handle] > 8)
        throw LineError{"handle " + std::to_string(c.handle) + " has more than 8 characters", c.line};
    }
    // A message without to-handle has 0 there, so it needs an account with a handle numbered 0.
    for (auto& m : a->messages)
      if (!handles.count(m.toHandle))
        throw LineError{"a message to handle " + std::to_string(m.toHandle) + ", which account " + a->name +
                            " does not have",
                        m.line};
  };
  try {
    // The end position itself is still read, so a text ending in a newline gives one last empty
    // line, and an empty text gives just that one.
    while (pos <= text_.size()) {
      std::size_t nl = text_.find('\n', pos);
      std::string line = text_.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      // After a last line without a newline, `pos` goes one past the size; stopping at the size
      // would read an empty line more.
      pos = nl == std::string::npos ? text_.size() + 1 : nl + 1;
      ++lineNo;
      std::vector<Token> t;
      std::string why;
      if (!tokenize(line, &t, &why)) throw LineError{why};
      // The line has been counted already, so skipped lines keep the numbers in error messages
      // right.
      if (t.empty()) continue;
      if (!t[0].key.empty()) throw LineError{"a line starts with a record name"};
      const std::string& kind = t[0].value;
      if (kind == "world") {
        World w;
        w.id = static_cast<int>(word(t, 1, 65535, "a world number"));
        w.name = text(t, 2, 15, "a world name");
        noMore(t, 3);
        // Only the number must be unique; two worlds may share a name.
        for (auto& o : out.worlds)
          if (o.id == w.id) throw LineError{"world " + std::to_string(w.id) + " twice"};
        if (out.worlds.size() >= 200) throw LineError{"more than 200 worlds (the lobby's list holds 200)"};
        out.worlds.push_back(w);
        continue;
      }
      if (kind == "account") {
        // The next account record is what ends an account, so its checks must run before `cur`
        // moves on.
        finishAccount(cur);
        Account a;
        a.name = text(t, 1, 63, "an account name");
        noMore(t, 2);
        if (out.find(a.name)) throw LineError{"account " + a.name + " twice"};
        a.line = lineNo;
        out.accounts.push_back(std::move(a));
        // Taken after the push, so that it points to the stored account and not to the local one,
        // which has been moved from.
        cur = &out.accounts.back();
        continue;
      }
      // The mail peer's records stand on their own: they name their mailbox.
      if (kind == "mailbox") {
        Mailbox m;
        m.line = lineNo;
        m.user = text(t, 1, 63, "a mailbox user");
        m.password = text(t, 2, 63, "a mailbox password");
        for (std::size_t i = 3; i < t.size(); ++i) {
          // The options are bare words in either order, and a repeated one changes nothing.
          // Without them both flags keep their defaults.
          if (!t[i].key.empty() || (t[i].value != "apop" && t[i].value != "cram"))
            throw LineError{"mailbox takes apop and cram after its password, not \"" + t[i].value + "\""};
          (t[i].value == "apop" ? m.apop : m.cram) = true;
        }
        if (out.mailbox(m.user)) throw LineError{"mailbox " + m.user + " twice"};
        out.mailboxes.push_back(m);
        continue;
      }
      if (kind == "mailbox-message") {
        const std::string user = text(t, 1, 63, "a mailbox user");
        const std::string file = text(t, 2, 4095, "a message file");
        noMore(t, 3);
        // Accounts::mailbox gives a const pointer, so the mailbox to add to is looked up here. It
        // must come earlier in the file.
        Mailbox* m = nullptr;
        for (auto& b : out.mailboxes)
          if (b.user == user) m = &b;
        if (!m) throw LineError{"mailbox-message for mailbox " + user + ", which comes before no mailbox record"};
        if (m->files.size() >= 1000) throw LineError{"mailbox " + user + " holds more than 1000 messages"};
        // Only the file's name is kept. Nothing is opened here, so a message file that does not
        // exist goes unnoticed by the parser.
        m->files.push_back(file);
        continue;
      }
      if (kind == "mail-origin") {
        if (out.hasMailOrigin) throw LineError{"mail-origin twice"};
        out.mailOriginK1 = static_cast<std::uint32_t>(word(t, 1, 0xFFFFFFFFu, "the origin constant K1"));
        out.mailOriginK2 = static_cast<std::uint32_t>(word(t, 2, 0xFFFFFFFFu, "the origin constant K2"));
        noMore(t, 3);
        // Set last, once both constants have been read; it also makes a second mail-origin record
        // an error.
        out.hasMailOrigin = true;
        continue;
      }
      if (kind == "search-character") {
        SearchCharacter c;
        c.line = lineNo;
        c.name = text(t, 1, 15, "a character name");
        // The range leaves out the space (0x20), control characters and bytes from 0x7F up, even
        // in a quoted name.
        for (unsigned char ch : c.name)
          if (ch < 0x21 || ch > 0x7E) throw LineError{"a search character's name is printable ASCII"};
        Pairs p(t, 2, {"world", "id", "zone", "home", "job", "level", "sub-job", "sub-level", "race", "status", "rank",
                       "party", "alliance", "chat-group", "global-id", "comment", "comment-type"});
        c.world = static_cast<int>(p.num("world", 65535, 0));
        c.id = static_cast<int>(p.num("id", 65535, 0, true));
        c.zone = static_cast<int>(p.num("zone", 255, 0));
        c.home = static_cast<int>(p.num("home", 3, 0));
        c.job = static_cast<int>(p.num("job", 31, 1));
        c.level = static_cast<int>(p.num("level", 255, 1));
        c.subJob = static_cast<int>(p.num("sub-job", 31, 0));
        c.subLevel = static_cast<int>(p.num("sub-level", 255, 0));
        c.race = static_cast<int>(p.num("race", 15, 1));
        c.status = static_cast<int>(p.num("status", 65535, 0));
        c.rank = static_cast<int>(p.num("rank", 255, 0));
        c.party = static_cast<std::uint32_t>(p.num("party", 0xFFFFFFFFu, 0));
        c.alliance = static_cast<std::uint32_t>(p.num("alliance", 0xFFFFFFFFu, 0));
        c.chatGroup = static_cast<std::uint32_t>(p.num("chat-group", 0xFFFFFFFFu, 0));
        c.globalId = static_cast<std::uint32_t>(p.num("global-id", 0xFFFFFFFFu, 0));
        c.comment = p.text("comment", 127);
        c.commentType = static_cast<std::uint32_t>(p.num("comment-type", 0xFFFFFFFFu, 0));
        // An id must be unique within its world only. The same id in another world is kept, and
        // equal names are not compared.
        for (auto& o : out.searchCharacters)
          if (o.world == c.world && o.id == c.id) throw LineError{"search character id " + std::to_string(c.id) + " twice"};
        out.searchCharacters.push_back(std::move(c));
        continue;
      }
      if (kind == "search-population") {
        SearchPopulation g;
        g.line = lineNo;
        g.count = static_cast<int>(word(t, 1, 5000, "a player count"));
        Pairs p(t, 2, {"world", "first-id", "zone"});
        g.world = static_cast<int>(p.num("world", 65535, 0));
        g.firstId = static_cast<int>(p.num("first-id", 65535, 1000));
        g.zone = static_cast<int>(p.num("zone", 255, 0));
        // The ids run from firstId to firstId + count - 1: with 5000 players a first id of 60536
        // ends at 65535 and passes, while 60537 is refused. They are not compared with the ids of
        // search characters.
        if (g.firstId + g.count > 65536) throw LineError{"the population's ids run past 65535"};
        out.searchPopulations.push_back(g);
        continue;
      }
      if (kind == "auction-item") {
        AuctionItem i;
        Pairs p(t, 1, {"market", "category", "item", "count", "stack"});
        i.market = static_cast<int>(p.num("market", 255, 0));
        i.category = static_cast<int>(p.num("category", 65535, 0, true));
        i.item = static_cast<int>(p.num("item", 65535, 0, true));
        i.count = static_cast<int>(p.num("count", 0x7FFFFFFF, 0));
        i.stack = static_cast<int>(p.num("stack", 0x7FFFFFFF, 0));
        // Repeated items are all kept, in file order; there is no test for duplicates.
        out.auctionItems.push_back(i);
        continue;
      }
      if (kind == "auction-sale") {
        AuctionSale a;
        Pairs p(t, 1, {"market", "item", "stack", "price", "time", "seller", "buyer"});
        a.market = static_cast<int>(p.num("market", 255, 0));
        a.item = static_cast<int>(p.num("item", 65535, 0, true));
        a.stack = p.num("stack", 1, 0) != 0;
        a.price = static_cast<std::uint32_t>(p.num("price", 0xFFFFFFFFu, 0));
        a.time = static_cast<std::uint32_t>(p.num("time", 0xFFFFFFFFu, 0));
        a.seller = p.text("seller", 15);
        a.buyer = p.text("buyer", 15);
        // The item is not looked up among the auction items, so a sale may name one that no
        // auction-item record lists.
        out.auctionSales.push_back(a);
        continue;
      }
      // The records from here on belong to an account. An unknown record name before the first
      // account also ends here, so it is reported as misplaced and not as unknown.
      if (!cur) throw LineError{kind + " before any account"};
      Account& a = *cur;
      if (kind == "identifier") {
        std::string v = text(t, 1, 200, "sha256:SALT:DIGEST");
        noMore(t, 2);
        // The size must be 7 + 32 + 1 + 64 = 104: the salt digits at 7 to 38, the colon at 39, the
        // digest digits from 40. The size test has to come before v[39] and substr(40), which a
        // shorter text might not reach.
        if (v.compare(0, 7, "sha256:") != 0 || v.size() != 7 + 32 + 1 + 64 || v[39] != ':' ||
            !hexBytes(v.substr(7, 32), a.salt.data(), 16) || !hexBytes(v.substr(40), a.digest.data(), 32))
          throw LineError{"identifier needs sha256:SALT:DIGEST (32 and 64 hexadecimal digits)"};
        a.hasIdentifier = true;
      } else if (kind == "user-id") {
        a.userId = word(t, 1, kId44, "a user id");
        noMore(t, 2);
        // The account itself is left out of the comparison, so a second user-id record in one
        // account replaces the first, even with the same value.
        for (auto& o : out.accounts)
          if (&o != &a && o.userId == a.userId) throw LineError{"user-id " + std::to_string(a.userId) + " twice"};
      } else if (kind == "user-index") {
        a.userIndex = static_cast<int>(word(t, 1, 99, "a user index"));
        noMore(t, 2);
      } else if (kind == "status") {
        Pairs p(t, 1, {"handle", "character", "online-message", "open", "friend-mode", "contents", "online"});
        // -1 marks an absent field, as 0 is a valid handle or character number. A second status
        // record replaces the whole status, since fields it does not name go back to their
        // defaults.
        a.status.handle = p.has("handle") ? static_cast<int>(p.num("handle", 63, 0)) : -1;
        a.status.character = p.has("character") ? static_cast<int>(p.num("character", 63, 0)) : -1;
        a.status.onlineMessage = static_cast<int>(p.num("online-message", 1, 0));
        a.status.open = static_cast<int>(p.num("open", 4, 0));
        a.status.friendMode = static_cast<int>(p.num("friend-mode", 255, 0));
        a.status.contentsClass = static_cast<int>(p.num("contents", 1023, 1));
        a.status.online = p.num("online", 1, 0) != 0;
      } else if (kind == "handle") {
        AccountHandle h;
        h.number = static_cast<int>(word(t, 1, 63, "a handle number"));
        h.name = text(t, 2, 15, "a handle name");
        Pairs p(t, 3, {"id", "open", "face", "memo"});
        h.id = p.num("id", kId44, 0);
        h.openLevel = static_cast<int>(p.num("open", 3, 0));
        h.faceIcon = static_cast<int>(p.num("face", 65535, 0));
        h.memo = p.text("memo", 255);
        // Numbers are unique within the account; other accounts may use the same ones, and names
        // are not compared.
        for (auto& o : a.handles)
          if (o.number == h.number) throw LineError{"handle " + std::to_string(h.number) + " twice"};
        a.handles.push_back(h);
      } else if (kind == "character") {
        AccountCharacter c;
        c.line = lineNo;
        c.index = static_cast<int>(word(t, 1, 63, "a character index"));
        c.name = text(t, 2, 15, "a character name");
        Pairs p(t, 3, {"class", "world", "id", "user-id", "handle"});
        c.contentsClass = static_cast<int>(p.num("class", 65535, 1));
        c.world = static_cast<int>(p.num("world", 65535, 0));
        c.id = static_cast<int>(p.num("id", 65535, 0));
        // Takes the full 64-bit range, unlike the account's own user id with its 44 bits.
        c.userId = p.num("user-id", ~std::uint64_t{0}, 0);
        // Whether the account has this handle is not tested yet, since its record may follow;
        // finishAccount does that.
        c.handle = p.has("handle") ? static_cast<int>(p.num("handle", 63, 0)) : -1;
        for (auto& o : a.characters)
          if (o.index == c.index) throw LineError{"character " + std::to_string(c.index) + " twice"};
        a.characters.push_back(c);
      } else if (kind == "friend" || kind == "black") {
        // Both kinds share their fields and differ in the highest number and the list they go to.
        // Numbers are unique within one list, so friend 5 and black 5 can stand side by side.
        const bool black = kind == "black";
        AccountFriend f;
        f.number = static_cast<int>(word(t, 1, black ? 99 : 199, black ? "a black-list number" : "a friend number"));
        Pairs p(t, 2, {"user-id", "handle", "name", "handle-id", "level", "temporary"});
        f.userId = p.num("user-id", kId44, 0, true);
        f.handle = static_cast<int>(p.num("handle", 63, 0, true));
        f.name = p.text("name", 15, true);
        f.handleId = p.num("handle-id", kId44, 0);
        f.level = static_cast<int>(p.num("level", 7, 0));
        f.temporary = p.num("temporary", 1, 0) != 0;
        auto& list = black ? a.blacks : a.friends;
        for (auto& o : list)
          if (o.number == f.number) throw LineError{kind + " " + std::to_string(f.number) + " twice"};
        list.push_back(f);
      } else if (kind == "message") {
        AccountMessage m;
        m.line = lineNo;
        Pairs p(t, 1, {"from", "from-handle", "from-name", "to-handle", "type", "title", "body", "no-reply", "data"});
        m.from = p.num("from", kId44, 0, true);
        m.fromHandle = static_cast<int>(p.num("from-handle", 63, 0));
        m.fromName = p.text("from-name", 15, true);
        m.toHandle = static_cast<int>(p.num("to-handle", 63, 0));
        m.type = static_cast<int>(p.num("type", 31, 1));
        m.title = p.text("title", 127);
        m.body = p.text("body", 4095);
        m.noReply = p.num("no-reply", 1, 0) != 0;
        // Two digits make a byte, so the limit is 16384 bytes. Without the field the text is empty
        // and the message carries no data.
        const std::string hex = p.text("data", 2 * 16384);
        // The even length is what keeps hex[i + 1] in range in the loop below.
        if (hex.size() % 2) throw LineError{"a message's data of an odd number of hex digits"};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
          auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw LineError{"a message's data holds a byte that is no hex digit"};
          };
          m.data.push_back(static_cast<std::uint8_t>(digit(hex[i]) << 4 | digit(hex[i + 1])));
        }
        if (a.messages.size() >= 64) throw LineError{"more than 64 messages wait for account " + a.name};
        a.messages.push_back(m);
      } else if (kind == "mail") {
        // The single-value records of an account have no test for repeats: a later one overwrites
        // the earlier value.
        a.newMails = static_cast<int>(word(t, 1, 9999, "a count of new mails"));
        noMore(t, 2);
      } else if (kind == "lobby-password") {
        a.lobbyPassword = text(t, 1, 16, "a lobby password");
        noMore(t, 2);
      } else if (kind == "lobby-expansions") {
        a.lobbyExpansions = static_cast<std::uint32_t>(word(t, 1, 0xFFFFFFFFu, "an expansion bit set"));
        noMore(t, 2);
      } else if (kind == "lobby-slots") {
        a.lobbySlots = static_cast<int>(word(t, 1, 16, "a count of free slots"));
        noMore(t, 2);
      } else if (kind == "lobby-character") {
        // Tested before the record is parsed, so a seventeenth character gives this error even if
        // its fields are faulty too.
        if (a.lobbyCharacters.size() >= 16) throw LineError{"account " + a.name + " has more than 16 lobby characters"};
        a.lobbyCharacters.push_back(lobbyCharacter(t, lineNo));
      } else {
        throw LineError{"unknown record " + kind};
      }
    }
    // The last account has no account record after it to end it. In a file without accounts `cur`
    // is null and the call does nothing.
    finishAccount(cur);
    // Lobby characters name worlds that may come later in the file; their ids are unique, and
    // so is a name within its world.
    std::set<std::uint32_t> userIds;
    // These sets span all the accounts, so two accounts cannot hold the same lobby character. An
    // absent id counts as 0: two characters without one in the same world clash.
    std::set<std::pair<int, int>> ids;
    std::set<std::pair<int, std::string>> names;
    for (auto& acc : out.accounts)
      for (auto& c : acc.lobbyCharacters) {
        bool known = false;
        for (auto& w : out.worlds) known = known || w.id == c.world;
        if (!known) throw LineError{"lobby character " + c.name + " is in world " + std::to_string(c.world) + ", which the file does not have", c.line};
        // Unique over the whole file, not per world as the id and the name are. It is not compared
        // with the accounts' own user ids.
        if (!userIds.insert(c.userId).second) throw LineError{"lobby user-id " + std::to_string(c.userId) + " twice", c.line};
        if (!ids.insert({c.world, c.id}).second)
          throw LineError{"lobby character id " + std::to_string(c.id) + " twice in world " + std::to_string(c.world), c.line};
        if (!names.insert({c.world, c.name}).second)
          throw LineError{"lobby character name " + c.name + " twice in world " + std::to_string(c.world), c.line};
      }
  } catch (const LineError& e) {
    *error = "accounts line " + std::to_string(e.line ? e.line : lineNo) + ": " + e.why;
    // Whatever was read before the fault is dropped, so a caller never gets half a file.
    return std::nullopt;
  }
  return out;
}

}  // namespace peers
