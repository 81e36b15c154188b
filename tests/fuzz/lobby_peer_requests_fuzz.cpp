// The lobby peer's reading of what a client sends (peers/lobby/lobby_peer.cpp `onData`): the
// packet stream in any pieces, the mark, identifier and size of each packet, the log-in and the
// requests after it, on a connection of no socket. Input: items until it ends or 64 have gone,
// each a selector byte (low 4 bits: one of the nine requests, or for 9 and more a command of
// the next u32), a flag byte (bit 0: the target writes the identifier; bit 1: the password
// field, where the request has one, is the digest of the account's lobby password under the
// key the log-in answered plus the next byte; bit 2: the packet has its request's size, else
// the next u16's; bit 3: it goes with the next item in one piece; bit 4: a log-in names the
// sample account), then the bytes after the 28-byte head (zeros past the input). Whatever
// arrives: every reply has its size word within 28 and 4,032 bytes, the mark and an
// identifier that checks, and nothing is sent once the peer has closed the link.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/md5.h"
#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"
#include "peers/lobby/lobby_peer.h"
#include "tests/fuzz/fuzz.h"
#include "tools/mkdata/sample.h"

namespace {

namespace le = console::le;
using Bytes = std::vector<u8>;

constexpr u32 kCommands[] = {peers::kLbLogin,  peers::kLbGetCharacters, peers::kLbWorldList,
                             peers::kLbSelect, peers::kLbRename,        peers::kLbMove,
                             peers::kLbDelete, peers::kLbCreatePre,     peers::kLbCreate};
constexpr u32 kSizes[] = {136, 44, 44, 68, 68, 68, 52, 96, 144};
constexpr u32 kPasswordAt[] = {0, 28, 28, 52, 52, 52, 36, 48, 32};

void md5(const u8* p, std::size_t n, u8 out[16]) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  MD5Update(&ctx, p, static_cast<unsigned int>(n));
  MD5Final(out, &ctx);
}

bool identifierChecks(Bytes p) {
  u8 want[16];
  std::memcpy(want, &p[12], 16);
  std::fill(p.begin() + 12, p.begin() + 28, 0);
  u8 d[16];
  md5(p.data(), p.size(), d);
  return std::memcmp(d, want, 16) == 0;
}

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
  peers::LobbyPeer peer(host, accounts);
  peers::Connection c(1);
  peer.onOpen(c);
  std::size_t read = 0;  // of what the peer sent
  u32 key = 0;           // the log-in's answer
  bool closedBefore = false;
  Bytes piece;
  for (int items = 0; !in.empty() && items < 64; ++items) {
    const u8 selector = in.byte() & 15;
    const u8 flags = in.byte();
    const u32 command = selector < 9 ? kCommands[selector] : in.u32le();
    const u32 length = (flags & 4) && selector < 9 ? kSizes[selector] : std::max<u32>(in.u16le() % 4200, 8);
    Bytes p(std::max<u32>(length, 28), 0);
    le::store32(p.data(), length);
    std::memcpy(&p[4], "MVZT", 4);
    le::store32(&p[8], command);
    const auto body = in.bytes(p.size() - 28);
    if (!body.empty()) std::memcpy(&p[28], body.data(), body.size());
    if (selector == 0 && (flags & 16) && p.size() >= 136) {
      std::fill(p.begin() + 28, p.begin() + 44, 0);
      std::memcpy(&p[28], "Sample01", 8);
    }
    if (selector > 0 && selector < 9 && (flags & 2) && p.size() >= kPasswordAt[selector] + 16) {
      Bytes secret{'s', 'a', 'm', 'p', 'l', 'e', '0', '1'};
      le::append32(secret, key + in.byte());
      md5(secret.data(), secret.size(), &p[kPasswordAt[selector]]);
    }
    if (flags & 1) {
      std::fill(p.begin() + 12, p.begin() + 28, 0);
      md5(p.data(), p.size(), &p[12]);
    }
    p.resize(length < 28 ? length : p.size());  // a size word under the head: the packet is that short
    piece.insert(piece.end(), p.begin(), p.end());
    if ((flags & 8) && !in.empty()) continue;
    closedBefore = c.closing();
    peer.onData(c, piece.data(), piece.size());
    piece.clear();
    const Bytes& out = c.queued();
    if (closedBefore && out.size() != read) fuzz::fail("%zu bytes sent after the close", out.size() - read);
    while (read < out.size()) {
      if (out.size() - read < 28) fuzz::fail("a reply of %zu bytes", out.size() - read);
      const u32 n = le::load32(&out[read]);
      if (n < 28 || n > 4032 || n > out.size() - read) fuzz::fail("a reply's size word %u", n);
      const Bytes r(out.begin() + static_cast<std::ptrdiff_t>(read), out.begin() + static_cast<std::ptrdiff_t>(read + n));
      if (std::memcmp(&r[4], "MVZT", 4) != 0) fuzz::fail("a reply without its mark");
      if (!identifierChecks(r)) fuzz::fail("a reply whose identifier does not check");
      if ((le::load32(&r[8]) & 0x7FFFFFFFu) == peers::kLbKeyReply && n >= 32) key = le::load32(&r[28]);
      read += n;
    }
  }
  peer.onClose(c);
  return 0;
}
