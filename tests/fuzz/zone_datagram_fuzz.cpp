// Zone datagrams from a server: the codec's receive side and what a receiver does with the
// sub-packets. The first byte chooses what the rest is:
//   mode 0: a received datagram, decoded enciphered with the fuzz key and as sent in clear;
//   mode 1: a datagram's content (coding flag, code bits, bit count), which the harness seals
//           with its digest and enciphers, so that the decoder sees it past the digest check;
//   mode 2: a datagram's sub-packets, coded, enciphered and decoded again;
//   mode 3: a byte of the text field's offset, then decoded sub-packets as a receiver walks
//           them: each one's least size and its text field through enQueStrCpy.
// The output and record buffers are exactly their sizes, so a write or read past them is seen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "main/net/engine_net/engine_net.h"
#include "main/net/game_prot/game_prot.h"
#include "tests/fuzz/fuzz.h"

namespace {

using Bytes = std::vector<u8>;

struct Codec {
  HuffmanTable table;
  HuffmanTree tree;
  EN_ACV acv;
  Codec() {
    newHuffmanTable(&table, sizeof table);
    newHuffmanTree(&tree, sizeof tree);
    enAcvCreate(&acv, reinterpret_cast<const unsigned char*>("fuzz-zone-key-16"), EnNetHooks{});
  }
};
Codec& codec() {
  static Codec c;
  return c;
}

// Decodes into an output of exactly `cap` bytes and checks what came back.
int get(const Bytes& code, const EN_ACV* acv, unsigned int cap, Bytes* out) {
  out->assign(cap, 0xEE);
  const Bytes before = code;
  const int n = enAcvGet(out->data(), cap, acv, &codec().tree, code.data(),
                         static_cast<unsigned int>(code.size()), EnNetHooks{});
  if (code != before) fuzz::fail("enAcvGet changed the datagram");
  if (n > static_cast<int>(cap)) fuzz::fail("decoded %d bytes into %u", n, cap);
  if (n == 0 && *out != Bytes(cap, 0xEE)) fuzz::fail("a refused datagram wrote its output");
  if (n > 0) {
    if (n < 28) fuzz::fail("a decoded datagram of %d bytes", n);
    if (std::memcmp(out->data(), code.data(), 28) != 0) fuzz::fail("the head changed");
    out->resize(static_cast<std::size_t>(n));
  }
  return n;
}

Bytes set(const Bytes& text, const EN_ACV* acv, int* n) {
  Bytes code(EN_ACV_MAX_LEN);
  *n = enAcvSet(code.data(), EN_ACV_MAX_LEN, acv, text.data(),
                static_cast<unsigned int>(text.size()), &codec().table, EnNetHooks{});
  if (*n > static_cast<int>(EN_ACV_MAX_LEN)) fuzz::fail("coded %d bytes into 1400", *n);
  code.resize(*n > 0 ? static_cast<std::size_t>(*n) : 0);
  return code;
}

// What decodes codes back to the same: the body survives a second round.
void roundTrip(const Bytes& text) {
  int n = 0;
  const Bytes code = set(text, &codec().acv, &n);
  if (n < 0) return;  // too large for one datagram
  // Room for the body and one byte more: a decoded body is always shorter than its buffer.
  const unsigned int cap = static_cast<unsigned int>(std::max(text.size() + 1, code.size()));
  Bytes again;
  if (get(code, &codec().acv, cap, &again) <= 0)
    fuzz::fail("a datagram the codec built did not decode");
  if (again != text) fuzz::fail("the body changed on its way through the codec");
}

Bytes seal(const Bytes& content) {
  Bytes code(28, 0);
  code.insert(code.end(), content.begin(), content.end());
  nu::MD5_CTX m;
  nu_MD5Init(&m);
  nu_MD5Update(&m, content.data(), static_cast<unsigned int>(content.size()));
  nu_MD5Final(&m);
  code.insert(code.end(), m.digest, m.digest + 16);
  blowfishEncryptString(&codec().acv.keyStructure, reinterpret_cast<char*>(code.data()) + 28,
                        static_cast<unsigned int>(code.size() - 28));
  return code;
}

void walk(const Bytes& body, unsigned int protSize) {
  for (std::size_t at = 0; at + 4 <= body.size();) {
    const GP_GAME* g = GP_GAME::at(body.data() + at);
    const unsigned int size = g->Size();
    if (size == 0 || at + size > body.size()) break;
    if (size < gpServCommandMinSize(g->ID())) {  // the dispatcher passes it by
      at += size;
      continue;
    }
    const Bytes record(body.begin() + static_cast<std::ptrdiff_t>(at),
                       body.begin() + static_cast<std::ptrdiff_t>(at + size));
    for (unsigned int plen : {1u, 16u, 300u}) {
      Bytes p(plen, 0xEE);
      const unsigned int from = protSize <= size ? protSize : size;
      const unsigned int n = enQueStrCpy(p.data(), plen, record.data() + from, protSize,
                                         g->Size2());
      if (n >= plen || p[n] != 0) fuzz::fail("a text of %u bytes in %u", n, plen);
    }
    at += size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const u8 mode = data[0] & 3;
  const Bytes rest(data + 1, data + size);
  Bytes out;
  switch (mode) {
    case 0:
    {
      const EN_ACV* states[] = {&codec().acv, nullptr};
      for (const EN_ACV* acv : states)
        for (unsigned int cap : {static_cast<unsigned int>(rest.size()), 10000u})
          if (get(rest, acv, cap, &out) > 0) roundTrip(out);
      break;
    }
    case 1: {
      if (rest.size() > EN_ACV_MAX_LEN - 44) break;
      const Bytes code = seal(rest);
      for (unsigned int cap : {static_cast<unsigned int>(code.size()), 10000u})
        if (get(code, &codec().acv, cap, &out) > 0) roundTrip(out);
      break;
    }
    case 2: {
      Bytes text(28, 0x5A);
      text.insert(text.end(), rest.begin(), rest.end());
      roundTrip(text);
      int n = 0;
      const Bytes plain = set(text, nullptr, &n);
      if (n > 0 && rest.size() && std::memcmp(plain.data() + 28, rest.data(), rest.size()) != 0)
        fuzz::fail("the plain form changed the body");
      break;
    }
    default:
      if (!rest.empty()) walk(Bytes(rest.begin() + 1, rest.end()), rest[0]);
      break;
  }
  return 0;
}
