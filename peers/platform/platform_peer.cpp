// The platform peer over the platform protocol (docs/platform-protocol.md). Requests are
// answered at once, in order, unless a fault says otherwise; a frame over the bound, or one that
// breaks its own length, closes the link.
#include "peers/platform/platform_peer.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "console/bytes/bytes.h"

namespace peers {

namespace {

// ---- bytes ----------------------------------------------------------------------------------

struct Writer {
  // The order of the calls below is the wire layout, so padding and reserved fields have to be
  // written out as explicit zeros.
  std::vector<u8> b;
  void u8_(u8 v) { b.push_back(v); }
  void u16_(u16 v) { le::append16(b, v); }
  void u32_(u32 v) { le::append32(b, v); }
  void u64_(u64 v) { le::append64(b, v); }
  void text(const std::string& s, std::size_t field) {
    // At most field - 1 bytes: the text always ends within its field.
    for (std::size_t i = 0; i < field; ++i) b.push_back(i < s.size() && i + 1 < field ? static_cast<u8>(s[i]) : 0);
  }
  void bytes(const u8* p, std::size_t n) { b.insert(b.end(), p, p + n); }
};

// Adds fixed-size text and raw spans to the base reader. Callers do a whole run of reads and then
// test r.ok once, so a field taken from a short frame must not be used before that test.
struct Reader : le::Reader {
  using le::Reader::Reader;
  // A text field: the bytes up to the first zero, the field's last byte never counted.
  std::string text(std::size_t field) {
    if (!need(field)) return {};
    // The scan stops one short of the field, so a 16-byte field with no zero in it yields 15
    // characters, matching what Writer::text can store.
    std::size_t len = 0;
    while (len + 1 < field && p[at + len]) ++len;
    std::string s(reinterpret_cast<const char*>(p + at), len);
    // Moves over the whole field, not just the text found, so the next read starts on the
    // following field.
    at += field;
    return s;
  }
  // Returns a pointer into the frame's own buffer, not a copy. It holds only while that frame is
  // being handled; whatever outlives the request must be copied out, as message-send does with a
  // body.
  const u8* skip(std::size_t k) {
    if (!need(k)) return nullptr;
    const u8* q = p + at;
    at += k;
    return q;
  }
};

// The low 44 bits. Handle ids are masked with it when written and when read back, while a friend's
// user id above it is refused by readFriend.
constexpr u64 kId44 = (u64{1} << 44) - 1;

// The 72-byte message header (the library's kvOblMessageHeader).
struct Header {
  u64 sender = 0, receiver = 0;
  std::string senderName;
  u64 messageId = 0;
  s32 length = 0;
  u8 senderHandle = 0, receiverHandle = 0;
  u16 bits = 0;  // DataType 0-6, Type 7-11, Code 12-13, bIsOnline 14, bValid 15
  std::string summary;
  u16 contentsId = 0;
  u8 language = 0, flags = 0;  // flags: bit 0 title summary overflowed, bit 1 do not reply
};

// Writes 72 bytes: 8 + 8 + 16 + 8 + 4 + 1 + 1 + 2 + 16 + 2 + 1 + 1 and a reserved word of 4.
// readHeader takes the same fields in the same order, so the two must change together.
void writeHeader(Writer& w, const Header& h) {
  w.u64_(h.sender);
  w.u64_(h.receiver);
  w.text(h.senderName, 16);
  w.u64_(h.messageId);
  w.u32_(static_cast<u32>(h.length));
  w.u8_(h.senderHandle);
  w.u8_(h.receiverHandle);
  w.u16_(h.bits);
  w.text(h.summary, 16);
  w.u16_(h.contentsId);
  w.u8_(h.language);
  w.u8_(h.flags);
  w.u32_(0);
}

// The mirror of writeHeader. It checks nothing itself: a caller tests r.ok afterwards, and must
// also check length, which is signed and comes straight from the client.
Header readHeader(Reader& r) {
  Header h;
  h.sender = r.get64();
  h.receiver = r.get64();
  h.senderName = r.text(16);
  h.messageId = r.get64();
  h.length = static_cast<s32>(r.get32());
  h.senderHandle = r.get8();
  h.receiverHandle = r.get8();
  h.bits = r.get16();
  h.summary = r.text(16);
  h.contentsId = r.get16();
  h.language = r.get8();
  h.flags = r.get8();
  r.get32();
  return h;
}

// A title's first 15 bytes, never splitting a two-byte Shift-JIS character.
std::string summaryOf(const std::string& title) {
  std::size_t i = 0;
  while (i < title.size()) {
    u8 c = static_cast<u8>(title[i]);
    // Bytes 0x81 to 0x9F and 0xE0 to 0xFC lead a two-byte Shift-JIS character; any other counts as
    // a character of one byte.
    std::size_t w = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    // Fifteen bytes leave room for the zero in the header's 16-byte field. With 14 ASCII bytes and
    // then a two-byte character, 14 + 2 is over 15, so the summary stops at 14 bytes.
    if (i + w > 15) break;
    i += w;
  }
  // A title ending in a lone lead byte can leave i one past its end; substr cuts the count to what
  // is there.
  return title.substr(0, i);
}

// A held message. The body is one run of bytes: title, 0x07, text, 0x00, then any attached data.
// header.length equals the size of the body, both for messages from the accounts file and for
// those clients send.
struct Stored {
  Header header;
  std::vector<u8> body;
};

// The state of one link, kept in Connection::state. rx gathers received bytes until a whole frame
// is there; dead is set once a frame's length is out of range, after which onData ignores whatever
// else arrives.
struct Session {
  std::vector<u8> rx;
  std::string account;  // signed in, or empty
  bool dead = false;
};

}  // namespace

// Gives the name used in transcript lines and also compared with a fault's kind in faultFor, so
// renaming an entry here changes which faults apply.
std::string platformKindName(u32 kind) {
  static const std::map<u32, std::string> names = {
      {kPfSignIn, "signin"},
      {kPfLoadHandles, "load-handles"},
      {kPfLoadStatus, "load-status"},
      {kPfLoadCharacters, "load-characters"},
      {kPfLoadFriends, "load-friends"},
      {kPfStoreHandles, "store-handles"},
      {kPfStoreCharacters, "store-characters"},
      {kPfStoreFriends, "store-friends"},
      {kPfChangeStatus, "change-status"},
      {kPfSearchId, "search-id"},
      {kPfMessageSend, "message-send"},
      {kPfMessageList, "message-list"},
      {kPfMessageReceive, "message-receive"},
      {kPfMessageDelete, "message-delete"},
      {kPfDbSearch, "db-search"},
      {kPfSignOut, "signout"},
      {kPfNoticeMessage, "notice-message"},
      {kPfNoticeMail, "notice-mail"},
  };
  auto it = names.find(kind);
  return it == names.end() ? "kind-" + std::to_string(kind) : it->second;
}

// Holds the peer's own copy of the accounts: the store requests and status changes write to this
// copy, and later loads read it back.
struct PlatformPeer::Impl {
  PeerHost& host;
  // The peer's own copy: store requests and status changes write to it, and later loads read it
  // back.
  Accounts accounts;
  std::vector<Fault> faults;
  std::map<std::string, std::vector<Stored>> boxes;  // by account
  // Connections between onOpen and onClose, by connection id. The pointers are not owned; onClose
  // has to erase its entry or the walks in signedIn and message-send would follow a dangling one.
  std::map<u64, Connection*> live;
  u32 messageSequence = 1;

