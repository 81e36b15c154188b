// The lobby peer over the lobby protocol (docs/lobby-protocol.md, "Server"). Every packet is
// checked before anything else: a size outside 28..4032 or a missing "MVZT" mark closes the
// link (the stream cannot be cut into packets any more), and so do an identifier that does not
// check, a command that is no request and a request of the wrong size. A request then gets
// exactly one reply, unless a fault says otherwise.
#include "peers/lobby/lobby_peer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "console/bytes/bytes.h"

namespace peers {

namespace {

// Serves the lobby side of a client's log-in and character management over a TCP stream. onData
// gathers bytes in the connection's Session, cuts whole packets off, checks them and hands each
// good one to Impl::handle. That checks the password digest, has login or request build an
// Outcome, applies the store's change and sends the reply. Session::key must move in step with the
// client's own key, because every digest is computed over it. The accounts are shared by all
// connections under Impl::mu. A fault can replace, spoil or delay a reply, and a spoiled one
// leaves the store as it was.
constexpr u8 kMark[4] = {'M', 'V', 'Z', 'T'};
// A packet has its length at 0, the mark at 4 and the command at 8, so the 16 identifier bytes lie
// at 12 to 27 and the body starts at 28.
constexpr u32 kIdentifierAt = 12;
constexpr u32 kOversizePacket = kLbPacketMax + 1;  // one byte over the packet bound
constexpr u32 kOversizeRecord = 5841;               // one byte over the client's largest record
constexpr int kLbStatusDisabled = 2;  // a slot the lobby lists as disabled

// What must be known of a request before its handler runs. The size is the whole packet's, header
// included; onData lets no other size through, which is why the handlers can read fixed offsets
// without checking bounds.
struct RequestInfo {
  u32 command;
  const char* name;
  u32 size;
  u32 passwordAt;       // 0: no password field
  bool errorStepsKey;   // an error reply to it advances the client's key
};
// A new request needs a row here as well as a case in Impl::request, since onData closes the link
// on a command outside this table. The 16 password bytes must fit inside the size, as in select:
// 52 + 16 = 68.
constexpr RequestInfo kRequests[] = {
    {kLbLogin, "login", 136, 0, false},
    {kLbGetCharacters, "get-characters", 44, 28, false},
    {kLbWorldList, "world-list", 44, 28, true},
    {kLbSelect, "select", 68, 52, false},
    {kLbRename, "rename", 68, 52, true},
    {kLbMove, "move", 68, 52, true},
    {kLbDelete, "delete", 52, 36, false},
    {kLbCreatePre, "create-pre", 96, 48, true},
    {kLbCreate, "create", 144, 32, true},
};

const RequestInfo* requestInfo(u32 command) {
  for (auto& r : kRequests)
    if (r.command == command) return &r;
  return nullptr;
}

std::array<u8, 16> md5(const u8* p, std::size_t n) {
  std::array<u8, 16> d{};
  unsigned len = 0;
  EVP_Digest(p, n, d.data(), &len, EVP_md5(), nullptr);
  return d;
}

// The password field for `key`: MD5 over the secret (the platform's random value, or the
// password's text) followed by the key, least significant byte first.
std::array<u8, 16> passwordDigest(const std::vector<u8>& secret, u32 key) {
  // With the text "abc" and the key 0x01020304 the digest runs over 61 62 63 04 03 02 01.
  std::vector<u8> in(secret);
  le::append32(in, key);
  auto d = md5(in.data(), in.size());
  // This copy holds the secret, so it is cleared before its memory is released.
  std::fill(in.begin(), in.end(), 0);
  return d;
}

// Header and body, zero-padded to `size` when that is longer, with the identifier over the
// whole packet.
std::vector<u8> packet(u32 command, const std::vector<u8>& body, u32 size = 0) {
  std::vector<u8> p;
  // The size can only lengthen a packet: an ack without a body is 28 bytes, and with
  // kOversizePacket it grows to 4033, which its length field then states too.
  const u32 total = std::max<u32>(static_cast<u32>(kLbHeaderSize + body.size()), size);
  le::append32(p, total);
  p.insert(p.end(), kMark, kMark + 4);
  le::append32(p, command);
  p.resize(kLbHeaderSize, 0);
  p.insert(p.end(), body.begin(), body.end());
  p.resize(total, 0);
  // The identifier's own bytes are still zero at this point, and the padding is already in place
  // because it is hashed as well.
  auto d = md5(p.data(), p.size());
  std::copy(d.begin(), d.end(), p.begin() + kIdentifierAt);
  return p;
}

// Zeroes the identifier in a copy, as it was when the sender hashed the packet, and compares the
// result with the one received. The packet must hold at least a header, which onData's length
// check ensures.
bool identifierChecks(const std::vector<u8>& p) {
  std::vector<u8> copy(p);
  std::fill(copy.begin() + kIdentifierAt, copy.begin() + kIdentifierAt + 16, 0);
  auto d = md5(copy.data(), copy.size());
  return std::equal(d.begin(), d.end(), p.begin() + kIdentifierAt);
}

// A text field: the bytes before its first 0; `whole` false when the field has none.
std::string fieldText(const u8* p, std::size_t field, bool* whole = nullptr) {
  std::size_t n = 0;
  while (n < field && p[n]) ++n;
  if (whole) *whole = n < field;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Writes exactly `field` bytes and keeps the last one 0, so a 16-byte field carries at most 15
// characters and a longer text is cut. "Ann" in a field of 5 becomes A n n 0 0.
void appendText(std::vector<u8>& b, const std::string& s, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i) b.push_back(i < s.size() && i + 1 < field ? static_cast<u8>(s[i]) : 0);
}

// One connection's state, owned through Connection::state. The destructor clears the secret and
// any bytes left in rx, however the connection ends.
struct Session {
  std::vector<u8> rx;
  bool dead = false;
  bool loggedIn = false;
  std::string account;
  std::vector<u8> secret;  // the random value, or the password's text
  // An example: login sends 100 and stores 101. A get-characters is checked with 101 and, once
  // answered, leaves 103. A select refused after that is checked with 103 and leaves 104, since an
  // error reply to select does not add the second step.
  u32 key = 0;             // what the client's next password field is computed with
  bool reserved = false;   // a create-pre the next create completes
  std::string reservedName;
  int reservedWorld = 0;
  ~Session() {
    std::fill(secret.begin(), secret.end(), 0);
    std::fill(rx.begin(), rx.end(), 0);
  }
};

// What a request comes to: the reply, and what it changes once the reply goes out as it is.
struct Outcome {
  u32 reply = kLbAck;
  std::vector<u8> body;
  u32 error = 0;
  std::string asked;                // the request, for the transcript
  std::string answered;             // the reply, for the transcript
  // Held back until handle knows that the client gets the reply as it was built; empty when the
  // request changes nothing or was refused.
  std::function<void()> commit;     // the store's change
  // Points into the account's character vector, so it is good only while mu is held and no
  // character is added or erased.
  const LobbyCharacter* selected = nullptr;  // reply 11's character
};

}  // namespace

std::string lobbyRequestName(u32 command) {
  const RequestInfo* r = requestInfo(command);
  return r ? r->name : std::string();
}

// Returns an empty text when the fault fits the lobby, otherwise the reason it does not.
std::string lobbyFaultProblem(const Fault& f) {
  bool known = f.kind == "any";
  for (auto& r : kRequests) known = known || f.kind == r.name;
  if (!known) return "the lobby has no request " + f.kind;
  // Rests on the order of Fault::Action: what is declared after oversizeCount belongs to other
  // peers, so a new lobby action has to go before it.
  if (f.action > Fault::oversizeCount) return faultActionName(f.action) + " is a mail fault";
  if (f.action == Fault::keepOpen && f.kind != "select" && f.kind != "any")
    return "keep-open applies to select only";
  if (f.action == Fault::oversizeCount && f.kind != "get-characters" && f.kind != "world-list" && f.kind != "any")
    return "oversize-count applies to get-characters and world-list only";
  return {};
}

// handle holds mu from the choice of the fault to the send, so a request's checks and its commit
// see the same store, while characters() may be called from another thread.
struct LobbyPeer::Impl {
  PeerHost& host;
  mutable std::mutex mu;  // the store, against readers on other threads
  Accounts accounts;
  std::vector<Fault> faults;
  LobbyHandOver handOver;

