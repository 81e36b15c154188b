// The signature checks: DSA (FIPS 186) and RSA with PKCS #1 v1.5 padding (RFC 8017 8.2.2),
// over the platform library's big numbers.
#include <cstring>

#include "main/platform/mail/pgp_internal.h"

namespace {

// Numbers made for one check, destroyed when it ends.
struct Scratch {
  kvMPINumber n[10] = {};
  int count = 0;
  ~Scratch() {
    for (int i = 0; i < count; ++i) pgp::destroyNumber(&n[i]);
  }
  kvMPINumber* make(int bits) {
    if (count == 10) return nullptr;
    kvMPINumber* x = &n[count];
    if (!pgp::makeNumber(x, bits)) return nullptr;
    ++count;
    return x;
  }
};

bool isZero(const kvMPINumber& x) { return x.BitLength == 0; }

// x mod m into out; false on a failure of the numbers.
bool reduce(const kvMPINumber* x, const kvMPINumber* m, kvMPINumber* out) { return kvMPIDiv(x, m, nullptr, out) == 0; }

// (a * b) mod m into out, with `t` as room for the product.
bool mulMod(const kvMPINumber* a, const kvMPINumber* b, const kvMPINumber* m, kvMPINumber* t, kvMPINumber* out) {
  return kvMPICopy(t, a) == 0 && kvMPIMult(t, b) == 0 && reduce(t, m, out);
}

}  // namespace

int kvPGPVerifyDSAsignature2(const u8* hash, const kvPGPKey* key, const kvPGPSignature* signature) {
  if (!hash || !key || !signature || key->algorithm != 17) return -1;
  const kvMPINumber &p = key->number[0], &q = key->number[1], &g = key->number[2], &y = key->number[3];
  const kvMPINumber &r = signature->number[0], &s = signature->number[1];
  if (!p.pValue || !q.pValue || !g.pValue || !y.pValue || !r.pValue || !s.pValue || isZero(q)) return -1;
  // 0 < r < q and 0 < s < q, else the signature is no signature.
  if (isZero(r) || isZero(s) || kvMPIIsBigger(&r, &q) >= 0 || kvMPIIsBigger(&s, &q) >= 0) return -1;
  Scratch k;
  const int bits = static_cast<int>(p.BitLength);
  kvMPINumber *h = k.make(bits), *w = k.make(bits), *u1 = k.make(bits), *u2 = k.make(bits), *t = k.make(bits),
              *a = k.make(bits), *b = k.make(bits), *v = k.make(bits);
  if (!v || kvPGPMPIConvert(hash, h, 2 + kvPGPMaxHashBytes) < 0) return -1;
  if (kvMPIExtendedEucleidesAlg(&s, &q, w) != 0) return -1;
  if (!mulMod(h, w, &q, t, u1) || !mulMod(&r, w, &q, t, u2)) return -1;
  if (kvMPIlimitedmontgomeryexp(&g, u1, &p, a) != 0 || kvMPIlimitedmontgomeryexp(&y, u2, &p, b) != 0) return -1;
  if (!mulMod(a, b, &p, t, u1) || !reduce(u1, &q, v)) return -1;
  const int c = kvMPIIsBigger(v, &r);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

int kvPGPVerifyDSAsignature(const kvPGPSignature* signature, const kvPGPKey* key, const void* data, int length) {
  if (length < 0 || (length > 0 && !data)) return -1;
  u8 hash[2 + 20] = {0x00, 0xA0};
  kvSHA1Context sha;
  kvSHA1Init(&sha);
  kvSHA1Update(&sha, data, length);
  kvSHA1Final(hash + 2, &sha);
  return kvPGPVerifyDSAsignature2(hash, key, signature);
}

int kvPGPVerifyRSAsignature2(const u8* digestInfo, const kvPGPKey* key, const kvMPINumber* signature) {
  if (!digestInfo || !key || !signature || key->algorithm < 1 || key->algorithm > 3) return -1;
  const kvMPINumber &n = key->number[0], &e = key->number[1];
  if (!n.pValue || !e.pValue || !signature->pValue || isZero(n)) return -1;
  if (isZero(*signature) || kvMPIIsBigger(signature, &n) >= 0) return -1;  // 0 < s < n
  // T: the DigestInfo and hash, as the OpenPGP number gives them.
  const int tBits = static_cast<int>(pgp::be16(digestInfo));
  const int tLength = (tBits + 7) / 8;
  const int k = (static_cast<int>(n.BitLength) + 7) / 8;
  if (tLength < 1 || tLength > kvPGPMaxHashBytes || k < tLength + 11) return -1;  // 00 01, at least 8 FF, 00, T
  Scratch scratch;
  kvMPINumber* m = scratch.make(static_cast<int>(n.BitLength));
  if (!m || kvMPIlimitedmontgomeryexp(signature, &e, &n, m) != 0) return -1;
  if (static_cast<int>(m->ByteCapacity) < k) return -1;
  // The k bytes of m, most significant first.
  auto byteAt = [&](int i) {
    const int fromLow = k - 1 - i;
    return static_cast<u8>(m->pValue[fromLow / 4] >> (8 * (fromLow % 4)));
  };
  const int separator = k - tLength - 1;
  int bad = byteAt(0) != 0x00 || byteAt(1) != 0x01 || byteAt(separator) != 0x00;
  for (int i = 2; i < separator; ++i) bad |= byteAt(i) != 0xFF;
  for (int i = 0; i < tLength; ++i) bad |= byteAt(separator + 1 + i) != digestInfo[2 + i];
  return bad ? -1 : 0;
}