  // Turns the messages of the accounts file into the stored form, so that the list, receive and
  // delete requests treat them just like messages sent by a client.
  Impl(PeerHost& h, Accounts a, std::vector<Fault> f) : host(h), accounts(std::move(a)), faults(std::move(f)) {
    for (auto& acc : accounts.accounts) {
      auto& box = boxes[acc.name];
      for (auto& m : acc.messages) {
        Stored s;
        s.body.assign(m.title.begin(), m.title.end());
        s.body.push_back(0x07);
        s.body.insert(s.body.end(), m.body.begin(), m.body.end());
        s.body.push_back(0);
        s.body.insert(s.body.end(), m.data.begin(), m.data.end());
        Header& h = s.header;
        h.sender = m.from;
        h.receiver = acc.userId;
        h.senderName = m.fromName;
        // The sequence number goes into both halves, which keeps ids distinct across the boxes:
        // the first message gets 0x4000000100000001, the second 0x4000000200000002.
        h.messageId = static_cast<u64>(0x40000000u + messageSequence) << 32 | messageSequence;
        ++messageSequence;
        h.length = static_cast<s32>(s.body.size());
        h.senderHandle = static_cast<u8>(m.fromHandle);
        h.receiverHandle = static_cast<u8>(m.toHandle);
        // DataType 1: data (a picture) follows the body.
        h.bits = static_cast<u16>((m.type & 31) << 7 | 1u << 15 | (m.data.empty() ? 0 : 1));
        h.summary = summaryOf(m.title);
        // Bit 0 tells the client that the summary is not the whole title, which it can then find
        // in the body.
        if (m.title.size() > h.summary.size()) h.flags |= 1;
        if (m.noReply) h.flags |= 2;
        h.contentsId = 1;
        box.push_back(std::move(s));
      }
    }
  }

  // Requests a transient fault has refused so far, per fault.
  std::map<const Fault*, int> transientSeen;

  // The last matching fault wins, since found is overwritten as the loop goes on: an "any" listed
  // after a specific kind overrides it, and the other way round.
  const Fault* faultFor(u32 kind) const {
    const Fault* found = nullptr;
    for (auto& f : faults)
      if (f.peer == "platform" && (f.kind == platformKindName(kind) || f.kind == "any")) found = &f;
    return found;
  }

  // Builds a complete frame. The length word counts the head as well as the fields, the same rule
  // onData applies to incoming frames. The ticket repeats the request's so the client can pair the
  // two; notices carry ticket 0.
  static std::vector<u8> frame(u32 kind, u32 ticket, s32 status, const std::vector<u8>& fields) {
    Writer w;
    w.u32_(static_cast<u32>(kPfHeadSize + fields.size()));
    w.u32_(kind);
    w.u32_(ticket);
    w.u32_(static_cast<u32>(status));
    w.bytes(fields.data(), fields.size());
    return w.b;
  }

