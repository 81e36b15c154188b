// The IP stack's reading of the peer host's settle replies on the lockstep link
// (console/iop/ipstack_lockstep.cpp, docs/network.md): the head's check against the request it
// answers, then the flow records of the body it announced. Input: a flag byte (bit 0: the target
// writes a head that answers in turn, with the input's flow count), the request's sequence
// number (u32), the 16-byte head, then the body (zeros past the input). A head is taken only
// when it answers the request in turn with a body of 32 bytes a flow and no more than 1 MiB in
// all; the records read from a body lying in a buffer of exactly the announced length are the
// body's words, in order.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/iop/ipstack.h"
#include "tests/fuzz/fuzz.h"

namespace le = console::le;
using console::iop::kSettleRecord;
using console::iop::kSettleReplyHead;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  const u32 sequence = in.u32le();
  u8 head[kSettleReplyHead] = {};
  const auto h = in.bytes(sizeof head);
  if (!h.empty()) std::memcpy(head, h.data(), h.size());
  if (flags & 1) {
    const u32 count = le::load32(head + 12) % 4096;
    le::store32(head, static_cast<u32>(kSettleReplyHead + kSettleRecord * count));
    le::store32(head + 4, 1);
    le::store32(head + 8, sequence);
    le::store32(head + 12, count);
  }
  const long length = console::iop::settleReplyBodyLength(head, sequence);
  if (length < 0) return 0;
  const u32 count = le::load32(head + 12);
  if (le::load32(head + 4) != 1 || le::load32(head + 8) != sequence)
    fuzz::fail("a reply of kind %u to request %u taken for request %u", le::load32(head + 4), le::load32(head + 8), sequence);
  if (static_cast<u64>(length) + kSettleReplyHead != le::load32(head) || le::load32(head) > (1u << 20))
    fuzz::fail("a body of %ld bytes for a reply of %u", length, le::load32(head));
  if (static_cast<u64>(length) != u64{kSettleRecord} * count) fuzz::fail("%ld bytes for %u flows", length, count);

  std::vector<u8> body(static_cast<std::size_t>(length), 0);
  const auto b = in.bytes(body.size());
  if (!b.empty()) std::memcpy(body.data(), b.data(), b.size());
  const std::vector<console::iop::SettleRecord> records = console::iop::settleReplyRecords(body);
  if (records.size() != count) fuzz::fail("%zu records of %u flows", records.size(), count);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const console::iop::SettleRecord& r = records[i];
    const u8* w = body.data() + kSettleRecord * i;
    if (r.proto != w[0] || r.flags != w[1] || r.clientPort != le::load16(w + 2) || r.serverIp != le::load32(w + 4) ||
        r.serverPort != le::load16(w + 8) || r.datagrams != le::load32(w + 12) || r.bytes != le::load64(w + 16))
      fuzz::fail("record %zu is not the body's", i);
  }
  return 0;
}
