// The peer host's reading of the lockstep control stream (`readControlMessages`,
// peers/common/peer_host.cpp, docs/network.md): messages of any bytes, as the socket hands
// them over in pieces. Input: a byte choosing the pieces' sizes, then the stream (at most
// 64 KiB). The stream is read whole and again piece by piece, each piece appended to what is
// left of the last read: both give the same requests in the same order and stop at the same
// broken length. What a read leaves is less than a message's length word and count, or the
// front of a message not yet whole; every request's flows fit the 1 MiB a message may have.
#include <vector>

#include "peers/common/peer_host.h"
#include "tests/fuzz/fuzz.h"

namespace {

bool same(const peers::SettleRequest& a, const peers::SettleRequest& b) {
  if (a.sequence != b.sequence || a.field != b.field || a.flows.size() != b.flows.size()) return false;
  for (std::size_t i = 0; i < a.flows.size(); ++i) {
    const peers::SettleFlow &x = a.flows[i], &y = b.flows[i];
    if (x.proto != y.proto || x.flags != y.flags || x.clientPort != y.clientPort || x.serverIp != y.serverIp ||
        x.serverPort != y.serverPort || x.sentDatagrams != y.sentDatagrams || x.sentBytes != y.sentBytes)
      return false;
  }
  return true;
}

u32 load32(const std::vector<u8>& b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<u32>(b[3]) << 24; }

// What a read that did not break leaves: nothing whole.
void checkLeft(const std::vector<u8>& left) {
  if (left.size() < 8) return;
  const u32 length = load32(left);
  if (length < 24 || length > (1u << 20) || left.size() >= length)
    fuzz::fail("a read left %zu bytes of a message of %u", left.size(), length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 pieces = in.byte();
  const auto stream = in.bytes(64 * 1024);

  std::vector<u8> whole(stream.begin(), stream.end());
  std::vector<peers::SettleRequest> a;
  const bool okA = peers::readControlMessages(whole, &a);
  if (okA) checkLeft(whole);

  std::vector<u8> left;
  std::vector<peers::SettleRequest> b;
  bool okB = true;
  u32 seed = pieces;
  for (std::size_t at = 0; at < stream.size() && okB;) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + (seed >> 16) % (pieces % 64 + 1) * 7);
    left.insert(left.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                stream.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    okB = peers::readControlMessages(left, &b);
    if (okB) checkLeft(left);
  }
  if (okA != okB) fuzz::fail("the stream read whole %s, in pieces %s", okA ? "holds" : "breaks", okB ? "holds" : "breaks");
  if (a.size() != b.size()) fuzz::fail("%zu requests read whole, %zu in pieces", a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i])) fuzz::fail("request %zu differs read in pieces", i);
    if (24 + 32 * a[i].flows.size() > (1u << 20)) fuzz::fail("request %zu has %zu flows", i, a[i].flows.size());
  }
  if (okA && whole != left) fuzz::fail("%zu bytes left read whole, %zu in pieces", whole.size(), left.size());
  return 0;
}