  // A stored body's title (the bytes before its 0x07) for the transcript: printable ASCII as it
  // is, any other byte a '.'.
  static std::string shownTitle(const std::vector<u8>& body) {
    // Stops at 128 characters or at the 0x07. Works byte by byte, so a two-byte character such as
    // 0x82 0x41 shows as ".A", and a line break in a title cannot split the transcript line.
    std::string t;
    for (u8 b : body) {
      if (b == 0x07 || t.size() >= 128) break;
      t += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    }
    return t;
  }

  void note(Connection& c, const std::string& what) {
    host.transcript().add("platform#" + std::to_string(c.id()) + " " + what);
  }

  // Sends an answer, as the faults for its kind say.
  void answer(Connection& c, u32 kind, u32 ticket, s32 status, const std::vector<u8>& fields) {
    // Callers change the peer's state before they call this, so a fault alters what the client
    // hears but not what the request did: a message-send answered with a fault status is still
    // held in the receiver's box.
    const Fault* f = faultFor(kind);
    std::string line = platformKindName(kind) + " ticket=" + std::to_string(ticket);
    if (!f) {
      note(c, line + " status=" + std::to_string(status));
      c.send(frame(kind, ticket, status, fields));
      return;
    }
    switch (f->action) {
      case Fault::code:
        note(c, line + " status=" + std::to_string(f->value) + " (fault)");
        // The fault's value replaces the real status and the fields are left out, even when the
        // request succeeded.
        c.send(frame(kind, ticket, f->value, {}));
        break;
      case Fault::drop:
        note(c, line + " dropped (fault)");
        c.close();
        break;
      case Fault::silent:
        note(c, line + " unanswered (fault)");
        break;
      case Fault::delay: {
        note(c, line + " status=" + std::to_string(status) + " delayed (fault)");
        // The frame is built now and sent later, so it shows the state at the time of the request,
        // and answers to later requests can overtake it.
        auto bytes = frame(kind, ticket, status, fields);
        c.after(static_cast<u32>(f->value), [&c, bytes] { c.send(bytes); });
        break;
      }
      case Fault::split: {
        note(c, line + " status=" + std::to_string(status) + " split (fault)");
        auto bytes = frame(kind, ticket, status, fields);
        // The cut falls at half the frame: 41 bytes go out as 20 and then 21, the second part
        // after the fault's delay. The client has to put the frame together from two reads.
        std::size_t half = bytes.size() / 2;
        c.send(std::vector<u8>(bytes.begin(), bytes.begin() + static_cast<long>(half)));
        std::vector<u8> rest(bytes.begin() + static_cast<long>(half), bytes.end());
        c.after(static_cast<u32>(f->value), [&c, rest] { c.send(rest); });
        break;
      }
      case Fault::oversize: {
        note(c, line + " oversize (fault)");
        // With the head added, the frame comes to kPfFrameMax + 16 bytes, just over the bound. Its
        // length word is truthful; it is the size alone that breaks the protocol.
        std::vector<u8> big(kPfFrameMax + 16 - kPfHeadSize, 0);
        c.send(frame(kind, ticket, status, big));
        break;
      }
      case Fault::unknown:
        note(c, line + " unknown kind (fault)");
        // The ticket is kept, so what is wrong with this answer is its kind, not its pairing with
        // the request.
        c.send(frame(0x7777, ticket, 0, {}));
        break;
      case Fault::transient:
        // A value of 2 refuses the first two matching requests and lets the third and later ones
        // through. The count belongs to the fault, not to a connection or kind, so a client that
        // reconnects carries on from where it was.
        if (transientSeen[f] < f->value) {
          ++transientSeen[f];
          note(c, line + " status=" + std::to_string(kPfTransientStatus) + " (transient fault)");
          c.send(frame(kind, ticket, kPfTransientStatus, {}));
          break;
        }
        note(c, line + " status=" + std::to_string(status));
        c.send(frame(kind, ticket, status, fields));
        break;
      default:  // the lobby's own actions: tzvm_peers refuses them for the platform
        note(c, line + " status=" + std::to_string(status));
        c.send(frame(kind, ticket, status, fields));
        break;
    }
  }

  // The lobby's new characters join the account's list, unattached, at the first free
  // indices (none once all 64 are taken).
  void adoptCreated(Connection& c, Account& a) {
    for (const CreatedCharacter& n : host.sessions().takeCreatedCharacters(a.name)) {
      int index = 0;
      // Starts with used true to enter the loop, then steps index up until no character has it.
      // With 0, 1 and 3 taken, the first newcomer gets 2 and the next gets 4, because each one is
      // added to the list before the next search.
      for (bool used = true; used && index < 64;) {
        used = false;
        for (auto& ch : a.characters) used = used || ch.index == index;
        if (used) ++index;
      }
      if (index >= 64) continue;
      AccountCharacter ch;
      ch.index = index;
      ch.name = n.name;
      ch.world = n.world;
      ch.id = n.id;
      ch.userId = n.userId;
      a.characters.push_back(ch);
      note(c, "adopt character=" + n.name + " index=" + std::to_string(index));
    }
  }

