// What a client sends the search peer, of any bytes: the whole stream fed to the peer (in two
// pieces at the first byte's offset) over a connection of no socket, and the rest decoded as a
// query block. Nothing may read past the data; every reply record the peer queues must be a
// well-framed record of at most 1025 bytes.
#include <cstdint>
#include <vector>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"
#include "peers/search/search_peer.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::size_t cut = in.byte();
  const auto rest = in.rest();
  std::vector<u8> bytes(rest.begin(), rest.end());
  std::string why;
  peers::decodeSearchQuery(bytes.data(), bytes.size(), &why);

  static peers::PeerHost host;
  static const peers::Accounts accounts = [] {
    std::string error;
    return *peers::parseAccounts(
        "search-character Alba id=11 zone=130 job=1 level=30\nsearch-population 40 zone=131\n"
        "auction-item market=1 category=7 item=300 count=2\nauction-sale market=1 item=300 price=5\n",
        &error);
  }();
  peers::SearchPeer peer(host, accounts, {});
  peers::Connection c(1);
  peer.onOpen(c);
  const std::size_t first = cut < bytes.size() ? cut : bytes.size();
  peer.onData(c, bytes.data(), first);
  peer.onData(c, bytes.data() + first, bytes.size() - first);
  const std::vector<u8>& out = c.queued();
  for (std::size_t at = 0; at + 8 <= out.size();) {
    const u32 n = static_cast<u32>(out[at] | out[at + 1] << 8 | out[at + 2] << 16) | static_cast<u32>(out[at + 3]) << 24;
    if (n < 16 || n > 1025 || at + n > out.size()) fuzz::fail("a reply record of %u bytes", n);
    at += n;
  }
  peer.onClose(c);
  return 0;
}