  Impl(PeerHost& h, Accounts a, std::vector<Fault> f) : host(h), accounts(std::move(a)) {
    for (auto& x : f)
      if (x.peer == "lobby") faults.push_back(x);
  }

  // The last match wins, whether it names the request or "any": select:drop followed by any:silent
  // leaves a select unanswered, not dropped.
  const Fault* faultFor(const std::string& request) const {
    const Fault* found = nullptr;
    for (auto& f : faults)
      if (f.kind == request || f.kind == "any") found = &f;
    return found;
  }

  void note(Connection& c, const std::string& what) {
    host.transcript().add("lobby#" + std::to_string(c.id()) + " " + what);
  }

  std::string worldName(int id) const {
    for (auto& w : accounts.worlds)
      if (w.id == id) return w.name;
    return {};
  }
  const World* worldByName(const std::string& name) const {
    for (auto& w : accounts.worlds)
      if (w.name == name) return &w;
    return nullptr;
  }
  const World* worldById(u32 id) const {
    for (auto& w : accounts.worlds)
      if (static_cast<u32>(w.id) == id) return &w;
    return nullptr;
  }
  // Whether another character than `self` has the name in the world (any account).
  bool nameTaken(const std::string& name, int world, const LobbyCharacter* self = nullptr) const {
    // Names are compared byte for byte, so two that differ only in letter case count as different.
    for (auto& a : accounts.accounts)
      for (auto& c : a.lobbyCharacters)
        if (&c != self && c.world == world && c.name == name) return true;
    return false;
  }
  // One past the highest id in the world over all accounts: ids 0, 1 and 4 give 5, and an empty
  // world gives 0. Gaps are not filled.
  int nextId(int world) const {
    int id = -1;
    for (auto& a : accounts.accounts)
      for (auto& c : a.lobbyCharacters)
        if (c.world == world) id = std::max(id, c.id);
    return id + 1;
  }
  // Content ids are counted across all worlds and start at 1.
  u32 nextUserId() const {
    u32 id = 0;
    for (auto& a : accounts.accounts)
      for (auto& c : a.lobbyCharacters) id = std::max(id, c.userId);
    return id + 1;
  }