  // ---- records ----
  static void writeHandle(Writer& w, const AccountHandle& h, const Account& a) {
    // The record is 40 bytes, and store-handles reads the same layout. The leading 1 marks it
    // valid; a stored record without that bit is refused.
    w.u8_(1);
    w.u8_(static_cast<u8>(h.number));
    w.u8_(static_cast<u8>(h.openLevel));
    w.u8_(0);
    w.u16_(static_cast<u16>(h.faceIcon));
    w.u16_(0);
    w.u64_(h.id & kId44);
    w.text(h.name, 16);
    int place = 0;
    // One byte for each attached character, in the order of the account's list: bit 0 says the
    // slot is used, bits 1 to 6 hold the index. Index 5 gives 1 | 5 << 1 = 11. A ninth character
    // finds no slot.
    u8 chars[8] = {};
    for (auto& ch : a.characters)
      if (ch.handle == h.number && place < 8) chars[place++] = static_cast<u8>(1 | (ch.index & 63) << 1);
    w.bytes(chars, 8);
  }

  static void writeCharacter(Writer& w, const AccountCharacter& ch, const Account& a) {
    // The character's place on its handle is the number of characters before it in the list with
    // the same handle, which is the slot order writeHandle uses. Reordering a.characters therefore
    // moves places.
    int place = 0;
    if (ch.handle >= 0)
      for (auto& o : a.characters) {
        // Compares addresses, so ch must be the element of a.characters itself. For a copy the
        // loop would never stop early and would count later characters too.
        if (&o == &ch) break;
        if (o.handle == ch.handle) ++place;
      }
    // Bit 1 tells an attached character from an unattached one. The next byte cannot, because it
    // is 0 both for handle 0 and for no handle.
    w.u8_(static_cast<u8>(1 | (ch.handle >= 0 ? 2 : 0)));
    w.u8_(static_cast<u8>(ch.handle >= 0 ? ch.handle : 0));
    w.u8_(static_cast<u8>(place));
    w.u8_(static_cast<u8>(ch.index));
    w.u16_(static_cast<u16>(ch.contentsClass));
    w.u16_(0);
    // World in the high half, id in the low: world 2 and id 5 give 0x00020005. Store-characters
    // splits it again and search-id compares in this form.
    w.u32_(static_cast<u32>(ch.world) << 16 | static_cast<u32>(ch.id));
    w.u32_(0);
    w.u64_(ch.userId);
    w.text(ch.name, 16);
  }

  static void writeStatus(Writer& w, const AccountStatus& s) {
    w.u32_(static_cast<u32>(s.handle));
    w.u32_(static_cast<u32>(s.character));
    w.u32_(static_cast<u32>(s.onlineMessage));
    w.u32_(static_cast<u32>(s.open));
    w.u32_(static_cast<u32>(s.friendMode));
    w.u16_(static_cast<u16>(s.contentsClass));
    w.u16_(0);
  }

  // Looks at the sessions of the open links, so an account counts as signed in while at least one
  // of them carries its name.
  bool signedIn(const std::string& account) const {
    for (auto& [id, c] : live) {
      auto s = std::static_pointer_cast<Session>(c->state);
      if (s && s->account == account) return true;
    }
    return false;
  }

  // What a friend's entry shows of an account's own online status (0 online, 1 away, 2 busy,
  // 3 automatic reply, 4 hidden): 0 offline, 1 online, 2 away, 3 busy, 4 automatic reply. A
  // hidden player looks offline to its friends.
  static u8 friendStatus(int open) {
    static const u8 kShown[5] = {1, 2, 3, 4, 0};
    return open >= 0 && open <= 4 ? kShown[open] : 0;
  }

