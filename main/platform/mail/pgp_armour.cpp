// The ASCII armour of OpenPGP (RFC 4880 section 6): blanks, the "-----BEGIN PGP " line and its
// header lines up to the empty line, the Base64 lines, and the "=" checksum line with the
// CRC-24 of the decoded bytes; then the packets are read (pgp_packet.cpp).
#include <cstring>

#include "main/platform/mail/pgp_internal.h"

namespace {

constexpr char kBegin[] = "-----BEGIN PGP ";
constexpr int kBeginLength = 15;
constexpr int kFirstBlock = 10;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the first CR LF CR LF of the text starts, or null.
const char* emptyLine(const char* p, int n) {
  for (int i = 0; i + 3 < n; ++i)
    if (p[i] == '\r' && p[i + 1] == '\n' && p[i + 2] == '\r' && p[i + 3] == '\n') return p + i;
  return nullptr;
}

}  // namespace

int getLine(const char** at, int* left) {
  if (!at || !left || !*at || *left < 2) return -1;
  const char* p = *at;
  for (int i = 0; i + 1 < *left; ++i) {
    if (p[i] == '\r' && p[i + 1] == '\n') {
      *at += i + 2;
      *left -= i + 2;
      return i + 2;
    }
  }
  return -1;
}

int kvDECAADecodeAA(kvPGPContext* context, const char* text, int length) {
  if (!context || !text || length <= 0 || context->data) return -1;
  u8* data = static_cast<u8*>(kvDECAAAllocMemory(kFirstBlock));
  if (!data) return -1;
  int used = 0, room = kFirstBlock;
  auto fail = [&] {
    kvDECAAFreeMemory(data);
    return -1;
  };
  const char* p = text;
  int left = length;
  while (left > 0 && blank(*p)) {
    ++p;
    --left;
  }
  if (left < kBeginLength || std::memcmp(p, kBegin, kBeginLength) != 0) return fail();
  const char* empty = emptyLine(p, left);
  if (!empty) return fail();
  left -= static_cast<int>(empty + 4 - p);
  p = empty + 4;
  for (;;) {
    const char* line = p;
    const int n = getLine(&p, &left);
    // An armour that ends without its checksum line is refused.
    if (n < 0) return fail();
    const int letters = n - 2;
    if (letters > 0 && line[0] == '=') {
      // Exactly four letters: the three bytes of the CRC, most significant first.
      u8 sum[8] = {};
      if (letters != 5 || kvDECAABase64Decode(line + 1, sum, 4) != 3) return fail();
      const u32 given = static_cast<u32>(sum[0]) << 16 | static_cast<u32>(sum[1]) << 8 | sum[2];
      if (given != kvDECAACRC24CheckSum(data, used)) return fail();
      break;
    }
    // A line's letters decode into at most as many bytes and the decoder's NUL; the block
    // grows by doubling, so a long armour is not copied once a line.
    if (used + letters + 1 > room) {
      const long long doubled = 2LL * room < length + 1LL ? 2LL * room : length + 1LL;
      const int want = used + letters + 1 > doubled ? used + letters + 1 : static_cast<int>(doubled);
      u8* grown = static_cast<u8*>(kvDECAAReAllocMemory(data, static_cast<std::size_t>(want)));
      if (!grown) return fail();
      data = grown;
      room = want;
    }
    used += kvDECAABase64Decode(line, data + used, letters);
  }
  context->data = data;
  context->dataLength = used;
  kvPGPExtractPacket(context);
  kvPGPDecodePacket(context);
  return 0;
}