  // The order and widths here are the wire layout of a list entry: 12 bytes of numbers and two
  // 16-byte texts, then the make data. A world id that is not in the store gives an empty world
  // name.
  void writeEntry(std::vector<u8>& b, const LobbyCharacter& c) const {
    le::append32(b, c.userId);
    le::append16(b, static_cast<u16>(c.id));
    le::append16(b, static_cast<u16>(c.world));
    le::append16(b, static_cast<u16>(c.status));
    le::append16(b, static_cast<u16>(c.renamef));
    appendText(b, c.name, 16);
    appendText(b, worldName(c.world), 16);
    b.insert(b.end(), c.make.begin(), c.make.end());
  }

  // Keeps `asked`, so the transcript still shows the request. Dropping the commit and the selected
  // character is what stops a refused request from changing the store or issuing a ticket; handle
  // writes the error body.
  static Outcome refuse(Outcome o, u32 code) {
    o.reply = kLbErrorReply;
    o.error = code;
    o.body.clear();
    o.commit = nullptr;
    o.selected = nullptr;
    return o;
  }

  static LobbyCharacter* find(Account& a, u32 userId, u32 id) {
    for (auto& c : a.lobbyCharacters)
      if (c.userId == userId && static_cast<u32>(c.id) == id) return &c;
    return nullptr;
  }