  // Writes 176 bytes: 16 of status, 32 of handle name and eight character slots of 16. The size is
  // the same when the user id matches no account, in which case the friend shows as offline with
  // empty slots.
  void writeFriend(Writer& w, const AccountFriend& f) {
    Account* other = accounts.findUser(f.userId);
    // Online to its friends while signed in, or always for a player the file has playing elsewhere.
    // A hidden one shows nothing of what it plays.
    const bool online = other && (other->status.online || signedIn(other->name)) && friendStatus(other->status.open) != 0;
    w.u64_(f.userId);
    u8 flags = 1 | (f.temporary ? 2 : 0);
    // Any value below 0 means no active character, which leaves flag bit 2 clear. The index byte
    // is then 0, so a reader must look at the flag first.
    int activeCharacter = online ? other->status.character : -1;
    if (activeCharacter >= 0) flags |= 4;
    w.u8_(flags);
    w.u8_(static_cast<u8>(f.level));
    w.u8_(online ? friendStatus(other->status.open) : 0);
    w.u8_(static_cast<u8>(activeCharacter >= 0 ? activeCharacter : 0));
    w.u16_(static_cast<u16>(online ? other->status.contentsClass : 0));
    w.u16_(static_cast<u16>(f.number));
    // The handle-name primitive.
    w.u8_(1);
    w.u8_(static_cast<u8>(f.handle));
    w.u16_(0);
    w.u32_(0);
    w.u64_(f.handleId & kId44);
    w.text(f.name, 16);
    // The characters attached to that handle.
    int n = 0;
    if (other)
      for (auto& ch : other->characters) {
        if (ch.handle != f.handle || n == 8) continue;
        w.u8_(1);
        w.u8_(0);
        w.u16_(static_cast<u16>(ch.contentsClass));
        w.u32_(static_cast<u32>(ch.world) << 16 | static_cast<u32>(ch.id));
        w.u64_(ch.userId);
        ++n;
      }
    // Unused slots are filled with zeros to keep the record's size fixed; the next friend record
    // would otherwise start at the wrong offset.
    for (; n < 8; ++n) {
      u8 zero[16] = {};
      w.bytes(zero, 16);
    }
  }

  // Also the answer to store-friends, so the client gets fresh online status and characters, which
  // readFriend discards from what it sends.
  std::vector<u8> friendsReply(const Account& a) {
    Writer w;
    w.u32_(static_cast<u32>(a.friends.size()));
    for (auto& f : a.friends) writeFriend(w, f);
    w.u32_(static_cast<u32>(a.blacks.size()));
    for (auto& f : a.blacks) writeFriend(w, f);
    return w.b;
  }

  // Reads a friend record back into the file's form; false for one that breaks its bounds.
  static bool readFriend(Reader& r, AccountFriend* f) {
    f->userId = r.get64();
    u8 flags = r.get8();
    f->level = r.get8() & 7;
    // The online status, active character and contents class are read past: writeFriend works them
    // out anew from the friend's own account.
    r.get8();
    r.get8();
    r.get16();
    f->number = r.get16();
    u8 valid = r.get8();
    f->handle = r.get8();
    r.get16();
    r.get32();
    f->handleId = r.get64() & kId44;
    f->name = r.text(16);
    // Steps over the eight 16-byte character slots, which must stay in line with what writeFriend
    // writes.
    r.skip(128);
    f->temporary = (flags & 2) != 0;
    // The range of number is left to the caller, as it differs between the two lists.
    return r.ok && (valid & 1) && f->userId <= kId44 && f->handle < 64;
  }

