// The search server's replies and the search texts, of any bytes. The first byte chooses:
// 0 a reply packet's entries walked as the driver walks them (length-prefixed blocks, each
// decoded and formatted), 1 auction and comment entries through their decoders until the data
// ends, 2 the rest as a typed search text parsed (without a zone connection) and packed.
// Nothing may read past the data, a result line stays within its 256 bytes, a query block
// within its 256, and the record counts within their arrays.
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/net/game_cli/tz_wca_parse.h"
#include "main/net/game_prot/tz_wca.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte() % 3;
  if (mode == 2) {
    std::vector<char> text = in.restText();
    TzWCaQueryExInfo x;
    TzWCaBuildQueryExInfo(&x, text.data(), -1, 7, nullptr, [](void*, u16* ids, u16 cap) {
      for (u16 i = 0; i < cap; ++i) ids[i] = i;
      return static_cast<int>(cap) + 50;
    });
    if (x.idCount > TZWCA_FRIEND_ID_MAX) fuzz::fail("%u friend ids", x.idCount);
    if (x.base.sortDepth > 8) fuzz::fail("sort depth %u", x.base.sortDepth);
    std::vector<u8> block(256);
    const int n = TzWCaBuildQueryBlock_V100(&x.base, block.data());
    if (n < 1 || n > 256 || block[0] != n - 1) fuzz::fail("a query block of %d bytes", n);
    return 0;
  }
  const auto rest = in.rest();
  std::vector<u8> bytes(rest.begin(), rest.end());  // exactly the data: the sanitizer sees any read past it
  const u8* p = bytes.data();
  const u8* end = p + bytes.size();
  if (mode == 0) {
    while (p < end && *p != 0) {
      const u8* next = p + 1 + *p;
      if (next > end) break;
      TzWCaReplyInfo r;
      TzWCaDecodeReplyBlock_V100(p, next, &r, 1);
      if (strnlen(r.name, sizeof r.name) > 15) fuzz::fail("a name without its terminator");
      char line[TZWCA_FORMATED_STRING_SIZE];
      std::memset(line, 0x5A, sizeof line);
      TzWCaBuildFormatedString(line, &r);
      if (strnlen(line, sizeof line) >= sizeof line) fuzz::fail("a result line past its buffer");
      p = next;
    }
    return 0;
  }
  TzWCaReplyItemInfo items{};
  TzWCaReplyItemHistInfo hist{};
  TzWCaReplyUserMessageInfo msg{};
  for (const u8* q = p; q && q < end;) q = TzWCaDecodeReplyItemBlock2(q, end, &items);
  if (items.nelem > TZWCA_REPLY_ITEM_MAX) fuzz::fail("%u items", items.nelem);
  TzWCaDecodeReplyItemHistBlock2(p, end, &hist);
  if (hist.nelem > TZWCA_REPLY_HIST_MAX) fuzz::fail("%u sales", hist.nelem);
  TzWCaDecodeReplyUserMessageInfo(p, end, &msg);
  if (msg.message[TZWCA_USERMSG_MAX - 1] != 0) fuzz::fail("a comment without its terminator");
  return 0;
}