  // An empty name means a platform log-in: the 52-byte code finds the session, whose random value
  // becomes the secret. Otherwise the named account's lobby password does. No digest is compared
  // here; the client's next request is the first to be checked against the secret. The session
  // changes at once, not through commit, so it counts as logged in even when a fault spoils the
  // reply.
  Outcome login(Session& s, const std::vector<u8>& p, bool slip) {
    Outcome o;
    const std::string name = fieldText(&p[28], 16);
    const std::string version = fieldText(&p[116], 16);
    const u32 excode = le::load32(&p[132]);
    auto asked = [&](const std::string& account) {
      return "login" + (account.empty() ? std::string() : " account=" + shown(account)) + " by=" +
             (name.empty() ? "platform" : "password") + " version=" + shown(version) + " expansions=" + hex32(excode);
    };
    o.asked = asked(name);
    // A second log-in would swap the secret and the key in mid-session.
    if (s.loggedIn) return refuse(o, kLbOutOfOrder);
    Account* a = nullptr;
    std::vector<u8> secret;
    if (name.empty()) {
      std::array<u8, 52> code{};
      std::copy(p.begin() + 52, p.begin() + 52 + 52, code.begin());
      auto session = host.sessions().platformByAuthCode(code);
      std::fill(code.begin(), code.end(), 0);
      if (session) {
        a = accounts.find(session->account);
        secret.assign(session->random.begin(), session->random.end());
        // The session found is a copy, so clearing it leaves the registry's entry in place.
        session->random.fill(0);
        session->authCode.fill(0);
      }
    } else {
      a = accounts.find(name);
      if (a && !a->lobbyPassword.empty()) secret.assign(a->lobbyPassword.begin(), a->lobbyPassword.end());
    }
    // An unknown code, an unknown account and an account without a lobby password all get the same
    // answer.
    if (!a || secret.empty()) return refuse(o, kLbRefusedLogin);
    // Written again now that the account is known, since a platform log-in names none.
    o.asked = asked(a->name);
    u32 key = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&key), sizeof key);
    s.loggedIn = true;
    s.account = a->name;
    s.secret = std::move(secret);
    // The client is sent `key` but computes its first password field with key + 1. A wrong-key
    // fault adds one more on this side only, so the next digest no longer matches.
    s.key = key + 1 + (slip ? 1 : 0);
    o.reply = kLbKeyReply;
    le::append32(o.body, key);
    le::append32(o.body, a->lobbyExpansions);
    o.answered = "key expansions=" + hex32(a->lobbyExpansions);
    return o;
  }

  // Expects a logged-in session whose digest has been checked. Nothing is changed here: each case
  // checks, builds the reply and leaves the change to commit, so that a fault can still cancel it.
  Outcome request(Session& s, Account& a, u32 command, const std::vector<u8>& p) {
    Outcome o;
    switch (command) {
      case kLbGetCharacters: {
        o.asked = "get-characters";
        o.reply = kLbCharactersReply;
        // The characters, then the account's free slots (within the list's 16).
        const std::size_t used = a.lobbyCharacters.size();
        // With 3 characters and 20 slots the list gets 13 free entries, 16 in all; with 16
        // characters it gets none.
        const std::size_t free = std::min<std::size_t>(static_cast<std::size_t>(a.lobbySlots), used < 16 ? 16 - used : 0);
        le::append32(o.body, static_cast<u32>(used + free));
        for (auto& c : a.lobbyCharacters) writeEntry(o.body, c);
        LobbyCharacter slot;
        slot.name = " ";
        slot.status = 1;
        for (std::size_t i = 0; i < free; ++i) writeEntry(o.body, slot);
        o.answered = "characters n=" + std::to_string(used) + (free ? " free=" + std::to_string(free) : "");
        return o;
      }
      case kLbWorldList: {
        o.asked = "world-list";
        o.reply = kLbWorldsReply;
        le::append32(o.body, static_cast<u32>(accounts.worlds.size()));
        for (auto& w : accounts.worlds) {
          le::append32(o.body, static_cast<u32>(w.id));
          appendText(o.body, w.name, 16);
        }
        o.answered = "worlds n=" + std::to_string(accounts.worlds.size());
        return o;
      }
      case kLbSelect: {
        const u32 userId = le::load32(&p[28]), id = le::load32(&p[32]);
        o.asked = "select user-id=" + std::to_string(userId) + " id=" + std::to_string(id);
        LobbyCharacter* c = find(a, userId, id);
        if (!c) return refuse(o, kLbNoSuchCharacter);
        o.asked += " name=" + shown(c->name) + " world=" + std::to_string(c->world);
        o.reply = kLbNextLoginReply;
        le::append32(o.body, c->userId);
        le::append32(o.body, static_cast<u32>(c->id));
        appendText(o.body, c->name, 16);
        le::append32(o.body, static_cast<u32>(c->world));  // server_id: the world's zone server
        o.body.insert(o.body.end(), handOver.zoneAddress.begin(), handOver.zoneAddress.end());
        le::append32(o.body, handOver.zonePort);
        o.body.insert(o.body.end(), handOver.searchAddress.begin(), handOver.searchAddress.end());
        le::append32(o.body, handOver.searchPort);
        auto addr = [](const std::array<u8, 4>& x, u16 port) {
          return std::to_string(x[0]) + "." + std::to_string(x[1]) + "." + std::to_string(x[2]) + "." +
                 std::to_string(x[3]) + ":" + std::to_string(port);
        };
        o.answered = "next-login zone=" + addr(handOver.zoneAddress, handOver.zonePort) +
                     " search=" + addr(handOver.searchAddress, handOver.searchPort);
        // Asks handle for a zone ticket, which cannot be made yet because its key depends on where
        // this reply leaves the session's key.
        o.selected = c;
        return o;
      }
      case kLbDelete: {
        const u32 userId = le::load32(&p[28]), id = le::load32(&p[32]);
        o.asked = "delete user-id=" + std::to_string(userId) + " id=" + std::to_string(id);
        LobbyCharacter* c = find(a, userId, id);
        if (!c) return refuse(o, kLbNoSuchCharacter);
        o.asked += " name=" + shown(c->name);
        if (c->status == kLbStatusDisabled) return refuse(o, kLbDisabled);
        // The pointer is turned into an index only when the commit runs; it is still good then, as
        // mu has been held since find.
        o.commit = [&a, c] { a.lobbyCharacters.erase(a.lobbyCharacters.begin() + (c - a.lobbyCharacters.data())); };
        return o;
      }
      case kLbCreatePre: {
        bool whole = false;
        const std::string name = fieldText(&p[32], 16, &whole);
        const std::string worldText = fieldText(&p[64], 16);
        o.asked = "create-pre name=" + shown(name) + " world=" + shown(worldText);
        if (a.lobbyCharacters.size() >= 16) return refuse(o, kLbNoRoom);
        // `whole` is false when all 16 bytes are used, so a name may have 15 characters at most.
        if (name.empty() || !whole) return refuse(o, kLbBadName);
        // No world named: the server places the character in its first world.
        const World* w = worldText.empty() ? (accounts.worlds.empty() ? nullptr : &accounts.worlds.front())
                                           : worldByName(worldText);
        if (!w) return refuse(o, kLbNoSuchWorld);
        if (nameTaken(name, w->id)) return refuse(o, kLbNameTaken);
        const int world = w->id;
        // Reserves the name in this session only. Another connection can still take it, which is
        // why create repeats the checks. A later create-pre replaces the reservation.
        o.commit = [&s, name, world] {
          s.reserved = true;
          s.reservedName = name;
          s.reservedWorld = world;
        };
        return o;
      }
      case kLbCreate: {
        o.asked = "create";
        // The packet's own name or world is not read: both come from the reservation. A refused
        // create keeps the reservation, so it can be tried again.
        if (!s.reserved) return refuse(o, kLbOutOfOrder);
        o.asked += " name=" + shown(s.reservedName) + " world=" + std::to_string(s.reservedWorld);
        if (a.lobbyCharacters.size() >= 16) return refuse(o, kLbNoRoom);
        if (!worldById(static_cast<u32>(s.reservedWorld))) return refuse(o, kLbNoSuchWorld);
        if (nameTaken(s.reservedName, s.reservedWorld)) return refuse(o, kLbNameTaken);
        LobbyCharacter c;
        c.name = s.reservedName;
        c.world = s.reservedWorld;
        c.id = nextId(c.world);
        c.userId = nextUserId();
        std::copy(p.begin() + 48, p.begin() + 48 + kLbMakeSize, c.make.begin());
        // The make data carries the world too, at bytes 10 and 11; the reserved world overwrites
        // what the client sent there.
        le::store16(&c.make[10], static_cast<u16>(c.world));
        o.answered = "ack user-id=" + std::to_string(c.userId) + " id=" + std::to_string(c.id);
        // The character is captured by value because the local one is gone when this runs. The
        // free slot count stops at 0.
        o.commit = [this, &a, &s, c] {
          a.lobbyCharacters.push_back(c);
          host.sessions().putCreatedCharacter(a.name, {c.name, c.world, c.id, c.userId});
          if (a.lobbySlots > 0) --a.lobbySlots;
          s.reserved = false;
        };
        return o;
      }
      case kLbRename: {
        const u32 userId = le::load32(&p[28]), id = le::load32(&p[32]);
        bool whole = false;
        const std::string name = fieldText(&p[36], 16, &whole);
        o.asked = "rename user-id=" + std::to_string(userId) + " id=" + std::to_string(id) + " name=" + shown(name);
        LobbyCharacter* c = find(a, userId, id);
        if (!c) return refuse(o, kLbNoSuchCharacter);
        if (!c->renamef) return refuse(o, kLbNoRename);
        if (name.empty() || !whole) return refuse(o, kLbBadName);
        // Passing the character itself leaves it out of the search, so its present name is
        // accepted as the new one.
        if (nameTaken(name, c->world, c)) return refuse(o, kLbNameTaken);
        o.commit = [c, name] {
          c->name = name;
          c->renamef = 0;  // the one rename it was allowed
        };
        return o;
      }
      case kLbMove: {
        const u32 userId = le::load32(&p[28]), world = le::load32(&p[32]);
        o.asked = "move user-id=" + std::to_string(userId) + " world=" + std::to_string(world);
        LobbyCharacter* c = nullptr;
        // A move is looked up by content id alone; the second number in the packet is the target
        // world, not the character's id.
        for (auto& x : a.lobbyCharacters)
          if (x.userId == userId) c = &x;
        if (!c) return refuse(o, kLbNoSuchCharacter);
        o.asked += " name=" + shown(c->name);
        if (!c->gm) return refuse(o, kLbNotGameMaster);
        if (!worldById(world)) return refuse(o, kLbNoSuchWorld);
        const int to = static_cast<int>(world);
        if (to != c->world && nameTaken(c->name, to, c)) return refuse(o, kLbNameTaken);
        // Ids belong to a world, so a character takes the next one in its new world; a move to the
        // world it is already in keeps the id.
        const int id = to == c->world ? c->id : nextId(to);
        o.commit = [c, to, id] {
          c->world = to;
          c->id = id;
          le::store16(&c->make[10], static_cast<u16>(to));
        };
        return o;
      }
      default:
        return refuse(o, kLbOutOfOrder);
    }
  }

  // Replies to one checked request.
  void handle(Connection& c, Session& s, const RequestInfo& info, const std::vector<u8>& p) {
    std::lock_guard lk(mu);
    const Fault* f = faultFor(info.name);
    const bool slip = f && f->action == Fault::wrongKey;
    const bool password = s.loggedIn && info.passwordAt != 0;
    // These three end the request before the log-in, the digest or the store is touched. Only
    // code:N moves the key, because only it sends the client a reply.
    if (f && (f->action == Fault::drop || f->action == Fault::silent || f->action == Fault::code)) {
      if (f->action == Fault::drop) {
        note(c, std::string(info.name) + " dropped (fault)");
        s.dead = true;
        c.close();
        return;
      }
      if (f->action == Fault::silent) {
        note(c, std::string(info.name) + " unanswered (fault)");
        return;
      }
      // An error reply in place of the answer: the key moves as it does for any error reply.
      if (password) s.key += 1 + (info.errorStepsKey ? 1 : 0);
      std::vector<u8> body;
      le::append32(body, 0);
      le::append32(body, static_cast<u32>(f->value));
      note(c, std::string(info.name) + " -> error " + std::to_string(f->value) + " (fault)");
      c.send(packet(kLbErrorReply, body));
      return;
    }

    Outcome o;
    if (info.command == kLbLogin) {
      o = login(s, p, slip);
    } else if (!s.loggedIn) {
      o.asked = info.name;
      o = refuse(o, kLbOutOfOrder);
    } else {
      // Slipping before the check makes this very request fail with kLbBadDigest.
      if (slip) s.key += 1;
      // The key checked here is used up whatever the result; the reply decides below whether a
      // second step follows.
      const u32 used = s.key++;
      auto expected = passwordDigest(s.secret, used);
      const bool digestOk = std::equal(expected.begin(), expected.end(), p.begin() + info.passwordAt);
      std::fill(expected.begin(), expected.end(), 0);
      Account* a = accounts.find(s.account);
      if (!digestOk || !a) {
        o.asked = info.name;
        o = refuse(o, kLbBadDigest);
      } else {
        o = request(s, *a, info.command, p);
      }
      // The reply moves the key as it moves the client's.
      if (o.reply != kLbErrorReply || info.errorStepsKey) s.key += 1;
    }
    if (o.reply == kLbErrorReply) {
      le::append32(o.body, 0);  // session_id
      le::append32(o.body, o.error);
      o.answered = "error " + std::to_string(o.error);
    } else if (o.answered.empty()) {
      o.answered = "ack";
    }

    std::vector<u8> bytes = packet(o.reply, o.body);
    bool intact = true;  // the client takes the answer as the request's
    std::string mark;
    if (f) {
      mark = " (fault: " + faultActionName(f->action) + ")";
      switch (f->action) {
        case Fault::badIdentifier:
          bytes[kIdentifierAt] ^= 0xFF;
          intact = false;
          break;
        case Fault::wrongReply: {
          std::vector<u8> body;
          const u32 other = o.reply == kLbAck ? kLbKeyReply : kLbAck;
          if (other == kLbKeyReply) body.assign(8, 0);
          bytes = packet(other, body);
          intact = false;
          break;
        }
        case Fault::unknown:
          bytes = packet(0x7777, {});
          intact = false;
          break;
        case Fault::oversize:
          // The padding is covered by the identifier, so the size is all that is out of bounds.
          bytes = packet(o.reply, o.body, kOversizePacket);
          intact = false;
          break;
        case Fault::oversizeRecord:
          bytes = packet(o.reply, o.body, kOversizeRecord);
          intact = false;
          break;
        case Fault::oversizeCount:
          if (o.reply == kLbCharactersReply) {
            // 17 entries: one more than the client's table.
            std::vector<u8> body = o.body;
            // The 4 bytes are the count; entries already in the body stay and the added ones are
            // zeros.
            body.resize(4 + 17 * kLbEntrySize, 0);
            le::store32(body.data(), 17);
            bytes = packet(o.reply, body);
            intact = false;
          } else if (o.reply == kLbWorldsReply) {
            // 201 worlds announced, 200 in the packet: the count does not fit its size.
            std::vector<u8> body = o.body;
            body.resize(4 + 200 * kLbWorldSize, 0);
            le::store32(body.data(), 201);
            bytes = packet(o.reply, body);
            intact = false;
          } else {
            // A reply without a list, such as an error or a select under "any", goes out
            // unchanged, so the transcript must not report a fault.
            mark.clear();
          }
          break;
        default:
          break;
      }
    }
    // When the reply is spoiled the client does not take the request as done, so the store must
    // not either. A delayed or split reply still commits now: only its bytes wait.
    if (intact && o.commit) o.commit();
    std::string line = o.asked + " -> " + o.answered;
    // Goes by the reply that was built, not the bytes sent, so a selection closes the link even
    // when a fault spoiled its reply.
    const bool closeAfter = o.reply == kLbNextLoginReply && !(f && f->action == Fault::keepOpen);
    if (intact && o.selected) {
      // The key the client signs in to the zone with: its key after reply 11, two steps on.
      ZoneTicket t;
      t.uniqueNo = static_cast<u32>(o.selected->id);
      t.account = s.account;
      t.character = o.selected->name;
      t.userId = o.selected->userId;
      t.world = o.selected->world;
      // If the select was checked with 103, the session's key is 105 by now. The ticket's key then
      // uses 107, and the later entries use 109, 111 and so on up to 137 for the fifteenth.
      t.key = passwordDigest(s.secret, s.key + 2);
      for (int n = 1; n <= ZoneTicket::kLaterEntries; ++n)
        t.later.push_back(passwordDigest(s.secret, s.key + 2 + 2 * static_cast<u32>(n)));
      host.sessions().putZoneTicket(t);
      line += " ticket=" + std::to_string(t.uniqueNo);
    }
    if (closeAfter) line += " closed";
    note(c, line + mark);
    if (f && (f->action == Fault::delay || f->action == Fault::split)) {
      std::vector<u8> late = bytes;
      if (f->action == Fault::split) {
        // An odd size leaves the extra byte to the second piece: 33 bytes go as 16 and 17.
        const std::size_t half = bytes.size() / 2;
        c.send(std::vector<u8>(bytes.begin(), bytes.begin() + static_cast<long>(half)));
        late.assign(bytes.begin() + static_cast<long>(half), bytes.end());
      }
      Connection* cp = &c;
      // The close is asked for inside the callback, after the send, so it cannot overtake the late
      // bytes.
      c.after(static_cast<u32>(f->value), [cp, late, closeAfter] {
        cp->send(late);
        if (closeAfter) cp->close();
      });
      return;
    }
    c.send(std::move(bytes));
    if (closeAfter) {
      // Stops onData's loop, so packets already received behind the selection are not handled.
      s.dead = true;
      c.close();
    }
  }
};

