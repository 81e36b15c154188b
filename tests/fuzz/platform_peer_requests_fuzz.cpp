// The platform peer's reading of what a client sends (peers/platform/platform_peer.cpp
// `onData`): the frame stream in any pieces and every request's fields, from two clients on
// connections of no socket (so that messages and notices pass between them). Input: items
// until it ends or 64 have gone, each a selector byte (bit 7: the second client; low 5 bits:
// the frame's kind 1-16, or for 0 and 17 and more the next u32), a flag byte (bit 0: a sign-in
// names the sample account with its identifier; bit 1: the frame goes with the next item in
// one piece; bit 2: its length word is the next u32, else its own), a ticket byte, a u16 body
// length and the body (zeros past the input). Whatever arrives: every frame the peer sends has
// a length word within 16 and 65,536 bytes that the stream holds, answers a ticket its client
// sent (or 0, a notice) while the client's frames have had their own lengths (past one that
// had not, the peer reads its frames where the lengths put them), and nothing is sent once the
// peer has closed the link.
#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"
#include "peers/platform/platform_peer.h"
#include "tests/fuzz/fuzz.h"
#include "tools/mkdata/sample.h"

namespace {

namespace le = console::le;
using Bytes = std::vector<u8>;

struct Client {
  explicit Client(u64 id) : c(id) {}
  peers::Connection c;
  std::size_t read = 0;
  std::set<u32> tickets{0};
  bool framed = true;  // every frame so far had its own length: the peer reads the tickets sent
  Bytes piece;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const peers::Accounts accounts = [] {
    std::string error;
    auto a = peers::parseAccounts(mkdata::sampleAccounts(), &error);
    if (!a) fuzz::fail("the sample accounts: %s", error.c_str());
    return *a;
  }();
  fuzz::Input in(data, size);
  peers::PeerHost host;  // not started: the target calls the peer itself
  peers::PlatformPeer peer(host, accounts);
  std::array<Client, 2> clients{Client(1), Client(2)};
  for (Client& k : clients) peer.onOpen(k.c);
  auto check = [&](Client& k, bool closedBefore) {
    const Bytes& out = k.c.queued();
    if (closedBefore && out.size() != k.read) fuzz::fail("%zu bytes sent after the close", out.size() - k.read);
    while (k.read < out.size()) {
      if (out.size() - k.read < peers::kPfHeadSize) fuzz::fail("a frame of %zu bytes", out.size() - k.read);
      const u32 n = le::load32(&out[k.read]);
      if (n < peers::kPfHeadSize || n > peers::kPfFrameMax || n > out.size() - k.read) fuzz::fail("a frame's length %u", n);
      const u32 ticket = le::load32(&out[k.read + 8]);
      if (k.framed && !k.tickets.count(ticket)) fuzz::fail("a frame for ticket %u, never sent", ticket);
      k.read += n;
    }
  };
  for (int items = 0; !in.empty() && items < 64; ++items) {
    const u8 selector = in.byte();
    Client& k = clients[selector >> 7];
    const u8 flags = in.byte();
    const u32 kindBits = selector & 31;
    const u32 kind = kindBits >= 1 && kindBits <= 16 ? kindBits : in.u32le();
    const u32 ticket = in.byte();
    Bytes body(in.u16le() % 8192, 0);
    const auto b = in.bytes(body.size());
    if (!b.empty()) std::memcpy(body.data(), b.data(), b.size());
    if (kind == peers::kPfSignIn && (flags & 1)) {
      body.resize(std::max<std::size_t>(body.size(), 80), 0);
      std::fill(body.begin(), body.begin() + 80, 0);
      std::memcpy(body.data(), "Sample01", 8);
      std::memcpy(body.data() + 64, "pple01", 6);
    }
    const u32 length = (flags & 4) ? in.u32le() : static_cast<u32>(peers::kPfHeadSize + body.size());
    if (length != peers::kPfHeadSize + body.size()) k.framed = false;
    Bytes f(peers::kPfHeadSize, 0);
    le::store32(f.data(), length);
    le::store32(&f[4], kind);
    le::store32(&f[8], ticket);
    f.insert(f.end(), body.begin(), body.end());
    k.tickets.insert(ticket);
    k.piece.insert(k.piece.end(), f.begin(), f.end());
    if ((flags & 2) && !in.empty()) continue;
    const bool closed[2] = {clients[0].c.closing(), clients[1].c.closing()};
    peer.onData(k.c, k.piece.data(), k.piece.size());
    k.piece.clear();
    for (int i = 0; i < 2; ++i) check(clients[static_cast<std::size_t>(i)], closed[i]);
  }
  for (Client& k : clients) peer.onClose(k.c);
  return 0;
}