  // ---- requests ----
  void request(Connection& c, Session& s, u32 kind, u32 ticket, Reader r) {
    // Sign-in comes before the account lookup because it is the one request that does not need a
    // signed-in session.
    if (kind == kPfSignIn) {
      std::string name = r.text(64);
      std::string identifier = r.text(16);
      Account* a = r.ok ? accounts.find(name) : nullptr;
      if (!a || !identifierMatches(*a, identifier)) {
        // The identifier is overwritten on both paths before the answer goes out. An unknown
        // account and a wrong identifier get the same status.
        std::fill(identifier.begin(), identifier.end(), '\0');
        answer(c, kind, ticket, kPfRefused, {});
        return;
      }
      std::fill(identifier.begin(), identifier.end(), '\0');
      PlatformSession ps;
      ps.account = a->name;
      ps.userId = a->userId;
      ps.userIndex = a->userIndex;
      RAND_bytes(ps.random.data(), static_cast<int>(ps.random.size()));
      RAND_bytes(ps.authCode.data(), static_cast<int>(ps.authCode.size()));
      ps.clientPort = c.clientPort();
      // Registers the session with the host, where the other peers can look it up; sign-out and
      // onClose take it away again by account name.
      host.sessions().putPlatform(ps);
      s.account = a->name;
      Writer w;
      w.u64_(a->userId);
      w.u32_(static_cast<u32>(a->userIndex));
      w.u16_(0);       // no UDP port asked for
      w.u16_(0xFFFF);  // no game index chosen
      w.bytes(ps.random.data(), ps.random.size());
      w.bytes(ps.authCode.data(), ps.authCode.size());
      note(c, "signin account=" + a->name);
      answer(c, kind, ticket, 0, w.b);
      if (a->newMails > 0) {
        Writer m;
        m.u32_(static_cast<u32>(a->newMails));
        note(c, "notice-mail count=" + std::to_string(a->newMails));
        // Follows the sign-in answer and is sent directly, without answer(), so faults do not act
        // on it.
        c.send(frame(kPfNoticeMail, 0, 0, m.b));
      }
      return;
    }
    // Looked up anew for each request, so a session keeps an account's name and no pointer into
    // the accounts.
    Account* a = s.account.empty() ? nullptr : accounts.find(s.account);
    if (!a) {
      answer(c, kind, ticket, kPfNotSignedIn, {});
      return;
    }
    Writer w;
    switch (kind) {
      case kPfLoadHandles: {
        w.u32_(static_cast<u32>(a->handles.size()));
        for (auto& h : a->handles) writeHandle(w, h, *a);
        answer(c, kind, ticket, 0, w.b);
        return;
      }
      case kPfLoadStatus:
        writeStatus(w, a->status);
        answer(c, kind, ticket, 0, w.b);
        return;
      case kPfLoadCharacters:
        // Done before the count is written, since it can lengthen the list.
        adoptCreated(c, *a);
        w.u32_(static_cast<u32>(a->characters.size()));
        for (auto& ch : a->characters) writeCharacter(w, ch, *a);
        answer(c, kind, ticket, 0, w.b);
        return;
      case kPfLoadFriends:
        answer(c, kind, ticket, 0, friendsReply(*a));
        return;
      case kPfStoreHandles: {
        u32 n = r.get32();
        std::vector<AccountHandle> handles;
        // The loop takes at most 64 records whatever count the client claims; a larger n is
        // refused after it.
        for (u32 i = 0; i < n && r.ok && i < 64; ++i) {
          AccountHandle h;
          u8 flags = r.get8();
          h.number = r.get8();
          h.openLevel = r.get8() & 3;
          r.get8();
          h.faceIcon = r.get16();
          r.get16();
          h.id = r.get64() & kId44;
          h.name = r.text(16);
          r.skip(8);  // the places follow from the characters' own records
          if (!r.ok || !(flags & 1) || h.number >= 64) {
            answer(c, kind, ticket, kPfBadRequest, {});
            return;
          }
          // The record on the wire has no memo, so it is carried over from the old handle with the
          // same number. Without this a store would wipe the text that db-search returns.
          for (auto& o : a->handles)
            if (o.number == h.number) h.memo = o.memo;
          handles.push_back(h);
        }
        if (!r.ok || n > 64) {
          answer(c, kind, ticket, kPfBadRequest, {});
          return;
        }
        // The new list replaces the old one only once every record has passed, so a refused
        // request leaves the account as it was.
        a->handles = std::move(handles);
        answer(c, kind, ticket, 0, {});
        return;
      }
      case kPfStoreCharacters: {
        u32 n = r.get32();
        std::vector<AccountCharacter> chars;
        for (u32 i = 0; i < n && r.ok && i < 64; ++i) {
          AccountCharacter ch;
          u8 flags = r.get8();
          u8 handle = r.get8();
          r.get8();
          ch.index = r.get8();
          ch.contentsClass = r.get16();
          r.get16();
          u32 sub = r.get32();
          r.get32();
          ch.userId = r.get64();
          ch.name = r.text(16);
          ch.world = static_cast<int>(sub >> 16);
          ch.id = static_cast<int>(sub & 0xFFFF);
          // Without flag bit 1 the character is unattached, held as -1. The handle byte must still
          // be below 64 in that case.
          ch.handle = (flags & 2) ? handle : -1;
          if (!r.ok || !(flags & 1) || ch.index >= 64 || handle >= 64) {
            answer(c, kind, ticket, kPfBadRequest, {});
            return;
          }
          chars.push_back(ch);
        }
        if (!r.ok || n > 64) {
          answer(c, kind, ticket, kPfBadRequest, {});
          return;
        }
        a->characters = std::move(chars);
        answer(c, kind, ticket, 0, {});
        return;
      }
      case kPfStoreFriends: {
        std::vector<AccountFriend> lists[2];
        // The friends come first, up to 200, then the blacklist, up to 100. A count over its limit
        // is refused before any record of that list is read.
        for (int l = 0; l < 2; ++l) {
          u32 n = r.get32();
          if (!r.ok || n > (l == 0 ? 200u : 100u)) {
            answer(c, kind, ticket, kPfBadRequest, {});
            return;
          }
          for (u32 i = 0; i < n; ++i) {
            AccountFriend f;
            if (!readFriend(r, &f) || f.number >= (l == 0 ? 200 : 100)) {
              answer(c, kind, ticket, kPfBadRequest, {});
              return;
            }
            lists[l].push_back(f);
          }
        }
        // Both lists are replaced together, after both have been read, so an error in the second
        // does not leave the first half stored.
        a->friends = std::move(lists[0]);
        a->blacks = std::move(lists[1]);
        answer(c, kind, ticket, 0, friendsReply(*a));
        return;
      }
      case kPfChangeStatus: {
        AccountStatus st;
        st.handle = static_cast<s32>(r.get32());
        st.character = static_cast<s32>(r.get32());
        st.onlineMessage = static_cast<s32>(r.get32());
        st.open = static_cast<s32>(r.get32());
        st.friendMode = static_cast<s32>(r.get32());
        st.contentsClass = r.get16();
        // These bounds protect later readers of the status: -1 stands for no handle or character,
        // and open must lie in the 0 to 4 that friendStatus maps.
        if (!r.ok || st.handle < -1 || st.handle > 63 || st.character < -1 || st.character > 63 ||
            st.onlineMessage < 0 || st.onlineMessage > 1 || st.open < 0 || st.open > 4 || st.friendMode < 0 ||
            st.contentsClass > 1023) {
          answer(c, kind, ticket, kPfBadRequest, {});
          return;
        }
        // The online mark comes from the accounts file and is not on the wire; a fresh
        // AccountStatus would lose it.
        st.online = a->status.online;
        a->status = st;
        // What the client set, for the transcript's readers (the game's online status is `open`).
        note(c, "own status handle=" + std::to_string(st.handle) + " character=" + std::to_string(st.character) +
                    " open=" + std::to_string(st.open) + " online-message=" + std::to_string(st.onlineMessage));
        writeStatus(w, a->status);
        answer(c, kind, ticket, 0, w.b);
        return;
      }
      case kPfSearchId: {
        u16 contentsClass = r.get16();
        r.get16();
        u32 sub = r.get32();
        u64 user = r.get64();
        if (!r.ok) {
          answer(c, kind, ticket, kPfBadRequest, {});
          return;
        }
        // The first character that agrees in class, world and id, and user id decides the answer:
        // its owner's user id and the handle number it is attached to.
        for (auto& acc : accounts.accounts)
          for (auto& ch : acc.characters)
            if (ch.contentsClass == contentsClass && (static_cast<u32>(ch.world) << 16 | static_cast<u32>(ch.id)) == sub &&
                ch.userId == user) {
              if (ch.handle < 0) {
                answer(c, kind, ticket, kPfNoHandleName, {});
                return;
              }
              w.u64_(acc.userId);
              w.u32_(static_cast<u32>(ch.handle));
              answer(c, kind, ticket, 0, w.b);
              return;
            }
        answer(c, kind, ticket, kPfNoSuchUser, {});
        return;
      }
      case kPfMessageSend: {
        Header h = readHeader(r);
        // The length must account for exactly the rest of the frame: with 100 bytes after the
        // header, 99 and 101 are both refused. The negative test comes first because the cast
        // would turn -1 into a huge size.
        if (!r.ok || h.length < 0 || static_cast<std::size_t>(h.length) != r.n - r.at) {
          answer(c, kind, ticket, kPfBadRequest, {});
          return;
        }
        const u8* body = r.skip(static_cast<std::size_t>(h.length));
        Account* to = accounts.findUser(h.receiver);
        bool handleOk = false;
        if (to)
          for (auto& hh : to->handles)
            if (hh.number == h.receiverHandle) handleOk = true;
        if (!to || !handleOk) {
          answer(c, kind, ticket, kPfNoSuchUser, {});
          return;
        }
        for (auto& b : to->blacks)
          if (b.userId == a->userId) {
            answer(c, kind, ticket, kPfNotAccepted, {});
            return;
          }
        Stored st;
        st.header = h;
        // The sender is set from the session, whatever the client wrote, so the receiver sees the
        // account that is signed in. The message id stays as the client sent it.
        st.header.sender = a->userId;
        st.header.bits |= 1u << 15;
        st.body.assign(body, body + h.length);
        auto& box = boxes[to->name];
        if (box.size() >= 64) box.erase(box.begin());  // the oldest goes
        box.push_back(st);
        answer(c, kind, ticket, 0, {});
        note(c, "   held for " + to->name + " (" + std::to_string(box.size()) + "): \"" + shownTitle(st.body) + "\"");
        // The receiver hears of it at once when signed in.
        for (auto& [id, other] : live) {
          auto os = std::static_pointer_cast<Session>(other->state);
          if (!os || os->account != to->name) continue;
          Writer n;
          Header shown = st.header;
          // Set on the copy for the notice, so the stored header that message-list returns later
          // is not marked as online.
          shown.bits |= 1u << 14;  // online
          writeHeader(n, shown);
          note(*other, "notice-message");
          other->send(frame(kPfNoticeMessage, 0, 0, n.b));
        }
        return;
      }
      case kPfMessageList: {
        // At most 16 headers, oldest first. There is no offset in the request, so a client reaches
        // later messages by deleting earlier ones.
        u32 max = std::min<u32>(r.get32(), 16);
        auto& box = boxes[a->name];
        u32 n = std::min<u32>(max, static_cast<u32>(box.size()));
        w.u32_(n);
        for (u32 i = 0; i < n; ++i) writeHeader(w, box[i].header);
        answer(c, kind, ticket, 0, w.b);
        return;
      }
      case kPfMessageReceive:
      case kPfMessageDelete: {
        Header h = readHeader(r);
        if (!r.ok) {
          answer(c, kind, ticket, kPfBadRequest, {});
          return;
        }
        auto& box = boxes[a->name];
        for (auto it = box.begin(); it != box.end(); ++it) {
          // A message is found by id and sender together, because ids chosen by different clients
          // may coincide.
          if (it->header.messageId != h.messageId || it->header.sender != h.sender) continue;
          // Receiving leaves the message in the box; it goes with a delete, or when a full box
          // makes room. A delete is answered with no fields, as w is still empty.
          if (kind == kPfMessageReceive) {
            w.u32_(static_cast<u32>(it->body.size()));
            w.bytes(it->body.data(), it->body.size());
          } else {
            box.erase(it);
          }
          answer(c, kind, ticket, 0, w.b);
          return;
        }
        answer(c, kind, ticket, kPfNoSuchMessage, {});
        return;
      }
      case kPfDbSearch: {
        std::string table = r.text(32);
        u32 n = r.get32();
        u64 wanted = 0;
        bool have = false;
        // Reads up to eight conditions. Those that are not an 8-byte z_hid with operator 1 are
        // stepped over, and if several qualify the last one counts.
        for (u32 i = 0; i < n && r.ok && i < 8; ++i) {
          std::string column = r.text(32);
          u32 op = r.get32();
          r.get32();
          u32 size = r.get32();
          const u8* v = size <= 256 ? r.skip(size) : nullptr;
          // A value over 256 bytes is never read, so the failure is recorded here by hand; this
          // ends the loop and leads to the bad-request answer.
          if (!v) r.ok = false;
          if (r.ok && column == "z_hid" && op == 1 && size == 8) {
            wanted = le::load64(v);
            have = true;
          }
        }
        if (!r.ok || table != "prof_obl" || !have) {
          answer(c, kind, ticket, kPfBadRequest, {});
          return;
        }
        for (auto& acc : accounts.accounts)
          for (auto& hh : acc.handles)
            if (hh.id == (wanted & kId44)) {
              if (hh.memo.empty()) {
                answer(c, kind, ticket, kPfNoLeftMessage, {});
                return;
              }
              // The record is built apart because its size goes in front of it: 8 + 16 + 256 + 4 +
              // 4 = 288 bytes.
              Writer rec;
              rec.u64_(hh.id);
              rec.text(hh.name, 16);
              rec.text(hh.memo, 256);
              rec.u32_(0);
              rec.u32_(0);
              w.u32_(static_cast<u32>(rec.b.size()));
              w.bytes(rec.b.data(), rec.b.size());
              answer(c, kind, ticket, 0, w.b);
              return;
            }
        answer(c, kind, ticket, kPfNoSuchUser, {});
        return;
      }
      case kPfSignOut:
        note(c, "signout");
        host.sessions().removePlatform(a->name);
        // Sign-out has no answer frame; the link just closes. With the account cleared, onClose
        // does not remove the platform session a second time.
        s.account.clear();
        c.close();
        return;
      default:
        // The two notice kinds also end up here when a client sends them, since they go from peer
        // to client.
        answer(c, kind, ticket, kPfUnknownRequest, {});
        return;
    }
  }
};

PlatformPeer::PlatformPeer(PeerHost& host, Accounts accounts, std::vector<Fault> faults)
    : impl_(std::make_unique<Impl>(host, std::move(accounts), std::move(faults))) {}
// Defaulted after the full definition of Impl, which is needed to destroy it.
PlatformPeer::~PlatformPeer() = default;

void PlatformPeer::onOpen(Connection& c) {
  // A fresh Session with an empty account: until a sign-in succeeds, other requests are answered
  // with kPfNotSignedIn.
  c.state = std::make_shared<Session>();
  impl_->live[c.id()] = &c;
  impl_->note(c, "open");
}

void PlatformPeer::onClose(Connection& c) {
  auto s = std::static_pointer_cast<Session>(c.state);
  // Covers links that end without a sign-out, so the host does not keep a platform session for a
  // client that has gone.
  if (s && !s->account.empty()) impl_->host.sessions().removePlatform(s->account);
  impl_->live.erase(c.id());
  impl_->note(c, "close");
}

// Stream data arrives in arbitrary pieces: one call may bring part of a frame or several. Bytes
// collect in rx, and the loop handles whole frames in order and leaves the remainder for the next
// call.
void PlatformPeer::onData(Connection& c, const u8* data, std::size_t size) {
  // This shared pointer keeps the Session alive for the whole call, whatever happens to c.state
  // while a request is handled.
  auto s = std::static_pointer_cast<Session>(c.state);
  if (!s || s->dead) return;
  s->rx.insert(s->rx.end(), data, data + size);
  while (s->rx.size() >= kPfHeadSize && !s->dead) {
    Reader head{s->rx.data(), s->rx.size()};
    u32 length = head.get32();
    u32 kind = head.get32();
    u32 ticket = head.get32();
    // Checked before waiting for the rest: a length under the head's size would make the body size
    // below wrap around, and one over the bound would have rx grow without limit.
    if (length < kPfHeadSize || length > kPfFrameMax) {
      impl_->note(c, "frame of " + std::to_string(length) + " bytes: link dropped");
      s->dead = true;
      c.close();
      return;
    }
    if (s->rx.size() < length) return;
    // The frame is copied out and taken off rx before it is handled, so the body reader points
    // into memory that nothing else changes during the request.
    std::vector<u8> frame(s->rx.begin(), s->rx.begin() + length);
    s->rx.erase(s->rx.begin(), s->rx.begin() + length);
    Reader body{frame.data() + kPfHeadSize, frame.size() - kPfHeadSize};
    impl_->request(c, *s, kind, ticket, body);
    // An identifier never stays in the peer's buffers longer than its frame.
    std::fill(frame.begin(), frame.end(), 0);
  }
}

}  // namespace peers