LobbyPeer::LobbyPeer(PeerHost& host, Accounts accounts, std::vector<Fault> faults)
    : impl_(std::make_unique<Impl>(host, std::move(accounts), std::move(faults))) {}
LobbyPeer::~LobbyPeer() = default;

// Each select reads these addresses as it is answered, so they must be set before the first one.
void LobbyPeer::setHandOver(const LobbyHandOver& h) { impl_->handOver = h; }

// Returns a copy made under the lock, so the caller can keep it while requests go on changing the
// store; nullopt for an unknown account.
std::optional<std::vector<LobbyCharacter>> LobbyPeer::characters(const std::string& account) const {
  std::lock_guard lk(impl_->mu);
  const Account* a = impl_->accounts.find(account);
  if (!a) return std::nullopt;
  return a->lobbyCharacters;
}

void LobbyPeer::onOpen(Connection& c) {
  c.state = std::make_shared<Session>();
  impl_->note(c, "open");
}

void LobbyPeer::onClose(Connection& c) {
  c.state.reset();
  impl_->note(c, "close");
}

void LobbyPeer::onData(Connection& c, const u8* data, std::size_t size) {
  // Holding the pointer keeps the session alive through the whole loop, even if Connection::state
  // is reset meanwhile.
  auto s = std::static_pointer_cast<Session>(c.state);
  if (!s || s->dead) return;
  s->rx.insert(s->rx.end(), data, data + size);
  auto drop = [&](const std::string& why) {
    impl_->note(c, why + ": closed");
    s->dead = true;
    std::fill(s->rx.begin(), s->rx.end(), 0);
    s->rx.clear();
    c.close();
  };
  // One call can bring part of a packet or several: whole ones are handled in order and a partial
  // one stays in rx for the next call.
  while (!s->dead && s->rx.size() >= 4) {
    const u32 length = le::load32(s->rx.data());
    if (length < kLbHeaderSize || length > kLbPacketMax) return drop("a packet of " + std::to_string(length) + " bytes");
    // Checked as soon as 8 bytes are in, so a stream of another kind is closed without waiting for
    // the length it seems to announce.
    if (s->rx.size() >= 8 && !std::equal(kMark, kMark + 4, s->rx.begin() + 4)) return drop("a packet without its mark");
    if (s->rx.size() < length) return;
    std::vector<u8> p(s->rx.begin(), s->rx.begin() + length);
    std::fill(s->rx.begin(), s->rx.begin() + length, 0);
    s->rx.erase(s->rx.begin(), s->rx.begin() + length);
    // The top bit is ignored: 0x80000026 is looked up as 0x26.
    const u32 command = le::load32(&p[8]) & 0x7FFFFFFFu;
    const RequestInfo* info = requestInfo(command);
    if (!identifierChecks(p)) {
      drop("a packet whose identifier does not check");
    } else if (!info) {
      drop("command " + std::to_string(command) + ", which is no request");
    } else if (length != info->size) {
      // From here on the handlers rely on the exact size for every offset they read.
      drop(std::string(info->name) + " of " + std::to_string(length) + " bytes, not " + std::to_string(info->size));
    } else {
      impl_->handle(c, *s, *info, p);
    }
    // A password field never stays in the peer's buffers longer than its packet.
    std::fill(p.begin(), p.end(), 0);
  }
}

}  // namespace peers
