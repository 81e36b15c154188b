// The lobby peer at the packet level, driven by a client of the test's own: packets are built
// here from the protocol's tables, sealed with libcrypto's MD5 (lobby_wire.h), over loopback
// sockets, with the peer host in-process. What the game's lobby client makes of the replies is tested with the client
// (tests/main/net/lobby_clt, tests/main/net/game_cli).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "peers/lobby/lobby_peer.h"
#include "peers/tzvm_peers/peer_set.h"
#include "tests/main/net/lobby_clt/lobby_wire.h"
#include "tools/datapack/datapack.h"
#include "tools/mkdata/sample.h"

namespace {

using peers::u16;
using peers::u32;
using peers::u8;
using Bytes = std::vector<u8>;

// ---- the wire, written out from the packet tables --------------------------------------------

Bytes md5(const Bytes& in) {
  // Copies the library's digest into a Bytes, so that it can be compared with == against slices of
  // a packet and copied into password fields.
  const auto d = lobbywire::md5(in);
  return Bytes(d.begin(), d.end());
}

// Little-endian, written in place: put32(p, 0, 136) leaves 88 00 00 00. There is no bounds check,
// so the packet must already have its full size when a field is filled in.
void put32(Bytes& b, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}
u32 get32(const Bytes& b, std::size_t at) {
  // Bytes are promoted to int before they are shifted. The top one is cast to u32 first because a
  // value of 0x80 or more shifted by 24 does not fit a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}
u16 get16(const Bytes& b, std::size_t at) { return static_cast<u16>(b[at] | b[at + 1] << 8); }
// Writes no terminating zero and does not know the field's width. The end of the text comes from
// the zero fill in packet(), and the caller must keep the text within its field.
void putText(Bytes& b, std::size_t at, const std::string& s) { std::memcpy(&b[at], s.data(), s.size()); }
// Stops at the first zero or at the field's end, whichever comes first, so a text that fills all
// of its 16 bytes is read whole without running into the next field.
std::string getText(const Bytes& b, std::size_t at, std::size_t field) {
  std::size_t n = 0;
  while (n < field && b[at + n]) ++n;
  return std::string(reinterpret_cast<const char*>(&b[at]), n);
}

// A packet of `size` bytes: header, then `fields` from offset 28, identifier over the whole.
Bytes packet(u32 command, std::size_t size, const std::function<void(Bytes&)>& fields = {}) {
  // Whatever a builder does not set stays zero, which is how short texts get their end and how
  // unused fields are left blank.
  Bytes p(size, 0);
  put32(p, 0, static_cast<u32>(size));
  putText(p, 4, "MVZT");
  put32(p, 8, command);
  if (fields) fields(p);
  // Sealing comes last because the identifier covers the fields too. A byte changed after this
  // call makes the packet fail its check, which the framing test uses on purpose.
  lobbywire::seal(p);
  return p;
}

// The password field for a key: MD5 over the secret followed by the key's four bytes.
Bytes digest(const Bytes& secret, u32 key) {
  // The key's bytes go in lowest first, as on the wire. With the secret "secret01" the hash runs
  // over 8 + 4 = 12 bytes, and the 16 bytes it gives fill a password field exactly.
  Bytes in(secret);
  for (int i = 0; i < 4; ++i) in.push_back(static_cast<u8>(key >> (8 * i)));
  return md5(in);
}

Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The client's side of the key: reply 5 sets it to key + 1; every password field uses one
// value; every taken reply 3, 11, 32 and 35 steps it, and an error reply steps it for create,
// create-pre, world-list, rename and move only.
struct KeyModel {
  Bytes secret;
  u32 key = 0;
  // Uses the present key and then steps it, so building a password field already costs one value
  // even if no answer comes. Call it once for each request that is really sent.
  Bytes next() { return digest(secret, key++); }
  // The first number is the reply's command and the second the request's. With the key at 42, a
  // request is digested under 42 and leaves 43; a good reply makes it 44. An error reply (4) to a
  // world-list also makes it 44, but one to get-characters, select or delete leaves 43.
  void replied(u32 command, u32 request) {
    if (command != 4 || request == 33 || request == 34 || request == 36 || request == 40 || request == 43) ++key;
  }
};

// The command has bit 31 already masked off. The bytes are the whole packet with its header, so
// the offsets used in the tests count from the packet's start: the first field is at 28.
struct Reply {
  u32 command = 0;
  Bytes bytes;
};

// One blocking loopback link to the peer. The object owns its socket and closes it when it goes
// out of scope, so the tests hand it to helpers by reference, and inner blocks are used to end a
// link early.
struct Client {
  int fd = -1;
  explicit Client(u16 port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Bounds each read to 3 seconds. A peer that does not answer then shows as an empty receive()
    // or a false closed(), and the test fails instead of hanging.
    timeval tv{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Client() { ::close(fd); }
  // The peer may have closed the link already. MSG_NOSIGNAL turns the write into an error return
  // that the assertion reports, where SIGPIPE would end the whole test program.
  void send(const Bytes& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size())); }
  // The next packet as the size field cuts it; nothing at the link's end.
  std::optional<Reply> receive() {
    Bytes head(8);
    // Eight bytes are enough to learn the size and are read in full or not at all: the end of the
    // link, a timeout or a cut-off header all end as nullopt.
    if (::recv(fd, head.data(), 8, MSG_WAITALL) != 8) return std::nullopt;
    const u32 size = get32(head, 0);
    // Under 12 bytes there would be no command to read. The upper limit is far above the
    // protocol's 4032 on purpose, because the oversize faults send replies of 4033 and 5841 bytes
    // that the test must be able to take in.
    if (size < 12 || size > 65536) return std::nullopt;
    Bytes p(size);
    std::copy(head.begin(), head.end(), p.begin());
    // The first 8 bytes are already in place, so only the rest is awaited. A packet of 36 bytes
    // needs 28 more here; fewer before the timeout or the link's end means no reply.
    if (::recv(fd, p.data() + 8, size - 8, MSG_WAITALL) != static_cast<ssize_t>(size - 8)) return std::nullopt;
    return Reply{get32(p, 8) & 0x7FFFFFFFu, p};
  }
  // True when the peer has closed the link (and sent nothing more).
  bool closed() {
    u8 b;
    // Only an orderly end gives 0. A waiting byte gives 1 and is consumed, and a timeout gives -1,
    // so on a link that stays open and silent this takes 3 seconds to answer false.
    return ::recv(fd, &b, 1, 0) == 0;
  }
  // True when nothing waits to be read.
  bool quiet() {
    // A link closed by the other side also polls as readable, so a true result means both that
    // nothing was sent and that the link is still open. It looks at this instant only: wait with
    // noted() until the peer has handled the request, or the answer says nothing.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
  }
};

// ---- requests ---------------------------------------------------------------------------------

Bytes loginByPassword(const std::string& account, u32 excode = 1) {
  return packet(38, 136, [&](Bytes& p) {
    // Only the account's name travels; the password is used later, in the digests. The code field
    // at 52 stays zero, and the last field at 132 ends the packet at 136.
    putText(p, 28, account);
    putText(p, 116, "tzvm 1.0");
    put32(p, 132, excode);
  });
}
Bytes loginByCode(const Bytes& code) {
  return packet(38, 136, [&](Bytes& p) {
    // The account field at 28 stays empty here, so the peer has to find the account through the
    // code. The 52 bytes of a code occupy 52 to 103, clear of the version text at 116.
    std::copy(code.begin(), code.end(), p.begin() + 52);
    putText(p, 116, "tzvm 1.0");
    put32(p, 132, 1);
  });
}
// The digest is the only field: 28 bytes of header and 16 of digest make 44.
Bytes getCharacters(const Bytes& pw) { return packet(31, 44, [&](Bytes& p) { std::copy(pw.begin(), pw.end(), p.begin() + 28); }); }
Bytes worldList(const Bytes& pw) { return packet(36, 44, [&](Bytes& p) { std::copy(pw.begin(), pw.end(), p.begin() + 28); }); }
// Select (7), rename (40) and delete (20) name a character by its two ids.
Bytes byIds(u32 command, u32 userId, u32 id, const std::string& name, const Bytes& pw) {
  // Delete carries no name. Without those 16 bytes its digest moves up from 52 to 36, and the
  // packet shrinks from 68 to 52 bytes.
  const std::size_t size = command == 20 ? 52 : 68;
  return packet(command, size, [&](Bytes& p) {
    put32(p, 28, userId);
    put32(p, 32, id);
    if (command != 20) putText(p, 36, name);
    std::copy(pw.begin(), pw.end(), p.begin() + (command == 20 ? 36 : 52));
  });
}
// Unlike the requests built by byIds, the number at 32 is the world to move to and not the
// character's id, so the character is named by its content id and its name.
Bytes move(u32 userId, u32 world, const std::string& name, const Bytes& pw) {
  return packet(43, 68, [&](Bytes& p) {
    put32(p, 28, userId);
    put32(p, 32, world);
    putText(p, 36, name);
    std::copy(pw.begin(), pw.end(), p.begin() + 52);
  });
}
Bytes createPre(const std::string& name, const std::string& world, const Bytes& pw) {
  return packet(34, 96, [&](Bytes& p) {
    put32(p, 28, 0xFFFFFFFFu);
    // The copy is cut at 16 bytes so that a long name cannot reach the digest at 48. A name of
    // exactly 16 fills the field and leaves no zero behind it, which is the case the creation test
    // wants refused.
    std::memcpy(&p[32], name.data(), std::min<std::size_t>(name.size(), 16));
    std::copy(pw.begin(), pw.end(), p.begin() + 48);
    putText(p, 64, world);
    putText(p, 80, "friends");
  });
}
// The digest stands before the make record here: 32 to 47, then the record from 48 to 143. The
// record must not be longer than 96 bytes, or the copy would run past the packet.
Bytes create(const Bytes& make, const Bytes& pw) {
  return packet(33, 144, [&](Bytes& p) {
    put32(p, 28, 0xFFFFFFFFu);
    std::copy(pw.begin(), pw.end(), p.begin() + 32);
    std::copy(make.begin(), make.end(), p.begin() + 48);
  });
}

// ---- the fixture ------------------------------------------------------------------------------

datapack::AccountsFile::LobbyCharacter lobbyCharacter(const std::string& name, u32 userId, int world, int id,
                                                      int renamef = 0) {
  datapack::AccountsFile::LobbyCharacter c;
  c.name = name;
  c.userId = userId;
  c.world = world;
  c.id = id;
  c.renamef = renamef;
  c.status = 2;
  // Two different bytes, so that a reader with the wrong byte order would get 0x0201 and fail.
  c.model = 0x0102;
  c.job = 3;
  c.face = 5;
  c.hair = 1;
  c.level = 9;
  // The first entry is the one the list test reads back, at offset 12 of the make record.
  c.gear = {0x020B, 0x1000, 0x2008, 0x3008, 0x4008, 0x5008, 0x6000, 0x7000};
  return c;
}

// Tests depend on these numbers. The highest content id is 82; the ids in use are 7, 8 and 11 in
// world 1 and 3 in world 2, so the next free id there is 4. Adding a character changes what
// creation and moving are expected to give.
datapack::AccountsFile accountsFile() {
  datapack::AccountsFile f;
  // The order counts: a character created without a world's name goes to the first entry.
  f.worlds = {{1, "Sample"}, {2, "Other"}};
  datapack::AccountsFile::Account a;
  a.name = "Sample01";
  a.identifier = "pple01";
  a.userId = 0x1001;
  a.lobbyPassword = "secret01";
  // Differs from the values the log-in tests send, so an answer that merely echoed the client's
  // bits would be noticed.
  a.lobbyExpansions = 0xB;
  // Rin may be renamed once (the last argument) and Kai may not; the rename cases need one of
  // each.
  a.lobbyCharacters = {lobbyCharacter("Rin", 77, 1, 7, 1), lobbyCharacter("Kai", 78, 1, 8)};
  f.accounts.push_back(a);
  datapack::AccountsFile::Account b;
  b.name = "Sample02";
  b.identifier = "pple02";
  b.userId = 0x1002;
  b.lobbyPassword = "secret02";
  b.lobbyCharacters = {lobbyCharacter("Lou", 81, 1, 11), lobbyCharacter("Mio", 82, 2, 3)};
  f.accounts.push_back(b);
  datapack::AccountsFile::Account c;  // signs in with the platform only
  c.name = "Sample03";
  c.identifier = "pple03";
  c.userId = 0x1003;
  f.accounts.push_back(c);
  return f;
}

struct LobbyPeerTest : ::testing::Test {
  std::unique_ptr<peers::PeerSet> set;
  u16 port = 0;
  // A fresh copy for each test. Changes to it count only when made before start(), which turns it
  // into text and has the peer's own parser read it.
  datapack::AccountsFile file = accountsFile();

  void start(const std::vector<std::string>& faults = {}) {
    std::string error;
    auto accounts = peers::parseAccounts(datapack::accountsText(file), &error);
    ASSERT_TRUE(accounts) << error;
    peers::PeersOptions o;
    // Port 0 lets the system choose a free one, so tests do not collide; the real number is read
    // back from ports() below.
    o.servers["lobby"] = 0;
    // No zone or search server runs in this set. Their ports are given only so that the reply to a
    // selection has addresses to name.
    o.unserved["zone"] = 54230;
    o.unserved["search"] = 0x1234;
    for (auto& f : faults) {
      auto parsed = peers::parseFault(f, &error);
      ASSERT_TRUE(parsed) << error;
      // An empty text means the lobby can act on this fault. Asking here keeps a mistyped fault in
      // a test from passing as one that had no effect.
      ASSERT_EQ(peers::lobbyFaultProblem(*parsed), "") << f;
      o.faults.push_back(*parsed);
    }
    set = peers::PeerSet::start(o, *accounts, &error);
    ASSERT_TRUE(set) << error;
    port = set->ports().at("lobby");
  }

  std::vector<peers::LobbyCharacter> store(const std::string& account = "Sample01") {
    // Asks the peer afresh at each call, so a saved result can serve as the state before a
    // request. An unknown account gives an empty list, the same as one without characters.
    auto c = set->lobby()->characters(account);
    return c ? *c : std::vector<peers::LobbyCharacter>{};
  }
  std::vector<std::string> transcript() { return set->host().transcript().lines(); }
  // Waits for a transcript line that contains `text` (the peer notes a request before it answers).
  bool noted(const std::string& text) {
    // Looks up to 300 times with 10 ms between, about 3 seconds in all, because the peer writes
    // its transcript while the test runs. The text may match any part of a line, and earlier lines
    // count too.
    for (int i = 0; i < 300; ++i) {
      for (auto& l : transcript())
        if (l.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Signs in with the account's lobby password; the key as the client holds it then.
  KeyModel signIn(Client& c, const std::string& account = "Sample01", const std::string& password = "secret01") {
    c.send(loginByPassword(account));
    auto r = c.receive();
    EXPECT_TRUE(r && r->command == 5 && lobbywire::sealed(r->bytes));
    // The reply carries the key at offset 28 and the client starts one above it: a reply with 41
    // means that the first password field is digested under 42. If no reply came the model starts
    // at 0, and the expectation above has already failed.
    KeyModel k{textBytes(password), r ? get32(r->bytes, 28) + 1 : 0};
    return k;
  }
  // Sends a request with a password field and takes the reply into the model.
  std::optional<Reply> ask(Client& c, KeyModel& k, u32 command, const std::function<Bytes(const Bytes&)>& build) {
    // The order matters: next() must run before the reply is taken in, since the two steps are
    // counted separately. Without a reply only the first step is made.
    c.send(build(k.next()));
    auto r = c.receive();
    if (r) k.replied(r->command, command);
    return r;
  }
};

// Gives 0 both for no reply and for a reply that is not an error, so comparing it with a code
// checks the reply's kind and its code at once.
u32 errorCode(const std::optional<Reply>& r) { return r && r->command == 4 ? get32(r->bytes, 32) : 0; }

// ---- framing ----------------------------------------------------------------------------------

TEST_F(LobbyPeerTest, PacketsThatBreakTheFramingOrTheirIdentifierCloseTheLink) {
  start();
  // The rows also fix the order of the checks. Setting the size to 27 or spoiling the mark breaks
  // the identifier as well, yet the peer must name the size or the mark. The last three rows are
  // sealed correctly, so they get through the framing and fail on the command or its size.
  struct {
    const char* what;
    Bytes bytes;
    const char* noted;
  } cases[] = {
      {"27 bytes", [] { Bytes p = loginByPassword("Sample01"); put32(p, 0, 27); return p; }(), "a packet of 27 bytes: closed"},
      {"4033 bytes", [] { Bytes p = packet(38, 4033); return p; }(), "a packet of 4033 bytes: closed"},
      {"no mark", [] { Bytes p = loginByPassword("Sample01"); p[4] = 'X'; return p; }(), "a packet without its mark: closed"},
      {"one byte changed", [] { Bytes p = loginByPassword("Sample01"); p[120] ^= 1; return p; }(),
       "a packet whose identifier does not check: closed"},
      {"no such command", packet(99, 44), "command 99, which is no request: closed"},
      {"a request of the wrong size", packet(31, 48), "get-characters of 48 bytes, not 44: closed"},
      {"a reply's command", packet(5, 36), "command 5, which is no request: closed"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new link for each row, since the one before has been closed by the peer.
    Client client(port);
    client.send(c.bytes);
    // This also shows that no error reply went out first: a waiting byte would make closed()
    // false.
    EXPECT_TRUE(client.closed());
    EXPECT_TRUE(noted(c.noted));
  }
  // The largest packet passes the framing; bit 31 of the command is masked off.
  Client big(port);
  big.send(packet(38, 4032));
  EXPECT_TRUE(big.closed());
  EXPECT_TRUE(noted("login of 4032 bytes, not 136: closed"));
  Client flagged(port);
  // The version and expansion fields are left zero and the log-in is still accepted, so only the
  // command's bit 31 is being tried here.
  flagged.send(packet(38 | 0x80000000u, 136, [](Bytes& p) { putText(p, 28, "Sample01"); }));
  auto r = flagged.receive();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->command, 5u);
}

// ---- the log-in and the lists -------------------------------------------------------------------

TEST_F(LobbyPeerTest, APasswordLogInListsTheCharactersAndWorldsAndTheSelectionHandsOver) {
  start();
  Client c(port);
  // A packet in two writes is one packet.
  Bytes login = loginByPassword("Sample01", 0b111);
  // The first write ends inside a field and leaves 86 bytes outstanding. The peer must hold what
  // it has until the 136 announced in the size field are there.
  c.send(Bytes(login.begin(), login.begin() + 50));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  c.send(Bytes(login.begin() + 50, login.end()));
  auto key = c.receive();
  ASSERT_TRUE(key);
  ASSERT_EQ(key->command, 5u);
  ASSERT_EQ(key->bytes.size(), 36u);
  EXPECT_TRUE(lobbywire::sealed(key->bytes));
  EXPECT_EQ(get32(key->bytes, 32), 0xBu) << "the account's expansion bits";
  KeyModel k{textBytes("secret01"), get32(key->bytes, 28) + 1};

  auto list = ask(c, k, 31, getCharacters);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->command, 32u);
  // The header's 28 bytes and the count's 4 come first. Each entry is 140 bytes: 44 of ids and
  // names, then a make record of 96.
  ASSERT_EQ(list->bytes.size(), 32u + 2 * 140);
  EXPECT_TRUE(lobbywire::sealed(list->bytes));
  EXPECT_EQ(get32(list->bytes, 28), 2u);
  const Bytes& e = list->bytes;
  const std::size_t rin = 32;
  EXPECT_EQ(get32(e, rin + 0), 77u);
  EXPECT_EQ(get16(e, rin + 4), 7);  // tzvm_id_world
  EXPECT_EQ(get16(e, rin + 6), 1);  // worldid
  EXPECT_EQ(get16(e, rin + 8), 2);  // status
  EXPECT_EQ(get16(e, rin + 10), 1);  // renamef
  EXPECT_EQ(getText(e, rin + 12, 16), "Rin");
  EXPECT_EQ(getText(e, rin + 28, 16), "Sample");
  // The make record: model, job, face, hair, world, gear entry 0, level.
  EXPECT_EQ(get16(e, rin + 44 + 0), 0x0102);
  EXPECT_EQ(e[rin + 44 + 2], 3);
  EXPECT_EQ(get16(e, rin + 44 + 4), 5);
  EXPECT_EQ(e[rin + 44 + 8], 1);
  EXPECT_EQ(get16(e, rin + 44 + 10), 1);
  EXPECT_EQ(get16(e, rin + 44 + 12), 0x020B);
  EXPECT_EQ(e[rin + 44 + 29], 9);
  // The second entry starts at 32 + 140 = 172, so this proves the entry's size as well as the
  // order of the characters.
  EXPECT_EQ(getText(e, rin + 140 + 12, 16), "Kai");

  auto worlds = ask(c, k, 36, worldList);
  ASSERT_TRUE(worlds);
  ASSERT_EQ(worlds->command, 35u);
  // A world's entry is 4 bytes of id and 16 of name, which puts the second one at 52.
  ASSERT_EQ(worlds->bytes.size(), 32u + 2 * 20);
  EXPECT_EQ(get32(worlds->bytes, 28), 2u);
  EXPECT_EQ(get32(worlds->bytes, 32), 1u);
  EXPECT_EQ(getText(worlds->bytes, 36, 16), "Sample");
  EXPECT_EQ(get32(worlds->bytes, 52), 2u);
  EXPECT_EQ(getText(worlds->bytes, 56, 16), "Other");

  auto next = ask(c, k, 7, [](const Bytes& pw) { return byIds(7, 77, 7, "Rin", pw); });
  ASSERT_TRUE(next);
  ASSERT_EQ(next->command, 11u);
  ASSERT_EQ(next->bytes.size(), 72u);
  const Bytes& n = next->bytes;
  EXPECT_EQ(get32(n, 28), 77u);
  EXPECT_EQ(get32(n, 32), 7u);
  EXPECT_EQ(getText(n, 36, 16), "Rin");
  EXPECT_EQ(get32(n, 52), 1u) << "server_id: the character's world";
  // The addresses' octets in order, the ports little-endian: 54230 is D6 D3 00 00.
  EXPECT_EQ(Bytes(n.begin() + 56, n.begin() + 60), (Bytes{127, 0, 0, 1}));
  EXPECT_EQ(Bytes(n.begin() + 60, n.begin() + 64), (Bytes{0xD6, 0xD3, 0, 0}));
  EXPECT_EQ(Bytes(n.begin() + 64, n.begin() + 68), (Bytes{127, 0, 0, 1}));
  EXPECT_EQ(Bytes(n.begin() + 68, n.begin() + 72), (Bytes{0x34, 0x12, 0, 0}));
  EXPECT_TRUE(c.closed()) << "the server closes after reply 11";

  // The zone log-in key: the password digest under the key the client holds now, plus 2.
  auto ticket = set->host().sessions().zoneTicket(7);
  ASSERT_TRUE(ticket);
  // With K in reply 5, the list is asked under K + 1, the worlds under K + 3 and the selection
  // under K + 5. Reply 11 leaves the model at K + 7, so the ticket's key is the digest under K +
  // 9. A request added above shifts both sides alike.
  EXPECT_EQ(Bytes(ticket->key.begin(), ticket->key.end()), digest(k.secret, k.key + 2));
  EXPECT_EQ(std::make_tuple(ticket->account, ticket->character, ticket->userId, ticket->world),
            std::make_tuple(std::string("Sample01"), std::string("Rin"), 77u, 1));
  // 8 is Kai's id. Listing a character issues no ticket; only the selection does.
  EXPECT_FALSE(set->host().sessions().zoneTicket(8));

  // One line a request, with what passed and never what it carried.
  const std::vector<std::string> lines = transcript();
  // Searches the one copy taken above and does not wait as noted() does; by now the link is closed
  // and the requests have been answered.
  auto has = [&](const std::string& s) {
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("login account=\"Sample01\" by=password version=\"tzvm 1.0\" expansions=0x7 -> key expansions=0xb"));
  EXPECT_TRUE(has("get-characters -> characters n=2"));
  EXPECT_TRUE(has("world-list -> worlds n=2"));
  EXPECT_TRUE(has("select user-id=77 id=7 name=\"Rin\" world=1 -> next-login zone=127.0.0.1:54230 search=127.0.0.1:4660 ticket=7 closed"));
  // The fixture's passwords all contain this word, so a single search covers them.
  for (auto& l : lines) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

TEST_F(LobbyPeerTest, APlatformLogInIsCheckedAgainstTheSessionRegistry) {
  start();
  peers::PlatformSession ps;
  ps.account = "Sample03";  // no lobby password: the platform's code is its only way in
  // These 16 bytes take the place of the password as the secret of the digests; the model below is
  // built from them.
  for (int i = 0; i < 16; ++i) ps.random[i] = static_cast<u8>(0xA0 + i);
  for (int i = 0; i < 52; ++i) ps.authCode[i] = static_cast<u8>(i * 3 + 1);
  // The registry must know the session before the log-in arrives, because the peer looks the code
  // up there.
  set->host().sessions().putPlatform(ps);
  Bytes code(ps.authCode.begin(), ps.authCode.end());

  {
    Client c(port);
    c.send(loginByCode(code));
    auto r = c.receive();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->command, 5u);
    EXPECT_EQ(get32(r->bytes, 32), 1u) << "no expansion bits given: the base only";
    KeyModel k{Bytes(ps.random.begin(), ps.random.end()), get32(r->bytes, 28) + 1};
    auto list = ask(c, k, 31, getCharacters);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->command, 32u);
    // An account without characters still gets a proper list, with a count of 0, and not an error.
    EXPECT_EQ(get32(list->bytes, 28), 0u);
    // A second log-in on the same link is out of order.
    c.send(loginByCode(code));
    // Sent directly and not through ask(), because a log-in has no password field and must not
    // step the model.
    EXPECT_EQ(errorCode(c.receive()), 303u);
  }
  struct {
    const char* what;
    Bytes login;
  } refused[] = {
      {"an unknown code", loginByCode(Bytes(52, 7))},
      {"an unknown account", loginByPassword("Nobody")},
      {"an account without a lobby password", loginByPassword("Sample03")},
  };
  for (auto& r : refused) {
    SCOPED_TRACE(r.what);
    Client c(port);
    c.send(r.login);
    // All three rows get the same code, so the reply does not tell an unknown account from one
    // that has no password.
    EXPECT_EQ(errorCode(c.receive()), 302u);
    // Nothing else is served before a log-in.
    c.send(getCharacters(Bytes(16, 0)));
    // The link stays open after the refusal. The zero digest is wrong as well, but the answer is
    // 303 and not 301: whether somebody is signed in is checked before the digest.
    EXPECT_EQ(errorCode(c.receive()), 303u);
  }
  // The session's random bytes begin A0 A1 A2. Both ways a log might print them are searched for,
  // as escapes and as plain hex.
  for (auto& l : transcript()) {
    EXPECT_EQ(l.find("\\xA0"), std::string::npos) << l;
    EXPECT_EQ(l.find("a0a1a2"), std::string::npos) << l;
  }
}

// ---- the digest and the key -------------------------------------------------------------------

TEST_F(LobbyPeerTest, AWrongDigestIsRefusedAndBothSidesStepTheKeyAlike) {
  start();
  // After a refused request of each kind the next request's digest still checks: the peer's
  // key moves as the client's does (an error reply steps it for 33, 34, 36, 40 and 43 only).
  const std::vector<std::pair<u32, std::function<Bytes(const Bytes&)>>> requests = {
      {31, getCharacters},
      {36, worldList},
      {7, [](const Bytes& pw) { return byIds(7, 77, 7, "Rin", pw); }},
      {20, [](const Bytes& pw) { return byIds(20, 77, 7, "", pw); }},
      {40, [](const Bytes& pw) { return byIds(40, 77, 7, "Ren", pw); }},
      {43, [](const Bytes& pw) { return move(77, 2, "Rin", pw); }},
      {34, [](const Bytes& pw) { return createPre("New", "Sample", pw); }},
      {33, [](const Bytes& pw) { return create(Bytes(96, 0), pw); }},
  };
  const auto before = store();
  for (auto& [command, build] : requests) {
    SCOPED_TRACE(command);
    Client c(port);
    KeyModel k = signIn(c);
    // One key too far, as a client out of step would send it.
    ++k.key;
    // With the peer at 42, the digest is made under 43 and the model moves to 44. For
    // get-characters the error adds nothing, and the correction below gives 43; for world-list it
    // gives 44. Create comes without its create-pre and must still get 301, so the digest is
    // checked before the order of requests.
    auto r = ask(c, k, command, build);
    EXPECT_EQ(errorCode(r), 301u);
    --k.key;  // the peer stepped from its own key, one behind ours
    // The real test of the row: the list is accepted only if the peer's key and the model's now
    // agree, so a step too many or too few on either side gives 301 here.
    auto list = ask(c, k, 31, getCharacters);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->command, 32u);
  }
  // The 16 bytes as they are (option bit 0 clear) are not a digest.
  Client raw(port);
  // The model is not kept, because the field sent next is not computed from the key.
  signIn(raw);
  Bytes plain = textBytes("secret01");
  // Filled up with zeros to the field's 16 bytes, so the packet has the right size and only the
  // content is at fault.
  plain.resize(16, 0);
  raw.send(getCharacters(plain));
  EXPECT_EQ(errorCode(raw.receive()), 301u);
  EXPECT_EQ(store().size(), before.size());
  for (auto& l : transcript()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

// ---- creation, deletion, renaming, moving ----------------------------------------------------

TEST_F(LobbyPeerTest, CreationChecksTheNameAndTheWorldAndThenStoresTheCharacter) {
  // Sample02 has 2 characters; a full account of 16 gives 324.
  auto& full = file.accounts[1];
  // Adds F0 to F13, with content ids 100 to 113 and ids 10 to 23 in world 2. That is why the
  // character created below gets content id 114 and id 24. It has to happen before start().
  for (int i = 0; full.lobbyCharacters.size() < 16; ++i)
    full.lobbyCharacters.push_back(lobbyCharacter("F" + std::to_string(i), 100 + static_cast<u32>(i), 2, 10 + i));
  start();
  struct {
    const char* account;
    const char* password;
    std::string name;
    const char* world;
    u32 code;
  } refused[] = {
      {"Sample01", "secret01", "", "Sample", 313},
      {"Sample01", "secret01", "ABCDEFGHIJKLMNOP", "Sample", 313},  // 16 bytes: no room for the 0
      {"Sample01", "secret01", "New", "Nowhere", 322},
      {"Sample01", "secret01", "Lou", "Sample", 316},  // another account's character in that world
      {"Sample02", "secret02", "New", "Sample", 324},
  };
  for (auto& r : refused) {
    SCOPED_TRACE(r.name + "/" + r.world);
    // Each row has its own link and sign-in, since the accounts differ and a row must not inherit
    // the key of another.
    Client c(port);
    KeyModel k = signIn(c, r.account, r.password);
    EXPECT_EQ(errorCode(ask(c, k, 34, [&](const Bytes& pw) { return createPre(r.name, r.world, pw); })), r.code);
    // The error reply stepped both keys: the list still checks.
    EXPECT_EQ(ask(c, k, 31, getCharacters)->command, 32u);
  }
  {
    Client c(port);
    KeyModel k = signIn(c);
    // A create without its create-pre is out of order.
    EXPECT_EQ(errorCode(ask(c, k, 33, [](const Bytes& pw) { return create(Bytes(96, 0), pw); })), 303u);
    // The refused create stepped the key on both sides, so the create-pre that follows on this
    // link can still be checked.
    EXPECT_EQ(store().size(), 2u);
    // "Lou" is taken in world 1 only.
    auto pre = ask(c, k, 34, [](const Bytes& pw) { return createPre("Lou", "Other", pw); });
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->command, 3u);
    EXPECT_EQ(store().size(), 2u) << "create-pre reserves, it does not create";
    Bytes make(96, 0);
    // Byte 10, the record's world, is left at 0 here; the stored record must have 2 there, filled
    // in by the peer.
    make[0] = 2;     // mon_no
    make[2] = 4;     // mjob_no
    make[95] = 0x5A;  // skill9: passes through
    auto made = ask(c, k, 33, [&](const Bytes& pw) { return create(make, pw); });
    ASSERT_TRUE(made);
    EXPECT_EQ(made->command, 3u);
    ASSERT_EQ(store().size(), 3u);
    const peers::LobbyCharacter n = store()[2];
    EXPECT_EQ(std::make_tuple(n.name, n.world, n.userId, n.id), std::make_tuple(std::string("Lou"), 2, 114u, 24))
        << "a new content id past every other, the next id of its world";
    EXPECT_EQ(n.make[0], 2);
    EXPECT_EQ(n.make[2], 4);
    EXPECT_EQ(n.make[10], 2) << "the record's world is the character's";
    EXPECT_EQ(n.make[95], 0x5A);
    // The reservation is used up.
    EXPECT_EQ(errorCode(ask(c, k, 33, [&](const Bytes& pw) { return create(make, pw); })), 303u);
    auto list = ask(c, k, 31, getCharacters);
    ASSERT_TRUE(list);
    EXPECT_EQ(get32(list->bytes, 28), 3u);
    // The new character is the third entry, at 32 + 2 * 140 = 312, and its world's name is 28
    // bytes into it.
    EXPECT_EQ(getText(list->bytes, 32 + 2 * 140 + 28, 16), "Other");
  }
  // A name two sessions reserved goes to the first that creates it.
  Client a(port), b(port);
  KeyModel ka = signIn(a), kb = signIn(b);
  EXPECT_EQ(ask(a, ka, 34, [](const Bytes& pw) { return createPre("Twin", "Sample", pw); })->command, 3u);
  EXPECT_EQ(ask(b, kb, 34, [](const Bytes& pw) { return createPre("Twin", "Sample", pw); })->command, 3u);
  EXPECT_EQ(ask(a, ka, 33, [](const Bytes& pw) { return create(Bytes(96, 0), pw); })->command, 3u);
  // Both create-pre requests were granted, so a reservation does not block the name for others.
  // The name has to be checked again when the character is created.
  EXPECT_EQ(errorCode(ask(b, kb, 33, [](const Bytes& pw) { return create(Bytes(96, 0), pw); })), 316u);
  // Rin, Kai, Lou and one Twin: the create that lost stored nothing.
  EXPECT_EQ(store().size(), 4u);
  // No world named: the character goes to the file's first world.
  EXPECT_EQ(ask(b, kb, 34, [](const Bytes& pw) { return createPre("Nia", "", pw); })->command, 3u);
  EXPECT_EQ(ask(b, kb, 33, [](const Bytes& pw) { return create(Bytes(96, 0), pw); })->command, 3u);
  ASSERT_EQ(store().size(), 5u);
  // "Sample" stands first in the accounts file and has the id 1.
  EXPECT_EQ(store().back().world, 1);
}

TEST_F(LobbyPeerTest, DeleteRenameAndMoveChangeTheStoreOnlyWhenTheySucceed) {
  // Kai is a usable game master's character; Dee is disabled (status 2, as the fixture's
  // characters are).
  file.accounts[0].lobbyCharacters[1].gm = 1;
  file.accounts[0].lobbyCharacters[1].status = 1;
  file.accounts[0].lobbyCharacters.push_back(lobbyCharacter("Dee", 79, 1, 9));
  start();
  Client c(port);
  KeyModel k = signIn(c);
  const auto before = store();
  struct {
    const char* what;
    u32 command;
    std::function<Bytes(const Bytes&)> build;
    u32 code;
  } refused[] = {
      {"delete of ids no character has", 20, [](const Bytes& pw) { return byIds(20, 77, 8, "", pw); }, 304},
      {"delete of another account's character", 20, [](const Bytes& pw) { return byIds(20, 81, 11, "", pw); }, 304},
      {"rename without renamef", 40, [](const Bytes& pw) { return byIds(40, 78, 8, "Kay", pw); }, 305},
      {"rename to an empty name", 40, [](const Bytes& pw) { return byIds(40, 77, 7, "", pw); }, 313},
      {"rename to a name in use", 40, [](const Bytes& pw) { return byIds(40, 77, 7, "Lou", pw); }, 316},
      {"delete of a disabled character", 20, [](const Bytes& pw) { return byIds(20, 79, 9, "", pw); }, 340},
      {"move to no world", 43, [](const Bytes& pw) { return move(78, 9, "Kai", pw); }, 322},
      {"move of a character that is not a game master's", 43, [](const Bytes& pw) { return move(77, 2, "Rin", pw); }, 341},
      {"move of no character", 43, [](const Bytes& pw) { return move(99, 2, "Rin", pw); }, 304},
      {"select of no character", 7, [](const Bytes& pw) { return byIds(7, 77, 8, "Rin", pw); }, 304},
  };
  for (auto& r : refused) {
    SCOPED_TRACE(r.what);
    // The rows share one link, so each also checks the key after the one before it. If an error
    // reply to a delete or a select moved only one side, the next row would give 301 and not its
    // own code.
    EXPECT_EQ(errorCode(ask(c, k, r.command, r.build)), r.code);
    auto now = store();
    ASSERT_EQ(now.size(), before.size());
    // Compares the contents and not just the count, as a refused rename or move could change a
    // character without adding or removing one.
    for (std::size_t i = 0; i < now.size(); ++i)
      EXPECT_EQ(std::make_tuple(now[i].name, now[i].world, now[i].id, now[i].renamef),
                std::make_tuple(before[i].name, before[i].world, before[i].id, before[i].renamef));
  }
  // A rename takes the name and uses up the flag.
  EXPECT_EQ(ask(c, k, 40, [](const Bytes& pw) { return byIds(40, 77, 7, "Ren", pw); })->command, 3u);
  EXPECT_EQ(std::make_tuple(store()[0].name, store()[0].renamef), std::make_tuple(std::string("Ren"), 0));
  // The name is free, so 305 can only come from the flag that the first rename used up.
  EXPECT_EQ(errorCode(ask(c, k, 40, [](const Bytes& pw) { return byIds(40, 77, 7, "Ron", pw); })), 305u);
  // A move to world 2 gives the character that world's next id.
  EXPECT_EQ(ask(c, k, 43, [](const Bytes& pw) { return move(78, 2, "Kai", pw); })->command, 3u);
  // Mio has id 3 in world 2, so Kai becomes 4 there. The make record's world at byte 10 must
  // follow, or the lists would show the old one. The braces turn that byte into an int so that the
  // tuples have matching types.
  EXPECT_EQ(std::make_tuple(store()[1].world, store()[1].id, int{store()[1].make[10]}), std::make_tuple(2, 4, 2));
  // Deletion removes it.
  EXPECT_EQ(ask(c, k, 20, [](const Bytes& pw) { return byIds(20, 78, 4, "", pw); })->command, 3u);
  // Kai had to be named by the new id 4; the content id 78 stayed the same through the move.
  ASSERT_EQ(store().size(), 2u);
  EXPECT_EQ(store()[0].name, "Ren");
  EXPECT_EQ(store()[1].name, "Dee");
  EXPECT_EQ(store("Sample02").size(), 2u);
}

// ---- faults -----------------------------------------------------------------------------------

TEST_F(LobbyPeerTest, EachFaultShowsOnTheWireAndLeavesTheStoreAsItWas) {
  struct Case {
    const char* fault;
    // What the client sees: run from a fresh link, returns true when it shows the fault.
    std::function<void(LobbyPeerTest&, Client&)> check;
  };
  // Signs in normally first, so a fault that spoils the key shows only here, at the first request
  // that carries a digest: the log-in reply looks right and the list is answered with 301.
  auto listReply = [](LobbyPeerTest& t, Client& c) {
    KeyModel k = t.signIn(c);
    return t.ask(c, k, 31, getCharacters);
  };
  auto createReply = [](LobbyPeerTest& t, Client& c) {
    KeyModel k = t.signIn(c);
    // The create-pre has to succeed, which also shows that a fault set for create leaves the step
    // before it alone.
    EXPECT_EQ(t.ask(c, k, 34, [](const Bytes& pw) { return createPre("New", "Sample", pw); })->command, 3u);
    return t.ask(c, k, 33, [](const Bytes& pw) { return create(Bytes(96, 0), pw); });
  };
  const Case cases[] = {
      {"lobby:refuse-login",
       [](LobbyPeerTest&, Client& c) {
         // signIn() expects reply 5, so the cases that spoil the log-in itself send it by hand.
         c.send(loginByPassword("Sample01"));
         EXPECT_EQ(errorCode(c.receive()), 302u);
       }},
      {"lobby:refuse-login=350",
       [](LobbyPeerTest&, Client& c) {
         c.send(loginByPassword("Sample01"));
         EXPECT_EQ(errorCode(c.receive()), 350u);
         c.send(getCharacters(Bytes(16, 0)));
         EXPECT_EQ(errorCode(c.receive()), 303u) << "a refused log-in signs nobody in";
       }},
      {"lobby:wrong-key", [&](LobbyPeerTest& t, Client& c) { EXPECT_EQ(errorCode(listReply(t, c)), 301u); }},
      {"lobby:bad-identifier",
       [](LobbyPeerTest&, Client& c) {
         c.send(loginByPassword("Sample01"));
         auto r = c.receive();
         ASSERT_TRUE(r);
         EXPECT_EQ(r->command, 5u);
         EXPECT_FALSE(lobbywire::sealed(r->bytes));
       }},
      {"lobby:wrong-reply",
       [](LobbyPeerTest&, Client& c) {
         c.send(loginByPassword("Sample01"));
         auto r = c.receive();
         ASSERT_TRUE(r);
         EXPECT_EQ(r->command, 3u);
         // Only the command is wrong. The seal is good, so a client has to notice the kind of the
         // reply itself.
         EXPECT_TRUE(lobbywire::sealed(r->bytes));
       }},
      {"lobby:drop=get-characters",
       [](LobbyPeerTest& t, Client& c) {
         KeyModel k = t.signIn(c);
         // No reply is coming, so ask() is not used and the model is left one step on.
         c.send(getCharacters(k.next()));
         EXPECT_TRUE(c.closed());
       }},
      {"lobby:silence=get-characters",
       [](LobbyPeerTest& t, Client& c) {
         KeyModel k = t.signIn(c);
         c.send(getCharacters(k.next()));
         // This wait must come before quiet(). Without it nothing would be waiting simply because
         // the peer had not yet read the request, and the check would pass for the wrong reason.
         EXPECT_TRUE(t.noted("get-characters unanswered (fault)"));
         EXPECT_TRUE(c.quiet());
       }},
      {"lobby:keep-open",
       [](LobbyPeerTest& t, Client& c) {
         KeyModel k = t.signIn(c);
         EXPECT_EQ(t.ask(c, k, 7, [](const Bytes& pw) { return byIds(7, 77, 7, "Rin", pw); })->command, 11u);
         // The note shows that the peer has finished with the selection; only then does an open,
         // empty link mean that it was kept open.
         EXPECT_TRUE(t.noted("ticket=7 (fault: keep-open)"));
         EXPECT_TRUE(c.quiet()) << "still open";
         EXPECT_TRUE(t.set->host().sessions().zoneTicket(7)) << "the answer was right: the hand-over stands";
       }},
      {"lobby:error=create:316", [&](LobbyPeerTest& t, Client& c) { EXPECT_EQ(errorCode(createReply(t, c)), 316u); }},
      {"lobby:create:bad-identifier",
       [&](LobbyPeerTest& t, Client& c) {
         auto r = createReply(t, c);
         ASSERT_TRUE(r);
         EXPECT_FALSE(lobbywire::sealed(r->bytes));
       }},
      {"lobby:error=select:316",
       [](LobbyPeerTest& t, Client& c) {
         KeyModel k = t.signIn(c);
         EXPECT_EQ(errorCode(t.ask(c, k, 7, [](const Bytes& pw) { return byIds(7, 77, 7, "Rin", pw); })), 316u);
         // An error forced in place of the answer must not leave a ticket behind, or the zone
         // would admit a character the client was told it could not select.
         EXPECT_FALSE(t.set->host().sessions().zoneTicket(7));
         // The key did not move on the error reply to a selection: the list still checks.
         EXPECT_EQ(t.ask(c, k, 31, getCharacters)->command, 32u);
       }},
      {"lobby:oversize=size",
       [](LobbyPeerTest&, Client& c) {
         c.send(loginByPassword("Sample01"));
         auto r = c.receive();
         ASSERT_TRUE(r);
         // One byte over the 4032 that the peer itself accepts in a request.
         EXPECT_EQ(r->bytes.size(), 4033u);
       }},
      {"lobby:oversize=record",
       [](LobbyPeerTest&, Client& c) {
         c.send(loginByPassword("Sample01"));
         auto r = c.receive();
         ASSERT_TRUE(r);
         EXPECT_EQ(r->bytes.size(), 5841u);
       }},
      {"lobby:oversize=count",
       [&](LobbyPeerTest& t, Client& c) {
         KeyModel k = t.signIn(c);
         auto r = t.ask(c, k, 31, getCharacters);
         ASSERT_TRUE(r);
         // One more than the 16 characters that make an account full. This reply still fits, at 32
         // + 17 * 140 = 2412 bytes, and it starts with the real characters.
         EXPECT_EQ(get32(r->bytes, 28), 17u);
         EXPECT_EQ(r->bytes.size(), 32u + 17 * 140);
         EXPECT_EQ(getText(r->bytes, 32 + 12, 16), "Rin");
         r = t.ask(c, k, 36, worldList);
         ASSERT_TRUE(r);
         EXPECT_EQ(get32(r->bytes, 28), 201u);
         // 201 worlds would need 32 + 201 * 20 = 4052 bytes, while 4032 hold exactly 200, so a
         // client that trusts the count would read past the packet.
         EXPECT_EQ(r->bytes.size(), 4032u) << "the count does not fit the packet";
       }},
      {"lobby:get-characters:split:30",
       [&](LobbyPeerTest& t, Client& c) {
         // receive() waits for the full size, so a reply sent in pieces is put together again and
         // its seal can be checked over the whole.
         auto r = listReply(t, c);
         ASSERT_TRUE(r);
         EXPECT_EQ(r->command, 32u);
         EXPECT_TRUE(lobbywire::sealed(r->bytes));
       }},
      {"lobby:select:delay:30",
       [](LobbyPeerTest& t, Client& c) {
         KeyModel k = t.signIn(c);
         EXPECT_EQ(t.ask(c, k, 7, [](const Bytes& pw) { return byIds(7, 77, 7, "Rin", pw); })->command, 11u);
         EXPECT_TRUE(c.closed()) << "the close follows the late reply";
       }},
  };
  for (auto& fc : cases) {
    SCOPED_TRACE(fc.fault);
    start({fc.fault});
    // Taken from the newly started set, so each fault is compared with its own beginning and not
    // with what the previous case left.
    const auto before = store();
    {
      // The inner block closes the client's link before the store is read again and the peers are
      // taken down.
      Client c(port);
      fc.check(*this, c);
    }
    const auto after = store();
    // This includes the create cases: a create that is answered with an error, or whose reply has
    // a broken identifier, must not have added a character.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].name, before[i].name);
    for (auto& l : transcript()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
    // Takes down this case's peers before the next start() builds a set with another fault.
    set.reset();
  }
}

TEST(LobbyFaults, TheShortFormsMapOntoPeerKindAction) {
  // The last two rows are already in the long form of peer, kind and action, and the others are
  // short forms that must parse to the same fields. "lobby:refuse-login" without a number stands
  // for the code 302.
  struct {
    const char* text;
    const char* kind;
    peers::Fault::Action action;
    int value;
  } good[] = {
      {"lobby:refuse-login", "login", peers::Fault::code, 302},
      {"lobby:refuse-login=310", "login", peers::Fault::code, 310},
      {"lobby:wrong-key", "any", peers::Fault::wrongKey, 0},
      {"lobby:bad-identifier", "any", peers::Fault::badIdentifier, 0},
      {"lobby:wrong-reply", "any", peers::Fault::wrongReply, 0},
      {"lobby:drop=select", "select", peers::Fault::drop, 0},
      {"lobby:silence=world-list", "world-list", peers::Fault::silent, 0},
      {"lobby:keep-open", "select", peers::Fault::keepOpen, 0},
      {"lobby:error=rename:316", "rename", peers::Fault::code, 316},
      {"lobby:oversize=size", "any", peers::Fault::oversize, 0},
      {"lobby:oversize=record", "any", peers::Fault::oversizeRecord, 0},
      {"lobby:oversize=count", "any", peers::Fault::oversizeCount, 0},
      {"lobby:create-pre:code:313", "create-pre", peers::Fault::code, 313},
      {"lobby:login:delay:40", "login", peers::Fault::delay, 40},
  };
  for (auto& g : good) {
    SCOPED_TRACE(g.text);
    std::string error;
    auto f = peers::parseFault(g.text, &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->peer, "lobby");
    EXPECT_EQ(f->kind, g.kind);
    EXPECT_EQ(f->action, g.action);
    EXPECT_EQ(f->value, g.value);
    // The same text must also pass as a command-line option, where faults are checked a second
    // time.
    auto o = peers::parsePeersOptions({"--accounts", "a", "--fault", g.text}, &error);
    EXPECT_TRUE(o) << error;
  }
  const char* bad[] = {
      "lobby:explode",          "lobby:error=select",   "lobby:refuse-login=-1", "lobby:oversize=huge",
      "lobby:login:code:0",     "lobby:fly:drop",       "lobby:login:keep-open", "lobby:select:oversize-count",
      "platform:signin:wrong-key", "lobby:drop=teleport",
  };
  for (const char* b : bad) {
    std::string error;
    auto f = peers::parseFault(b, &error);
    // A fault may be refused at either of two places: by its form when it is parsed, or by the
    // options when the peer or the request does not support it. The second is tried only if the
    // first let it through.
    bool refused = !f;
    if (f) refused = !peers::parsePeersOptions({"--accounts", "a", "--fault", b}, &error);
    EXPECT_TRUE(refused) << b;
    // Whichever place refused it, the message has to quote the text as given, so that a user with
    // several faults can tell which one is meant.
    EXPECT_NE(error.find(b), std::string::npos) << error;
  }
  // The lobby and the search server are served at the launcher's ports, the zone at the port
  // given.
  std::string error;
  auto o = peers::parsePeersOptions({"--accounts", "a", "--server", "zone=127.0.0.1:54230"}, &error);
  ASSERT_TRUE(o) << error;
  // Naming only the zone adds it to the default servers and does not replace them.
  EXPECT_EQ(o->servers.at("lobby"), 54001);
  EXPECT_EQ(o->servers.at("zone"), 54230);
  EXPECT_EQ(o->servers.at("search"), 54002);
  // A server that runs here must not also be listed as unserved, or there would be two ports to
  // choose from for the address in a selection's reply.
  EXPECT_FALSE(o->unserved.count("search"));
  EXPECT_FALSE(o->unserved.count("zone"));
}

// ---- the sample installation ------------------------------------------------------------------

TEST(LobbySample, TheSampleAccountListsItsCharacterUnderThePlatformsIds) {
  std::string error;
  auto accounts = peers::parseAccounts(mkdata::sampleAccounts(), &error);
  ASSERT_TRUE(accounts) << error;
  peers::PeersOptions o;
  // Only the lobby is started, on a free port, with the sample's own accounts in place of the
  // fixture's.
  o.servers["lobby"] = 0;
  auto set = peers::PeerSet::start(o, *accounts, &error);
  ASSERT_TRUE(set) << error;
  Client c(set->ports().at("lobby"));
  c.send(loginByPassword("Sample01"));
  auto key = c.receive();
  ASSERT_TRUE(key);
  ASSERT_EQ(key->command, 5u);
  // The password is in lower case, unlike the account's name; the digest would not match
  // otherwise.
  KeyModel k{textBytes("sample01"), get32(key->bytes, 28) + 1};
  c.send(getCharacters(k.next()));
  auto list = c.receive();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->command, 32u);
  // Its seven characters, then its three free slots (name " ", status 1) for the creation
  // screen.
  ASSERT_EQ(get32(list->bytes, 28), 10u);
  EXPECT_EQ(getText(list->bytes, 32 + 12, 16), "Sample01");
  EXPECT_EQ(getText(list->bytes, 32 + 28, 16), "Sample");
  // The parts add up to 140, the entry size the list test above uses: content id, four 16-bit
  // fields, two names and the make record.
  constexpr std::size_t kEntry = 4 + 2 * 4 + 16 + 16 + 96;
  for (std::size_t i = 7; i < 10; ++i) {
    // The name is one space and not empty, so a slot can be told from an entry that was left zero.
    EXPECT_EQ(getText(list->bytes, 32 + kEntry * i + 12, 16), " ") << i;
    EXPECT_EQ(get16(list->bytes, 32 + kEntry * i + 8), 1u) << i;
  }
  // It is the platform's character: the same content id, world and id.
  const peers::Account* a = accounts->find("Sample01");
  ASSERT_TRUE(a);
  ASSERT_FALSE(a->characters.empty());
  const peers::AccountCharacter& pc = a->characters[0];
  // Compared with the platform's own record and not with fixed numbers, so the sample data may
  // change as long as both lists agree.
  EXPECT_EQ(get32(list->bytes, 32), pc.userId);
  EXPECT_EQ(get16(list->bytes, 32 + 4), pc.id);
  EXPECT_EQ(get16(list->bytes, 32 + 6), pc.world);
  EXPECT_GE(pc.handle, 0) << "attached to a handle name: the selection needs no attach";
}

}  // namespace
